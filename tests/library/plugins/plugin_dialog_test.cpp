// The dialog "Day Information and Plugins" driven by scripted clicks on the headless backend.
#include <gtest/gtest.h>

#include <functional>

#include "library/events/event_store.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "tests/library/plugins/plugin_dialog_fixture.h"

using namespace plugtest;
using korvel::win::c_DialogDriver;
using korvel::win::c_HeadlessUi;

namespace {

// Roots of plug-ins registered with a setup object carry this prefix in the tree, so a test has to
// look them up with it; plug-ins added with nullptr as the third argument show the bare name. The
// hex escape ends at the parenthesis because that is not a hex digit; a digit or a letter from a
// to f right after it would become part of the escape.
const std::string kSetupMark = "(\xA7)  ";

// One run of the dialog over tables, with a host that counts saves and can reload.
struct DialogRun {
  // The host built in Open points straight at these members, so a script sees a change in the
  // records or settings as soon as the dialog makes it, and the test can check them again after
  // Open returns.
  Tables tables;
  PackedSettings packed;
  c_EventStore store;
  c_EventGroupTable groups;
  int saves = 0;
  int reloads = 0;
  // Set this before Open when a test needs other tables after a setup; whatever it returns
  // replaces the tables the dialog was showing.
  std::function<PluginTables()> reload;  // default: the same tables again
  c_HeadlessUi ui;
  INT_PTR result = 0;

  // The script has to be registered before RunPluginDialog, because the dialog runs to its end
  // inside that call and the script is played in it. For the same reason result is only meaningful
  // after Open has returned, not within a script.
  void Open(std::function<void(c_DialogDriver& dialog)> script, PluginEventRecord* selected = nullptr) {
    PluginDialogHost host;
    host.tables = tables.Get();
    host.packed = &packed;
    host.events = &store;
    host.groups = &groups;
    // Saving is only counted. The plug-ins are not told anything here, so their logs hold just
    // what the dialog itself or a later SavePluginSettings call sends them.
    host.save = [this](const PluginTables&) { ++saves; };
    host.reload = [this]() {
      ++reloads;
      return reload ? reload() : tables.Get();
    };
    ui.ScriptDialog("DLG_PLUGINS", [&](c_DialogDriver& d) { script(d); });
    result = RunPluginDialog(nullptr, host, selected);
  }
};

// Controls of a page are reached through the page's own driver; the tab, the help and close
// buttons and the "no plugins" text belong to the outer dialog and are used through d.
c_DialogDriver EventPage(c_DialogDriver& d) { return d.Child(kPlugEventPage); }
c_DialogDriver InfoPage(c_DialogDriver& d) { return d.Child(kPlugInfoPage); }

}  // namespace

TEST(PluginNameBox, TimeTokensShowAsProtectedWordsAndGoBack) {
  struct Case {
    const char* stored;
    const char* shown;
    // Offsets of the protected words in the shown text, -1 when the word is not there. "Spring at
    // " has 10 characters, so TIME in "Spring at TIME" gives time = 10; in "TIME / GMT" the second
    // word starts at 7.
    int gmt, time;
  } cases[] = {
      {"Spring", "Spring", -1, -1},
      {"Spring at %LTIME%", "Spring at TIME", -1, 10},
      {"Spring %UTIME%", "Spring GMT", 7, -1},
      {"%UTIME% and %LTIME%", "GMT and TIME", 0, 8},
      {"%LTIME% / %UTIME%", "TIME / GMT", 7, 0},
      {"%LTIME% %LTIME%", "TIME %LTIME%", -1, 0},  // only the first of each
  };
  for (const Case& c : cases) {
    ShownName shown = ShowName(c.stored);
    EXPECT_EQ(shown.text, c.shown) << c.stored;
    EXPECT_EQ(shown.gmt, c.gmt) << c.stored;
    EXPECT_EQ(shown.time, c.time) << c.stored;
    // The way back has to rely on the offsets and not on searching for the words. In the last case
    // the second token stayed literal in the shown text, and the round trip must still give both
    // tokens.
    EXPECT_EQ(StoredName(shown), c.stored);
  }
}

// A word that is cut or split by an edit disappears together with its token, while text typed into
// it survives: "TIxME" leaves just the "x". Edits elsewhere only shift the offsets, so "GMT or
// TIME" moves TIME from 8 to 7 and keeps both tokens.
TEST(PluginNameBox, AnEditThatTouchesAWordRemovesItWhole) {
  struct Case {
    const char* before;   // stored name
    const char* edited;   // the box's text after the user's edit
    const char* stored;   // the name stored afterwards
  } cases[] = {
      {"Spring at %LTIME%", "Spring at TIM", "Spring at "},           // backspace at the end
      {"Spring at %LTIME%", "Spring at IME", "Spring at "},           // delete inside the word
      {"Spring at %LTIME%", "Spring at TIxME", "Spring at x"},        // typing into the word
      {"Spring at %LTIME%", "Early spring at TIME", "Early spring at %LTIME%"},  // before: moves
      {"Spring at %LTIME%", "Spring at TIME!", "Spring at %LTIME%!"},  // after: stays
      {"%UTIME% and %LTIME%", "GMT or TIME", "%UTIME% or %LTIME%"},
      {"%UTIME% and %LTIME%", "GT and TIME", " and %LTIME%"},
      {"%UTIME% and %LTIME%", "", ""},
  };
  for (const Case& c : cases) {
    // EditShownName gets the old state and the new text but no caret or key, so the place of the
    // edit has to come out of comparing the two texts.
    ShownName after = EditShownName(ShowName(c.before), c.edited);
    EXPECT_EQ(StoredName(after), c.stored) << c.before << " -> " << c.edited;
  }
}

TEST(PluginEventPage, TreeMarksFollowTheRulesForRootsAndEvents) {
  DialogRun run;
  RecordingPlugin a, b;
  // The third value of each row is the use flag. Two of three events are on, which gives the root
  // its mixed mark at the start.
  run.tables.AddEventPlugin("Hebrew", &a, &a, {{"Purim", "", 1}, {"Pesach", "", 0}, {"Shavuot", "", 1}});
  run.tables.AddEventPlugin("Easter", &b, nullptr, {});
  run.Open([&](c_DialogDriver& d) {
    c_DialogDriver p = EventPage(d);
    const std::string hebrew = kSetupMark + "Hebrew";
    // Items lists the tree from top to bottom, each root followed by its events, so one vector
    // checks both the nesting order and the order of the plug-ins.
    EXPECT_EQ(p.Items(kEvTree), (std::vector<std::string>{hebrew, "Purim", "Pesach", "Shavuot", "Easter"}));
    // Check states are 0 for off, 1 for on and 2 for mixed. A root's state follows from its
    // events: with Pesach off it is 2, and once Pesach is on as well it becomes 1.
    EXPECT_EQ(p.TreeCheck(kEvTree, hebrew), 2);   // some events used
    EXPECT_EQ(p.TreeCheck(kEvTree, "Easter"), 1);  // an empty plug-in is checked
    EXPECT_TRUE(p.ClickTreeCheck(kEvTree, "Pesach"));
    // The record changes with the click itself, not when the dialog closes.
    EXPECT_EQ(run.tables.Event(0, 1)->use, 1);
    EXPECT_EQ(p.TreeCheck(kEvTree, hebrew), 1);
    EXPECT_TRUE(p.ClickTreeCheck(kEvTree, hebrew));  // checked root: all off
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run.tables.Event(0, i)->use, 0);
    EXPECT_EQ(p.TreeCheck(kEvTree, "Purim"), 0);
    EXPECT_TRUE(p.ClickTreeCheck(kEvTree, hebrew));  // unchecked root: all on
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run.tables.Event(0, i)->use, 1);
    // Turning one event off again makes the root mixed, which sets up the last rule: a click on a
    // mixed root clears all events and does not complete them.
    EXPECT_TRUE(p.ClickTreeCheck(kEvTree, "Purim"));
    EXPECT_EQ(p.TreeCheck(kEvTree, hebrew), 2);
    EXPECT_TRUE(p.ClickTreeCheck(kEvTree, hebrew));  // half-checked root: all off
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run.tables.Event(0, i)->use, 0);
    d.Click(kPlugClose);
  });
  EXPECT_EQ(run.result, IDOK);
  // Five check clicks and one close lead to a single save.
  EXPECT_EQ(run.saves, 1);
  EXPECT_EQ(run.tables.Event(0, 0)->treeItem, nullptr);  // forgotten when the dialog closed
}

TEST(PluginEventPage, SelectingAnEventOrAPluginShowsItsValues) {
  DialogRun run;
  RecordingPlugin a;
  const int list = run.store.AddList("Holidays");
  // The id is copied into a value here, so it does not depend on where the store keeps its lists
  // when the next line adds another one.
  const GUID holidays = run.store.ListAt(list)->Id();
  // The default list is deliberately a different one from "Holidays". Otherwise a list found by
  // its category could not be told from the fallback.
  run.store.SetDefaultList(&run.store.ListAt(run.store.AddList("Personal"))->Id());
  run.groups.push_back(c_EventGroup{});
  run.groups.back().name = "Jewish";
  run.groups.back().id = 3;
  // After the two names a row holds use, lookahead, group and whether the event has a valid time.
  // The two events differ in the last three, so both the single views and the mixed root view can
  // be checked with the same data.
  run.tables.AddEventPlugin("Hebrew", &a, &a,
                            {{"Purim", "My Purim", 1, 7, 3, false}, {"Pesach", "", 1, kRecordDefaultLookahead, 0, true}});
  // Only Purim gets a category that belongs to a list; Pesach keeps one that matches none.
  run.tables.Event(0, 0)->category = holidays;
  run.Open([&](c_DialogDriver& d) {
    c_DialogDriver p = EventPage(d);
    // ASSERT is used because the lines below make no sense without the selection. It leaves only
    // this lambda, not the test, so checks placed after Open would still run.
    ASSERT_TRUE(p.SelectTreeItem(kEvTree, "Purim"));
    // The title shows the plug-in's default name and the name box the user's own one, so the two
    // texts differ for a renamed event.
    EXPECT_EQ(p.Text(kEvTitle), "Purim");
    EXPECT_EQ(p.Text(kEvName), "My Purim");
    EXPECT_TRUE(p.Visible(kEvName));
    EXPECT_EQ(p.Text(kEvLookahead), "7");
    EXPECT_EQ(p.Text(kEvList), "Holidays");
    EXPECT_EQ(p.Text(kEvGroup), "Jewish");
    EXPECT_EQ(p.Text(kEvReset), "Reset Name");
    // Setup belongs to the plug-in, so it stays disabled for an event even though this plug-in has
    // a setup object.
    EXPECT_FALSE(p.Enabled(kEvSetup));
    EXPECT_FALSE(p.Enabled(kEvInsertGmt));  // the event has no time

    ASSERT_TRUE(p.SelectTreeItem(kEvTree, "Pesach"));
    EXPECT_EQ(p.Text(kEvLookahead), "Default");
    EXPECT_EQ(p.Text(kEvList), "Personal");  // no list has its category: the default list
    EXPECT_EQ(p.Text(kEvGroup), "(None)");
    EXPECT_TRUE(p.Enabled(kEvInsertGmt));
    EXPECT_TRUE(p.Enabled(kEvInsertLocal));

    ASSERT_TRUE(p.SelectTreeItem(kEvTree, kSetupMark + "Hebrew"));
    EXPECT_EQ(p.Text(kEvTitle), "Hebrew (all events)");
    EXPECT_FALSE(p.Visible(kEvName));
    EXPECT_FALSE(p.Visible(kEvInsertLocal));
    // A blank field stands for values that are not the same in all events: here 7 against the
    // default lookahead, "Holidays" against no matching list, and group 3 against 0.
    EXPECT_EQ(p.Text(kEvLookahead), "");  // the events differ
    EXPECT_EQ(p.Text(kEvList), "");
    EXPECT_EQ(p.Text(kEvGroup), "");
    EXPECT_EQ(p.Text(kEvReset), "Reset Names");
    EXPECT_TRUE(p.Enabled(kEvSetup));
  });
}

TEST(PluginEventPage, ChangesForAPluginGoToAllItsEventsAndReachThePlugin) {
  DialogRun run;
  RecordingPlugin a;
  run.groups.push_back(c_EventGroup{});
  run.groups.back().name = "Jewish";
  run.groups.back().id = 3;
  // Lookahead and group differ at the start (2 and 9, 3 and 0), so equal values afterwards can
  // only come from the change made on the root.
  run.tables.AddEventPlugin("Hebrew", &a, nullptr, {{"Purim", "", 1, 2, 3}, {"Pesach", "", 1, 9, 0}});
  run.Open([&](c_DialogDriver& d) {
    c_DialogDriver p = EventPage(d);
    ASSERT_TRUE(p.SelectTreeItem(kEvTree, "Hebrew"));
    EXPECT_EQ(p.Text(kEvLookahead), "");
    // With the root selected the typed value goes to both records at once, without leaving the
    // field or closing the dialog.
    EXPECT_TRUE(p.Type(kEvLookahead, "5"));
    EXPECT_EQ(run.tables.Event(0, 0)->lookahead, 5);
    EXPECT_EQ(run.tables.Event(0, 1)->lookahead, 5);
    EXPECT_TRUE(p.Type(kEvLookahead, "12 days"));  // the leading number counts
    EXPECT_EQ(run.tables.Event(0, 1)->lookahead, 12);
    EXPECT_TRUE(p.Type(kEvLookahead, ""));  // no number: nothing changes
    EXPECT_EQ(run.tables.Event(0, 1)->lookahead, 12);
    // 32767 is the largest value of a signed 16-bit number; larger input is clamped to it and does
    // not wrap into a negative lookahead.
    EXPECT_TRUE(p.Type(kEvLookahead, "99999"));  // what the plug-in's 16 bits hold
    EXPECT_EQ(run.tables.Event(0, 1)->lookahead, 32767);
    EXPECT_TRUE(p.SelectText(kEvLookahead, "Default"));
    // This sets both events to group 0 first, so the later change to "Jewish" shows that selecting
    // a single event limits the change to that one.
    EXPECT_TRUE(p.SelectText(kEvGroup, "(None)"));
    ASSERT_TRUE(p.SelectTreeItem(kEvTree, "Purim"));
    EXPECT_TRUE(p.SelectText(kEvGroup, "Jewish"));
    EXPECT_EQ(run.tables.Event(0, 1)->group, 0);  // one event only
  });
  for (int i = 0; i < 2; ++i) EXPECT_EQ(run.tables.Event(0, i)->lookahead, kRecordDefaultLookahead);
  EXPECT_EQ(run.tables.Event(0, 0)->group, 3);
  // What the plug-in is handed: -1 for "Default", 48 for "(None)", one save per plug-in.
  SavePluginSettings(run.tables.Get().events, 1, nullptr, 0, run.packed);
  // An options entry reads index, use, lookahead, group. Event 0 gives "0 1 -1 3": used, default
  // lookahead, group 3; event 1 has no group and hands over 48. The names were left empty in the
  // rows, and the default names are what the plug-in receives.
  EXPECT_EQ(a.log, (std::vector<std::string>{"options 0 1 -1 3", "name 0 Purim", "options 1 1 -1 48",
                                             "name 1 Pesach", "save events"}));
}

TEST(PluginEventPage, NameBoxKeepsTheTimeWordsProtected) {
  DialogRun run;
  RecordingPlugin a;
  // Both events have a valid time, since without one the insert buttons would be disabled whatever
  // the name contains.
  run.tables.AddEventPlugin("Seasons", &a, nullptr,
                            {{"Spring", "Spring at %LTIME%", 1, kRecordDefaultLookahead, 0, true},
                             {"Summer", "Summer", 1, kRecordDefaultLookahead, 0, true}});
  run.Open([&](c_DialogDriver& d) {
    c_DialogDriver p = EventPage(d);
    ASSERT_TRUE(p.SelectTreeItem(kEvTree, "Spring"));
    EXPECT_EQ(p.Text(kEvName), "Spring at TIME");
    // One time word already in the name disables both insert buttons, not just the one for that
    // word. They come back when the word is gone.
    EXPECT_FALSE(p.Enabled(kEvInsertLocal));
    EXPECT_FALSE(p.Enabled(kEvInsertGmt));
    // The caret must stand right behind the word, so that the backspace hits its last letter and
    // counts as an edit of the word.
    p.Key(kEvName, VK_END);
    p.Keys(kEvName, "\b");  // backspace takes the whole word
    EXPECT_EQ(p.Text(kEvName), "Spring at ");
    // The record's name is a character array, so STREQ compares the contents; it already holds the
    // edited name while the box still has the focus.
    EXPECT_STREQ(run.tables.Event(0, 0)->name, "Spring at ");
    EXPECT_TRUE(p.Enabled(kEvInsertGmt));
    // The word goes in at the caret, which the backspace left at the end. The box shows GMT while
    // the record gets the token.
    EXPECT_TRUE(p.Click(kEvInsertGmt));
    EXPECT_EQ(p.Text(kEvName), "Spring at GMT");
    EXPECT_STREQ(run.tables.Event(0, 0)->name, "Spring at %UTIME%");
    EXPECT_FALSE(p.Enabled(kEvInsertLocal));
    EXPECT_FALSE(p.Enabled(kEvInsertGmt));

    ASSERT_TRUE(p.SelectTreeItem(kEvTree, "Summer"));
    // With the caret at the start the word is inserted in front of "Summer" and the caret ends up
    // behind it, which is why the space typed next separates the two.
    p.Key(kEvName, VK_HOME);
    EXPECT_TRUE(p.Click(kEvInsertLocal));
    p.Keys(kEvName, " ");
    EXPECT_EQ(p.Text(kEvName), "TIME Summer");
    EXPECT_STREQ(run.tables.Event(0, 1)->name, "%LTIME% Summer");
    p.Keys(kEvName, "TIME");  // the user's own word is plain text
    // Typing the same four letters does not create a second token: only the word put in by the
    // button is tracked, by its place and not by its spelling.
    EXPECT_STREQ(run.tables.Event(0, 1)->name, "%LTIME% TIMESummer");
  });
}

TEST(PluginEventPage, ResetAsksFirst) {
  struct Case {
    bool root;
    int answer;
    // The names both records should have afterwards. For a single event "Yours" must survive a
    // yes, and after a no nothing may change at all.
    std::vector<std::string> names;
  } cases[] = {
      {false, IDNO, {"Mine", "Yours"}},
      {false, IDYES, {"Purim", "Yours"}},
      {true, IDNO, {"Mine", "Yours"}},
      {true, IDYES, {"Purim", "Pesach"}},
  };
  for (const Case& c : cases) {
    DialogRun run;
    RecordingPlugin a;
    run.tables.AddEventPlugin("Hebrew", &a, nullptr, {{"Purim", "Mine"}, {"Pesach", "Yours"}});
    // The answer has to be queued before Open, because the message box comes up while the script
    // is still running.
    run.ui.AnswerMessageBox(c.answer);
    run.Open([&](c_DialogDriver& d) {
      c_DialogDriver p = EventPage(d);
      ASSERT_TRUE(p.SelectTreeItem(kEvTree, c.root ? "Hebrew" : "Purim"));
      EXPECT_TRUE(p.Click(kEvReset));
      // The name box is hidden while a root is selected, so its refreshed text can only be checked
      // for a single event.
      if (!c.root) {
        EXPECT_EQ(p.Text(kEvName), c.names[0]);
      }
    });
    ASSERT_EQ(run.ui.MessageBoxes().size(), 1u);
    const auto box = run.ui.MessageBoxes()[0];
    // The mask strips the bits for icon and default button, so only the choice of buttons is
    // compared.
    EXPECT_EQ(box.type & MB_TYPEMASK, MB_YESNO);
    if (c.root) {
      EXPECT_EQ(box.text, "This will reset all event descriptions for this plugin to their default values. Continue?");
      EXPECT_EQ(box.caption, "Korvel - Plugin Descriptions");
    } else {
      EXPECT_EQ(box.text, "This will reset the event description to its default. Continue?");
      EXPECT_EQ(box.caption, "Korvel - Plugin Description");
    }
    EXPECT_EQ(run.tables.Event(0, 0)->name, c.names[0]);
    EXPECT_EQ(run.tables.Event(0, 1)->name, c.names[1]);
  }
}

TEST(PluginEventPage, SetupSavesFirstAndReloadsOnlyAfterOk) {
  for (HRESULT answer : {S_OK, E_FAIL}) {
    DialogRun run;
    RecordingPlugin a;
    // What the plug-in returns from its setup decides whether the host reloads; the save before it
    // happens in both cases.
    a.setupAnswer = answer;
    run.tables.AddEventPlugin("Hebrew", &a, &a, {{"Purim"}});
    // The reload callback refers to this object, so it has to live until Open returns. It has one
    // event more than the old tables, which makes a rebuilt tree visible.
    Tables fresh;  // what the host has after reloading its plug-ins
    fresh.AddEventPlugin("Hebrew", &a, &a, {{"Purim"}, {"Yahrzeit"}});
    run.reload = [&] { return fresh.Get(); };
    run.Open([&](c_DialogDriver& d) {
      c_DialogDriver p = EventPage(d);
      ASSERT_TRUE(p.SelectTreeItem(kEvTree, kSetupMark + "Hebrew"));
      // Counting from here keeps the check to the save caused by the click itself.
      int savesBefore = run.saves;
      EXPECT_TRUE(p.Click(kEvSetup));
      EXPECT_EQ(run.saves, savesBefore + 1);
      if (answer == S_OK) {
        EXPECT_EQ(run.reloads, 1);
        EXPECT_FALSE(p.Enabled(kEvSetup));
        EXPECT_EQ(p.Items(kEvTree), (std::vector<std::string>{kSetupMark + "Hebrew", "Purim", "Yahrzeit"}));
        // The records of the new tables have received tree handles, so the dialog has moved on to
        // them and no longer works on the old ones.
        EXPECT_NE(fresh.Event(0, 1)->treeItem, nullptr);
      } else {
        EXPECT_EQ(run.reloads, 0);
        EXPECT_TRUE(p.Enabled(kEvSetup));
        EXPECT_EQ(p.Items(kEvTree).size(), 2u);
      }
    });
    EXPECT_EQ(a.log, std::vector<std::string>{"setup"});  // the host's save is counted, not run
  }
}

TEST(PluginDialog, PagesTabsHelpAndTheOpeningEvent) {
  {
    DialogRun run;  // nothing installed
    run.Open([&](c_DialogDriver& d) {
      EXPECT_EQ(d.Caption(), "Day Information and Plugins");
      EXPECT_TRUE(d.Visible(kPlugNone));
      EXPECT_EQ(d.Text(kPlugNone), "No plugins installed...");
      // Without plug-ins the pages are not merely hidden, they do not exist, so a driver for them
      // must not be requested here.
      EXPECT_FALSE(d.Exists(kPlugEventPage));
      EXPECT_FALSE(d.Exists(kPlugInfoPage));
      EXPECT_TRUE(d.Click(kPlugHelp));
    });
    ASSERT_EQ(run.ui.HelpRequests().size(), 1u);
    EXPECT_NE(run.ui.HelpRequests()[0].find("/Jmp_Plugins.htm"), std::string::npos);
  }
  DialogRun run;
  RecordingPlugin a;
  run.tables.AddInfoPlugin("Standard information", nullptr, nullptr, {{"Sunrise and sunset"}});
  run.tables.AddEventPlugin("Hebrew", &a, nullptr, {{"Purim"}, {"Pesach"}});
  run.Open(
      [&](c_DialogDriver& d) {
        EXPECT_EQ(d.Items(kPlugTab), (std::vector<std::string>{"Day Information and Info Plugins", "Event Plugins"}));
        EXPECT_EQ(d.Selection(kPlugTab), 1);  // opened on the event page, the event selected
        EXPECT_TRUE(d.Visible(kPlugEventPage));
        EXPECT_FALSE(d.Visible(kPlugInfoPage));
        EXPECT_EQ(EventPage(d).TreeSelection(kEvTree), "Pesach");
        EXPECT_EQ(EventPage(d).Text(kEvTitle), "Pesach");
        // Switching the tab swaps the visibility of the two pages; both keep existing.
        EXPECT_TRUE(d.Select(kPlugTab, 0));
        EXPECT_TRUE(d.Visible(kPlugInfoPage));
        EXPECT_FALSE(d.Visible(kPlugEventPage));
        // Closing the window this way, without the close button, must end the same: IDOK and one
        // save.
        d.Close();
      },
      run.tables.Event(0, 1));
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(run.saves, 1);

  // A record that is not in the tables opens the dialog with nothing selected.
  DialogRun other;
  other.tables.AddEventPlugin("Hebrew", &a, nullptr, {{"Purim"}});
  // The record passed in has the same name as the one in these tables and is still not found, so
  // the lookup goes by the record itself. The script does nothing to close the dialog, yet the run
  // returns IDOK.
  other.Open([&](c_DialogDriver& d) { EXPECT_EQ(EventPage(d).TreeSelection(kEvTree), ""); },
             run.tables.Event(0, 0));
  EXPECT_EQ(other.result, IDOK);
}

TEST(PluginInfoPage, CheckBoxesAndSeparatorReachTheSettings) {
  DialogRun run;
  run.tables.AddInfoPlugin("Standard information", nullptr, nullptr, {{"Sunrise and sunset"}});
  // The starting values are mixed on purpose. 103 and 105 change in opposite directions, while 104
  // is never clicked and must keep its value.
  run.packed.Set(103, 0);
  run.packed.Set(104, 1);
  run.packed.Set(105, 1);
  run.packed.Set(57, 2);
  run.Open([&](c_DialogDriver& d) {
    c_DialogDriver p = InfoPage(d);
    EXPECT_FALSE(p.Checked(kInJewish));
    EXPECT_TRUE(p.Checked(kInHeaders));
    EXPECT_EQ(p.Text(kInSeparator), "Solid line");
    EXPECT_EQ(p.Items(kInSeparator),
              (std::vector<std::string>{"None", "Blank line", "Solid line", "Dashed line", "Fancy"}));
    EXPECT_TRUE(p.SelectText(kInSeparator, "Fancy"));
    // The setting holds the zero-based place in the list: 2 was "Solid line" at the start and 4 is
    // "Fancy".
    EXPECT_EQ(run.packed.Get(57), 4);  // at once
    p.Click(kInJewish);
    p.Click(kInRefresh);
    EXPECT_EQ(run.packed.Get(103), 0);  // the check boxes only when the dialog closes
    d.Click(kPlugClose);
  });
  EXPECT_EQ(run.packed.Get(103), 1);
  EXPECT_EQ(run.packed.Get(104), 1);
  EXPECT_EQ(run.packed.Get(105), 0);
}

TEST(PluginInfoPage, DisplayOrderFollowsChecksDragsAndClosing) {
  DialogRun run;
  RecordingPlugin w;
  // A row holds use and position after the name. The places 0, 1 and 2 are spread over two
  // plug-ins, so the order list has to sort across plug-ins and not plug-in by plug-in.
  run.tables.AddInfoPlugin("Standard information", nullptr, nullptr,
                           {{"Sunrise and sunset", 1, 2}, {"Moonrise and moonset", 1, 0}, {"Moon phase", 0, kNoPosition}});
  run.tables.AddInfoPlugin("Weather", &w, &w, {{"Observation", 1, 1}, {"Forecast", 0, kNoPosition}});
  run.Open([&](c_DialogDriver& d) {
    c_DialogDriver p = InfoPage(d);
    EXPECT_EQ(p.Items(kInOrder), (std::vector<std::string>{"Moonrise and moonset", "Observation", "Sunrise and sunset"}));
    EXPECT_EQ(p.TreeCheck(kInTree, "Standard information"), 2);
    EXPECT_TRUE(p.ClickTreeCheck(kInTree, "Forecast"));  // appended, after the last place
    EXPECT_EQ(p.Items(kInOrder).back(), "Forecast");
    // The last place taken is 2, so the newly checked item gets 3.
    EXPECT_EQ(run.tables.Item(1, 1)->position, 3);
    EXPECT_TRUE(p.ClickTreeCheck(kInTree, "Observation"));  // removed, its place cleared
    // Removing an item leaves a gap: the others keep 0, 2 and 3 until a drag renumbers them.
    EXPECT_EQ(run.tables.Item(1, 0)->position, kNoPosition);
    EXPECT_EQ(p.Items(kInOrder), (std::vector<std::string>{"Moonrise and moonset", "Sunrise and sunset", "Forecast"}));
    // Moving the entry at index 2 to index 0 renumbers everything in the list, so Forecast goes
    // from 3 to 0 and the other two become 1 and 2.
    EXPECT_TRUE(p.DragListItem(kInOrder, 2, 0));  // renumbers by list order
    EXPECT_EQ(p.Items(kInOrder), (std::vector<std::string>{"Forecast", "Moonrise and moonset", "Sunrise and sunset"}));
    EXPECT_EQ(run.tables.Item(1, 1)->position, 0);
    EXPECT_EQ(run.tables.Item(0, 1)->position, 1);
    EXPECT_EQ(run.tables.Item(0, 0)->position, 2);
    EXPECT_FALSE(p.Enabled(kInSetup));
    // The setup button follows the selected root: enabled for Weather, which has a setup object,
    // disabled for a root without one.
    EXPECT_TRUE(p.SelectTreeItem(kInTree, kSetupMark + "Weather"));
    EXPECT_TRUE(p.Enabled(kInSetup));
    EXPECT_TRUE(p.SelectTreeItem(kInTree, "Standard information"));
    EXPECT_FALSE(p.Enabled(kInSetup));
    d.Click(kPlugClose);
  });
  // Items without a place get the places after the last one, in table order.
  EXPECT_EQ(run.tables.Item(0, 2)->position, 3);  // Moon phase
  // After the drag the last place is 2. Closing gives 3 to Moon phase and 4 to Observation,
  // although both are unchecked, so a place does not mean that an item is shown.
  EXPECT_EQ(run.tables.Item(1, 0)->position, 4);  // Observation
  SavePluginSettings(nullptr, 0, run.tables.Get().infos, 2, run.packed);
  // An info entry reads index, use, position: Observation is off at place 4, Forecast is on at
  // place 0.
  EXPECT_EQ(w.log, (std::vector<std::string>{"info 0 0 4", "info 1 1 0", "save infos"}));
  // The first plug-in has no object to hand its values to, so they land in the packed settings: 97
  // to 99 hold the positions of its three items, 102 the use flag of the third.
  EXPECT_EQ(run.packed.Get(97), 2);
  EXPECT_EQ(run.packed.Get(98), 1);
  EXPECT_EQ(run.packed.Get(99), 3);
  EXPECT_EQ(run.packed.Get(102), 0);
}
