#include <gtest/gtest.h>

#include "common/date.h"
#include "library/ui/control_text.h"
#include "library/ui/date_control.h"
#include "library/ui/time_control.h"
#include "platform/windows/dialog_template.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/headless.h"
#include "platform/windows/paint.h"

namespace {

using namespace korvel::ui;
using korvel::win::c_DialogDriver;
using korvel::win::c_HeadlessUi;
using korvel::win::ControlKind;

const korvel::win::DialogTemplate kHost{"DLG_CONTROLSTEST", "Controls", 200, 100,
                                         {{50, ControlKind::Frame, "", 5, 5, 80, 12},
                                          {51, ControlKind::Frame, "", 5, 25, 80, 12},
                                          {52, ControlKind::Frame, "", 5, 45, 80, 12}}};
KORVEL_DIALOG_TEMPLATE(kHost);

struct Report { int code; int value; double degrees; };
std::vector<Report> g_reports;

INT_PTR HostProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return message == WM_INITDIALOG;
  auto* h = reinterpret_cast<NMHDR*>(lParam);
  if (h->code == KVDN_CHANGED) g_reports.push_back({h->code, reinterpret_cast<NMDATECHANGE*>(lParam)->dayNumber, 0});
  if (h->code == KVTN_CHANGED) g_reports.push_back({h->code, reinterpret_cast<NMTIMECHANGE*>(lParam)->hhmm, 0});
  if (h->code == KVPN_CHANGED) {
    auto* p = reinterpret_cast<NMPOSITIONCHANGE*>(lParam);
    g_reports.push_back({h->code, p->valid ? 1 : 0, p->degrees});
  }
  return TRUE;
}

int Day(int y, int m, int d) { return c_Date(m, d, y).GetDayNumber(); }

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_reports.clear();
    host = CreateDialogParamA("DLG_CONTROLSTEST", nullptr, HostProc, 0);
    ASSERT_NE(host, nullptr);
  }
  void TearDown() override { DestroyWindow(host); }
  c_HeadlessUi ui;
  HWND host = nullptr;
};

TEST_F(ControlsTest, DateFieldTakesKeysOneByOneAndUndoesTheBadOnes) {
  HWND date = CreateDateControl(host, 25, 50, Day(2024, 3, 5));
  ASSERT_NE(date, nullptr);
  EXPECT_TRUE(g_reports.empty());  // nothing is reported while the control is made
  c_DialogDriver field(date);
  EXPECT_EQ(field.Text(kDateField), "3 / 5 / 2024");
  // Key by key: "1" "3" makes month 13, so the 3 is taken back with a beep; "x" never enters.
  field.Type(kDateField, "13x2/31/2023");
  EXPECT_EQ(field.Text(kDateField), "12/31/2023");
  EXPECT_EQ(ui.Beeps().size(), 2u);
  EXPECT_EQ(SendMessageA(date, KVDM_GETVALUE, 0, 0), Day(2023, 12, 31));
  ASSERT_FALSE(g_reports.empty());
  EXPECT_EQ(g_reports.back().value, Day(2023, 12, 31));
  BOOL same = TRUE;
  SendMessageA(date, KVDM_GETVALUE, 0, reinterpret_cast<LPARAM>(&same));
  EXPECT_FALSE(same);
  // Set value reports too, and 0 means today.
  g_reports.clear();
  SendMessageA(date, KVDM_SETVALUE, 0, 0);
  c_Date today;
  today.SetToday();
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].value, today.GetDayNumber());
  EXPECT_EQ(SendMessageA(date, KVDM_PARSE, 0, reinterpret_cast<LPARAM>("02/30/2024")), 0);
  // Colours go to the field; "show empty" blanks it.
  SendMessageA(date, KVDM_SETCOLOURS, RGB(255, 255, 224), TRUE);
  EXPECT_EQ(korvel::win::WindowBackground(GetDlgItem(date, kDateField)), RGB(255, 255, 224));
  EXPECT_EQ(field.Text(kDateField), "");
}

TEST_F(ControlsTest, DateLimitsEmptyDatesAndTheMonthCalendar) {
  HWND date = CreateDateControl(host, 25, 50, Day(2024, 3, 5), KVDS_ALLOWEMPTY);
  SendMessageA(date, KVDM_SETLOWER, Day(2024, 3, 1), 0);
  SendMessageA(date, KVDM_SETUPPER, Day(2024, 3, 31), 0);
  c_DialogDriver field(date);
  field.Paste(kDateField, "");
  EXPECT_EQ(g_reports.back().value, -1);
  field.Paste(kDateField, "04/01/2024");
  EXPECT_EQ(g_reports.back().value, -1);  // beyond the upper limit: no date
  SendMessageA(date, KVDM_SETVALUE, Day(2025, 1, 1), 0);
  EXPECT_EQ(SendMessageA(date, KVDM_GETVALUE, 0, 0), Day(2024, 3, 31));

  // The drop-down calendar: step a month back (refused days stay disabled), pick a day.
  bool outsideDisabled = false;
  ui.ScriptDialog("DLG_DATEPICK", [&](c_DialogDriver& cal) {
    EXPECT_EQ(cal.Text(kPickMonth), "March");
    EXPECT_EQ(cal.Text(kPickYear), "2024");
    // The month button drops a menu of the twelve months with the shown one checked.
    ui.PickMenuItems({"June"});
    cal.Click(kPickMonth);
    ASSERT_FALSE(ui.Menus().empty());
    const auto menu = ui.Menus().back().items;
    ASSERT_EQ(menu.size(), 12u);
    EXPECT_EQ(menu[0].text, "January");
    EXPECT_TRUE(menu[2].checked && !menu[5].checked);
    EXPECT_EQ(cal.Text(kPickMonth), "June");
    cal.Click(kPickMonth);  // dismissed: the month stays
    EXPECT_EQ(cal.Text(kPickMonth), "June");
    for (int i = 0; i < 4; ++i) cal.Click(kPickMonthBack);
    EXPECT_EQ(cal.Text(kPickMonth), "February");
    // 15 February (1 February 2024 is a Thursday, column 4) is before the lower limit.
    outsideDisabled = !cal.Enabled(kPickFirstDay + 4 + 14) && cal.Visible(kPickFirstDay + 4 + 14);
    // 1 March 2024 is a Friday: with Sunday first it sits in column 5 of the first row.
    cal.Click(kPickMonthForward);
    EXPECT_EQ(cal.Text(kPickFirstDay + 5), "1");
    EXPECT_FALSE(cal.Visible(kPickFirstDay + 4));
    cal.Click(kPickFirstDay + 5 + 14);  // the 15th
  });
  field.Click(kDateDropButton);
  EXPECT_TRUE(outsideDisabled);
  EXPECT_EQ(SendMessageA(date, KVDM_GETVALUE, 0, 0), Day(2024, 3, 15));
  EXPECT_EQ(g_reports.back().value, Day(2024, 3, 15));
}

TEST_F(ControlsTest, TimeControlStepsAndPicks) {
  HWND time = CreateTimeControl(host, 26, 51, 1230);
  SendMessageA(time, KVTM_SETSTYLE, FALSE, FALSE);
  c_DialogDriver t(time);
  EXPECT_EQ(t.Text(kTimeField), "12 : 30 PM");
  t.Spin(kTimeSpin, -1);
  EXPECT_EQ(SendMessageA(time, KVTM_GETVALUE, 0, 0), 1229);
  t.Type(kTimeField, "7:45 xpm");
  EXPECT_EQ(t.Text(kTimeField), "7:45 pm");
  EXPECT_EQ(g_reports.back().value, 1945);
  int minuteHand = 0;
  ui.ScriptDialog("DLG_TIMEPICK", [&](c_DialogDriver& clock) {
    EXPECT_EQ(clock.Text(kClockHalfDay), "PM");
    // The face is painted by the clock: at 7:45 the minute hand points left of the centre.
    kv::canvas::Image face(100, 100, kv::canvas::Rgb(255, 0, 255));
    kv::canvas::Canvas canvas(face);
    ASSERT_TRUE(korvel::win::PaintOwnerDrawn(clock.Item(kClockFace), canvas, 0, 0, RECT{0, 0, 100, 100}));
    for (int x = 0; x < 50; ++x) minuteHand += face.Pixel(x, 50) == kv::canvas::Rgb(30, 60, 160);
    EXPECT_EQ(face.Pixel(75, 50) == kv::canvas::Rgb(30, 60, 160), false);
    clock.Click(kClockForward);
    clock.Click(kClockHalfDay);
    EXPECT_EQ(clock.Text(kClockText), "7 : 50 AM");
    clock.Ok();
  });
  t.Click(kTimeDropButton);
  EXPECT_GT(minuteHand, 10);
  EXPECT_EQ(SendMessageA(time, KVTM_GETVALUE, 0, 0), 750);
  ui.ScriptDialog("DLG_TIMEPICK", [](c_DialogDriver& clock) { clock.Click(kClockForward); clock.Cancel(); });
  t.Click(kTimeDropButton);
  EXPECT_EQ(SendMessageA(time, KVTM_GETVALUE, 0, 0), 750);
}

TEST_F(ControlsTest, PositionFieldRefusesPositionsOffTheAxisWhenTyped) {
  HWND pos = CreatePositionControl(host, 27, 52, Axis::Latitude, 48.5);
  c_DialogDriver p(pos);
  EXPECT_EQ(p.Text(kPositionField), "48 : 30 : 00.00 N");
  // "95" and "91" are beyond the axis, so their last keys are taken back; "E" is no latitude letter.
  p.Type(kPositionField, "95E1 : 30 S");
  EXPECT_EQ(p.Text(kPositionField), "9 : 30 S");
  EXPECT_EQ(ui.Beeps().size(), 3u);
  g_reports.clear();
  p.Type(kPositionField, "45 : 30 S");
  double v = 0;
  ASSERT_TRUE(SendMessageA(pos, KVPM_GETVALUE, 0, reinterpret_cast<LPARAM>(&v)));
  EXPECT_DOUBLE_EQ(v, -45.5);
  EXPECT_EQ(g_reports.back().value, 1);
  // A value set by the program beyond the axis is held at its end, never shown as 0.
  double far = 123.0;
  SendMessageA(pos, KVPM_SETVALUE, 0, reinterpret_cast<LPARAM>(&far));
  EXPECT_EQ(p.Text(kPositionField), "90 : 00 : 00.00 N");
  // The spin steps the seconds under the caret, wrapping within 0..59.
  SendMessageA(pos, KVPM_SETVALUE, 0, reinterpret_cast<LPARAM>(&(far = 10.0)));
  SendMessageA(GetDlgItem(pos, kPositionField), EM_SETSEL, 11, 11);
  p.Spin(kPositionSpin, -1);
  EXPECT_EQ(p.Text(kPositionField), "10 : 00 : 59.00 N");
}

}  // namespace
