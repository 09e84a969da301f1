#include "library/events/calculator.h"

#include <gtest/gtest.h>

#include "library/ui/control_text.h"
#include "library/ui/date_control.h"
#include "platform/windows/headless.h"
#include "platform/windows/window_state.h"

namespace {

using namespace korvel::events;
using korvel::win::c_DialogDriver;
using korvel::win::c_HeadlessUi;

c_Date D(int y, int m, int d) { return c_Date(m, d, y); }

TEST(CalculatorTextsTest, DistancesBetweenTwoDates) {
  struct Case {
    c_Date first, second;
    const char *weeksDays, *calendar, *total, *weekdays, *weekend, *between;
  };
  const Case cases[] = {
      {D(2024, 5, 8), D(2024, 5, 8), "0 weeks", "", "0 days total", "0 weekdays", "0 weekend days", "0 days total"},
      {D(2024, 1, 1), D(2024, 3, 31), "12 weeks, 6 days", "2 months, 4 weeks, 2 days", "90 days total",
       "64 weekdays", "25 weekend days", "89 days total"},
      // The day borrow takes February's 29 days, so the day count comes out negative.
      {D(2024, 1, 31), D(2024, 3, 1), "4 weeks, 2 days", "1 month, -1 days", "30 days total",
       "21 weekdays", "8 weekend days", "29 days total"},
      {D(2024, 3, 3), D(2024, 3, 7), "4 days", "", "4 days total", "3 weekdays", "0 weekend days", "3 days total"},
      {D(2024, 3, 8), D(2024, 3, 11), "3 days", "", "3 days total", "0 weekdays", "2 weekend days", "2 days total"},
      // A Saturday to the next Saturday: Sunday to Friday lie between, one of them a weekend day.
      {D(2024, 3, 9), D(2024, 3, 16), "1 week", "", "7 days total", "5 weekdays", "1 weekend day", "6 days total"},
      {D(2024, 3, 4), D(2024, 3, 5), "1 day", "", "1 day total", "0 weekdays", "0 weekend days", "0 days total"},
      {D(2023, 2, 28), D(2024, 2, 29), "52 weeks, 2 days", "1 year, 1 day", "366 days total",
       "261 weekdays", "104 weekend days", "365 days total"},
            // A second date before the first: negative counts, and the month borrow runs backwards.
      {D(2024, 3, 31), D(2024, 3, 21), "-1 weeks, -3 days", "-1 years, 11 months, 2 weeks, 5 days",
       "-10 days total", "0 weekdays",
       "0 weekend days", "0 days total"},
  };
  for (const auto& c : cases) {
    CalculatorTexts t = DistanceTexts(c.first, c.second);
    SCOPED_TRACE(c.total);
    EXPECT_EQ(t.weeksDays, c.weeksDays);
    EXPECT_EQ(t.calendar, c.calendar);
    EXPECT_EQ(t.total, c.total);
    EXPECT_EQ(t.weekdaysBetween, c.weekdays);
    EXPECT_EQ(t.weekendBetween, c.weekend);
    EXPECT_EQ(t.daysBetween, c.between);
  }
}

TEST(CalculatorTextsTest, DaysBetweenAgreesWithCountingEveryDay) {
  // Every start weekday and every distance up to five weeks, against a plain count.
  for (int start = 0; start < 7; ++start) {
    c_Date first = D(2024, 3, 4) + start;
    for (int d = 0; d <= 35; ++d) {
      c_Date second = first + d;
      int weekend = 0;
      for (int i = 1; i < d; ++i) weekend += IsWeekday(first + i) ? 0 : 1;
      CalculatorTexts t = DistanceTexts(first, second);
      EXPECT_EQ(t.weekendBetweenCount, weekend) << start << " " << d;
      EXPECT_EQ(t.weekdaysBetweenCount, d > 1 ? d - 1 - weekend : 0) << start << " " << d;
    }
  }
}

TEST(CalculatorArithmeticTest, WeekdayCountsAndTheDatesTheyLeadTo) {
  struct Case { c_Date first; int n; bool weekdays; c_Date second; };
  const Case cases[] = {
      {D(2024, 3, 8), 1, true, D(2024, 3, 11)},    // Friday + 1 weekday: Monday
      {D(2024, 3, 4), 5, true, D(2024, 3, 11)},    // Monday + 5: next Monday
      {D(2024, 3, 4), 10, true, D(2024, 3, 18)},
      {D(2024, 3, 9), 5, true, D(2024, 3, 15)},    // from a Saturday: the 5th weekday is Friday
      {D(2024, 3, 10), 1, true, D(2024, 3, 11)},   // from a Sunday: Monday
      {D(2024, 3, 9), 10, true, D(2024, 3, 22)},
      {D(2024, 3, 11), -1, true, D(2024, 3, 8)},   // Monday - 1 weekday: Friday
      {D(2024, 3, 9), -5, true, D(2024, 3, 4)},
      {D(2024, 3, 8), 0, true, D(2024, 3, 8)},
      {D(2024, 3, 8), -10, false, D(2024, 2, 27)},
      {D(2024, 3, 8), 2000000000, false, D(9000, 12, 31)},   // within the calendar's range
      {D(2024, 3, 8), -2000000000, true, D(1, 1, 1)},               // a Monday
      {D(2024, 3, 8), 2000000000, true, D(9000, 12, 31)},           // a Wednesday
  };
  for (const auto& c : cases) {
    c_Date got = DateDaysApart(c.first, c.n, c.weekdays);
    EXPECT_EQ(got.GetDayNumber(), c.second.GetDayNumber()) << c.n;
    if (c.weekdays && c.n != 0) {
      EXPECT_TRUE(IsWeekday(got)) << c.n;
    }
  }
  EXPECT_EQ(DaysApart(D(2024, 3, 4), D(2024, 3, 11), true), 5);
  EXPECT_EQ(DaysApart(D(2024, 3, 8), D(2024, 3, 11), true), 1);
  EXPECT_EQ(DaysApart(D(2024, 3, 9), D(2024, 3, 10), true), 0);
  EXPECT_EQ(DaysApart(D(2024, 3, 11), D(2024, 3, 8), true), -1);
  EXPECT_EQ(DaysApart(D(2024, 1, 1), D(2024, 3, 31), false), 90);
  // The weekday count and the date it leads to are inverse on weekdays.
  for (int start = 0; start < 7; ++start) {
    for (int n = 0; n <= 12; ++n) {
      c_Date first = D(2024, 3, 4) + start;
      EXPECT_EQ(DaysApart(first, DateDaysApart(first, n, true), true), n) << start << " " << n;
    }
  }
}

// A host window that records what it is sent.
std::vector<std::pair<WPARAM, LPARAM>> g_closed;
LRESULT HostProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCalculatorClosed) g_closed.push_back({wParam, lParam});
  return DefWindowProcA(w, message, wParam, lParam);
}

class CalculatorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_closed.clear();
    host = CreateWindowA("Korvel", HostProc, TRUE);
    today.SetToday();
    OpenDateCalculator(host, CalculatorHost{host});
    window = DateCalculatorWindow();
    ASSERT_NE(window, nullptr);
    // Every test starts in day mode, whatever an earlier one left.
    if (CalculatorWeekdayMode()) c_DialogDriver(window).Click(kCalcMode);
  }
  void TearDown() override {
    DestroyWindow(host);
    korvel::win::PumpMessages();
  }
  std::string FirstField() { return korvel::win::GetDlgItemString(GetDlgItem(window, kCalcFirstDate), 1); }
  std::string SecondField() { return korvel::win::GetDlgItemString(GetDlgItem(window, kCalcSecondDate), 1); }
  std::string Shown(int dayNumber) { return korvel::ui::FormatDate(dayNumber, korvel::ui::CurrentDateLocale()); }
  c_HeadlessUi ui;
  HWND host = nullptr, window = nullptr;
  c_Date today;
};

TEST_F(CalculatorWindowTest, OpensOnTodayWithEveryTextInPlace) {
  c_DialogDriver d(window);
  EXPECT_EQ(d.Caption(), "Korvel Date Calculator");
  EXPECT_EQ(FirstField(), Shown(today.GetDayNumber()));
  EXPECT_EQ(SecondField(), Shown(today.GetDayNumber()));
  EXPECT_EQ(d.Text(kCalcDaysApart), "0");
  EXPECT_EQ(d.Text(kCalcMode), "Days");
  EXPECT_EQ(d.Text(kCalcFirstWeekday), WeekdayName(today.GetWeekday()));
  EXPECT_EQ(d.Text(kCalcWeeksDays), "0 weeks");
  EXPECT_EQ(d.Text(kCalcCalendar), "");
  EXPECT_EQ(d.Text(kCalcTotal), "0 days total");
  EXPECT_EQ(d.Text(kCalcWeekdaysBetween), "0 weekdays");
  EXPECT_FALSE(d.Visible(kCalcFirstFrame));
  // Tab walks the fields in the window's order, the date controls' fields included.
  HWND firstField = GetDlgItem(GetDlgItem(window, kCalcFirstDate), korvel::ui::kDateField);
  SetFocus(firstField);
  korvel::win::user::Key(firstField, VK_TAB);
  EXPECT_EQ(GetFocus(), GetDlgItem(window, kCalcFirstToday));
  korvel::win::user::Key(firstField, VK_TAB);
  EXPECT_EQ(GetFocus(), GetDlgItem(window, kCalcDaysApart));
}

TEST_F(CalculatorWindowTest, TypedDatesAndDaysApartMoveEachOther) {
  c_DialogDriver d(window);
  // Typed key by key into the first date control (month-day-year in the C locale).
  d.Child(kCalcFirstDate).Type(korvel::ui::kDateField, "01/01/2024");
  d.Child(kCalcSecondDate).Paste(korvel::ui::kDateField, "03/31/2024");
  EXPECT_EQ(d.Text(kCalcDaysApart), "90");
  EXPECT_EQ(d.Text(kCalcWeeksDays), "12 weeks, 6 days");
  EXPECT_EQ(d.Text(kCalcCalendar), "2 months, 4 weeks, 2 days");
  EXPECT_EQ(d.Text(kCalcFirstWeekday), "Monday");
  EXPECT_EQ(d.Text(kCalcSecondWeekday), "Sunday");
  EXPECT_EQ(d.Text(kCalcWeekendBetween), "25 weekend days");

  d.Type(kCalcDaysApart, "-10");
  EXPECT_EQ(SecondField(), "12 / 22 / 2023");
  EXPECT_EQ(d.Text(kCalcTotal), "-10 days total");
  EXPECT_EQ(d.Text(kCalcWeeksDays), "-1 weeks, -3 days");

  // Typing a later second date key by key never passes through an earlier year on the way.
  // (The first date, typed as "01/01/2024", took the control's own form when it was left.)
  d.Child(kCalcSecondDate).Type(korvel::ui::kDateField, "3/1/2024");
  EXPECT_EQ(FirstField(), "1 / 1 / 2024");
  EXPECT_EQ(d.Text(kCalcDaysApart), "60");

  // A second date earlier than the first, chosen in its control, moves the first date.
  d.Child(kCalcSecondDate).Paste(korvel::ui::kDateField, "12/01/2023");
  EXPECT_EQ(FirstField(), "12 / 1 / 2023");
  EXPECT_EQ(d.Text(kCalcDaysApart), "0");

  // Letters never reach the field; a count past 31 December 9000 shows the farthest there is.
  d.Type(kCalcDaysApart, "x");
  EXPECT_EQ(d.Text(kCalcDaysApart), "0");
  d.Type(kCalcDaysApart, "99999999999");
  EXPECT_EQ(SecondField(), "12 / 31 / 9000");
  EXPECT_EQ(d.Text(kCalcDaysApart),
            std::to_string(MaxDaysApart(D(2023, 12, 1), false)));
}

TEST_F(CalculatorWindowTest, WeekdayModeRecountsFromTheUnchangedField) {
  c_DialogDriver d(window);
  d.Child(kCalcFirstDate).Paste(korvel::ui::kDateField, "03/08/2024");  // a Friday
  d.Type(kCalcDaysApart, "1");
  EXPECT_EQ(SecondField(), "3 / 9 / 2024");
  d.Click(kCalcMode);
  EXPECT_EQ(d.Text(kCalcMode), "Weekdays");
  EXPECT_EQ(SecondField(), "3 / 11 / 2024");  // the next weekday: Monday
  EXPECT_EQ(d.Text(kCalcDaysApart), "1");
  // Monday to the next Monday in weekday mode is 5.
  d.Child(kCalcFirstDate).Paste(korvel::ui::kDateField, "03/04/2024");
  d.Child(kCalcSecondDate).Paste(korvel::ui::kDateField, "03/11/2024");
  EXPECT_EQ(d.Text(kCalcDaysApart), "5");
  d.Click(kCalcMode);
  EXPECT_EQ(d.Text(kCalcMode), "Days");
  EXPECT_EQ(SecondField(), "3 / 9 / 2024");
}

TEST_F(CalculatorWindowTest, OneWindowRestoredWhenCalledAgainAndModeKeptAfterClosing) {
  c_DialogDriver d(window);
  d.Click(kCalcMode);
  d.Type(kCalcDaysApart, "3");
  ShowWindow(window, SW_MINIMIZE);
  OpenDateCalculator(host, CalculatorHost{host});
  EXPECT_EQ(DateCalculatorWindow(), window);
  EXPECT_FALSE(IsIconic(window));
  EXPECT_EQ(GetForegroundWindow(), window);
  EXPECT_EQ(d.Text(kCalcDaysApart), "3");

  d.Click(kCalcClose);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(DateCalculatorWindow(), nullptr);
  ASSERT_EQ(g_closed.size(), 1u);
  EXPECT_EQ(g_closed[0].first, reinterpret_cast<WPARAM>(window));
  EXPECT_EQ(g_closed[0].second, reinterpret_cast<LPARAM>(window));

  OpenDateCalculator(host, CalculatorHost{host});
  window = DateCalculatorWindow();
  c_DialogDriver again(window);
  EXPECT_EQ(again.Text(kCalcMode), "Weekdays");
  EXPECT_EQ(again.Text(kCalcDaysApart), "0");
  EXPECT_EQ(SecondField(), Shown(today.GetDayNumber()));
}

TEST_F(CalculatorWindowTest, TodayButtonsAndHelp) {
  c_DialogDriver d(window);
  d.Child(kCalcFirstDate).Paste(korvel::ui::kDateField, "01/01/2000");
  d.Child(kCalcSecondDate).Paste(korvel::ui::kDateField, "01/01/2001");
  d.Click(kCalcFirstToday);
  EXPECT_EQ(FirstField(), Shown(today.GetDayNumber()));
  d.Click(kCalcSecondToday);
  EXPECT_EQ(d.Text(kCalcDaysApart), "0");
  d.Click(kCalcHelp);
  ASSERT_EQ(ui.HelpRequests().size(), 1u);
  EXPECT_NE(ui.HelpRequests()[0].find("Jmp_Calculator.htm"), std::string::npos);
  // Without a way to show help, the button does nothing at all.
  ui.SetHelpAvailable(false);
  d.Click(kCalcHelp);
  EXPECT_EQ(ui.HelpRequests().size(), 1u);
  EXPECT_TRUE(ui.MessageBoxes().empty());
}

}  // namespace
