// The master event list, the lookahead dialog and the reopen dialog driven as their user would,
// on the headless backend; and the event row drawing checked on a canvas.
#include "library/events/master_dialog.h"

#include <gtest/gtest.h>

#include "library/events/list_dialogs.h"
#include "library/events/rule_text.h"
#include "library/ui/date_control.h"
#include "library/ui/event_row.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/mouse.h"
#include "platform/windows/paint.h"
#include "platform/windows/scroll.h"
#include "platform/windows/window_state.h"
#include "tests/library/events/store_helpers.h"
#include "tests/support/test_folder.h"

namespace {

using namespace korvel::events;
using korvel::win::c_DialogDriver;
using korvel::win::c_HeadlessUi;

// Five events on 14 March 2025, seen from 5 March. Store order is Dentist, Car service, Birthday,
// Anniversary, Team meeting; the dialog opens alphabetized, which makes the rows Anniversary 0,
// Birthday 1, Car service 2, Dentist 3, Team meeting 4. The tests pick rows by these numbers. Team
// meeting belongs to Work, the others to Personal.
struct Master {
  c_HeadlessUi ui;
  c_EventGroupTable groups;
  c_EventStore store;
  c_EventStore plugins;
  MasterListHost host;
  int refreshed = 0;
  // The host's callbacks capture this, so the fixture has to stay where it was built and must not
  // be copied.
  Master() {
    store.SetGroupTable(&groups);
    for (const char* name : {"Personal", "Work"}) store.AddList(name);
    for (const char* text : {"Dentist", "Car service", "Birthday", "Anniversary"}) Add(text, 0);
    Add("Team meeting", 1);
    host.dialog.store = &store;
    host.dialog.groups = &groups;
    host.dialog.currentDate = c_Date(3, 5, 2025);
    host.dialog.dialogDate = host.dialog.currentDate;
    host.plugins = &plugins;
    host.refreshDisplay = [this] { ++refreshed; };
    // Plays the host's part in adding: it stores a copy and gives that copy a new id. The null
    // check covers a store that takes no more events.
    host.storeNewEvent = [this](HWND, const c_Event& e) {
      c_Event* stored = store.AddCopy(&e, false, nullptr);
      if (stored) store.NewId(stored);
      return stored;
    };
  }
  // Changes the event the store holds, so the list id can be set after adding. A different day
  // than the 14th lets a test tell the date filter's work.
  c_Event* Add(const char* text, int list, int day = 14) {
    c_Event* ev = korvel::testing::AddEvent(store, text, 3, day, 2025);
    ev->SetListId(store.ListAt(list)->Id());
    return ev;
  }
  void Group(const char* name, int id) {
    groups.push_back(c_EventGroup{});
    groups.back().name = name;
    groups.back().id = id;
  }
  // The script is queued first, because RunMasterList returns after the dialog has closed. Scripts
  // for dialogs opened from inside, and answers to message boxes, have to be queued before this
  // call too.
  void Run(korvel::win::DialogScript script) {
    ui.ScriptDialog("DLG_MASTER", std::move(script));
    EXPECT_EQ(RunMasterList(nullptr, host), 1);
  }
};

// The rows as shown, joined by ",".
std::string Rows(c_DialogDriver& d) {
  std::string out;
  for (const std::string& r : d.Items(kMelList)) out += (out.empty() ? "" : ",") + r;
  return out;
}

// The first row is selected afresh, which drops an earlier selection, and the rest are toggled to
// extend it. A row named twice would be toggled off again, and an empty list leaves the selection
// as it was.
void SelectRows(c_DialogDriver& d, std::initializer_list<int> rows) {
  bool first = true;
  for (int r : rows) {
    if (first) d.Select(kMelList, r);
    else d.ToggleSelect(kMelList, r);
    first = false;
  }
}

TEST(MasterDialogTest, StartsAlphabetizedWithoutADayAndTheFiltersOff) {
  Master m;
  m.Run([&](c_DialogDriver& d) {
    EXPECT_EQ(d.Caption(), "Master Event List");
    EXPECT_EQ(Rows(d), "Anniversary,Birthday,Car service,Dentist,Team meeting");
    EXPECT_TRUE(d.Checked(kMelAlphabetize));
    EXPECT_FALSE(d.Checked(kMelDateOn));
    // The arrows move events in store order, which an alphabetized list does not show, so they
    // start disabled.
    EXPECT_FALSE(d.Enabled(kMelUp));
    EXPECT_FALSE(d.Enabled(kMelDown));
    EXPECT_FALSE(d.Enabled(kMelText));
    EXPECT_FALSE(d.Child(kMelBefore).Enabled(korvel::ui::kDateField));
    // No groups: the group filter cannot be ticked.
    EXPECT_FALSE(d.Enabled(kMelGroupOn));
    EXPECT_EQ(d.Items(kMelListChoice), (std::vector<std::string>{"Personal", "Work"}));
    EXPECT_EQ(d.Items(kMelObsoleteChoice), (std::vector<std::string>{"Non-obsolete only", "Obsolete only"}));
    d.Ok();
  });
  EXPECT_FALSE(m.host.changed);
}

TEST(MasterDialogTest, ADayTicksDateAndTheHostsList) {
  Master m;
  // On another day than the rest, so its absence below shows that the date filter is at work.
  m.Add("Later", 0, 20);
  // A start day makes the dialog open with the date filter ticked, and the host's selected list
  // ticks the list filter as well.
  m.host.startDay = c_Date(3, 14, 2025).GetDayNumber();
  m.host.selectedList = m.store.ListAt(1)->Id();
  m.Run([&](c_DialogDriver& d) {
    EXPECT_TRUE(d.Checked(kMelDateOn));
    EXPECT_TRUE(d.Checked(kMelListOn));
    EXPECT_EQ(d.Selection(kMelListChoice), 1);
    EXPECT_EQ(Rows(d), "Team meeting");
    d.Select(kMelListChoice, 0);
    // Four of Personal's five events: "Later" is on the 20th and stays out, as the date filter
    // still holds.
    EXPECT_EQ(Rows(d), "Anniversary,Birthday,Car service,Dentist");
    d.Click(kMelListOn);  // cleared: its choice goes
    EXPECT_EQ(d.Selection(kMelListChoice), -1);
    // Clearing the list filter brings "Team meeting" back but not "Later"; the filters are
    // independent of one another.
    EXPECT_EQ(Rows(d), "Anniversary,Birthday,Car service,Dentist,Team meeting");
    d.Click(kMelTextOn);
    // The text filter ignores case and matches inside a word: "SERV" finds "Car service".
    d.Type(kMelText, "SERV");
    EXPECT_EQ(Rows(d), "Car service");
    d.Click(kMelClearFilters);
    EXPECT_FALSE(d.Checked(kMelDateOn));
    EXPECT_FALSE(d.Checked(kMelTextOn));
    EXPECT_EQ(d.Text(kMelText), "");
    EXPECT_FALSE(d.Enabled(kMelText));
    EXPECT_EQ(Rows(d), "Anniversary,Birthday,Car service,Dentist,Later,Team meeting");
    // "On or before..." goes with "Obsolete only".
    d.Click(kMelObsoleteOn);
    EXPECT_FALSE(d.Enabled(kMelBeforeLabel));
    // With obsolete events only, a row shows if its event is over by the date in the "before"
    // field. That starts at 5 March, ahead of all the events.
    d.Select(kMelObsoleteChoice, kObsoleteOnly);
    EXPECT_TRUE(d.Enabled(kMelBeforeLabel));
    EXPECT_TRUE(d.Child(kMelBefore).Enabled(korvel::ui::kDateField));
    EXPECT_EQ(Rows(d), "") << "nothing is over by 5 March";
    // The message sets the control's day as a user's entry would, and the rows follow at once. By
    // 31 December each of the six events is over.
    SendMessageA(d.Item(kMelBefore), korvel::ui::KVDM_SETVALUE, static_cast<WPARAM>(c_Date(12, 31, 2025).GetDayNumber()), 0);
    EXPECT_EQ(Rows(d), "Anniversary,Birthday,Car service,Dentist,Later,Team meeting");
    // Going back to the current events also drops the 31 December date; with it still in force the
    // list would be empty.
    d.Select(kMelObsoleteChoice, kObsoleteCurrent);
    EXPECT_FALSE(d.Enabled(kMelBeforeLabel));
    EXPECT_EQ(Rows(d), "Anniversary,Birthday,Car service,Dentist,Later,Team meeting") << "back to 5 March";
    d.Ok();
  });
}

TEST(MasterDialogTest, AddGoesIntoTheChosenListOnTheFilterDate) {
  struct Case {
    const char* name;
    bool dateFilter;   // "Date" ticked (on 14 March)
    int chosen;        // the "List" filter's choice, -1 none
    int defaultList;   // -1 none
    int deleted;       // a list marked deleted, -1 none
    const char* summary;
    int list;
  } cases[] = {
      {"the chosen list on the filter's date", true, 1, 0, -1, "2025 - March 14th", 1},
      {"the default list on the current date", false, -1, 1, -1, "2025 - March 5th", 1},
      {"no list chosen and no default: the first shown list", false, -1, -1, 0, "2025 - March 5th", 1},
  };
  for (const Case& c : cases) {
    Master m;
    // No default list is expressed by the null id, not by a null pointer.
    m.store.SetDefaultList(c.defaultList >= 0 ? &m.store.ListAt(c.defaultList)->Id() : &GUID_NULL);
    if (c.deleted >= 0) m.store.ListAt(c.deleted)->SetDeleted(1);
    // Queued before the master dialog runs, since the Add button opens this dialog from inside the
    // other script.
    m.ui.ScriptDialog("DLG_ADDEVENT", [&](c_DialogDriver& d) {
      EXPECT_EQ(d.Text(kRuleSummaryControls[0]), c.summary) << c.name;
      d.Type(kEvText, "Haircut");
      d.Ok();
    });
    m.Run([&](c_DialogDriver& d) {
      if (c.dateFilter) {
        d.Click(kMelDateOn);
        // Sets the filter to the 14th, so the first case can tell the filter's date from the
        // current date, the 5th.
        SendMessageA(d.Item(kMelDate), korvel::ui::KVDM_SETVALUE, static_cast<WPARAM>(c_Date(3, 14, 2025).GetDayNumber()), 0);
      }
      if (c.chosen >= 0) {
        d.Click(kMelListOn);
        // The choice counts shown lists. With list 0 deleted, the list at store position 1 would
        // be choice 0, hence the correction.
        d.Select(kMelListChoice, c.chosen - (c.deleted == 0 ? 1 : 0));
      }
      d.Click(kMelAdd);
      EXPECT_NE(Rows(d).find("Haircut"), std::string::npos) << c.name;
      d.Ok();
    });
    // A new event goes to the end of the chain, so the tail is the one just added, wherever the
    // alphabetized rows show it.
    c_Event* added = m.store.GetTail();
    ASSERT_STREQ(added->GetText(), "Haircut") << c.name;
    EXPECT_EQ(added->GetListId(), m.store.ListAt(c.list)->Id()) << c.name;
    EXPECT_TRUE(m.host.changed);
  }
}

TEST(MasterDialogTest, ADoubleClickEditsTheEventOnItsDate) {
  Master m;
  m.ui.ScriptDialog("DLG_ADDEVENT", [&](c_DialogDriver& d) {
    EXPECT_EQ(d.Text(kEvText), "Dentist");
    d.Type(kEvText, "Dentist at 9");
    d.Ok();
  });
  m.Run([&](c_DialogDriver& d) {
    // Row 3 is "Dentist", the head of the store's chain.
    d.DoubleClick(kMelList, 3);
    EXPECT_EQ(Rows(d), "Anniversary,Birthday,Car service,Dentist at 9,Team meeting");
    // The rows are filled again after the edit, yet the selection stays on the edited event. The
    // new text still sorts between "Car service" and "Team meeting", so its row remains 3.
    EXPECT_EQ(d.Selections(kMelList), std::vector<int>{3});
    d.Ok();
  });
  EXPECT_STREQ(m.store.GetHead()->GetText(), "Dentist at 9");
  EXPECT_TRUE(m.host.changed);
  // Editing leaves the dialog date on the event's own day, moved from 5 to 14 March.
  EXPECT_EQ(m.host.dialog.dialogDate.GetDayNumber(), c_Date(3, 14, 2025).GetDayNumber());
}

TEST(MasterDialogTest, TheDeleteQuestionIsPluralForSeveralEvents) {
  struct Case {
    std::initializer_list<int> rows;
    const char* question;
    int answer;
    const char* left;
  } cases[] = {
      {{0, 2, 3}, "Permanently delete the selected events?", IDYES, "Birthday,Team meeting"},
      {{1}, "Permanently delete the selected event?", IDYES, "Anniversary,Car service,Dentist,Team meeting"},
      {{1}, "Permanently delete the selected event?", IDNO, "Anniversary,Birthday,Car service,Dentist,Team meeting"},
  };
  for (const Case& c : cases) {
    Master m;
    // One answer per case: the question comes once however many rows are selected.
    m.ui.AnswerMessageBoxes({c.answer});
    m.Run([&](c_DialogDriver& d) {
      // The rows are alphabetical ones: 0, 2 and 3 are Anniversary, Car service and Dentist, which
      // leaves Birthday and Team meeting.
      SelectRows(d, c.rows);
      d.Click(kMelDelete);
      EXPECT_EQ(Rows(d), c.left);
      d.Ok();
    });
    auto boxes = m.ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.question);
    EXPECT_EQ(boxes[0].caption, "Korvel");
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONQUESTION);
    EXPECT_EQ(m.host.changed, c.answer == IDYES);
    // One refresh for the whole deletion, not one for each event. After "No" there is none, and
    // the host's changed flag stays false.
    EXPECT_EQ(m.refreshed, c.answer == IDYES ? 1 : 0);
  }
}

TEST(MasterDialogTest, SelectionsTheActionsNeed) {
  Master m;
  m.Run([&](c_DialogDriver& d) {
    // Five actions on an empty selection give the first five boxes. Edit adds two more, one with
    // no row and one with two rows selected, which makes seven.
    for (int id : {kMelDelete, kMelExport, kMelBulkList, kMelBulkGroup, kMelBulkLookahead}) d.Click(id);
    d.Click(kMelEdit);
    SelectRows(d, {0, 1});
    d.Click(kMelEdit);
    d.Ok();
  });
  auto boxes = m.ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), 7u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(boxes[i].text, kNoEventsSelected) << i;
  EXPECT_EQ(boxes[5].text, kExactlyOneToEdit);
  EXPECT_EQ(boxes[6].text, kExactlyOneToEdit);
  for (const auto& b : boxes) EXPECT_EQ(b.type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_FALSE(m.host.changed);
}

TEST(MasterDialogTest, ArrowsAndDragWaitUntilTheListIsInStoreOrder) {
  Master m;
  m.Run([&](c_DialogDriver& d) {
    HWND list = d.Item(kMelList);
    // Alphabetized: no arrows, and a drag moves nothing.
    d.Select(kMelList, 0);
    // Click returns false because the button is disabled.
    EXPECT_FALSE(d.Click(kMelUp));
    // Moves 45 pixels with the button down, enough for a drag in store order, so it is the
    // alphabetical order that stops it here.
    korvel::win::user::MouseButton(list, POINT{20, 5}, true);
    korvel::win::user::MouseMove(list, POINT{20, 50}, true);
    korvel::win::user::MouseButton(list, POINT{20, 70}, false);
    EXPECT_EQ(Rows(d), "Anniversary,Birthday,Car service,Dentist,Team meeting");

    d.Click(kMelAlphabetize);
    EXPECT_EQ(Rows(d), "Dentist,Car service,Birthday,Anniversary,Team meeting");
    EXPECT_TRUE(d.Enabled(kMelUp));
    // "Dentist" is the first row in store order. Moving it up has nowhere to go, so it beeps and
    // shows no box.
    d.Select(kMelList, 0);
    d.Click(kMelUp);  // the first row up beeps
    EXPECT_EQ(Rows(d), "Dentist,Car service,Birthday,Anniversary,Team meeting");
    // Swaps the row with the one below it, and the selection goes along from row 0 to row 1.
    d.Click(kMelDown);
    EXPECT_EQ(Rows(d), "Car service,Dentist,Birthday,Anniversary,Team meeting");
    EXPECT_EQ(d.Selections(kMelList), std::vector<int>{1}) << "the selection follows";
    // Two selected rows are a different refusal from a row at the edge: a message instead of a
    // beep. So one beep and one box are counted below.
    SelectRows(d, {0, 1});
    d.Click(kMelUp);
    d.Ok();
  });
  ASSERT_EQ(m.ui.Beeps().size(), 1u);
  ASSERT_EQ(m.ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(m.ui.MessageBoxes()[0].text, kExactlyOneToMove);
  // The refused moves have left no trace in the store; just the single step down remains.
  EXPECT_EQ(korvel::testing::ChainTexts(m.store), "Car service,Dentist,Birthday,Anniversary,Team meeting");
  EXPECT_TRUE(m.host.changed);
}

TEST(MasterDialogTest, DraggingARowMovesItsEvent) {
  Master m;
  std::string during, cursor;
  m.Run([&](c_DialogDriver& d) {
    d.Click(kMelAlphabetize);
    HWND list = d.Item(kMelList);
    // Rows are 20 pixels: press on "Dentist", go down past half a row, let go on "Birthday"'s
    // lower half (the gap before "Anniversary").
    korvel::win::user::MouseButton(list, POINT{30, 10}, true);
    // The press was at 10, so this is 8 pixels of movement, below the 10 that make half a row.
    // Until then it may still be a plain click, and the mouse is not captured.
    korvel::win::user::MouseMove(list, POINT{30, 18}, true);  // not yet half a row
    EXPECT_EQ(GetCapture(), nullptr);
    // Now 35 pixels from the press: the drag begins and the list captures the mouse, so it keeps
    // getting the movement outside its own area.
    korvel::win::user::MouseMove(list, POINT{30, 45}, true);
    EXPECT_EQ(GetCapture(), list);
    cursor = korvel::win::CursorOf(GetCursor()).picture;
    korvel::win::user::MouseMove(list, POINT{30, 52}, true);
    // Row 2 spans 40 to 60, and 52 is past its middle at 50, so the drop means the gap after
    // "Birthday". A release in the upper half would mean the gap before it.
    korvel::win::user::MouseButton(list, POINT{30, 52}, false);
    during = Rows(d);
    EXPECT_EQ(GetCapture(), nullptr);
    d.Ok();
  });
  EXPECT_EQ(cursor, "CUR_DRAG");
  EXPECT_EQ(during, "Car service,Birthday,Dentist,Anniversary,Team meeting");
  EXPECT_EQ(korvel::testing::ChainTexts(m.store), "Car service,Birthday,Dentist,Anniversary,Team meeting");
  // Read from the tail as well, because a move that mends just the forward links would pass the
  // check above.
  EXPECT_EQ(korvel::testing::ChainTextsBackwards(m.store), "Car service,Birthday,Dentist,Anniversary,Team meeting");
  EXPECT_EQ(m.store.GetEventCount(), 5);
  EXPECT_TRUE(m.host.changed);
}

TEST(MasterDialogTest, DraggingBelowTheListScrollsAndDropsAtTheEnd) {
  Master m;
  // Brings the list to 25 events, more than fit in its window, so there is something to scroll.
  for (int i = 0; i < 20; ++i) m.Add(("More " + std::to_string(i)).c_str(), 1);
  m.Run([&](c_DialogDriver& d) {
    d.Click(kMelAlphabetize);
    HWND list = d.Item(kMelList);
    RECT r;
    GetClientRect(list, &r);
    korvel::win::user::MouseButton(list, POINT{30, 10}, true);
    // Holding the pointer 30 pixels below the list keeps it scrolling by time, without further
    // mouse movement.
    korvel::win::user::MouseMove(list, POINT{30, r.bottom + 30}, true);
    const auto top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    // The clock is simulated: 3000 ms give 30 steps, more than the 25 rows, so the list reaches
    // its end before the release.
    m.ui.AdvanceClock(100 * 30);
    EXPECT_GT(SendMessageA(list, LB_GETTOPINDEX, 0, 0), top) << "scrolled one row every 100 ms";
    korvel::win::user::MouseButton(list, POINT{30, r.bottom + 30}, false);
    d.Ok();
  });
  // A release below the last row drops at the end of the whole list, not at the last row that was
  // in view when the drag began.
  EXPECT_STREQ(m.store.GetTail()->GetText(), "Dentist");
  EXPECT_EQ(m.store.GetEventCount(), 25);
}

TEST(MasterDialogTest, PluginRowsComeLastAndAreNotChanged) {
  Master m;
  // Plugin events live in a store of their own, which the dialog reads beside the main one.
  c_Event* easter = korvel::testing::MakeEvent(m.plugins, "Easter", 4, 20, 2025);
  easter->SetPluginEvent(1);
  m.plugins.Add(easter, false, nullptr);
  m.Run([&](c_DialogDriver& d) {
    EXPECT_EQ(Rows(d), "Anniversary,Birthday,Car service,Dentist,Team meeting,Easter");
    // Row 5 although "Easter" sorts before "Team meeting": the alphabetical order covers the
    // store's own events, and plugin rows are added after them.
    d.Select(kMelList, 5);
    d.Click(kMelEdit);
    d.Click(kMelDelete);
    d.Click(kMelBulkGroup);
    EXPECT_EQ(Rows(d), "Anniversary,Birthday,Car service,Dentist,Team meeting,Easter");
    d.Ok();
  });
  auto boxes = m.ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  for (const auto& b : boxes) EXPECT_EQ(b.text, kPluginEventsRefused);
  // Edit, delete and group change were each refused with a box, and neither the plugin store nor
  // the changed flag was touched.
  EXPECT_EQ(m.plugins.GetEventCount(), 1);
  EXPECT_FALSE(m.host.changed);
}

TEST(MasterDialogTest, ExportingTwoEventsWritesTheirListsOnce) {
  Master m;
  korvel::testing::TestFolder folder;
  const std::string file = folder.File("two.evt");
  // Supplies the file name for the save dialog that the export opens.
  m.ui.AnswerFileDialogs({file});
  m.Run([&](c_DialogDriver& d) {
    // Two events from different lists, so both lists have to be in the file for the ids to resolve
    // later.
    SelectRows(d, {3, 4});  // "Dentist" (Personal), "Team meeting" (Work)
    d.Click(kMelExport);
    EXPECT_TRUE(d.Selections(kMelList).empty()) << "every row is deselected";
    d.Ok();
  });
  auto boxes = m.ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "2 events written.");
  EXPECT_EQ(boxes[0].caption, "Korvel Export");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONINFORMATION);
  // Exporting only reads the store, so the host is not told of a change.
  EXPECT_FALSE(m.host.changed);

  c_EventStore fresh;
  // Reads the file into an empty store, so whatever is found there came from the export.
  fresh.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, false);
  ASSERT_EQ(fresh.GetEventCount(), 2);
  EXPECT_EQ(fresh.GetListCount(), 2);
  for (c_Event* e = fresh.GetHead(); e; e = e->GetNext()) {
    // Looks each event's list up by id: an event written without its list would give null here.
    const c_EventList* list = fresh.FindListByGuid(&e->GetListId(), true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Name(), std::string(e->GetText()) == "Team meeting" ? "Work" : "Personal");
  }
}

TEST(MasterDialogTest, ABulkGroupChangeOfDifferentGroupsHasNoPreset) {
  Master m;
  m.Group("Family", 4);
  m.Group("Office", 9);
  // Set before the dialog runs, so the two events selected below start in different groups: one in
  // Family, one in none.
  m.store.GetHead()->SetGroupId(4);  // "Dentist"
  // Starts at 0, which would be "(None)", so the expected -1 can come from the dialog alone.
  int preset = 0;
  m.ui.ScriptDialog("DLG_ASSIGNGROUP", [&](c_DialogDriver& d) {
    preset = d.Selection(kAssignChoice);
    // Choice 0 is "(None)", so choice 2 is the second group, Office, whose id 9 is what the events
    // receive.
    d.Select(kAssignChoice, 2);  // "Office"
    d.Ok();
  });
  m.ui.AnswerMessageBoxes({IDYES});
  m.Run([&](c_DialogDriver& d) {
    SelectRows(d, {2, 3});  // "Car service" (no group), "Dentist" (Family)
    d.Click(kMelBulkGroup);
    d.Ok();
  });
  EXPECT_EQ(preset, -1);
  auto boxes = m.ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kBulkWarning);
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
  for (c_Event* e = m.store.GetHead(); e; e = e->GetNext()) {
    const std::string t = e->GetText();
    // The group ids of the events that were not selected must stay 0, so the whole chain is
    // walked.
    EXPECT_EQ(e->GetGroupId(), t == "Car service" || t == "Dentist" ? 9 : 0) << t;
  }
  EXPECT_TRUE(m.host.changed);
  // Both events change under one refresh of the display.
  EXPECT_EQ(m.refreshed, 1);
}

TEST(MasterDialogTest, BulkListAndLookaheadWithTheirPresets) {
  Master m;
  const c_EventList* preset = nullptr;
  m.ui.ScriptDialog("DLG_ASSIGNCAT", [&](c_DialogDriver& d) {
    // Turns the preset choice into a list pointer. Both selected events are in Personal, so here
    // the dialog can offer a common preset.
    preset = d.Selection(kAssignChoice) == 0 ? m.store.ListAt(0) : nullptr;
    d.Select(kAssignChoice, 1);
    d.Ok();
  });
  m.ui.ScriptDialog("DLG_LOOKAHEAD", [&](c_DialogDriver& d) {
    EXPECT_FALSE(d.Checked(kLaOverride));
    // Starts unticked because the two events use the default. Ticking it enables the field at 14
    // days, and one step up gives the 15 expected below.
    d.Click(kLaOverride);
    d.Spin(kLaSpin, 1);
    d.Ok();
  });
  // One warning for each bulk change. The answers are given beforehand, as both come up inside the
  // master dialog's script.
  m.ui.AnswerMessageBoxes({IDYES, IDYES});
  m.Run([&](c_DialogDriver& d) {
    SelectRows(d, {0, 1});  // "Anniversary", "Birthday": both Personal
    d.Click(kMelBulkList);
    EXPECT_EQ(Rows(d), "Anniversary,Birthday,Car service,Dentist,Team meeting");
    // Selects the rows again, so the second change does not depend on what the first one left
    // selected.
    SelectRows(d, {0, 1});
    d.Click(kMelBulkLookahead);
    d.Ok();
  });
  EXPECT_EQ(preset, m.store.ListAt(0));
  for (c_Event* e = m.store.GetHead(); e; e = e->GetNext()) {
    const std::string t = e->GetText();
    const bool changed = t == "Anniversary" || t == "Birthday";
    // "Team meeting" was in Work from the start, so it is expected there without counting as
    // changed.
    EXPECT_EQ(e->GetListId(), m.store.ListAt(changed || t == "Team meeting" ? 1 : 0)->Id()) << t;
    EXPECT_EQ(e->GetLookahead(), changed ? 15 : c_Event::kDefaultLookahead) << t;
  }
}

// The number is used while the box is ticked; unticked, the result is the default value whatever
// the field shows. A preset of 7 thus opens ticked, one step gives 8, and unticking gives the
// default. A preset of -1 opens like the default, and -1 as a result means cancelled.
TEST(LookaheadDialogTest, TheOverrideBoxDecides) {
  struct Case {
    int preset;
    bool clickOverride;
    int spins;
    bool cancel;
    bool ticked;
    const char* shown;
    int result;
  } cases[] = {
      {-1, false, 0, false, false, "14", c_Event::kDefaultLookahead},
      {c_Event::kDefaultLookahead, true, -2, false, false, "14", 12},
      {7, false, 1, false, true, "7", 8},
      {7, true, 0, false, true, "7", c_Event::kDefaultLookahead},
      {30, false, 1, false, true, "30", 30},  // stepping past 30 beeps
      {7, false, 0, true, true, "7", -1},
  };
  for (const Case& c : cases) {
    c_HeadlessUi ui;
    ui.ScriptDialog("DLG_LOOKAHEAD", [&](c_DialogDriver& d) {
      EXPECT_EQ(d.Caption(), "Korvel - Set Lookahead");
      EXPECT_EQ(d.Checked(kLaOverride), c.ticked) << c.preset;
      EXPECT_EQ(d.Text(kLaField), c.shown) << c.preset;
      EXPECT_EQ(d.Enabled(kLaField), c.ticked);
      EXPECT_EQ(d.Enabled(kLaDays), c.ticked);
      if (c.clickOverride) d.Click(kLaOverride);
      // Steps one at a time, so a step past the limit is refused by itself: from 30 up the value
      // stays 30.
      for (int i = 0; i < std::abs(c.spins); ++i) d.Spin(kLaSpin, c.spins > 0 ? 1 : -1);
      if (c.cancel) d.Cancel();
      else d.Ok();
    });
    // The last argument is the number of days shown when the event has no value of its own, hence
    // the "14" in the first two cases.
    EXPECT_EQ(RunLookaheadDialog(nullptr, c.preset, 14), c.result) << c.preset;
  }
}

TEST(ReopenDialogTest, BothListsUnderTheirHeadingsAndBothReopens) {
  c_HeadlessUi ui;
  c_EventStore store;
  store.AddList("Personal");
  const c_Date today(3, 5, 2025);
  const int t = today.GetDayNumber();
  c_Event* later = korvel::testing::AddEvent(store, "Dinner", 3, 8, 2025);
  // An event still to come, acknowledged ahead of its day, belongs in the upper list.
  later->SetAcknowledgedDay(t);
  c_Event* pills = korvel::testing::AddEvent(store, "Pills", 0, 0, 0);
  // Together with the next line this gives three past days, t - 3, t - 2 and t - 1, and so three
  // "Pills" rows in the lower list.
  pills->SetNotBefore(t - 3);
  pills->SetPastAcknowledgedThrough(t - 1);
  ReopenHost host;
  host.store = &store;
  host.today = today;
  // The leading digit is not shown, and %u takes the number of days. For t + 3 the last text
  // becomes "3 days from today -", followed by two blanks.
  host.headings = {"4%u days ago -", "3Yesterday -", "0Today -", "1Tomorrow -", "2%u days from today -"};
  EXPECT_EQ(ReopenHeading(host, t + 3), "3 days from today -  ");
  EXPECT_EQ(ReopenHeading(host, t - 1), "Yesterday -  ");
  EXPECT_EQ(ReopenHeading(host, t - 2), "2 days ago -  ");
  EXPECT_EQ(ReopenHeading(host, t), "Today -  ");

  ui.ScriptDialog("DLG_UNACKNOWLEDGE", [&](c_DialogDriver& d) {
    EXPECT_EQ(d.Caption(), "Reopen Acknowledged Events");
    EXPECT_EQ(d.Items(kReUpper), std::vector<std::string>{"Dinner"});
    EXPECT_EQ(d.Items(kReLower), (std::vector<std::string>{"Pills", "Pills", "Pills"}));
    d.Click(kReUpperReopen);  // nothing selected: nothing happens
    EXPECT_FALSE(host.changed);
    d.Select(kReLower, 1);
    // A past event keeps one day up to which it is acknowledged, not a mark for each day.
    // Reopening the middle row resets that day to 0, so its neighbours go too.
    d.Click(kReLowerReopen);  // every past pill entry goes
    EXPECT_TRUE(d.Items(kReLower).empty());
    d.Select(kReUpper, 0);
    d.Click(kReUpperReopen);
    EXPECT_TRUE(d.Items(kReUpper).empty());
    d.Click(kReHelp);
    d.Ok();
  });
  EXPECT_EQ(RunReopenDialog(nullptr, host), 1);
  EXPECT_TRUE(host.changed);
  // Zero means not acknowledged. The reopened event is the store's own, so the pointer taken
  // before the dialog shows the change.
  EXPECT_EQ(later->GetAcknowledgedDay(), 0);
  EXPECT_EQ(pills->GetPastAcknowledgedThrough(), 0);
  ASSERT_EQ(ui.HelpRequests().size(), 1u);
  EXPECT_NE(ui.HelpRequests()[0].find("Jmp_Reopen"), std::string::npos);
}

// ----- the row drawing ---------------------------------------------------------------------------

int CountPixels(const kv::canvas::Image& image, int fromX, int toX, bool (*wanted)(kv::canvas::ColorRef)) {
  // Counts from fromX up to but not including toX and clips both to the image, so a range past the
  // edge is harmless. Each match adds 1.
  int n = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = std::max(0, fromX); x < std::min(toX, image.Width()); ++x) n += wanted(image.Pixel(x, y));
  return n;
}
// The colour tests use ranges instead of exact values, so pixels blended at the edge of a letter
// can still count.
bool Red(kv::canvas::ColorRef c) { return GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80; }
// Needs green above 100, whereas Navy needs it below 40, so no pixel counts as both.
bool Teal(kv::canvas::ColorRef c) { return GetRValue(c) < 40 && GetGValue(c) > 100 && GetBValue(c) > 100 && GetGValue(c) < 160; }
bool Navy(kv::canvas::ColorRef c) { return GetRValue(c) < 40 && GetGValue(c) < 40 && GetBValue(c) > 100; }
bool Dark(kv::canvas::ColorRef c) { return GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90; }

// The picture of one row, with the x at which its drawing ended. The tests use that end to divide
// one part of a row from the next.
struct Drawn {
  kv::canvas::Image image{400, 20};
  int right = 0;
};
// Draws at x = 2, so a clock lies from 2 to 18 and the text begins at 2 + 16 = 18. The canvas
// paints straight into the image that is returned.
Drawn Draw(const korvel::ui::EventRowLook& look, bool selected = false) {
  Drawn d;
  kv::canvas::Canvas canvas(d.image);
  d.right = korvel::ui::DrawEventRow(canvas, RECT{0, 0, 400, 20}, look, 2, selected);
  return d;
}

TEST(EventRowDrawingTest, ClockTokenBitmapRedDescriptionAndThemeText) {
  korvel::ui::EventRowLook plain{"", "Wedding", false, true, ""};
  korvel::ui::EventRowLook clock = plain;
  clock.clock = true;
  Drawn p = Draw(plain), c = Draw(clock);
  EXPECT_EQ(CountPixels(p.image, 2, 16, Navy), 0);
  EXPECT_GT(CountPixels(c.image, 2, 16, Navy), 10) << "the clock at x";
  EXPECT_EQ(p.right, c.right) << "the text starts at x + 16 either way";
  EXPECT_GT(CountPixels(p.image, 18, 30, Dark), 0);

  // The first "%o" is the ordinal bitmap, 22 pixels wide; "%n" the number bitmap, 15 wide.
  korvel::ui::EventRowLook ordinal = plain, number = plain, both = plain;
  ordinal.text = "Wedding %o";
  number.text = "Wedding %n";
  both.text = "Wedding %n and %o";
  Drawn o = Draw(ordinal), n = Draw(number), b = Draw(both);
  EXPECT_GT(CountPixels(o.image, p.right, o.right, Teal), 20);
  EXPECT_GT(CountPixels(n.image, p.right, n.right, Teal), 20);
  // The text before both tokens is the same, so the difference of the ends is that of the bitmaps
  // alone: 22 - 15 = 7.
  EXPECT_EQ(o.right - n.right, 22 - 15);
  EXPECT_GT(b.right, o.right) << "the ordinal token is taken first, the %n stays text";

  // The rule description follows in red.
  korvel::ui::EventRowLook described = plain;
  described.description = "  (annual--March 14th)";
  Drawn d = Draw(described);
  EXPECT_EQ(CountPixels(p.image, 0, 400, Red), 0);
  // The plain row's end is where the description begins: red is found after it, and the next check
  // finds none before it.
  EXPECT_GT(CountPixels(d.image, p.right, d.right, Red), 20);
  EXPECT_EQ(CountPixels(d.image, 0, p.right, Red), 0);

  // A theme event's text starts at x itself, without its marker.
  korvel::ui::EventRowLook theme = plain;
  theme.text = std::string(korvel::ui::kThemeEventMarker) + "Wedding";
  // The end lies one indent further left. If the marker were drawn as text, the row would end
  // further right.
  EXPECT_EQ(Draw(theme).right, p.right - korvel::ui::kEventRowTextIndent);

  // Selected rows take the highlight colours.
  Drawn s = Draw(plain, true);
  // Pixel 399 is the last column, far beyond the text, so this shows that the background fills the
  // row's full width.
  EXPECT_EQ(s.image.Pixel(399, 10), korvel::ui::kRowHighlight);
  EXPECT_EQ(p.image.Pixel(399, 10), korvel::ui::kRowWindow);
}

// Checks the same drawing through the dialog's own list, which has to pass the alarm and the rule
// description on to it.
TEST(EventRowDrawingTest, TheMasterListDrawsItsRowsAndGrowsItsExtent) {
  Master m;
  // The alarm is set before the dialog opens, so the clock is due on the first painting of the
  // row.
  m.store.GetHead()->GetTime()->SetMode(1);  // "Dentist" has an alarm
  m.Run([&](c_DialogDriver& d) {
    HWND list = d.Item(kMelList);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), kEventRowHeight);
    kv::canvas::Image image(500, kEventRowHeight);
    kv::canvas::Canvas canvas(image);
    // Has the list paint row 3 into a separate image, without a window on a screen. It is asserted
    // because the pixel counts below mean nothing if no painting took place.
    ASSERT_TRUE(korvel::win::PaintOwnerDrawn(list, canvas, 3, 0, RECT{0, 0, 500, kEventRowHeight}));  // "Dentist"
    EXPECT_GT(CountPixels(image, 2, 16, Navy), 10);
    EXPECT_GT(CountPixels(image, 40, 500, Red), 20) << "its rule description";
    // The horizontal extent has to grow with the drawn width, or the end of a long row could not
    // be scrolled into view.
    EXPECT_GT(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), 40);
    d.Ok();
  });
}

}  // namespace
