// The list and group dialogs driven as their user would: names refused with their messages,
// deleting a list by moving or deleting its events, and the two assign dialogs' results.
#include "library/events/list_dialogs.h"

#include <gtest/gtest.h>

#include "library/events/group_dialog.h"
#include "library/events/group_rules.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"

namespace {

using namespace korvel::events;
using korvel::win::c_DialogDriver;
using korvel::win::c_HeadlessUi;

// Three shown lists at fixed positions: Personal 0, Work 1, Trips 2. The tests name lists by these
// positions, so reordering the names changes what they check. The headless UI is declared before
// the store, so it is built first and destroyed last.
struct Lists {
  c_HeadlessUi ui;
  c_EventStore store;
  Lists() {
    for (const char* name : {"Personal", "Work", "Trips"}) store.AddList(name);
  }
  // Builds a scratch event, stores a copy of it and then destroys the scratch. The list id has to
  // be set before AddCopy, since the copy takes its list from the scratch event.
  void AddEvent(const char* text, int list) {
    c_Event* ev = store.NewEvent();
    ev->SetText(text);
    ev->SetDateFields(c_Date(1, 2, 2026));
    ev->SetListId(store.ListAt(list)->Id());
    store.AddCopy(ev, false, nullptr);
    store.DestroyEvent(ev);
  }
  // Walks the event chain and adds each comparison as 0 or 1. It compares list ids, so it also
  // counts events whose list is marked deleted.
  int EventsIn(int list) {
    int n = 0;
    for (c_Event* e = store.GetHead(); e; e = e->GetNext()) n += e->GetListId() == store.ListAt(list)->Id();
    return n;
  }
};

// The mask 0xF0 keeps just the icon bits, because the type also carries the buttons and the
// default button. A yes/no warning with the second button as default is 0x4 + 0x30 + 0x100 =
// 0x134, and masked it gives 0x30, MB_ICONWARNING.
void ExpectBox(const korvel::win::MessageBoxRecord& box, const char* text, const char* caption, UINT icon) {
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.caption, caption);
  EXPECT_EQ(box.type & 0xF0, icon) << text;
}

TEST(ListNameDialogTest, NamesAreCheckedAndTheDialogStaysOpenAfterARefusal) {
  struct Case {
    const char* typed;
    const char* refusal;  // null: accepted
  } cases[] = {
      {"   ", "The event list name cannot be blank."},
      {"Work", "Duplicate event list names are not allowed."},
      {"All events", "Duplicate event list names are not allowed."},  // the all-events tab's name
      {"Holidays", nullptr},
  };
  for (const Case& c : cases) {
    // A fresh fixture for each case, so the single message box and the count of 3 or 4 lists
    // belong to this case alone.
    Lists l;
    l.ui.ScriptDialog("DLG_LISTNAME", [&](c_DialogDriver& d) {
      EXPECT_EQ(d.Caption(), "New Event List");
      d.Type(kListNameField, c.typed);
      d.Ok();
      // A refused name leaves the dialog open, so the script has to cancel it before the modal
      // call can return null.
      if (c.refusal) {
        EXPECT_TRUE(IsWindow(d.Dialog())) << c.typed;
        d.Cancel();
      }
    });
    // The null list asks for a new one. "All events" is no list in the store, yet it is passed in
    // because its name is taken as well.
    c_EventList* made = RunListNameDialog(nullptr, l.store, nullptr, "All events", false);
    if (c.refusal) {
      EXPECT_EQ(made, nullptr);
      ASSERT_EQ(l.ui.MessageBoxes().size(), 1u) << c.typed;
      ExpectBox(l.ui.MessageBoxes()[0], c.refusal, "Korvel", MB_ICONERROR);
      EXPECT_EQ(l.store.GetListCount(), 3);
    } else {
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->Name(), "Holidays");
      EXPECT_EQ(l.store.GetListCount(), 4);
    }
  }
}

// Renaming works on the list itself: both calls return the pointer they were given, and position 1
// still holds that list under its new name.
TEST(ListNameDialogTest, RenameShowsTheNameKeepsItsOwnAndTakesAtMost254Characters) {
  Lists l;
  l.ui.ScriptDialog("DLG_LISTNAME", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Caption(), "Rename Event List");
    EXPECT_EQ(d.Text(kListNameField), "Work");
    d.Ok();  // its own name is accepted
  });
  EXPECT_EQ(RunListNameDialog(nullptr, l.store, l.store.ListAt(1), "All", false), l.store.ListAt(1));
  l.ui.ScriptDialog("DLG_LISTNAME", [](c_DialogDriver& d) {
    // The field cuts 300 typed characters to 254 while typing, so OK meets a name that fits and no
    // message box appears.
    d.Type(kListNameField, std::string(300, 'w'));
    EXPECT_EQ(d.Text(kListNameField).size(), 254u);
    d.Ok();
  });
  EXPECT_EQ(RunListNameDialog(nullptr, l.store, l.store.ListAt(1), "All", false), l.store.ListAt(1));
  EXPECT_EQ(l.store.ListAt(1)->Name(), std::string(254, 'w'));
  EXPECT_TRUE(l.ui.MessageBoxes().empty());
}

TEST(DeleteListDialogTest, MovesOrDeletesTheEvents) {
  Lists l;
  l.AddEvent("Meeting", 1);
  l.AddEvent("Review", 1);
  l.AddEvent("Flight", 2);
  l.ui.ScriptDialog("DLG_DELETELIST", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Text(kDelListText), "Delete the event list \"Work\".");
    EXPECT_TRUE(d.Checked(kDelListMove));
    // The list being deleted is missing from the targets, so a choice is not a store position:
    // choice 1 is Trips, which the store holds at position 2.
    EXPECT_EQ(d.Items(kDelListTarget), (std::vector<std::string>{"Personal", "Trips"}));
    EXPECT_EQ(d.Selection(kDelListTarget), 0);
    d.Select(kDelListTarget, 1);
    d.Ok();
  });
  EXPECT_EQ(RunDeleteListDialog(nullptr, l.store, l.store.ListAt(1), false), ListDeleteResult::Deleted);
  // A deleted list keeps its place and is merely flagged. That is why ListAt(2) below still means
  // Trips.
  EXPECT_TRUE(l.store.ListAt(1)->GetDeleted());
  // The two events moved from Work plus the one Trips already had: 2 + 1 = 3.
  EXPECT_EQ(l.EventsIn(2), 3);

  // Deleting asks first; "No" keeps the dialog and the events, "Yes" deletes them.
  l.ui.AnswerMessageBoxes({IDNO, IDYES});
  // The answers are used in order: the first OK meets "No" and the window survives, the second
  // meets "Yes" and the dialog ends.
  l.ui.ScriptDialog("DLG_DELETELIST", [](c_DialogDriver& d) {
    d.Click(kDelListDelete);
    EXPECT_FALSE(d.Enabled(kDelListTarget));
    d.Ok();
    EXPECT_TRUE(IsWindow(d.Dialog()));
    d.Ok();
  });
  // Trips can still go because Personal remains shown; deleting the last shown list is refused.
  EXPECT_EQ(RunDeleteListDialog(nullptr, l.store, l.store.ListAt(2), false), ListDeleteResult::Deleted);
  EXPECT_EQ(l.store.GetEventCount(), 0);
  auto boxes = l.ui.MessageBoxes();
  // Two boxes, one for each OK of the second dialog. The earlier deletion moved its events and
  // asked nothing.
  ASSERT_EQ(boxes.size(), 2u);
  ExpectBox(boxes[0], "This will permanently remove all events belonging to this event list! Proceed?", "Korvel",
            MB_ICONWARNING);
  // "No" is the default button, so pressing Enter on the question deletes nothing.
  EXPECT_EQ(boxes[0].type & MB_DEFBUTTON2, MB_DEFBUTTON2);
  EXPECT_EQ(boxes[0].type & 0xF, MB_YESNO);
}

TEST(DeleteListDialogTest, RefusalsComeBeforeTheDialog) {
  Lists l;
  EXPECT_EQ(RunDeleteListDialog(nullptr, l.store, nullptr, false), ListDeleteResult::Refused);
  // Flagging Personal and Work leaves Trips as the single shown list, although the store still
  // holds three.
  l.store.ListAt(0)->SetDeleted(1);
  l.store.ListAt(1)->SetDeleted(1);
  EXPECT_EQ(RunDeleteListDialog(nullptr, l.store, l.store.ListAt(2), false), ListDeleteResult::Refused);
  auto boxes = l.ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  ExpectBox(boxes[0], "No event list selected.", "Korvel", MB_ICONERROR);
  ExpectBox(boxes[1], "There must be at least one event list.", "Korvel", MB_ICONERROR);
  // No script is queued here; both refusals must return before a dialog is created.
  EXPECT_TRUE(l.ui.ModalDialogs().empty());
  EXPECT_FALSE(l.store.ListAt(2)->GetDeleted());
}

TEST(AssignDialogTest, ListAndGroupChoicesWithTheirPresetsAndResults) {
  Lists l;
  // With Work deleted the choices are Personal 0 and Trips 1, so the preset for Trips shows as
  // selection 1 although its store position is 2.
  l.store.ListAt(1)->SetDeleted(1);
  l.ui.ScriptDialog("DLG_ASSIGNCAT", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Items(kAssignChoice), (std::vector<std::string>{"Personal", "Trips"}));
    EXPECT_EQ(d.Selection(kAssignChoice), 1);  // the preset
    d.Ok();
  });
  // The dialog result carries the chosen list's pointer as an integer, and -1 stands for
  // cancelled. A caller has to test for -1 before casting back.
  EXPECT_EQ(RunAssignListDialog(nullptr, l.store, &l.store.ListAt(2)->Id()), reinterpret_cast<INT_PTR>(l.store.ListAt(2)));
  l.ui.ScriptDialog("DLG_ASSIGNCAT", [](c_DialogDriver& d) {
    d.Ok();  // nothing chosen
    EXPECT_TRUE(IsWindow(d.Dialog()));
    d.Cancel();
  });
  EXPECT_EQ(RunAssignListDialog(nullptr, l.store, nullptr), -1);

  c_EventGroupTable table;
  // The gap at id 3 makes ids and positions differ, so a mix-up of the two shows in the results
  // below.
  for (int id : {1, 2, 4}) {
    c_EventGroup g = NewGroupTemplate("");
    g.name = "G" + std::to_string(id);
    g.id = id;
    table.push_back(g);
  }
  l.ui.ScriptDialog("DLG_ASSIGNGROUP", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Items(kAssignChoice), (std::vector<std::string>{"(None)", "G1", "G2", "G4"}));
    EXPECT_EQ(d.Selection(kAssignChoice), 3);  // group 4 is the third group
    d.Ok();
  });
  // The result is the choice's position, not the group's id: group 4 sits at position 3, after
  // "(None)", G1 and G2.
  EXPECT_EQ(RunAssignGroupDialog(nullptr, table, 4), 3);
  l.ui.ScriptDialog("DLG_ASSIGNGROUP", [](c_DialogDriver& d) { d.Ok(); });
  // Id 0 means no group and presets "(None)", which is a valid choice. It returns 0, distinct from
  // the -1 of a cancelled dialog.
  EXPECT_EQ(RunAssignGroupDialog(nullptr, table, 0), 0);  // "(None)"
  l.ui.ScriptDialog("DLG_ASSIGNGROUP", [](c_DialogDriver& d) {
    d.Ok();
    d.Cancel();
  });
  EXPECT_EQ(RunAssignGroupDialog(nullptr, table, 3), -1);  // no group 3: nothing chosen, then Cancel
  EXPECT_EQ(RunAssignGroupDialog(nullptr, table, 2), -1);  // unscripted: closed
  auto boxes = l.ui.MessageBoxes();
  // One box comes from OK without a list and one from OK without a group. The presets that matched
  // added none.
  ASSERT_EQ(boxes.size(), 2u);
  ExpectBox(boxes[0], "Error: no event list selected.", "Korvel", MB_ICONERROR);
  ExpectBox(boxes[1], "Error: no group selected.", "Korvel", MB_ICONERROR);
}

}  // namespace

namespace {

TEST(GroupDialogTest, NameArrowsAndIcon) {
  c_HeadlessUi ui;
  c_EventGroupTable table;
  c_EventGroup group = NewGroupTemplate("");
  group.name = "Sport";
  group.id = 7;  // an existing group may keep its name
  // One step below the limit of 30: the first click right reaches 30 and the second is refused.
  group.symbolX = 29;
  group.iconPath = "icons/ball.ico";
  group.symbolIsIcon = 1;
  group.useIconInList = 1;
  table.push_back(group);
  ui.ScriptDialog("DLG_GROUP", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Text(kGrpOffsetText), "x +29, y +0");
    d.Click(kGrpRight);
    d.Click(kGrpRight);  // the limit: a beep, the offset stays
    d.Click(kGrpUp);
    EXPECT_EQ(d.Text(kGrpOffsetText), "x +30, y -1");
    // Resetting the icon clears three things together: the path, the symbol-is-icon tick and, as
    // seen after OK, the use of the icon in the list.
    d.Click(kGrpResetIcon);
    EXPECT_FALSE(d.Checked(kGrpSymbolIsIcon));
    EXPECT_EQ(d.Text(kGrpIconPath), "(no icon)");
    // An emptied name makes OK show the message and keep the dialog, so the same script can enter
    // a name and try again.
    d.Paste(kGrpName, "");
    d.Ok();
    EXPECT_TRUE(IsWindow(d.Dialog()));
    d.Type(kGrpName, "Sport");
    d.Click(kGrpAlarm);
    d.Ok();
  });
  // The group is changed through its reference on OK. The table holds a separate copy with id 7
  // and the name "Sport", which must not count as a duplicate of the group being edited.
  EXPECT_TRUE(RunGroupDialog(nullptr, group, table, GroupDialogHost{}));
  EXPECT_EQ(group.symbolX, 30);
  EXPECT_EQ(group.symbolY, -1);
  EXPECT_EQ(group.iconPath, "");
  EXPECT_EQ(group.symbolIsIcon, 0);
  EXPECT_EQ(group.useIconInList, 0);
  EXPECT_EQ(group.groupAlarm, 1);
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, "Group must have a name.");
  EXPECT_EQ(ui.MessageBoxes()[0].caption, "Korvel Error");
  EXPECT_FALSE(ui.Beeps().empty());

  // Cancel hands nothing back.
  ui.ScriptDialog("DLG_GROUP", [](c_DialogDriver& d) {
    d.Type(kGrpName, "Other");
    d.Cancel();
  });
  EXPECT_FALSE(RunGroupDialog(nullptr, group, table, GroupDialogHost{}));
  EXPECT_EQ(group.name, "Sport");
}

}  // namespace
