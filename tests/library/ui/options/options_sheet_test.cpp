// "Korvel Options" on the headless backend, driven as its user drives it: the bound controls at
// their limits, the enabling rules, the size and position limits, the anchors, the text and list
// pages, and what the step after the sheet writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/date.h"
#include "library/frame/library_state.h"
#include "library/settings/theme_file.h"
#include "library/ui/first_weekday.h"
#include "library/ui/options/option_bindings.h"
#include "library/ui/options/options_entry.h"
#include "library/ui/options/options_pages.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "library/ui/help.h"
#include "platform/windows/property_sheet.h"
#include "platform/windows/window_state.h"
#include "tests/library/frame/test_host.h"
#include "tests/library/plugins/plugin_dialog_fixture.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;
using namespace korvel::ui::options;
using korvel::win::c_DialogDriver;
using korvel::win::c_HeadlessUi;
using korvel::win::c_SheetDriver;
using F = PackedSettings;

namespace {

// Reads in binary so that before and after contents compare byte for byte. A file that does not
// exist reads as "", because a stream that failed to open inserts nothing.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A host with its files in a folder of the test's own.
struct Options {
  TestHost host;
  c_HeadlessUi ui;
  fs::path dir;
  // Run copies this and the two plug-in fields below into the host context just before the sheet
  // opens, so a test sets them after construction and before Run.
  bool email = true;
  // Borrowed, not owned: the table behind it must stay alive until Run returns.
  korvel::plugins::InfoPluginEntry* infos = nullptr;
  int infoCount = 0;

  // The folder name holds the process id and the test's name, so parallel runs and different tests
  // stay apart. Two Options in one test get the same folder, and each constructor and destructor
  // clears it, so they must not be alive together; the loops below build one per pass for that
  // reason.
  Options() {
    dir = fs::temp_directory_path() / ("korvel-options-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    host.settingsFile = (dir / "Korv001.ini").string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // next line reads it. The User entry is looked for later to show that a rewrite of the file
    // keeps it.
    std::ofstream(host.settingsFile) << "[General]\nIniFormat=5\nUser=Ann\n";
    ReadSettingsFile(host.settingsFile, host.settings);
    // Tests below count on this being the one list at the start: its name is the one the "all
    // events" tab collides with, and it comes first in the list page's expected items.
    host.events.AddList("Personal");
  }
  ~Options() { fs::remove_all(dir); }

  // Registers the script first, since SetProperties plays it while the sheet is open and returns
  // only when the sheet is done. The result is SetProperties' own: the tests below expect 0 after
  // a Cancel that changed nothing, and 1 after a Cancel when the event lists had already changed.
  int Run(korvel::win::SheetScript script, int page = 1) {
    ui.ScriptSheet(kOptionsCaption, std::move(script));
    HostContext* c = host.Context();
    c->emailAvailable = email ? 1 : 0;
    c->infoPlugins = infos;
    c->infoPluginCount = infoCount;
    return SetProperties(nullptr, c, page);
  }
  fs::path Events() const { return dir / "Korv001.evt"; }
  fs::path Themes() const { return dir / "Korv001.thm"; }
};

// Check, the default kind, works as a wildcard: it takes the first binding with this page and
// index, whatever its kind. The other kinds must match exactly, so pass one where a field has
// several controls. The binding's group is not compared.
const Binding& BindingOf(int page, int index, BindKind kind = BindKind::Check) {
  for (const Binding& b : Bindings())
    if (b.page == page && b.index == index && (b.kind == kind || kind == BindKind::Check)) return b;
  // The failure is recorded without stopping the test, and the first binding is returned only so
  // that the reference is valid. Later failures in the same test may just follow from this one.
  ADD_FAILURE() << "no binding for field " << index << " on page " << page;
  return Bindings().front();
}

// Makes the settings satisfy a rule, so that its control can be used.
void Satisfy(const EnableTest& t, PackedSettings& p) {
  // Each rule overwrites its whole field, so whatever the field held before is lost. Tests call
  // this before they set the bound field itself.
  switch (t.op) {
    case EnableTest::Equals: p.Set(t.field, t.value); break;
    // Any value but the named one will do: 0 serves, unless the rule excludes 0, and then 1 does.
    case EnableTest::NotEquals: p.Set(t.field, t.value == 0 ? 1 : 0); break;
    case EnableTest::AnyBit: p.Set(t.field, t.value); break;
    case EnableTest::None: break;
  }
}

// Sets a bound control to value the way a person does.
void SetControl(c_DialogDriver& page, const Binding& b, int value) {
  switch (b.kind) {
    case BindKind::Check:
    case BindKind::Bit:
      // A click toggles, so the box is clicked only when it shows the other state; clicking
      // regardless would turn a box that is already right the wrong way.
      if (page.Checked(b.id) != (value != 0)) {
        EXPECT_TRUE(page.Click(b.id)) << b.label;
      }
      break;
    case BindKind::List: EXPECT_TRUE(page.Select(b.id, value)) << b.label; break;
    case BindKind::Number: EXPECT_TRUE(page.Type(b.id, std::to_string(value))) << b.label; break;
    // For a text, value is a length: 3 types "aaa".
    case BindKind::Text: EXPECT_TRUE(page.Type(b.id, std::string(static_cast<size_t>(value), 'a'))) << b.label; break;
  }
}

// A Bit binding keeps its bit number in min, not a lower limit. With min 2 and a field of 5
// (binary 101), 5 >> 2 is 1, so the bit reads as 1. Other kinds use the whole field.
int Value(const PackedSettings& p, const Binding& b) {
  return b.kind == BindKind::Bit ? (p.Get(b.index) >> b.min) & 1 : p.Get(b.index);
}

}  // namespace

// Each packed binding is tried at two values, each time with a fresh host: set through the sheet,
// then checked in the host's settings, in the packed string and in the written file. Bindings of
// other groups are passed over, as they have no packed column.
TEST(OptionsBindings, EveryControlAtItsMinimumAndMaximumWritesAPackedStringThatReadsBack) {
  int checked = 0;
  for (const Binding& b : Bindings()) {
    if (b.group != BindGroup::Packed) continue;
    const bool onOff = b.kind == BindKind::Check || b.kind == BindKind::Bit;
    // On/off kinds take 0 and 1 rather than min and max, because a Bit binding's min is its bit
    // number.
    for (const int target : onOff ? std::vector<int>{0, 1} : std::vector<int>{b.min, b.max}) {
      Options o;
      PackedSettings& p = o.host.settings.packed;
      Satisfy(b.enable.first, p);
      // When either rule is enough, the first alone must enable the control; otherwise both have
      // to hold.
      if (!b.enable.either) Satisfy(b.enable.second, p);
      // A check box starts at the other state, so that the click really changes it.
      if (onOff) {
        const int mask = b.kind == BindKind::Bit ? 1 << b.min : 1;
        // A plain check box starts at 1 - target. For a bit only that bit is flipped and its
        // neighbours stay: with bit 2, target 1 and a field of 7, the field starts at 3.
        p.Set(b.index, b.kind == BindKind::Bit ? (target ? (p.Get(b.index) & ~mask) : (p.Get(b.index) | mask)) : 1 - target);
      }
      // Comes after the preparing writes, so that they do not count as changes made in the sheet.
      o.host.settings.ClearChanged();
      o.Run(
          [&](c_SheetDriver& d) {
            c_DialogDriver page = d.Current();
            EXPECT_TRUE(page.Enabled(b.id)) << b.label;
            SetControl(page, b, target);
            d.Ok();
          },
          b.page);
      EXPECT_EQ(Value(p, b), target) << b.label << " at " << target;
      const std::string packed = p.Format();
      // The string has a fixed length, so a value too wide for its column would show up as extra
      // characters. The test stops here if so, since reading such a string back by columns would
      // only bury the cause under further failures.
      ASSERT_EQ(packed.size(), 204u) << b.label << " at " << target;
      PackedSettings back;
      back.Parse(packed);
      // Every field is compared, not just the one that was set, because a misplaced column would
      // damage its neighbours.
      for (int i = 0; i < PackedSettings::kCount; ++i) EXPECT_EQ(back.Get(i), p.Get(i)) << b.label << " field " << i;
      // What the file holds reads back the same.
      SettingsGroups file(false, '/');
      ReadSettingsFile(o.host.settingsFile, file);
      EXPECT_EQ(Value(file.packed, b), target) << b.label << " at " << target;
      EXPECT_TRUE(o.ui.Beeps().empty()) << b.label << " at " << target;
      ++checked;
    }
  }
  // Keeps the test from passing on an empty or badly filtered table. Each binding counts twice, so
  // 51 packed bindings give 102 and are the fewest that satisfy this.
  EXPECT_GT(checked, 100);
}

// Checks the table's limits first, then how a field treats what is typed into it. There are two
// ways to refuse: a digit too many is dropped silently while typing, and a complete but faulty
// number beeps and gives way to the old value.
TEST(OptionsBindings, NumbersAreLimitedToTheirColumnsAndAFaultyNumberBeepsBack) {
  // Each number's range fits its packed column.
  for (const Binding& b : Bindings()) {
    if (b.kind != BindKind::Number) continue;
    EXPECT_GE(b.min, PackedSettings::MinValue(b.index)) << b.label;
    EXPECT_LE(b.max, PackedSettings::MaxValue(b.index)) << b.label;
  }
  // The moon size's one digit holds 0 to 9, not the slider's old 20.
  EXPECT_EQ(BindingOf(kPageSounds, F::MoonSize, BindKind::Number).max, 9);

  struct Case {
    const char* name;
    int page;
    int field;
    std::string typed;
    // What the settings hold after OK. In the rows that beep, it is the value the field had
    // before: "0" event lines leaves 4, and "4096" for the note width leaves 240.
    int stored;
    bool beep;
  };
  const Case cases[] = {
      {"no event lines refused", kPageSettings, F::EventLines, "0", 4, true},
      {"a lookahead of 99 taken", kPageSettings, F::LookAhead, "99", 99, false},
      {"a third digit of the lookahead is not taken", kPageSettings, F::LookAhead, "123", 12, false},
      {"an empty alarm wait goes back", kPageSettings, F::SnoozeTime, "", 5, true},
      {"a note width of 4095 taken", kPageNotes, F::NoteWidth, "4095", 4095, false},
      {"a note width past 4095 goes back", kPageNotes, F::NoteWidth, "4096", 240, true},
  };
  for (const Case& c : cases) {
    Options o;
    // Event lines can be edited only in the vertical layout, as the enabling table below shows, so
    // the first row needs this.
    o.host.settings.packed.Set(F::AltLayout, 0);
    o.Run(
        [&](c_SheetDriver& d) {
          d.Page(PageTitle(c.page));
          c_DialogDriver page = d.Current();
          const int id = BindingOf(c.page, c.field, BindKind::Number).id;
          if (c.typed.empty()) page.Paste(id, "");  // the field emptied
          else page.Type(id, c.typed);
          d.Ok();
        },
        c.page);
    EXPECT_EQ(o.host.settings.packed.Get(c.field), c.stored) << c.name;
    EXPECT_EQ(o.ui.Beeps().empty(), !c.beep) << c.name;
  }
}

TEST(OptionsBindings, ArrowsStepWithinTheLimitsAndBeepAtThem) {
  Options o;
  // One below the digit's limit, so the first step up succeeds and the second is refused.
  o.host.settings.packed.Set(F::Backup, 8);
  const Binding& backup = BindingOf(kPageSettings, F::Backup, BindKind::Number);
  o.Run(
      [&](c_SheetDriver& d) {
        c_DialogDriver page = d.Current();
        // An arrow control has its number field's id plus kSpinOffset, so it needs no binding of
        // its own.
        EXPECT_TRUE(page.Spin(backup.id + kSpinOffset, 1));
        EXPECT_EQ(page.Text(backup.id), "9");
        page.Spin(backup.id + kSpinOffset, 1);  // past the one digit
        EXPECT_EQ(page.Text(backup.id), "9");
        d.Ok();
      },
      kPageSettings);
  EXPECT_EQ(o.host.settings.packed.Get(F::Backup), 9);
  // Exactly one: the refused step beeps, while the accepted step and OK do not.
  EXPECT_EQ(o.ui.Beeps().size(), 1u);
}

// Each row opens the sheet with the given settings and reads the control's state. The scripts end
// without Ok or Cancel, since only the state at opening matters; rules that react while the sheet
// is open are covered by the next test.
TEST(OptionsBindings, EnablingRulesAsOneTable) {
  struct Case {
    const char* name;
    int page;
    int control;  // a field's binding, or a control id when below 0 (negated)
    // Field and value pairs applied in order over the host's starting settings; an empty list
    // leaves those as they are.
    std::vector<std::pair<int, int>> settings;
    bool email;
    bool enabled;
  };
  // These two controls are named by id: 1000, plus 100 for each page number, plus the control's
  // number. The sound list on page 4 is 1000 + 400 + 10 = 1410. The minus sign lets the loop tell
  // an id from a field number, which is 0 or more.
  const int kSoundList = -(1000 + 100 * kPageSounds + 10), kSync = -(1000 + 100 * kPageSettings + 25);
  // Rows with two settings show how rules combine. The tray rows need both: TrayDate 1 enables the
  // red dates with MinOnClose 1 but not with 0. The tooltip delay needs either one: UseTooltips 1
  // or ControlTooltips 2 is enough, and it is disabled only when both are 0.
  const Case cases[] = {
      {"clock frame without the clock", kPageAppearance, F::ClockFrame, {{F::ShowClock, 0}}, true, false},
      {"clock frame with the clock", kPageAppearance, F::ClockFrame, {{F::ShowClock, 1}}, true, true},
      {"alt font without pop-up buttons", kPageAppearance, F::PopupAltFont, {{F::PopupButtons, 0}}, true, false},
      {"alt font with pop-up buttons", kPageAppearance, F::PopupAltFont, {{F::PopupButtons, 1}}, true, true},
      {"invert on transparent buttons", kPageAppearance, F::InvertPressed, {{F::ButtonBackground, 0}}, true, false},
      {"invert on filled buttons", kPageAppearance, F::InvertPressed, {{F::ButtonBackground, 1}}, true, true},
      {"event lines in the horizontal layout", kPageSettings, F::EventLines, {{F::AltLayout, 1}}, true, false},
      {"event lines in the vertical layout", kPageSettings, F::EventLines, {{F::AltLayout, 0}}, true, true},
      {"tray icons when closing exits", kPageSettings, F::TrayDate, {{F::MinOnClose, 0}}, true, false},
      {"tray icons when closing minimizes to tray", kPageSettings, F::TrayDate, {{F::MinOnClose, 1}}, true, true},
      {"icon action to the taskbar", kPageSettings, F::UseTray, {{F::MinOnClose, 2}}, true, false},
      {"icon action to the tray", kPageSettings, F::UseTray, {{F::MinOnClose, 1}}, true, true},
      {"date icons with the moon icon", kPageSettings, F::AltDateIcons, {{F::MinOnClose, 1}, {F::TrayDate, 2}}, true, false},
      {"date icons with date and moon", kPageSettings, F::AltDateIcons, {{F::MinOnClose, 1}, {F::TrayDate, 3}}, true, true},
      {"red dates with the date icon", kPageSettings, F::RedTodayDate, {{F::MinOnClose, 1}, {F::TrayDate, 1}}, true, true},
      {"red dates with the date icon but no tray", kPageSettings, F::RedTodayDate, {{F::MinOnClose, 0}, {F::TrayDate, 1}}, true, false},
      {"tooltip delay without tooltips", kPageSettings, F::TooltipDelay, {{F::UseTooltips, 0}, {F::ControlTooltips, 0}}, true, false},
      {"tooltip delay with control tooltips", kPageSettings, F::TooltipDelay, {{F::UseTooltips, 0}, {F::ControlTooltips, 2}}, true, true},
      {"tooltip delay with event tooltips", kPageSettings, F::TooltipDelay, {{F::UseTooltips, 1}, {F::ControlTooltips, 0}}, true, true},
      {"applications without event tooltips", kPageSettings, F::AppTooltips, {{F::UseTooltips, 0}}, true, false},
      {"applications with event tooltips", kPageSettings, F::AppTooltips, {{F::UseTooltips, 1}}, true, true},
      {"handheld sync never", kPageSettings, kSync, {}, true, false},
      {"moon size without moons", kPageSounds, F::MoonSize, {{F::MoonPhases, 0}}, true, false},
      {"moon size with full moons", kPageSounds, F::MoonSize, {{F::MoonPhases, 4}}, true, true},
      {"sound list with sounds off", kPageSounds, kSoundList, {{F::UseSound, 0}}, true, false},
      {"sound list with sounds on", kPageSounds, kSoundList, {{F::UseSound, 1}}, true, true},
      {"e-mail behaviour without e-mail", kPageEmail, F::EmailMode, {}, false, false},
      {"e-mail behaviour with e-mail", kPageEmail, F::EmailMode, {}, true, true},
  };
  for (const Case& c : cases) {
    Options o;
    o.email = c.email;
    for (auto [field, value] : c.settings) o.host.settings.packed.Set(field, value);
    // The three fields named here ask for their Number binding; with the default kind, the lookup
    // would settle for the first control bound to the field, which may be another one. A new row
    // for a number field with several controls has to be added to this condition.
    const int id = c.control < 0 ? -c.control : BindingOf(c.page, c.control, c.control == F::MoonSize || c.control == F::EventLines || c.control == F::TooltipDelay ? BindKind::Number : BindKind::Check).id;
    o.Run(
        [&](c_SheetDriver& d) {
          EXPECT_EQ(d.Current().Enabled(id), c.enabled) << c.name;
          // The label follows its control.
          if (d.Current().Exists(id + kLabelOffset)) {
            EXPECT_EQ(d.Current().Enabled(id + kLabelOffset), c.enabled) << c.name;
          }
        },
        c.page);
  }
  // The e-mail fields follow the host's e-mail too.
  Options o;
  o.email = false;
  // Server is numbered within the e-mail settings, not the packed ones. Since BindingOf ignores
  // the group, asking for a Text keeps a packed field of the same number on this page from
  // matching.
  o.Run([&](c_SheetDriver& d) { EXPECT_FALSE(d.Current().Enabled(BindingOf(kPageEmail, EmailSettings::Server, BindKind::Text).id)); },
        kPageEmail);
}

TEST(OptionsBindings, PopupButtonsOffClearsAndDisablesTheAltFont) {
  Options o;
  // Both start on, so that the click has something to clear. The alt font has to go off at the
  // click itself, before OK, and the cleared value must then be the one stored.
  o.host.settings.packed.Set(F::PopupButtons, 1);
  o.host.settings.packed.Set(F::PopupAltFont, 1);
  const int popup = BindingOf(kPageAppearance, F::PopupButtons).id, alt = BindingOf(kPageAppearance, F::PopupAltFont).id;
  o.Run(
      [&](c_SheetDriver& d) {
        c_DialogDriver page = d.Current();
        EXPECT_TRUE(page.Checked(alt));
        page.Click(popup);
        EXPECT_FALSE(page.Checked(alt));
        EXPECT_FALSE(page.Enabled(alt));
        d.Ok();
      },
      kPageAppearance);
  EXPECT_EQ(o.host.settings.packed.Get(F::PopupButtons), 0);
  EXPECT_EQ(o.host.settings.packed.Get(F::PopupAltFont), 0);
}

// Asks SizeAccepted directly, without a sheet. Going by the totals in the row names, the vertical
// layout needs 246 for these buttons, and each unit of tile adds 7 to the width: 30 gives 238, 31
// would give 245, still 1 short, and 32 gives 252. The horizontal rows do not depend on the
// buttons in this way.
TEST(OptionsSizes, TheCalendarStaysWideEnoughForItsButtons) {
  PackedSettings p;
  p.Set(F::ButtonWidth, 60);
  p.Set(F::ButtonHeight, 24);
  p.Set(F::BorderWidth, 10);
  // Returns a copy of the element. An unknown field quietly gives the first element, so a mistyped
  // field shows up only as a wrong answer in its row.
  auto element = [](int field) {
    for (const SizeElement& e : SizeElements())
      if (e.field == field) return e;
    return SizeElements().front();
  };
  struct Case {
    const char* name;
    int layout;  // packed 9
    int field;
    // The proposed size. It is passed beside the settings and not written into them, so the check
    // sees the old sizes of all the other elements.
    int value;
    bool accepted;
  };
  const Case cases[] = {
      {"vertical, tile 30: 246 > 238", 0, F::DayTileSize, 30, false},
      {"vertical, tile 32: 252", 0, F::DayTileSize, 32, true},
      {"horizontal, tile 20", 1, F::DayTileSize, 20, true},
      {"horizontal, tile 19", 1, F::DayTileSize, 19, false},
      {"vertical, tile 26 below 27", 0, F::DayTileSize, 26, false},
      {"tile 256 outside its two hex digits", 1, F::DayTileSize, 256, false},
      {"vertical, wider buttons than the tiles allow", 0, F::ButtonWidth, 70, false},
      {"horizontal, wide buttons", 1, F::ButtonWidth, 70, true},
      {"border 99", 1, F::BorderWidth, 99, true},
      {"border 100", 1, F::BorderWidth, 100, false},
      {"events width 4095", 1, F::EventsWidth, 4095, true},
      {"events width 4096", 1, F::EventsWidth, 4096, false},
      {"tab height 999", 1, F::TabHeight, 999, true},
      {"title height 100", 1, F::TitleHeight, 100, false},
  };
  for (const Case& c : cases) {
    // Layout and tile size are set anew for each row; the button and border sizes set at the top
    // hold for all of them. The rows can therefore stand in any order.
    p.Set(F::AltLayout, c.layout);
    p.Set(F::DayTileSize, 35);
    EXPECT_EQ(SizeAccepted(element(c.field), p, c.value), c.accepted) << c.name;
  }
}

// Uses the same button and border sizes as the test above, so that 30 is too narrow and 32 fits,
// but goes through the page.
TEST(OptionsSizes, ARefusedSizeBeepsAndTheOldValueReturns) {
  struct Case {
    const char* typed;
    int stored;
    bool beep;
  };
  for (const Case& c : {Case{"30", 35, true}, Case{"32", 32, false}}) {
    Options o;
    // Refers to the host's own settings, so after Run it shows what OK handed back, not the
    // sheet's working copy.
    PackedSettings& p = o.host.settings.packed;
    p.Set(F::AltLayout, 0);
    p.Set(F::ButtonWidth, 60);
    p.Set(F::ButtonHeight, 24);
    p.Set(F::BorderWidth, 10);
    o.Run([&](c_SheetDriver& d) {
      c_DialogDriver page = d.Current();
      page.SelectText(1108, "Day tile");
      EXPECT_EQ(page.Text(1109), "35");
      page.Type(1109, c.typed);
      page.SelectText(1108, "Border width");  // the size is taken, or refused, as the element changes
      // Going back to the tile makes the page show the size it really holds: 35 after the refused
      // 30, or 32.
      page.SelectText(1108, "Day tile");
      EXPECT_EQ(page.Text(1109), std::to_string(c.stored));
      d.Ok();
    });
    EXPECT_EQ(p.Get(F::DayTileSize), c.stored) << c.typed;
    EXPECT_EQ(o.ui.Beeps().size(), c.beep ? 1u : 0u) << c.typed;
  }
}

// MovePosition is called directly here. It returns false when a limit stops the step, and the
// value then stays. A step in a direction the element does not have returns true although nothing
// moves, so true does not mean that something changed.
TEST(OptionsPositions, ArrowsKeepTheOffsetsWithinTheirFields) {
  auto element = [](const std::string& name) {
    for (const PositionElement& e : PositionElements())
      if (name == e.name) return e;
    ADD_FAILURE() << name;
    return PositionElements().front();
  };
  SettingsGroups g(false, '/');
  // "Event icon" stops at -20.
  g.packed.Set(F::EventIconOffset, -19);
  EXPECT_TRUE(MovePosition(element("Event icon"), 0, -1, g));
  EXPECT_FALSE(MovePosition(element("Event icon"), 0, -1, g));
  EXPECT_EQ(g.packed.Get(F::EventIconOffset), -20);
  // Only up and down: a sideways step changes nothing.
  EXPECT_TRUE(MovePosition(element("Event icon"), 5, 0, g));
  EXPECT_EQ(g.packed.Get(F::EventIconOffset), -20);
  // The moon's signed fields stop at 99; the info line spacing's one digit at 9.
  g.packed.Set(F::MoonOffsetX, 99);
  EXPECT_FALSE(MovePosition(element("Moon Position"), 1, 0, g));
  g.packed.Set(F::InfoLineSpacing, 9);
  EXPECT_FALSE(MovePosition(element("Info line spacing"), 0, 1, g));
  g.packed.Set(F::EventIndent, 0);
  // The indent cannot go below 0, so a step to the left is refused straight away.
  EXPECT_FALSE(MovePosition(element("Event line indent"), -1, 0, g));
  // A font offset of -999 is left alone; the others of "Date # (all)" move together.
  FontSpec empty = g.fonts.Get(FontSettings::DateNumber);
  // The marker goes into the vertical offset only. The move below is by 1 both ways, which shows
  // that each axis is judged on its own: the font's x goes to 1 while its y keeps the marker.
  empty.offsetY = kFontOffsetMarker;
  g.fonts.Set(FontSettings::DateNumber, empty);
  EXPECT_TRUE(MovePosition(element("Date # (all)"), 1, 1, g));
  EXPECT_EQ(g.fonts.Get(FontSettings::DateNumber).offsetY, kFontOffsetMarker);
  EXPECT_EQ(g.fonts.Get(FontSettings::DateNumber).offsetX, 1);
  EXPECT_EQ(g.fonts.Get(FontSettings::TodayDate).offsetY, 1);
  // Resetting passes over the marker too: the marked offset keeps it, and the ordinary ones return
  // to 0.
  ResetPosition(element("Date # (all)"), g);
  EXPECT_EQ(g.fonts.Get(FontSettings::DateNumber).offsetY, kFontOffsetMarker);
  EXPECT_EQ(g.fonts.Get(FontSettings::TodayDate).offsetY, 0);
  FontSpec far = g.fonts.Get(FontSettings::TabText);
  far.offsetX = kFontOffsetMax;
  g.fonts.Set(FontSettings::TabText, far);
  EXPECT_FALSE(MovePosition(element("Tab text"), 1, 0, g));
  // Written, every offset still fits its field.
  EXPECT_EQ(g.packed.Format().size(), 204u);
}

TEST(OptionsPositions, ThePageArrowsMoveTheChosenElementAndBeepAtALimit) {
  Options o;
  // Starts at the upper limit: "^" is refused with the single beep, then "v" twice gives -19 and
  // -18.
  o.host.settings.packed.Set(F::EventIconOffset, -20);
  o.Run([&](c_SheetDriver& d) {
    c_DialogDriver page = d.Current();
    page.SelectText(1110, "Event icon");
    EXPECT_FALSE(page.Enabled(1112));  // no "<" for an up-and-down element
    page.Click(1111);                  // "^": up is -1, past -20
    page.Click(1114);                  // "v"
    page.Click(1114);
    EXPECT_EQ(page.Text(1116), "y: -18");
    d.Ok();
  });
  EXPECT_EQ(o.host.settings.packed.Get(F::EventIconOffset), -18);
  EXPECT_EQ(o.ui.Beeps().size(), 1u);
}

// The offsets are measured from an anchor, so they are dropped only when their own anchor really
// changes. The three calls build on one another and must stay in this order.
TEST(OptionsAnchors, ChangedAnchorsResetTheirOffsets) {
  SettingsGroups g(false, '/');
  g.packed.Set(F::MoonOffsetX, 5);
  g.packed.Set(F::MoonOffsetY, -4);
  for (int f = FontSettings::DateNumber; f <= FontSettings::TodayDate; ++f) {
    FontSpec s = g.fonts.Get(f);
    s.offsetX = 3;
    s.offsetY = 2;
    g.fonts.Set(f, s);
  }
  // Nothing changed: the offsets stay.
  StoreAnchors(g, g.packed.Get(F::MoonAnchor), g.packed.Get(F::DateTextAnchor), 5);
  EXPECT_EQ(g.packed.Get(F::MoonOffsetX), 5);
  EXPECT_EQ(g.fonts.Get(FontSettings::DateNumber).offsetX, 3);
  EXPECT_EQ(g.packed.Get(F::GroupTextAnchor), 5);
  // The date text moves: fonts 4 to 8 lose their offsets, today's (9) keeps its own.
  StoreAnchors(g, g.packed.Get(F::MoonAnchor), 7, 5);
  for (int f = FontSettings::DateNumber; f <= FontSettings::UnusedDate; ++f) EXPECT_EQ(g.fonts.Get(f).offsetX, 0) << f;
  EXPECT_EQ(g.fonts.Get(FontSettings::TodayDate).offsetX, 3);
  EXPECT_EQ(g.packed.Get(F::MoonOffsetY), -4);
  // The moon moves: its offsets become 0.
  StoreAnchors(g, 9, 7, 5);
  EXPECT_EQ(g.packed.Get(F::MoonOffsetX), 0);
  EXPECT_EQ(g.packed.Get(F::MoonOffsetY), 0);
  EXPECT_EQ(g.packed.Get(F::MoonAnchor), 9);
}

TEST(OptionsAnchors, TheAnchorDialogStoresTheCellPressed) {
  Options o;
  o.host.settings.packed.Set(F::MoonOffsetX, 6);
  // Scripted before Run, because the dialog opens from a click inside the sheet's script and has
  // to find its answers waiting. A cell's id is 1500, plus an offset for its group, plus the cell
  // from 1 to 9 counted by rows: 1525 stores 5 for the moon, and 1503 stores 3 for the date text.
  o.ui.ScriptDialog("DLG_ANCHORS", [](c_DialogDriver& d) {
    d.Click(1500 + 20 + 5);  // "Moon", the middle cell
    d.Click(1500 + 0 + 3);   // "Date Text", top right
    d.Ok();
  });
  o.Run([](c_SheetDriver& d) {
    d.Current().Click(1107);
    d.Ok();
  });
  const PackedSettings& p = o.host.settings.packed;
  EXPECT_EQ(p.Get(F::MoonAnchor), 5);
  EXPECT_EQ(p.Get(F::DateTextAnchor), 3);
  // No cell was pressed in this group, so its anchor keeps the value it had.
  EXPECT_EQ(p.Get(F::GroupTextAnchor), 9);
  // The offset of 6 was dropped because the moon's anchor changed in the dialog.
  EXPECT_EQ(p.Get(F::MoonOffsetX), 0);
}

TEST(OptionsFirstWeekday, FollowsTheLocaleOrTheForcedDay) {
  // Makes the C library look for locales in the test's own folder, so the result does not hang on
  // what the machine has installed. It has to be in place before the loop picks a locale.
  korvel::test::ScopedEnv locales("LOCPATH", KORVEL_TEST_LOCALES);
  struct Case {
    const char* locale;
    int setting;
    int first;  // 0 Sunday, 1 Monday
  };
  // Setting 0 follows the locale, 1 forces Sunday and 2 forces Monday. The forced rows use a
  // locale with the opposite first day, so following the locale by mistake would fail.
  const Case cases[] = {
      {"en_US.UTF-8", 0, 0}, {"de_DE.UTF-8", 0, 1}, {"en_GB.UTF-8", 0, 1},
      {"de_DE.UTF-8", 1, 0}, {"en_US.UTF-8", 2, 1}, {"C", 0, 0},
  };
  for (const Case& c : cases) {
    if (std::string(c.locale) == "de_DE.UTF-8" && !fs::exists(fs::path(KORVEL_TEST_LOCALES) / c.locale))
      continue;  // a machine without the locale's sources
    korvel::test::ScopedEnv all("LC_ALL", c.locale);
    EXPECT_EQ(korvel::ui::FirstDayOfWeekFor(c.setting), c.first) << c.locale << " " << c.setting;
    // The copy-in and the "First week day" list follow the same rule.
    Options o;
    // Starts at a setting other than the row's own, so that the selection below is a real change:
    // 1 when the row is 0, otherwise 0.
    o.host.settings.packed.Set(F::FirstWeekDay, c.setting == 0 ? 1 : 0);
    o.Run(
        [&](c_SheetDriver& d) {
          // Before the selection, the sheet already follows the starting setting: Sunday where
          // that is the forced 1, and the locale's own day where it is 0.
          EXPECT_EQ(GetFirstDayOfWeek(), c.setting == 0 ? 0 : korvel::ui::FirstDayOfWeekFor(0));
          d.Current().Select(BindingOf(kPageAppearance, F::FirstWeekDay).id, c.setting);
          // Asked before OK: the selection takes effect while the sheet is still open.
          EXPECT_EQ(GetFirstDayOfWeek(), c.first) << c.locale << " " << c.setting;
          d.Ok();
        },
        kPageAppearance);
  }
}

// A stored text begins with a digit that the page does not show. The page offers "%u days from..."
// without it, and the stored result has the 2 back in front.
TEST(OptionsText, HeadingCodesStayAndTheCodeButtonsFollowTheText) {
  Options o;
  o.Run(
      [&](c_SheetDriver& d) {
        c_DialogDriver page = d.Current();
        page.Select(1501, TextSettings::OtherText);
        EXPECT_EQ(page.Text(1502), "%u days from today (%n/%d) -");
        EXPECT_TRUE(page.Enabled(1510 + 1));   // "%u"
        EXPECT_FALSE(page.Enabled(1510 + 11)); // "%t" only for the sticky header
        // Type replaces the whole text, the code button adds its "%u" at the end, and Keys
        // continues from there, which makes "In %u days".
        page.Type(1502, "In ");
        page.Click(1510 + 1);
        page.Keys(1502, " days");
        page.Select(1501, TextSettings::StickyHeader);
        EXPECT_FALSE(page.Enabled(1510 + 1));
        EXPECT_TRUE(page.Enabled(1510 + 12));
        page.Select(1501, TextSettings::CloseText);
        // The close text takes no codes, so even the first button is off.
        EXPECT_FALSE(page.Enabled(1510));
        d.Ok();
      },
      kPageText);
  EXPECT_EQ(o.host.settings.texts.Get(TextSettings::OtherText), "2In %u days");
}

TEST(OptionsText, TheAllEventsTabMayNotNameAList) {
  Options o;
  o.Run(
      [&](c_SheetDriver& d) {
        c_DialogDriver page = d.Current();
        page.Select(1501, TextSettings::AllEventsText);
        page.Type(1502, "Personal");
        // Leaving the page is refused while the name collides, so the sheet stays on the text page
        // with the same entry selected, ready to be corrected.
        EXPECT_FALSE(d.Page("Notes"));
        EXPECT_EQ(d.PageTitle(), "Text");
        EXPECT_EQ(d.Current().Selection(1501), TextSettings::AllEventsText);
        d.Current().Type(1502, "Everything");
        EXPECT_TRUE(d.Page("Notes"));
        d.Ok();
      },
      kPageText);
  // One message for the one collision; the corrected name passes silently. The assertion also
  // protects the [0] below.
  ASSERT_EQ(o.ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(o.ui.MessageBoxes()[0].text, "The 'all events' tab name duplicates one of the event list names.");
  EXPECT_EQ(o.ui.MessageBoxes()[0].caption, "Korvel");
  EXPECT_EQ(o.host.settings.texts.Get(TextSettings::AllEventsText), "Everything");
}

TEST(OptionsText, TheDisplayedTextFitsItsBufferWithItsCode) {
  Options o;
  o.Run(
      [&](c_SheetDriver& d) {
        c_DialogDriver page = d.Current();
        page.Select(1501, TextSettings::TodayText);
        page.Paste(1502, std::string(400, 'x'));
        d.Ok();
      },
      kPageText);
  // The limit counts the hidden digit: of the 400 pasted characters 298 are kept, and with the
  // leading '0' that makes 299.
  EXPECT_EQ(o.host.settings.texts.Get(TextSettings::TodayText).size(), 299u);
  EXPECT_EQ(o.host.settings.texts.Get(TextSettings::TodayText)[0], '0');
}

// The page shows lengths rounded and in the chosen unit, so storing every shown number would spoil
// lengths that nobody edited.
TEST(OptionsNotes, LengthsNotEditedKeepTheirInchesExactly) {
  Options o;
  o.host.settings.packed.Set(F::NoteUnits, 1);  // centimetres
  o.host.settings.reals.Set(2, 0.123456789);
  o.host.settings.reals.Set(3, 1.0 / 3.0);
  o.Run(
      [&](c_SheetDriver& d) {
        c_DialogDriver page = d.Current();
        // 0.123456789 inches is about 0.3136 cm, shown as "0.31". Stored back from the screen it
        // would become about 0.1220 inches, which is why the check below demands the exact old
        // value.
        EXPECT_EQ(page.Text(1712), "0.31");
        page.Type(1713, "2.54");  // left indent: one inch
        d.Ok();
      },
      kPageNotes);
  EXPECT_EQ(o.host.settings.reals.Get(2), 0.123456789);
  EXPECT_DOUBLE_EQ(o.host.settings.reals.Get(3), 1.0);
}

// Both endings run the same edit. The page shows the new group in either case, as it works on the
// copy; the host's groups and the events file differ only after OK.
TEST(OptionsLists, GroupsAreEditedOnACopyThatOnlyOkHandsBack) {
  for (const bool ok : {false, true}) {
    Options o;
    c_EventGroup g;
    g.id = 1;
    g.name = "Birthdays";
    o.host.groups.push_back(g);
    o.ui.ScriptDialog("DLG_GROUP", [](c_DialogDriver& d) {
      d.Type(701, "Work");
      d.Ok();
    });
    o.Run(
        [&](c_SheetDriver& d) {
          c_DialogDriver page = d.Current();
          page.Click(1612);  // New...
          EXPECT_EQ(page.Items(1611), (std::vector<std::string>{"Birthdays", "Work"}));
          if (ok) d.Ok();
          else d.Cancel();
        },
        kPageLists);
    ASSERT_EQ(o.host.groups.size(), ok ? 2u : 1u);
    if (ok) {
      EXPECT_EQ(o.host.groups[1].name, "Work");
      // The new group gets the next id after the existing 1.
      EXPECT_EQ(o.host.groups[1].id, 2);
      EXPECT_NE(ReadAll(o.Events()).find("Work"), std::string::npos);
    } else {
      EXPECT_FALSE(fs::exists(o.Events()));
    }
  }
}

// Unlike groups, lists are changed in the host's own store, so Cancel does not take the new list
// back.
TEST(OptionsLists, ListChangesReachTheStoreAtOnceAndCancelStillAsksForASave) {
  Options o;
  o.ui.ScriptDialog("DLG_LISTNAME", [](c_DialogDriver& d) {
    d.Type(801, "Work");
    d.Ok();
  });
  const int result = o.Run(
      [&](c_SheetDriver& d) {
        c_DialogDriver page = d.Current();
        page.Click(1603);
        EXPECT_EQ(page.Items(1602), (std::vector<std::string>{"Personal", "Work"}));
        EXPECT_EQ(page.Items(1607), (std::vector<std::string>{"All Events", "Personal", "Work"}));
        // Index 2 is "Work", because this list starts with "All Events" at 0. The choice of
        // default list survives the Cancel as well.
        page.Select(1607, 2);
        d.Cancel();
      },
      kPageLists);
  EXPECT_EQ(result, 1);  // the host's events changed and still need saving
  ASSERT_NE(o.host.events.FindListByName("Work", true), nullptr);
  EXPECT_EQ(o.host.events.DefaultList(), o.host.events.FindListByName("Work", true));
}

// Edits two pages and then cancels. The host's settings must be as before, the settings file must
// be byte for byte the same, and neither the events nor the theme file may be created.
TEST(OptionsAfterSheet, CancelLeavesTheHostAndTheFilesAlone) {
  Options o;
  const std::string before = ReadAll(o.host.settingsFile);
  const std::string packed = o.host.settings.packed.Format();
  o.host.settings.themeName.Set(0, "Blue");
  const int result = o.Run([&](c_SheetDriver& d) {
    d.Page("Appearance");
    d.Current().Click(BindingOf(kPageAppearance, F::HideTitle).id);
    d.Page("Text");
    d.Current().Type(1502, "Shut");
    d.Cancel();
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(o.host.settings.packed.Format(), packed);
  EXPECT_EQ(o.host.settings.texts.Get(0), "Close");
  EXPECT_EQ(o.host.settings.themeName.Get(0), "Blue");
  EXPECT_EQ(ReadAll(o.host.settingsFile), before);
  EXPECT_FALSE(fs::exists(o.Events()));
  EXPECT_FALSE(fs::exists(o.Themes()));
}

TEST(OptionsAfterSheet, OkWritesOnlyWhatChangedAndTheThemeOnlyForThemeChanges) {
  struct Case {
    const char* name;
    std::function<void(c_SheetDriver&)> act;
    // Whether the settings file is expected to change, and below it the same for the theme file;
    // both are judged by comparing the whole contents before and after.
    bool settings;
    bool theme;
  };
  const Case cases[] = {
      {"nothing changed", [](c_SheetDriver& d) { d.Ok(); }, false, false},
      {"a text", [](c_SheetDriver& d) { d.Page("Text"); d.Current().Type(1502, "Shut"); d.Ok(); }, true, false},
      {"the layout",
       [](c_SheetDriver& d) {
         d.Page("Appearance");
         d.Current().Click(BindingOf(kPageAppearance, F::AltLayout).id);
         d.Ok();
       },
       true, true},
  };
  for (const Case& c : cases) {
    Options o;
    o.host.settings.themeName.Set(0, "Blue");
    // Follows the naming of the theme, so that this preparation does not itself count as a change
    // and make the "nothing changed" row write a file.
    o.host.settings.ClearChanged();
    // Gives the current theme a section to be updated. Its Cycled entry is not among the packed
    // settings, and a rewrite of the section must keep it.
    std::ofstream(o.Themes()) << "[Blue]\nCycled=0\n";
    const std::string settingsBefore = ReadAll(o.host.settingsFile), themeBefore = ReadAll(o.Themes());
    o.Run(c.act);
    EXPECT_EQ(ReadAll(o.host.settingsFile) != settingsBefore, c.settings) << c.name;
    EXPECT_EQ(ReadAll(o.Themes()) != themeBefore, c.theme) << c.name;
    EXPECT_FALSE(fs::exists(o.Events())) << c.name;  // no group or list changed
    if (c.theme) {
      const std::string theme = ReadAll(o.Themes());
      EXPECT_NE(theme.find("Cycled=0"), std::string::npos) << theme;
      PackedSettings stored;
      // Reads the theme's section on its own, to show that the new layout reached the theme file
      // and not only the settings file.
      ReadPackedSection(o.Themes().string(), "Blue", stored);
      EXPECT_EQ(stored.Get(F::AltLayout), o.host.settings.packed.Get(F::AltLayout));
    }
    if (c.settings) {
      SettingsGroups back(false, '/');
      ReadSettingsFile(o.host.settingsFile, back);
      EXPECT_EQ(back.packed.Format(), o.host.settings.packed.Format()) << c.name;
      EXPECT_EQ(back.texts.Get(0), o.host.settings.texts.Get(0)) << c.name;
      // An entry the sheet did not edit is still there after the rewrite.
      EXPECT_NE(ReadAll(o.host.settingsFile).find("User=Ann"), std::string::npos);
    }
  }
}

// Calls the step after the sheet directly, with false for Cancel, since this needs a working copy
// that has lost its theme name while the host still has one. The state only points to the working
// copy, which must outlive the call.
TEST(OptionsAfterSheet, CancelWithoutACurrentThemeEmptiesTheHostsThemeName) {
  Options o;
  o.host.settings.themeName.Set(0, "Gone");
  OptionsSheetState state;
  SettingsGroups working(false, '/');
  state.settings = &working;  // its theme name is "": the theme went while the sheet was open
  AfterOptionsSheet(false, state, *o.host.Context(), nullptr, {});
  EXPECT_EQ(o.host.settings.themeName.Get(0), "");
}

TEST(OptionsSheet, NinePagesInOrderNoApplyAndEachPagesHelpTopic) {
  Options o;
  std::vector<std::string> titles;
  o.Run([&](c_SheetDriver& d) {
    titles = d.PageTitles();
    EXPECT_FALSE(d.Exists(KV_PSID_APPLY));
    // Pages are numbered from 1. Each visit asks for help once, so the requests line up with the
    // pages: the check after Run looks for page n's topic at index n - 1.
    for (int page = 1; page <= kPageCount; ++page) {
      // Inside a script, a failed assertion leaves only the script. The count of help requests
      // below then comes out short and stops the test before it indexes them.
      ASSERT_TRUE(d.Page(PageTitle(page))) << page;
      EXPECT_EQ(korvel::win::TemplateName(d.Current().Dialog()), PageTemplate(page));
      EXPECT_TRUE(d.Help()) << page;
    }
  });
  EXPECT_EQ(titles, (std::vector<std::string>{"Colors/Fonts", "Appearance", "Settings", "Sounds/Location/Moon", "Text",
                                              "Event Lists/Groups", "Notes", "E-Mail/User Buttons", "Themes"}));
  const auto help = o.ui.HelpRequests();
  ASSERT_EQ(help.size(), static_cast<size_t>(kPageCount));
  for (int page = 1; page <= kPageCount; ++page)
    EXPECT_NE(help[static_cast<size_t>(page - 1)].find(PageHelpTopic(page)), std::string::npos) << help[static_cast<size_t>(page - 1)];
}

TEST(OptionsSheet, RightClickingAControlOffersItsHelpPopup) {
  Options o;
  // The choice is queued in advance, as the menu opens and closes within the right click.
  o.ui.PickMenuItems({korvel::ui::kControlHelpCommand});
  bool popup = false;
  o.Run(
      [&](c_SheetDriver& d) {
        EXPECT_TRUE(d.Current().RightClick(BindingOf(kPageAppearance, F::AltLayout).id));
        // Looked for while the sheet is still open, and carried out of the script in a flag. The
        // visibility test keeps a popup that exists but is hidden from counting.
        for (HWND w : korvel::win::TopLevelWindows())
          if (korvel::win::TemplateName(w) == "DLG_HELPPOPUP" && IsWindowVisible(w)) popup = true;
      },
      kPageAppearance);
  ASSERT_EQ(o.ui.Menus().size(), 1u);
  EXPECT_EQ(o.ui.Menus()[0].chosen, korvel::ui::kControlHelpCommand);
  EXPECT_TRUE(popup);
}

TEST(OptionsAfterSheet, InfoPluginsSaveTheirStateAndRefreshTheirFieldsWhenTheFileIsWritten) {
  Options o;
  plugtest::Tables tables;
  plugtest::RecordingPlugin weather;
  // Each entry is a name, its Use flag and its place. Sunrise is used at place 2, the moonrise
  // entry is unused at 0, and the moon phase is used at place 1.
  tables.AddInfoPlugin("Standard information", nullptr, nullptr,
                       {{"Sunrise and sunset", 1, 2}, {"Moonrise and moonset", 0, 0}, {"Moon phase", 1, 1}});
  tables.AddInfoPlugin("Weather", &weather, nullptr, {{"Observation", 1, 3}});
  korvel::plugins::PluginTables t = tables.Get();
  o.infos = t.infos;
  o.infoCount = t.infoCount;
  // The script edits a text, not the plug-ins; that is enough to have the settings file written,
  // and the plug-ins' state goes along with it.
  o.Run([](c_SheetDriver& d) {
    d.Page("Text");
    d.Current().Type(1502, "Shut");
    d.Ok();
  });
  // The plug-in is first told of its entry, index 0 with Use 1 and place 3, and is asked to save
  // only after that.
  EXPECT_EQ(weather.log, (std::vector<std::string>{"info 0 1 3", "save infos"}));
  const int want[] = {2, 0, 1, 1, 0, 1};  // fields 97 to 102: the places, then the Use flags
  SettingsGroups file(false, '/');
  ReadSettingsFile(o.host.settingsFile, file);
  // Checks the host's memory and the file, since the fields have to be refreshed before the file
  // is written for the two to agree.
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(o.host.settings.packed.Get(97 + k), want[k]) << 97 + k;
    EXPECT_EQ(file.packed.Get(97 + k), want[k]) << 97 + k;
  }
}

TEST(OptionsSheet, TheSampleForTryingReportsWhatOkHandedBack) {
  c_HeadlessUi ui;
  ui.ScriptSheet(kOptionsCaption, [](c_SheetDriver& d) {
    // The box starts on in the sample, so one click gives the "0" expected in the report.
    d.Current().Click(BindingOf(kPageAppearance, F::AltLayout).id);
    d.Ok();
  });
  // Takes away any result left by an earlier dialog, so that the one read below can only come from
  // this sheet.
  korvel::win::TakeDialogResult();
  OpenOptionsSample(nullptr, kPageAppearance);
  const std::string result = korvel::win::TakeDialogResult();
  EXPECT_NE(result.find("\"changed\": {\"packed.AltLayout\": \"0\"}"), std::string::npos) << result;
  EXPECT_NE(result.find("\"lists\": [\"Personal\", \"Work\"]"), std::string::npos) << result;
  EXPECT_NE(result.find("\"groups\": [\"Birthdays\"]"), std::string::npos) << result;
}

// Only the dialog that opens shows which picker an element uses. For the fill picker, the number
// of kinds it offers tells whether pictures are among them.
TEST(OptionsColorsFonts, EachColourOpensThePickerItsElementNeeds) {
  struct Case {
    const char* element;
    const char* dialog;  // "" for the colour chooser
    bool picture;        // the fill picker offers pictures
  };
  const Case cases[] = {
      {"Background matte", "DLG_QUADGRADIENT", true},
      {"Today tile color", "DLG_QUADGRADIENT", false},
      {"Default Monday tile color", "DLG_QUADGRADIENT", false},
      {"Sticky note active title bar color", "DLG_PICKGRADIENT", false},
      {"Calendar border grid", "", false},
  };
  size_t withPictures = 0, withoutPictures = 0;
  for (const Case& c : cases) {
    Options o;
    size_t kinds = 0;
    if (*c.dialog)
      o.ui.ScriptDialog(c.dialog, [&](c_DialogDriver& d) { kinds = d.Items(101).size(); });
    o.ui.AnswerColorDialogs({0x123456});
    o.Run([&](c_SheetDriver& d) {
      c_DialogDriver page = d.Current();
      EXPECT_TRUE(page.SelectText(1104, c.element)) << c.element;
      page.Click(1105);
      d.Ok();
    });
    const auto modal = o.ui.ModalDialogs();
    if (*c.dialog) {
      EXPECT_NE(std::find(modal.begin(), modal.end(), c.dialog), modal.end()) << c.element;
    } else {
      // The chooser leaves no named dialog to look for, so this case is recognised by the scripted
      // colour arriving in the grid's setting.
      EXPECT_EQ(o.host.settings.colors.Get(ColorSettings::Grid), 0x123456u) << c.element;
    }
    if (std::string(c.dialog) == "DLG_QUADGRADIENT") (c.picture ? withPictures : withoutPictures) = kinds;
  }
  // The background is the only row with pictures, so its picker must list more kinds than the
  // tiles' does. This also fails if its picker never opened, since the count would then still be
  // 0.
  EXPECT_GT(withPictures, withoutPictures);
}

TEST(OptionsSounds, PlayAndStopGoThroughTheWindowLayerAndUseDecidesThePath) {
  Options o;
  const fs::path wav = o.dir / "bell.wav";
  std::ofstream(wav) << "RIFF";
  o.host.settings.packed.Set(F::UseSound, 1);
  o.ui.AnswerFileDialogs({wav.string()});
  o.Run(
      [&](c_SheetDriver& d) {
        c_DialogDriver page = d.Current();
        page.Select(1410, 3);  // "Startup with no event"
        EXPECT_EQ(page.Text(1412), "(none)");
        page.Click(1413);      // Browse
        // Picking a file also ticks the box for using the sound; the script does not click it.
        EXPECT_TRUE(page.Checked(1411));
        page.Click(1414);      // play
        page.Click(1415);      // stop
        page.Select(1410, 1);  // "Startup with 'tomorrow' event": no longer used
        page.Click(1411);
        page.Select(1410, 3);
        // Each event keeps its own path and tick: changing event 1 in between has not touched
        // event 3.
        EXPECT_EQ(page.Text(1412), wav.string());
        d.Ok();
      },
      kPageSounds);
  // Stopping is recorded as an empty path, so the log reads as play, then stop.
  EXPECT_EQ(o.ui.Sounds(), (std::vector<std::string>{wav.string(), ""}));
  EXPECT_EQ(o.host.settings.sounds.Get(3), wav.string());
  EXPECT_EQ(o.host.settings.sounds.Get(1), "");
}

// Library() can still be asked after the sheet has closed, so an edit left in its copy would
// outlast the Cancel.
TEST(OptionsAfterSheet, CancelPutsTheHostsSettingsBackIntoTheWorkingCopies) {
  Options o;
  o.Run([](c_SheetDriver& d) {
    d.Page("Text");
    d.Current().Type(1502, "Shut");
    d.Cancel();
  });
  EXPECT_EQ(Library().settings.texts.Get(TextSettings::CloseText), "Close");
}
