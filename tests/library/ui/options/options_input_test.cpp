// "Korvel Options" in real windows, driven by a real mouse and keyboard (xdotool on the test's X
// display): a check box on "Appearance", a number on "Settings" and a text on "Text" are changed
// by clicks and keys, every page is laid out with room for its texts, and OK writes the changes
// to the user's settings file.  Skips without a display or xdotool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "library/ui/options/option_bindings.h"
#include "library/ui/options/options_entry.h"
#include "platform/windows/message_box.h"
#include "platform/windows/property_sheet.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"
#include "tests/library/frame/test_host.h"
#include "tests/support/real_input.h"

namespace fs = std::filesystem;
using namespace korvel::win;
using namespace korvel::ui::options;
using korvel::test::ClickAt;
using korvel::test::ClickOn;
using korvel::test::PressKeys;
using korvel::test::TypeText;

namespace {

// Looked up afresh on each call, because the sheet exists only while SetProperties runs. Gives
// null before it opens and after it closes.
HWND Sheet() {
  for (HWND w : TopLevelWindows())
    if (TemplateName(w) == kPropertySheetTemplate && IsWindowVisible(w)) return w;
  return nullptr;
}
HWND Tab() { return GetDlgItem(Sheet(), KV_PSID_TAB); }
HWND CurrentPage() { return reinterpret_cast<HWND>(SendMessageA(Sheet(), PSM_GETCURRENTPAGEHWND, 0, 0)); }
// The sheet is tested first, since without it there is no current page to ask for. The page is
// recognised by its template name, not by its tab.
bool Showing(int page) { return Sheet() && TemplateName(CurrentPage()) == PageTemplate(page) && korvel::test::IsShown(CurrentPage()); }

// Takes the control's id from the binding table, so the test follows the table when ids change.
// Gives 0 when no binding matches page, field and kind.
int IdOf(int page, int field, BindKind kind) {
  for (const Binding& b : Bindings())
    if (b.page == page && b.index == field && b.kind == kind) return b.id;
  return 0;
}

// Goes to a page by a click on its tab; a tab scrolled out of sight is reached with the
// keyboard from the one shown (Ctrl+Page Down), as a person would.
bool GoTo(int page) {
  // Page numbers are one ahead of tab indexes.
  POINT p = ToolkitTabPoint(Tab(), page - 1);
  if (p.x != 0 || p.y != 0) return ClickAt(p);
  // The key moves one tab only, so this reaches the wanted page only from the one before it; the
  // script therefore visits the pages in order.
  return PressKeys({"ctrl+Next"});
}

}  // namespace

// The whole script is prepared first and then plays while SetProperties holds the sheet open. The
// results are checked three times over: in the dialog, in the host's settings and in the file.
TEST(OptionsInput, ClicksAndKeysChangeThePagesAndOkWritesTheFile) {
  if (!korvel::test::HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  ASSERT_TRUE(StartWindowed());
  // The process id keeps parallel runs apart, and the removal clears anything left under the same
  // name.
  const fs::path dir = fs::temp_directory_path() / ("korvel-options-input-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  TestHost host;
  host.settingsFile = (dir / "Korv001.ini").string();
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next line reads it.
  std::ofstream(host.settingsFile) << "[General]\nIniFormat=5\nUser=Ann\n";
  ReadSettingsFile(host.settingsFile, host.settings);
  host.events.AddList("Personal");
  // The test asks for a change from this value, so it holds whichever way the box starts.
  const int layoutBefore = host.settings.packed.Get(PackedSettings::AltLayout);

  const int layout = IdOf(kPageAppearance, PackedSettings::AltLayout, BindKind::Check);
  const int lookahead = IdOf(kPageSettings, PackedSettings::LookAhead, BindKind::Number);
  constexpr int kDisplayedText = 1502;
  // Faults are gathered and checked at the end, so one badly laid out page does not keep the
  // others from being looked at.
  std::vector<std::string> faults;
  std::vector<int> pagesSeen;
  // Makes the step that inspects one page. It gives false until the page shows, so each use
  // records its page once. The page number is captured by value because the step runs long after
  // this call has returned.
  auto look = [&](int page) {
    return [&, page] {
      if (!Showing(page)) return false;
      for (const std::string& f : LayoutFaults(Sheet())) faults.push_back(PageTitle(page) + std::string(": ") + f);
      pagesSeen.push_back(page);
      return true;
    };
  };
  korvel::test::c_InputScript script;
  // Clicks and keys reach the window some time after they are sent, so a change is followed by a
  // wait for its effect: the box differing from its first state, or the field holding the typed
  // text.
  script.Then([] { return korvel::test::IsShown(Sheet()); })
      .Then(look(kPageColorsFonts))
      .Then([] { return GoTo(kPageAppearance); })
      .Then(look(kPageAppearance))
      .Then([&] { return ClickOn(GetDlgItem(CurrentPage(), layout)); })
      .ThenWaitFor([&] { return (IsDlgButtonChecked(CurrentPage(), layout) == BST_CHECKED) != (layoutBefore != 0); })
      .Then([] { return GoTo(kPageSettings); })
      .Then(look(kPageSettings))
      .Then([&] { return ClickOn(GetDlgItem(CurrentPage(), lookahead)); })
      .Then([] { return PressKeys({"ctrl+a"}) && TypeText("21"); })
      .ThenWaitFor([&] { return GetDlgItemString(CurrentPage(), lookahead) == "21"; })
      .Then([] { return GoTo(kPageSounds); })
      .Then(look(kPageSounds))
      .Then([] { return GoTo(kPageText); })
      .Then(look(kPageText))
      .Then([&] { return ClickOn(GetDlgItem(CurrentPage(), kDisplayedText)); })
      .Then([] { return PressKeys({"ctrl+a"}) && TypeText("Shut"); })
      .ThenWaitFor([&] { return GetDlgItemString(CurrentPage(), kDisplayedText) == "Shut"; })
      .Then([] { return GoTo(kPageLists); })
      .Then(look(kPageLists));
  // The remaining pages are only walked through. The page before must be showing before the move,
  // or Ctrl+Page Down would start from the wrong tab. The lambdas copy the page, as the loop is
  // over before they run.
  for (int page = kPageNotes; page <= kPageThemes; ++page) {
    script.Then([page] { return Showing(page - 1) && GoTo(page); }).ThenWaitFor([page] { return Showing(page); }).Then(look(page));
  }
  script.Then([] { return ClickOn(GetDlgItem(Sheet(), IDOK)); });
  // Must come before SetProperties, which returns only once the script has clicked OK.
  script.Start();
  EXPECT_EQ(SetProperties(nullptr, host.Context()), 0);
  EXPECT_TRUE(script.Finished()) << "steps done: " << script.StepsDone();

  // One look per page, so the count shows that none was skipped.
  EXPECT_EQ(pagesSeen.size(), static_cast<size_t>(kPageCount));
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  EXPECT_NE(host.settings.packed.Get(PackedSettings::AltLayout), layoutBefore);
  EXPECT_EQ(host.settings.packed.Get(PackedSettings::LookAhead), 21);
  EXPECT_EQ(host.settings.texts.Get(TextSettings::CloseText), "Shut");
  // Reading the file into fresh settings shows that the changes were written, not just held in
  // memory.
  SettingsGroups written(false, '/');
  ReadSettingsFile(host.settingsFile, written);
  EXPECT_EQ(written.packed.Get(PackedSettings::LookAhead), 21);
  EXPECT_EQ(written.packed.Get(PackedSettings::AltLayout), host.settings.packed.Get(PackedSettings::AltLayout));
  EXPECT_EQ(written.texts.Get(TextSettings::CloseText), "Shut");
  EXPECT_EQ(ToolkitAssertions(), 0);
  StopWindowed();
  fs::remove_all(dir);
}
