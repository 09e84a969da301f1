// The event definition dialog driven as its user would (headless): the token, the type and the
// time read from the text, the presets, the pages and their reloads, the standalone rule
// dialogs, the group dialog reached by "New...", and OK and Cancel.
#include "library/events/event_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/datetext.h"
#include "library/events/event_dialog_pages.h"
#include "library/events/event_line.h"
#include "library/events/group_dialog.h"
#include "library/events/rule_text.h"
#include "library/ui/char_map.h"
#include "library/ui/date_control.h"
#include "library/ui/time_control.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window_state.h"
#include "tests/support/test_folder.h"

namespace {

using namespace korvel::events;
using korvel::win::c_DialogDriver;
using korvel::win::c_HeadlessUi;

// Everything one dialog run needs. The host points at the store and groups beside it, so a Fixture
// must stay where it was built. The event's date, Friday 14 March 2025, differs from the dialog
// date, 3 May 2026, so a test can tell which of the two a value came from.
struct Fixture {
  c_HeadlessUi ui;
  c_EventStore store;
  c_EventGroupTable groups;
  EventDialogHost host;
  c_Event* ev = nullptr;

  Fixture() {
    store.AddList("Personal");
    store.AddList("Work");
    store.SetGroupTable(&groups);
    host.store = &store;
    host.groups = &groups;
    host.dialogDate = c_Date(5, 3, 2026);
    host.currentDate = c_Date(5, 3, 2026);
    // Minutes taken off a time found in the text when an alarm type is chosen.
    host.alarmLead = 15;
    host.timeLocale = TimeTextLocale{false, false, "AM", "PM"};
    ev = store.NewEvent();
    ev->SetListId(store.ListAt(0)->Id());
    ev->SetDateFields(c_Date(3, 14, 2025));
  }
  // The body runs before the members are destroyed, so the store still exists when the event is
  // handed back to it.
  ~Fixture() { store.DestroyEvent(ev); }

  // The script must be registered first, because RunEventDialog returns only once the dialog has
  // ended. For the same reason a script may capture the test's locals by reference. The result is
  // 1 after OK and 0 after Cancel.
  INT_PTR Run(std::function<void(c_DialogDriver&)> script) {
    ui.ScriptDialog("DLG_ADDEVENT", script);
    return RunEventDialog(nullptr, *ev, host);
  }
};

// Equal positions set a bare caret; different ones would select the text between them, and typing
// would replace it.
void Caret(c_DialogDriver& d, int id, int from, int to) {
  SendMessageA(d.Item(id), EM_SETSEL, static_cast<WPARAM>(from), to);
}

// Shows a page by its tab, as the user would before using it, and drives it.
c_DialogDriver Page(c_DialogDriver& d, int tab) {
  // Indexed by the tab number, so the order here must follow the kTab constants. The driver
  // returned stays usable after another tab is shown, which the suppressed dates test relies on.
  static const int kIds[] = {kEvSettingsPage, kEvRulePage, kEvShiftPage, kEvSuppressedPage};
  d.Select(kEvTab, tab);
  return d.Child(kIds[tab]);
}

std::string Line(c_Event& ev) {
  char buffer[kEventLineBuffer];
  EXPECT_TRUE(ev.Format(buffer, false));
  return buffer;
}

// Stored text holds %o or %n; the field shows "nth" or "n" there, and OK turns the word back into
// its marker wherever it has moved to. Since a plain "n" can also be typed, the dialog has to know
// which one is the token: "Plain n" is stored as it reads, "Dinner n" made with the button becomes
// "Dinner %n".
TEST(EventDialogTest, TokenIsShownProtectedAndStoredBackWhereItStood) {
  struct Case {
    const char* stored;
    const char* shown;
    std::function<void(c_DialogDriver&)> edit;
    const char* expected;
  } cases[] = {
      {"Month %o", "Month nth", [](c_DialogDriver&) {}, "Month %o"},
      {"Dinner %n", "Dinner n", [](c_DialogDriver&) {}, "Dinner %n"},
      {"Month %o", "Month nth", [](c_DialogDriver& d) { Caret(d, kEvText, 0, 0); d.Keys(kEvText, "My "); },
       "My Month %o"},
      // typing inside the word replaces all of it and frees the buttons
      {"Our %o year", "Our nth year", [](c_DialogDriver& d) {
         // Position 5 lies between the "n" and the "t" of "nth", so the key hits the middle of the
         // token.
         Caret(d, kEvText, 5, 5);
         d.Keys(kEvText, "x");
         EXPECT_EQ(d.Text(kEvText), "Our x year");
         EXPECT_TRUE(d.Enabled(kEvTokenOrdinal));
       }, "Our x year"},
      // backspace right after it removes it
      {"Our %o year", "Our nth year", [](c_DialogDriver& d) { Caret(d, kEvText, 7, 7); d.Keys(kEvText, "\b"); },
       "Our  year"},
      // a second token stays as typed; so does a typed "n"
      {"%n and %o", "n and %o", [](c_DialogDriver&) {}, "%n and %o"},
      {"Plain", "Plain", [](c_DialogDriver& d) { Caret(d, kEvText, 5, 5); d.Keys(kEvText, " n"); }, "Plain n"},
      // the button inserts the word at the caret
      {"Dinner ", "Dinner ", [](c_DialogDriver& d) {
         Caret(d, kEvText, 7, 7);
         EXPECT_TRUE(d.Click(kEvTokenNumber));
         EXPECT_EQ(d.Text(kEvText), "Dinner n");
         // A text takes one token, so inserting it disables the buttons until the word is gone.
         EXPECT_FALSE(d.Enabled(kEvTokenOrdinal));
       }, "Dinner %n"},
      {"Our  year", "Our  year", [](c_DialogDriver& d) { Caret(d, kEvText, 4, 4); d.Click(kEvTokenOrdinal); },
       "Our %o year"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.ev->SetText(c.stored);
    EXPECT_EQ(f.Run([&](c_DialogDriver& d) {
      EXPECT_EQ(d.Text(kEvText), c.shown);
      // The buttons start out enabled only when the stored text has no token yet.
      EXPECT_EQ(d.Enabled(kEvTokenOrdinal), std::string(c.stored).find('%') == std::string::npos);
      c.edit(d);
      d.Ok();
    }), 1) << c.stored;
    EXPECT_STREQ(f.ev->GetText(), c.expected) << c.stored;
  }
}

TEST(EventDialogTest, TheFieldKeepsTheStoredTextWithin255Bytes) {
  Fixture f;
  // The limit applies to the stored form: 252 bytes here, shown as 251 characters. Three more
  // bytes fit, so "bcd" goes in and "ef" does not, which gives 254 characters shown and 255 bytes
  // stored.
  f.ev->SetText(("%n" + std::string(250, 'a')).c_str());  // shows as 251 characters
  f.Run([](c_DialogDriver& d) {
    Caret(d, kEvText, 251, 251);
    d.Keys(kEvText, "bcdef");  // room for three more: "n" stands for two bytes
    EXPECT_EQ(d.Text(kEvText).size(), 254u);
    d.Ok();
  });
  EXPECT_EQ(std::string(f.ev->GetText()).size(), 255u);
  EXPECT_EQ(std::string(f.ev->GetText()).substr(0, 2), "%n");
  char buffer[kEventLineBuffer];
  EXPECT_TRUE(f.ev->Format(buffer, false));
}

TEST(EventDialogTest, EmptyTextIsRefusedAndTheDialogStaysOpen) {
  Fixture f;
  f.ev->SetText("Dentist");
  EXPECT_EQ(f.Run([](c_DialogDriver& d) {
    // Blanks alone count as an empty name. OK then leaves the dialog running, so the script has to
    // end it with Cancel, and that is where the result 0 comes from.
    d.Type(kEvText, "   ");
    d.Ok();
    EXPECT_TRUE(IsWindow(d.Dialog()));
    d.Cancel();
  }), 0);
  auto boxes = f.ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error: event name cannot be empty.");
  EXPECT_EQ(boxes[0].caption, "Korvel Error");
  // The mask picks out the icon bits of the message box type.
  EXPECT_EQ(boxes[0].type & 0xF0, 0u);  // no icon
  EXPECT_STREQ(f.ev->GetText(), "Dentist");
}

TEST(EventDialogTest, CancelLeavesTheEventLineByteForByte) {
  Fixture f;
  f.ev->SetText("Our %o anniversary");
  f.ev->AddSuppressedDate(c_Date(3, 14, 2026).GetDayNumber());
  const std::string before = Line(*f.ev);
  EXPECT_EQ(f.Run([](c_DialogDriver& d) {
    d.Type(kEvText, "Something else");
    d.Click(kEvTypeAlarm);
    d.Click(kEvWeekly);
    Page(d, kTabWhen).Click(kRuleAnchored);
    Page(d, kTabSettings).Click(kSetEmail);
    Page(d, kTabSuppressed).Click(kSupAdd);
    // Shows that the edits did take effect inside the dialog. Without this, the unchanged line
    // after Cancel could just mean that the clicks had done nothing.
    EXPECT_EQ(d.Text(kRuleSummaryControls[0]), "Every 2 days");
    d.Cancel();
  }), 0);
  EXPECT_EQ(Line(*f.ev), before);
  EXPECT_EQ(f.ev->GetSuppressedCount(), 1);
}

// Times are written as hour * 100 + minute, less the 15-minute lead: "3:30 pm" is 15:30 and gives
// 1515. Without am or pm, "2:00" is taken as afternoon (14:00, so 1345) and "9:10" as morning (so
// 855). A text with no time leaves the control alone.
TEST(EventDialogTest, AlarmTypesReadTheTimeFromTheText) {
  struct Case {
    const char* text;
    int type;
    int hhmm;  // the time control after the click; -1: unchanged
  } cases[] = {
      {"Dinner 3:30 pm", kEvTypeAlarm, 1515},
      {"Call 2:00", kEvTypeAlarmOnly, 1345},
      {"Run 9:10", kEvTypeAlarm, 855},
      {"No time", kEvTypeAlarm, -1},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.ev->SetText(c.text);
    // 8:05 matches none of the times read from the texts, so 805 afterwards proves that the
    // control was left unchanged.
    f.ev->GetTime()->SetHour(8);
    f.ev->GetTime()->SetMinute(5);
    f.Run([&](c_DialogDriver& d) {
      EXPECT_FALSE(d.Visible(kEvTime));
      d.Click(c.type);
      EXPECT_TRUE(d.Visible(kEvTime));
      EXPECT_EQ(d.Text(kEvTimeLabel), "Alarm Time:");
      // Only an alarm that belongs to an event can ring on another day, so the day offset is
      // hidden for the alarm-only type.
      EXPECT_EQ(d.Visible(kEvOffsetReset), c.type == kEvTypeAlarm);
      EXPECT_EQ(SendMessageA(d.Item(kEvTime), korvel::ui::KVTM_GETVALUE, 0, 0), c.hhmm < 0 ? 805 : c.hhmm) << c.text;
      d.Ok();
    });
    EXPECT_EQ(f.ev->GetTime()->GetMode(), c.type == kEvTypeAlarm ? 1 : 2) << c.text;
    EXPECT_EQ(f.ev->GetTime()->GetHour() * 100 + f.ev->GetTime()->GetMinute(), c.hhmm < 0 ? 805 : c.hhmm) << c.text;
  }
}

TEST(EventDialogTest, ApplicationTypeAndTheDayOffset) {
  korvel::testing::TestFolder folder;
  // The folder name has a space in it, so the path needs the quotes expected below to remain one
  // program name.
  std::filesystem::create_directories(folder.path() / "My Tools");
  const std::string program = (folder.path() / "My Tools" / "backup.exe").string();
  korvel::testing::WriteAll(program, "#!/bin/sh\n");
  Fixture f;
  f.ev->SetText("Backup");
  f.ev->GetTime()->SetMode(1);
  // Negative offsets lie before the event: -2 reads "2 days before event", and one step forward
  // makes it -1.
  f.ev->GetTime()->SetDayOffset(-2);
  // Queued before the run, because the Browse button asks for a file while the script is still
  // going.
  f.ui.AnswerFileDialogs({program});
  f.Run([&](c_DialogDriver& d) {
    EXPECT_EQ(d.Text(kEvOffsetReset), "2 days before event");
    d.Click(kEvOffsetForward);
    EXPECT_EQ(d.Text(kEvOffsetReset), "1 day before event");
    d.Click(kEvTypeApplication);
    EXPECT_EQ(d.Text(kEvTimeLabel), "Launch Time:");
    EXPECT_EQ(d.Text(kEvInsert), "Browse");
    EXPECT_EQ(d.Text(kEvTextLabel), "Program");
    EXPECT_FALSE(d.Visible(kEvTokenOrdinal));
    EXPECT_FALSE(d.Visible(kEvOffsetReset));
    d.Click(kEvInsert);
    EXPECT_EQ(d.Text(kEvText), "\"" + program + "\"");
    d.Ok();
  });
  EXPECT_EQ(f.ev->GetApplication(), 1);
  // The offset stood at -1 when the type changed. The application type hides it, and OK must store
  // 0 rather than keep a value the user can no longer see.
  EXPECT_EQ(f.ev->GetTime()->GetDayOffset(), 0);
  EXPECT_EQ(f.ev->GetText(), "\"" + program + "\"");
  EXPECT_EQ(f.ui.FileRequests().at(0).title, "Korvel - Application to execute");
}

TEST(EventDialogTest, AProgramPathTooLongForTheLineIsRefusedNotCut) {
  korvel::testing::TestFolder folder;
  std::filesystem::path deep = folder.path() / std::string(120, 'p') / std::string(120, 'q');
  std::filesystem::create_directories(deep);
  const std::string longPath = (deep / "run it.exe").string();
  korvel::testing::WriteAll(longPath, "#!/bin/sh\n");
  // Guards the premise: the path and its two quotes must exceed the 255 bytes a text can hold, or
  // the test would prove nothing.
  ASSERT_GT(longPath.size() + 2, 255u);
  Fixture f;
  f.ev->SetText("x");
  f.ev->SetApplication(1);
  f.ui.AnswerFileDialogs({longPath});
  f.Run([](c_DialogDriver& d) {
    d.Click(kEvInsert);
    // The earlier text stays whole, since a shortened path would name a different program.
    EXPECT_EQ(d.Text(kEvText), "x");
    d.Ok();
  });
  ASSERT_EQ(f.ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(f.ui.MessageBoxes()[0].text, kProgramPathTooLong);
  EXPECT_STREQ(f.ev->GetText(), "x");
}

TEST(EventDialogTest, PresetsRefreshTheSummaryAndThePages) {
  Fixture f;
  f.ev->SetText("Gym");
  f.Run([](c_DialogDriver& d) {
    EXPECT_EQ(d.Text(kRuleSummaryControls[0]), "2025 - March 14th");
    d.Click(kEvWeekly);
    // The preset takes its weekday from the event's own date, 14 March 2025, a Friday. Weekdays
    // count from Sunday as 1, hence the 6 below.
    EXPECT_EQ(d.Text(kRuleSummaryControls[0]), "Fridays");
    EXPECT_EQ(d.Text(kRuleSummaryControls[1]), "");
    c_DialogDriver rule = d.Child(kEvRulePage);
    EXPECT_EQ(rule.Selection(kRuleDay), 6);
    EXPECT_EQ(rule.Selection(kRuleNth), 0);  // "Weekly"
    EXPECT_TRUE(rule.Visible(kRuleNth));
    d.Ok();
  });
  EXPECT_EQ(f.ev->GetWeekday(), 6);
  // Month 0 stands for every month, which together with a weekday makes the rule weekly.
  EXPECT_EQ(f.ev->GetMonth(), 0);
}

TEST(EventDialogTest, TheRulePageWritesTheWorkingCopy) {
  Fixture f;
  f.ev->SetText("Rent");
  f.ev->SetDateFields(c_Date(1, 31, 2025));
  f.ev->SetYear(0);
  f.Run([](c_DialogDriver& d) {
    c_DialogDriver rule = d.Child(kEvRulePage);
    EXPECT_EQ(rule.Selection(kRuleDate), 31);
    // February (of 2000, as any year counts): its last day, not "Last of month"
    rule.Select(kRuleMonth, 2);
    // One entry stands before the days, so an index equals its day number. February has that
    // entry, 29 days and "Last of month", 31 in all.
    EXPECT_EQ(rule.Items(kRuleDate).size(), 31u);
    // January's 31st does not exist in February, so the choice drops to the last real day. Landing
    // on "Last of month", index 30, would quietly change the rule.
    EXPECT_EQ(rule.Selection(kRuleDate), 29);
    EXPECT_EQ(d.Text(kRuleSummaryControls[0]), "Annual - February 29th");
    rule.Select(kRuleMonth, 1);
    rule.Select(kRuleDate, 31);
    rule.Select(kRuleYearList, 1);  // "Single" with the event's year, else the dialog date's
    EXPECT_EQ(rule.Text(kRuleYear), "2026");
    // The weekday can be shown only now that the year is fixed: 31 January 2026 is a Saturday.
    EXPECT_EQ(rule.Text(kRuleDate), "31st (Sat)");
    rule.Select(kRuleMonth, 2);
    // 2026 is not a leap year, so the same change of month now stops at 28 instead of 29.
    EXPECT_EQ(rule.Selection(kRuleDate), 28);
    rule.Click(kRuleYearAny);
    EXPECT_FALSE(rule.Visible(kRuleYear));
    rule.Select(kRuleMonth, 4);
    rule.Select(kRuleDate, 31);  // April's "Last of month"
    EXPECT_EQ(d.Text(kRuleSummaryControls[0]), "Annual - last day of April");
    d.Ok();
  });
  // Day 99 is the stored form of "last day of the month", whatever that month's length.
  EXPECT_EQ(f.ev->GetDay(), 99);
  EXPECT_EQ(f.ev->GetMonth(), 4);
  // Opens the same event again, so these checks start from what the first run stored.
  f.Run([](c_DialogDriver& d) {
    c_DialogDriver rule = d.Child(kEvRulePage);
    EXPECT_EQ(rule.Text(kRuleDate), "Last of month");
    // the n-th weekday: the 4th Thursday of the month
    rule.Select(kRuleDateAny, 0);
    rule.Click(kRuleDateAny);
    rule.Select(kRuleDay, 5);
    EXPECT_TRUE(rule.Visible(kRuleNth));
    rule.Select(kRuleNth, 4);
    EXPECT_EQ(d.Text(kRuleSummaryControls[1]), "4th Thursday of April");
    // anchored: every 2 days from the dialog date
    rule.Click(kRuleAnchored);
    EXPECT_EQ(rule.Text(kRuleLabel), "Anchored On...");
    EXPECT_FALSE(rule.Visible(kRuleDay));
    EXPECT_TRUE(rule.Visible(kRuleAnchor));
    // The interval begins at 2, so one step up gives the 3 in "Every 3 weeks".
    rule.Spin(kRuleIntervalSpin, 1);
    rule.Select(kRuleUnit, 1);
    EXPECT_EQ(d.Text(kRuleSummaryControls[0]), "Every 3 weeks");
    d.Ok();
  });
  // For an anchored rule the fields change their meaning: the count is the interval, the weekday
  // holds the unit (0 days, 1 weeks), and month, day and year are the anchor. That anchor is the
  // dialog date, 3 May 2026, not a date from the event.
  EXPECT_EQ(f.ev->GetRuleKind(), 3);
  EXPECT_EQ(f.ev->GetCount(), 3);
  EXPECT_EQ(f.ev->GetWeekday(), 1);
  EXPECT_EQ(f.ev->GetMonth(), 5);
  EXPECT_EQ(f.ev->GetDay(), 3);
  EXPECT_EQ(f.ev->GetYear(), 2026);
}

TEST(EventDialogTest, StepsPastALimitBeepAndTheYearFieldStopsAt9000) {
  Fixture f;
  f.ev->SetText("Far");
  // Beyond the limit on purpose: loading must not alter a stored year, and only an edit brings it
  // down to 9000.
  f.ev->SetYear(9500);  // shown unchanged until edited
  f.Run([](c_DialogDriver& d) {
    c_DialogDriver rule = d.Child(kEvRulePage);
    EXPECT_EQ(rule.Text(kRuleYear), "9500");
    rule.Type(kRuleYear, "9123");
    EXPECT_EQ(rule.Text(kRuleYear), "9000");
    d.Ok();
  });
  EXPECT_EQ(f.ev->GetYear(), 9000);
  EXPECT_FALSE(f.ui.Beeps().empty());
}

TEST(EventDialogTest, SuppressedDatesAreListedOnceAfterChangesElsewhere) {
  Fixture f;
  f.ev->SetText("Class");
  f.Run([](c_DialogDriver& d) {
    c_DialogDriver sup = Page(d, kTabSuppressed);
    // The later date goes in first, so that the order of the list is tested too, and the repeated
    // 10 must not add a third entry.
    for (int day : {10, 3, 10}) {
      SendMessageA(sup.Item(kSupDate), korvel::ui::KVDM_SETVALUE, static_cast<WPARAM>(c_Date(6, day, 2026).GetDayNumber()), 0);
      sup.Click(kSupAdd);
    }
    EXPECT_EQ(sup.Items(kSupList).size(), 2u);  // the second 10 June beeps
    // These changes touch the rule and the other pages while the list is filled; a reload that
    // added to the list without clearing it would show the dates twice.
    d.Click(kEvMonthly);
    Page(d, kTabWhen).Select(kRuleMonth, 6);
    Page(d, kTabShifts).Spin(kShiftSpin, 1);
    Page(d, kTabSettings).Click(kSetRemain);
    Page(d, kTabSuppressed);
    ASSERT_EQ(sup.Items(kSupList).size(), 2u);
    // 3 June comes first although it was added second: the list is sorted by date.
    EXPECT_EQ(sup.Items(kSupList)[0], LocalDateText(c_Date(6, 3, 2026), false));
    // Without a selection nothing is deleted; this click causes the one message box checked at the
    // end.
    sup.Click(kSupDelete);  // nothing selected
    sup.Select(kSupList, 0);
    sup.Click(kSupDelete);
    d.Ok();
  });
  ASSERT_EQ(f.ev->GetSuppressedCount(), 1);
  EXPECT_EQ(f.ev->GetSuppressedDate(0), c_Date(6, 10, 2026).GetDayNumber());
  EXPECT_EQ(f.ev->GetShiftDays(), 1);
  ASSERT_EQ(f.ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(f.ui.MessageBoxes()[0].text, "No date selected.");
  EXPECT_EQ(f.ui.MessageBoxes()[0].caption, "Korvel Error");
  EXPECT_NE(f.ui.MessageBoxes()[0].type & MB_ICONERROR, 0u);
}

TEST(EventDialogTest, ShiftsAndBoundsPage) {
  Fixture f;
  f.ev->SetText("Pay day");
  f.ev->SetWeekendRule(2);
  f.Run([](c_DialogDriver& d) {
    c_DialogDriver page = Page(d, kTabShifts);
    EXPECT_EQ(page.Selection(kShiftWeekend), 2);
    EXPECT_FALSE(page.Enabled(kShiftWeekday));
    page.Click(kShiftTo);
    // A shift to a weekday and the weekend rule exclude each other, so choosing one disables the
    // other, and the weekend rule of 2 set above is stored as 0.
    EXPECT_FALSE(page.Enabled(kShiftWeekend));
    page.Select(kShiftDirection, 0);  // preceding
    page.Select(kShiftWeekday, 5);    // Friday
    EXPECT_EQ(d.Text(kRuleSummaryControls[1]), "Shifted to preceding Friday");
    page.Click(kShiftDir);
    // Two steps make a shift of 2, and the direction button clicked before them makes it count
    // backwards, so -2 is stored.
    page.Spin(kShiftSpin, 1);
    page.Spin(kShiftSpin, 1);
    page.Click(kShiftNotAfter);
    d.Ok();
  });
  // The sign gives the direction, minus for preceding, and the size is the weekday counted from
  // Sunday as 1. Friday is therefore 6 here, although its index in the page's list is 5.
  EXPECT_EQ(f.ev->GetWeekdayShift(), -6);
  EXPECT_EQ(f.ev->GetWeekendRule(), 0);
  EXPECT_EQ(f.ev->GetShiftDays(), -2);
  // The event has a complete date of its own, so the bound starts from that and not from the
  // dialog date.
  EXPECT_EQ(f.ev->GetNotAfter(), c_Date(3, 14, 2025).GetDayNumber());  // the full date is shown first
}

TEST(EventDialogTest, SettingsPageListsGroupsAndLookahead) {
  Fixture f;
  f.host.defaultLookahead = 14;
  f.ev->SetText("Review");
  // The default list is Work while the event belongs to Personal; the page has to show the event's
  // own list.
  f.store.SetDefaultList(&f.store.ListAt(1)->Id());
  f.Run([&](c_DialogDriver& d) {
    c_DialogDriver page = Page(d, kTabSettings);
    EXPECT_EQ(page.Items(kSetList), (std::vector<std::string>{"Personal", "Work"}));
    EXPECT_EQ(page.Text(kSetList), "Personal");
    // Without an override the page shows the host's default of 14, disabled. The override makes it
    // editable, and one step down gives the 13 stored at the end.
    EXPECT_EQ(page.Text(kSetLookahead), "14");
    EXPECT_FALSE(page.Enabled(kSetLookahead));
    page.Click(kSetOverride);
    page.Spin(kSetLookaheadSpin, -1);
    page.SelectText(kSetList, "Work");
    page.Type(kSetRefYear, "1990");
    // Passing through the alarm-only type and back must not lose the override, so the 13 has to
    // survive being disabled for a while.
    d.Click(kEvTypeAlarmOnly);  // alarm-only events have no lookahead of their own
    EXPECT_FALSE(page.Enabled(kSetOverride));
    EXPECT_FALSE(page.Enabled(kSetRemain));
    d.Click(kEvTypeEvent);
    d.Ok();
  });
  EXPECT_EQ(f.ev->GetListId(), f.store.ListAt(1)->Id());
  EXPECT_EQ(f.ev->GetReferenceYear(), 1990);
  EXPECT_EQ(f.ev->GetLookahead(), 13);
}

TEST(EventDialogTest, NewGroupGetsTheFreeIdIsSelectedAndSaved) {
  korvel::testing::TestFolder folder;
  Fixture f;
  // Leaves a gap at 3, so the new group must fill it instead of taking 5, the number after the
  // highest.
  for (int id : {1, 2, 4}) f.groups.push_back(NewSampleGroup("G" + std::to_string(id), id));
  f.host.settingsFile = folder.File("Korv001.ini");
  int changed = 0;
  f.host.groupsChanged = [&] { ++changed; };
  f.ev->SetText("Party");
  // Registered before the event dialog runs, because the group dialog opens from inside that
  // dialog's script.
  f.ui.ScriptDialog("DLG_GROUP", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Text(kGrpName), "New");
    d.Type(kGrpName, "G1");
    d.Ok();  // a new group may not repeat a name
    EXPECT_TRUE(IsWindow(d.Dialog()));
    d.Type(kGrpName, "Parties");
    d.Click(kGrpUseSymbol);
    d.Type(kGrpSymbol, "#");
    d.Click(kGrpRight);
    d.Ok();
  });
  f.Run([](c_DialogDriver& d) {
    c_DialogDriver page = Page(d, kTabSettings);
    page.Click(kSetNewGroup);
    EXPECT_EQ(page.Text(kSetGroup), "Parties");
    d.Ok();
  });
  ASSERT_EQ(f.groups.size(), 4u);
  EXPECT_EQ(f.groups.back().id, 3);
  EXPECT_EQ(f.groups.back().symbolText, "#");
  EXPECT_EQ(f.groups.back().symbolX, 1);
  EXPECT_EQ(f.ev->GetGroupId(), 3);
  // The refused first OK must not notify the host; only the accepted group does.
  EXPECT_EQ(changed, 1);
  // The groups are saved next to the settings file, under the same base name with the extension
  // .evt.
  EXPECT_NE(korvel::testing::ReadAll(folder.File("Korv001.evt")).find("Parties"), std::string::npos);
  ASSERT_FALSE(f.ui.MessageBoxes().empty());
  EXPECT_EQ(f.ui.MessageBoxes()[0].text, "Duplicate group name found.");
  EXPECT_EQ(f.ui.MessageBoxes()[0].caption, "Korvel Error");
}

TEST(EventDialogTest, ThemeEventThenAnOrdinaryEventThatKeepsItsBounds) {
  Fixture f;
  f.host.themeNames = {"Winter", "Summer"};
  c_Event theme;
  // The text is a fixed prefix followed by the theme's name; choosing another theme replaces the
  // name and keeps the prefix.
  theme.SetText("<KV-Theme-KV>Winter");
  theme.SetDateFields(c_Date(12, 21, 0));
  theme.SetYear(0);
  f.ui.ScriptDialog("DLG_THEMEEVENT", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Caption(), "Theme Change Event");
    EXPECT_EQ(d.Text(kRuleAnchored), "Periodic event");
    EXPECT_TRUE(d.Visible(kRuleShiftDir));
    d.Click(kRuleNotBefore);
    d.Select(kRuleWeekend, 1);
    d.SelectText(kRuleChangeTo, "Summer");
    d.Ok();
  });
  EXPECT_EQ(RunRuleDialog(nullptr, theme, f.host), 1);
  EXPECT_STREQ(theme.GetText(), "<KV-Theme-KV>Summer");
  // With year 0 the event has no full date to offer, so the bound starts from the host's date, 3
  // May 2026.
  EXPECT_EQ(theme.GetNotBefore(), c_Date(5, 3, 2026).GetDayNumber());
  EXPECT_EQ(theme.GetWeekendRule(), 1);

  f.ev->SetText("Course");
  f.ev->SetNotBefore(c_Date(1, 1, 2026).GetDayNumber());
  f.ev->SetNotAfter(c_Date(6, 30, 2026).GetDayNumber());
  f.Run([](c_DialogDriver& d) {
    c_DialogDriver rule = d.Child(kEvRulePage);
    // The page inside the event dialog has no controls for bounds or shifts; those sit on the
    // shifts page. Writing the rule back must therefore leave both bounds alone, as the two checks
    // after the run confirm.
    EXPECT_FALSE(rule.Exists(kRuleNotBefore));
    EXPECT_FALSE(rule.Exists(kRuleShiftDir));
    rule.Select(kRuleDay, 3);
    d.Ok();
  });
  EXPECT_EQ(f.ev->GetNotBefore(), c_Date(1, 1, 2026).GetDayNumber());
  EXPECT_EQ(f.ev->GetNotAfter(), c_Date(6, 30, 2026).GetDayNumber());

  // Cancel on the standalone dialog leaves the event as it was.
  c_Event temp;
  temp.SetText("Temporary Finder Event");
  temp.SetDateFields(c_Date(2, 2, 2026));
  f.ui.ScriptDialog("DLG_TEMPEVENTDEF", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Caption(), "Temporary Event Occurrence");
    EXPECT_FALSE(d.Exists(kRuleNotBefore));
    d.Click(kRuleAnchored);
    d.Cancel();
  });
  // The click on the anchored rule changed only the dialog's copy, so after Cancel the kind is
  // still 0 and the day still 2.
  EXPECT_EQ(RunRuleDialog(nullptr, temp, f.host), 0);
  EXPECT_EQ(temp.GetRuleKind(), 0);
  EXPECT_EQ(temp.GetDay(), 2);
}

TEST(EventDialogTest, InsertPutsTheMapsCharacterAtTheCaretAndHelpOpensItsTopic) {
  Fixture f;
  f.ev->SetText("Our %o year");
  f.ui.ScriptDialog("DLG_CHARMAP", [](c_DialogDriver& d) {
    // A cell's control id is the base plus the character code, so 0xA9 picks that one character.
    d.Click(korvel::ui::kCharCellBase + 0xA9);  // the copyright sign
    d.Ok();
  });
  f.Run([](c_DialogDriver& d) {
    Caret(d, kEvText, 5, 5);  // inside the word: the character takes the whole word
    d.Click(kEvInsert);
    EXPECT_EQ(d.Text(kEvText), "Our \xA9 year");
    EXPECT_TRUE(d.Enabled(kEvTokenNumber));
    d.Click(kEvHelp);
    d.Ok();
  });
  EXPECT_STREQ(f.ev->GetText(), "Our \xA9 year");
  ASSERT_EQ(f.ui.HelpRequests().size(), 1u);
  EXPECT_NE(f.ui.HelpRequests()[0].find("Jmp_Add"), std::string::npos);
  // Two modal dialogs were opened, in this order; the help request is recorded separately and adds
  // none.
  EXPECT_EQ(f.ui.ModalDialogs(), (std::vector<std::string>{"DLG_ADDEVENT", "DLG_CHARMAP"}));
}

}  // namespace
