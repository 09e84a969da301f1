// korvel event list, edit, move, delete, export, acknowledged and reopen in a sandbox, side by
// side with the master list and the reopen dialog (headless) on the same events file: one table
// of filters through both, and each change made both ways leaves the same events.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/events/event_store.h"
#include "platform/guid/guid.h"
#include "library/events/list_dialogs.h"
#include "library/events/master_dialog.h"
#include "library/ui/date_control.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/mouse.h"
#include "platform/windows/window_state.h"
#include "tests/support/korvel_sandbox.h"
#include "tests/support/test_folder.h"

namespace {

using korvel::testing::JsonLines;
using korvel::testing::KorvelSandbox;
using korvel::win::c_DialogDriver;
using namespace korvel::events;

// A sandbox user with four events in two lists, one in a group, one with an alarm.
struct Calendar {
  KorvelSandbox box;
  // Full event ids as Add cuts them from the output; the tests pass them whole or shortened to the
  // commands.
  std::string dentist, meeting, birthday, conference;
  // The list and the group are made before the events that name them. The order of the adds is the
  // store order that the move cases count on: Dentist 0, Team meeting 1, Birthday 2, Conference 3.
  // Sorted by text it is Birthday 0, Conference 1, Dentist 2, Team meeting 3.
  Calendar() {
    box.Run("list add Work");
    box.Run("group add Family");
    dentist = Add("Dentist --on 2025-03-14 --at 09:00");
    meeting = Add("'Team meeting' --weekly --on 2025-03-14 --list Work");
    birthday = Add("'Birthday of ANNA' --yearly --on 1990-03-14 --group Family");
    conference = Add("Conference --on 2026-05-20 --list Work");
  }
  std::string Add(const std::string& args) {
    auto run = box.Run("event add " + args);
    EXPECT_EQ(run.status, 0) << args << ": " << run.err;
    // The output begins with the id in braces: 32 hex digits, 4 dashes and 2 braces make 38
    // characters.
    return run.out.substr(0, 38);
  }
  // The texts keep the order of the output, so comparing them also compares the sorting.
  std::vector<std::string> ListTexts(const std::string& args) {
    std::vector<std::string> texts;
    auto run = box.Run("event list " + args + " --json");
    EXPECT_EQ(run.status, 0) << args << ": " << run.err;
    for (const auto& row : JsonLines(run.out)) texts.push_back(row["text"]);
    return texts;
  }
};

// The user's events file read into a store of the test's own, as the host would hold it.
struct Loaded {
  // Declared before the store, which is given a pointer to it: members are destroyed in reverse
  // order, so the table outlives the store.
  c_EventGroupTable groups;
  c_EventStore store;
  explicit Loaded(const std::string& file) {
    // The group table is connected before the events are loaded.
    store.SetGroupTable(&groups);
    store.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, false);
  }
  // Returns the store's own event, so a change made through it is written by the next Save. The
  // callers use the result without a null check, so the text must belong to an event in the file.
  c_Event* Find(const std::string& text) { return store.FindByText(text.c_str()); }
};

// The events of a file in their order, each with what the dialogs and commands change.
std::string Snapshot(const std::string& file) {
  Loaded l(file);
  std::string out;
  // Walking the chain from the head puts the store order into the string, which is how a moved
  // event shows up as a difference.
  for (c_Event* e = l.store.GetHead(); e; e = e->GetNext()) {
    const c_EventList* list = l.store.FindListByGuid(&e->GetListId(), true);
    out += std::string(e->GetText()) + "|" + (list ? list->Name() : "-") + "|" + std::to_string(e->GetGroupId()) +
           "|" + std::to_string(e->GetLookahead()) + "|" + std::to_string(e->GetAcknowledgedDay()) + "\n";
  }
  return out;
}

int Today() {
  c_Date d;
  d.SetToday();
  return d.GetDayNumber();
}

void SetDate(c_DialogDriver& d, int control, int dayNumber) {
  // The control takes a day number in the numbering of c_Date::GetDayNumber, not a day, month and
  // year.
  SendMessageA(d.Item(control), korvel::ui::KVDM_SETVALUE, static_cast<WPARAM>(dayNumber), 0);
}

// Runs DLG_MASTER on the loaded store with script; the rows shown after it are returned.
std::vector<std::string> DialogRows(Loaded& l, const std::function<void(c_DialogDriver&)>& script,
                                    const std::function<void(korvel::win::c_HeadlessBackend&)>& prepare = {}) {
  korvel::win::c_HeadlessUi ui;
  // Two Yes answers are laid ready for questions the dialog may ask, matching the --yes given to
  // the commands.
  ui.AnswerMessageBoxes({IDYES, IDYES});
  // Runs before the dialog opens, so that a second dialog opened from it already has its script.
  if (prepare) prepare(ui);
  MasterListHost host;
  host.dialog.store = &l.store;
  host.dialog.groups = &l.groups;
  host.dialog.currentDate.SetToday();
  std::vector<std::string> rows;
  // The script runs inside RunMasterList below, while the captured references are still alive. The
  // rows are read before Ok ends the dialog.
  ui.ScriptDialog("DLG_MASTER", [&](c_DialogDriver& d) {
    script(d);
    rows = d.Items(kMelList);
    d.Ok();
  });
  RunMasterList(nullptr, host);
  return rows;
}

// Gives the first exact match, or -1 when the item is not there.
int IndexOf(const std::vector<std::string>& items, const std::string& item) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return static_cast<int>(i);
  return -1;
}

// Each case sets the same filter in the command and in the dialog and expects the same texts in
// the same order. Clicking Alphabetize matches --store-order, so the dialog opens sorted. The
// command is given "anna" in lower case and must still find "Birthday of ANNA".
TEST(MasterCommand, EventListGivesTheDialogsRowsForTheSameFilters) {
  Calendar c;
  // c_Date takes month, day, year. Dentist, the weekly meeting and the yearly birthday all fall on
  // this day; the Conference does not.
  const int march14 = c_Date(3, 14, 2025).GetDayNumber();
  struct Case {
    std::string args;
    std::function<void(c_DialogDriver&)> filters;
  } cases[] = {
      {"", [](c_DialogDriver&) {}},
      {"--store-order", [](c_DialogDriver& d) { d.Click(kMelAlphabetize); }},
      {"--on 2025-03-14", [&](c_DialogDriver& d) { d.Click(kMelDateOn); SetDate(d, kMelDate, march14); }},
      {"--text anna", [](c_DialogDriver& d) { d.Click(kMelTextOn); d.Type(kMelText, "ANNA"); }},
      {"--list Work", [](c_DialogDriver& d) { d.Click(kMelListOn); d.Select(kMelListChoice, IndexOf(d.Items(kMelListChoice), "Work")); }},
      {"--on 2025-03-14 --list Work",
       [&](c_DialogDriver& d) {
         // Two filters together: Work holds Team meeting and Conference, and of these only the
         // meeting falls on 14 March.
         d.Click(kMelDateOn);
         SetDate(d, kMelDate, march14);
         d.Click(kMelListOn);
         // The entry is looked up by name, so the case does not depend on the order of the
         // choices.
         d.Select(kMelListChoice, IndexOf(d.Items(kMelListChoice), "Work"));
       }},
      {"--group Family", [](c_DialogDriver& d) { d.Click(kMelGroupOn); d.Select(kMelGroupChoice, 0); }},
      {"--alarms", [](c_DialogDriver& d) { d.Click(kMelOtherOn); d.Select(kMelOtherChoice, kOtherAlarms); }},
      {"--obsolete --before 2025-12-31",
       [](c_DialogDriver& d) {
         d.Click(kMelObsoleteOn);
         d.Select(kMelObsoleteChoice, kObsoleteOnly);
         SetDate(d, kMelBefore, c_Date(12, 31, 2025).GetDayNumber());
       }},
      {"--obsolete --before 2030-01-01",
       [](c_DialogDriver& d) {
         // The Conference on 2026-05-20 lies before this date but after the 2025-12-31 of the
         // previous case, so the two cases set the limit on either side of it.
         d.Click(kMelObsoleteOn);
         d.Select(kMelObsoleteChoice, kObsoleteOnly);
         SetDate(d, kMelBefore, c_Date(1, 1, 2030).GetDayNumber());
       }},
      {"--current", [](c_DialogDriver& d) { d.Click(kMelObsoleteOn); d.Select(kMelObsoleteChoice, kObsoleteCurrent); }},
  };
  for (const Case& k : cases) {
    // Loaded afresh for each case, so one dialog run cannot affect the next.
    Loaded l(c.box.EventsFile());
    const std::vector<std::string> dialog = DialogRows(l, k.filters);
    EXPECT_EQ(c.ListTexts(k.args), dialog) << k.args;
    // Two empty lists would be equal, so a filter that finds nothing on both sides has to fail
    // here.
    EXPECT_FALSE(dialog.empty()) << k.args;
  }
}

// The dialog works on a copy in memory and saves it to a separate folder; the command then changes
// the sandbox file itself. Both start from the same events, and the two results are compared
// through Snapshot.
TEST(MasterCommand, ChangesLeaveTheEventsFileAsTheDialogLeavesIt) {
  struct Case {
    const char* name;
    std::function<std::string(Calendar&)> command;  // the command's arguments
    std::function<void(c_DialogDriver&)> dialog;
    // Left empty for most cases; an empty function tests as false, so DialogRows skips it.
    std::function<void(korvel::win::c_HeadlessBackend&)> prepare = {};
  } cases[] = {
      {"move up", [](Calendar& c) { return "event move " + c.birthday.substr(1, 6) + " --up"; },
       [](c_DialogDriver& d) {
         // Turns sorting off, so that row 2 is the Birthday in store order; sorted, row 2 would be
         // Dentist. The command names the same event by the first six digits of its id, leaving
         // out the brace.
         d.Click(kMelAlphabetize);
         d.Select(kMelList, 2);
         d.Click(kMelUp);
       }},
      {"move to the top", [](Calendar& c) { return "event move " + c.conference + " --before " + c.dentist; },
       [](c_DialogDriver& d) {
         d.Click(kMelAlphabetize);
         HWND list = d.Item(kMelList);
         // A drag made of press, move with the button down, and release. Three row heights plus 10
         // is inside the fourth row, the Conference, and 2 is near the top of the first, so it
         // lands before Dentist.
         korvel::win::user::MouseButton(list, POINT{30, 3 * kEventRowHeight + 10}, true);
         korvel::win::user::MouseMove(list, POINT{30, 2}, true);
         korvel::win::user::MouseButton(list, POINT{30, 2}, false);
       }},
      {"delete two", [](Calendar& c) { return "event delete " + c.dentist + " " + c.conference + " --yes"; },
       [](c_DialogDriver& d) {
         d.Select(kMelList, 1);  // Conference
         // Adds a second row to the selection and keeps the first. The rows are counted in sorted
         // order, since Alphabetize is left as it was.
         d.ToggleSelect(kMelList, 2);  // Dentist
         d.Click(kMelDelete);
       }},
      {"a group for two", [](Calendar& c) { return "event edit " + c.dentist + " " + c.meeting + " --group Family --yes"; },
       [](c_DialogDriver& d) {
         d.Select(kMelList, 2);  // Dentist
         d.ToggleSelect(kMelList, 3);  // Team meeting
         // Opens DLG_ASSIGNGROUP, which the prepare function below has already given a script.
         d.Click(kMelBulkGroup);
       },
       [](korvel::win::c_HeadlessBackend& ui) {
         ui.ScriptDialog("DLG_ASSIGNGROUP", [](c_DialogDriver& g) {
           // Family is entry 1 in this dialog, though it is entry 0 in the group filter of the
           // master list.
           g.Select(kAssignChoice, 1);
           g.Ok();
         });
       }},
  };
  for (const Case& k : cases) {
    // Each case changes the events, so each gets a sandbox of its own.
    Calendar c;
    korvel::testing::TestFolder folder;
    // Must be read before the command runs, or the dialog would start from events already changed.
    Loaded l(c.box.EventsFile());
    DialogRows(l, k.dialog, k.prepare);
    // Save is given the name of the ini file; the events are read back below from the evt file
    // beside it.
    l.store.Save(folder.File("Korv001.ini").c_str(), false);
    auto run = c.box.Run(k.command(c));
    ASSERT_EQ(run.status, 0) << k.name << ": " << run.err;
    EXPECT_EQ(Snapshot(c.box.EventsFile()), Snapshot(folder.File("Korv001.evt"))) << k.name;
  }
}

// In the delete and edit cases a good id comes before the bad one, so the status and the unchanged
// file show that no part of a request is carried out when one id fails.
TEST(MasterCommand, AnUnknownOrSharedIdChangesNothing) {
  Calendar c;
  // The whole text of the file is kept, so any rewrite that alters it counts as a change.
  const std::string before = korvel::testing::ReadAll(c.box.EventsFile());
  for (const std::string& args : std::vector<std::string>{"event move 0000 --up", "event delete " + c.dentist + " 12 --yes",
                                  "event edit " + c.dentist + " 0000 --group Family --yes", "event reopen 0000",
                                  "event move " + c.dentist + " --before 0000"}) {
    auto run = c.box.Run(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(korvel::testing::ReadAll(c.box.EventsFile()), before) << args;
  }
  // Ids that share a start name every candidate.
  {
    Loaded l(c.box.EventsFile());
    GUID first, second;
    // The two ids differ only in their last digit, so "abcd" fits both.
    CLSIDFromString("{ABCD1234-0000-4000-8000-000000000001}", &first);
    CLSIDFromString("{ABCD1234-0000-4000-8000-000000000002}", &second);
    l.Find("Dentist")->SetId(&first);
    l.Find("Team meeting")->SetId(&second);
    // Saved over the sandbox user's own files, so that the next command sees the new ids.
    l.store.Save(c.box.Path("data/korvel/Korv001.ini").c_str(), false);
  }
  // Read again because the save above changed the file; the earlier text no longer applies.
  const std::string shared = korvel::testing::ReadAll(c.box.EventsFile());
  auto run = c.box.Run("event delete abcd --yes");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("{ABCD1234-0000-4000-8000-000000000001}  Dentist"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("{ABCD1234-0000-4000-8000-000000000002}  Team meeting"), std::string::npos) << run.err;
  EXPECT_EQ(korvel::testing::ReadAll(c.box.EventsFile()), shared);
  // The full id in lower case and without braces fits one event only, so the delete goes through.
  EXPECT_EQ(c.box.Run("event delete abcd1234-0000-4000-8000-000000000002 --yes").status, 0) << "dashes and case";
}

TEST(MasterCommand, ExportWritesEachListOnceAndReopenTakesTheAcknowledgementBack) {
  Calendar c;
  const std::string file = c.box.Path("two.evt");
  auto run = c.box.Run("event export " + c.dentist + " " + c.meeting + " --to " + file);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "2 events written.\n");
  Loaded archive(file);
  // Must stop the test on failure, as the events found below are used without a null check.
  ASSERT_EQ(archive.store.GetEventCount(), 2);
  EXPECT_EQ(archive.store.FindListByGuid(&archive.Find("Team meeting")->GetListId(), true)->Name(), "Work");
  // Dentist was added without naming a list, yet the list its id refers to must be in the exported
  // file too.
  EXPECT_NE(archive.store.FindListByGuid(&archive.Find("Dentist")->GetListId(), true), nullptr);

  // Acknowledge the birthday today (as the calendar window does) and reopen it.
  {
    Loaded l(c.box.EventsFile());
    l.Find("Birthday of ANNA")->SetAcknowledgedDay(Today());
    // A second kind of mark, separate from the acknowledged day: it covers past days up to
    // yesterday and is taken back with --past.
    l.Find("Dentist")->SetPastAcknowledgedThrough(Today() - 1);
    l.store.Save(c.box.Path("data/korvel/Korv001.ini").c_str(), false);
  }
  auto listed = JsonLines(c.box.Run("event acknowledged --json").out);
  // One row for two marks: the listing shows the birthday, while the past mark on Dentist adds
  // none.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["list"], "upcoming");
  EXPECT_EQ(listed[0]["text"], "Birthday of ANNA");
  ASSERT_EQ(c.box.Run("event reopen " + c.birthday).status, 0);
  ASSERT_EQ(c.box.Run("event reopen " + c.dentist + " --past").status, 0);
  Loaded after(c.box.EventsFile());
  // Zero stands for no acknowledgement, in both fields.
  EXPECT_EQ(after.Find("Birthday of ANNA")->GetAcknowledgedDay(), 0);
  EXPECT_EQ(after.Find("Dentist")->GetPastAcknowledgedThrough(), 0);
  EXPECT_TRUE(JsonLines(c.box.Run("event acknowledged --json").out).empty());
}

}  // namespace
