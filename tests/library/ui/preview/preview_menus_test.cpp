// The preview's element menus: the table of items, what each changes and the redraw it sends,
// that the redraw brings the preview's picture to a fresh full draw, the copy and paste rules,
// cancelled dialogs, and the container's docking and drag scrolling.
#include <gtest/gtest.h>

#include <set>

#include "library/ui/preview/preview_menus.h"
#include "library/ui/preview/preview_model.h"
#include "library/ui/preview/preview_window.h"
#include "platform/windows/headless.h"
#include "platform/windows/scroll.h"
#include "platform/windows/window_state.h"

namespace {

using namespace korvel::ui;
using P = PackedSettings;
using E = PreviewElement;

// Answers every dialog with a change (or cancels every one).
class FakeDialogs : public PreviewDialogs {
 public:
  // The fake dialogs below write their answer into the argument before they return ok_, so a
  // cancelled one has still altered it. A menu item that stores the argument without looking at
  // the returned value is caught by the cancelled-dialog test.
  explicit FakeDialogs(bool ok = true) : ok_(ok) {}
  bool Font(FontSpec& font, const BackgroundFill&) override {
    ++asked;
    font.textColor = 0x00A000;
    font.lfHeight = -17;
    return ok_;
  }
  // The four corners get one colour, so an item that keeps a single colour from the fill finds
  // 0x3366CC whichever corner it reads.
  bool Fill(BackgroundFill& fill, bool) override {
    ++asked;
    fill.corners = {0x3366CC, 0x3366CC, 0x3366CC, 0x3366CC};
    fill.kind = kFillColor;
    return ok_;
  }
  bool Colour(ColorRef& colour) override {
    ++asked;
    colour = 0x0000C0;
    return ok_;
  }
  // lastPrompt holds only the latest prompt, so a test has to compare it before the next text item
  // runs.
  bool Text(const std::string&, const std::string& prompt, std::string& text) override {
    ++asked;
    lastPrompt = prompt;
    text = "Renamed";
    return ok_;
  }
  // The path names an image in the source tree, put together from a macro the build must define.
  // The tests look for "ICO_CALCULATOR" in the stored setting.
  bool BulletIcon(std::string& path) override {
    ++asked;
    path = std::string(KORVEL_SOURCE_DIR) + "/data/bitmaps/ICO_CALCULATOR.png";
    return ok_;
  }
  bool Character(int& character, const FontSpec&) override {
    ++asked;
    character = 'o';
    return ok_;
  }
  bool IconFile(std::string& path) override {
    ++asked;
    path = std::string(KORVEL_SOURCE_DIR) + "/data/bitmaps/ICO_CALCULATOR.png";
    return ok_;
  }
  // Answers as cancelled whatever ok_ is, and does not count in asked.
  bool Anchors(SettingsGroups&) override { return false; }
  int asked = 0;
  std::string lastPrompt;

 private:
  bool ok_;
};

// The weekday is fixed at 2, "Tuesday". Tests rely on both: the name is part of the item text "Set
// default color for Tuesdays...", and the number picks the weekday colour entry that item writes.
MenuTarget Target(E element, int control = 0) {
  MenuTarget t;
  t.element = element;
  t.control = control;
  t.weekday = 2;
  t.weekdayName = "Tuesday";
  return t;
}

// The text must match exactly, the ampersand included, and the first match wins. The pointer leads
// into items, so it is good only while that vector lives. A menu built inside a call's arguments
// lasts until that whole statement ends, which is long enough for the calls below that nest
// ElementMenu, Find and ApplyMenuItem. Most callers dereference the result at once, so a renamed
// item text has to be changed here too.
const MenuItem* Find(const std::vector<MenuItem>& items, const std::string& text) {
  for (const MenuItem& m : items)
    if (m.text == text) return &m;
  return nullptr;
}

// Element, item, the packed setting it changes and its new value, and the redraw it sends.
TEST(PreviewMenus, ItemsChangeTheirSettingsAndSendTheirRedraws) {
  struct Row {
    E element;
    int control;
    const char* item;
    int setting;
    int value;
    int redraw;
  };
  // The last column is compared with the redraw code ApplyMenuItem returns: kRelayout where the
  // item moves things about, otherwise the number of the part to draw again. An item that starts
  // to affect more than its part needs a wider code here, and the fresh-draw test below shows
  // whether the code is wide enough.
  const Row rows[] = {
      {E::kMatte, 0, "&Outline background matte", P::FrameStyle, 1, 0},
      {E::kButtons, kButtonHome, "Thin raised buttons", P::ButtonStyle, 3, 1},
      {E::kButtons, kButtonHome, "Filled buttons", P::ButtonBackground, 1, 1},
      {E::kButtons, kButtonHome, "Pop-up buttons", P::PopupButtons, 0, 1},
      {E::kButtons, kButtonHome, "&Invert fill colors when pressed", P::InvertPressed, 0, 1},
      {E::kLogo, kLogoButton, "&Outline logo", P::MinimalLogo, 1, 3},
      {E::kEventLines, 0, "Extra &space before headers", P::EventSpacing, 0, 5},
      {E::kTodayHeader, 0, "No bullet", P::BulletChar, 0, 5},
      {E::kEventLines, 0, "Bullet character...", P::BulletChar, 'o', 5},
      {E::kEmptyTile, 1003, "&Flat day tiles", P::ThreeDTiles, 0, 1},
      {E::kEventTile, 1004, "R&aised 3D day tile borders", P::ThreeDTiles, 3, 1},
      {E::kNoteTile, 1006, "&Raised border around all", P::OuterEdge, 0, 1},
      {E::kEventNoteTile, 1016, "&Show all day tiles", P::ShowAllTiles, 1, kRelayout},
      {E::kUnusedTile, 1001, "Show full &moons", P::MoonPhases, 3, 1},
      {E::kEmptyTile, 1003, "Show &quarter moons", P::MoonPhases, 5, 1},
      {E::kEmptyTile, 1003, "Show &new moons", P::MoonPhases, 6, 1},
      {E::kTodayTile, 1011, "&Override today tile font and background", P::TodayTileStyle, 3, 1},
      {E::kTodayTile, 1011, "&Thick today tile border", P::ThickTodayBorder, 1, 1},
      {E::kLeftDecoration, 0, "Show &Decorations", P::Decorations, 0, kRelayout},
      {E::kClock, kClockButton, "&Show clock", P::ShowClock, 0, kRelayout},
      {E::kClock, kClockButton, "&Filled clock frame", P::ClockFrame, 2, kClockButton},
      {E::kWeekdayNames, 0, "F&ull name", P::WeekdayNames, 2, 0},
      {E::kWeekNumbers, 0, "&Week numbers", P::WeekNumbers, 1, kRelayout},
      {E::kInfoLines, 0, "&Fancy separators", P::InfoSeparators, 4, 5},
      {E::kInfoHeader, 0, "Separate with &dashed lines", P::InfoSeparators, 3, 5},
      {E::kWindowBackground, 0, "&Vertical layout", P::AltLayout, 0, kRelayout},
      {E::kWindowBackground, 0, "&Light 3D edges", P::EdgeStyle, 1, 0},
      {E::kWindowBackground, 0, "&Flat edges...", P::EdgeStyle, 2, 0},
      {E::kTabFrame, kTabStrip, "&Filled tab frame", P::TabFrame, 1, 0},
      {E::kScrollBar, kScrollThumb, "Window-&color scroll bar", P::WindowColorScrollbar, 1, 4},
      {E::kScrollBar, kScrollThumb, "&White scroll bar arrows", P::ScrollArrows, 1, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item);
    // New settings, clipboard and dialogs for each row, so every row starts from the defaults and
    // their order does not matter.
    SettingsGroups s(false, '/');
    PreviewClipboard clipboard;
    FakeDialogs dialogs;
    const MenuTarget t = Target(row.element, row.control);
    // item points into this vector, so it has to stay in scope until ApplyMenuItem has run.
    const std::vector<MenuItem> items = ElementMenu(t, s, clipboard);
    const MenuItem* item = Find(items, row.item);
    ASSERT_NE(item, nullptr);
    const MenuResult r = ApplyMenuItem(*item, t, s, clipboard, dialogs);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(s.packed.Get(row.setting), row.value);
    EXPECT_EQ(r.redraw, row.redraw);
    // Every menu ends with the dock item.
    EXPECT_EQ(items.back().action, MenuAction::kDock);
    EXPECT_EQ(items.back().text, "&Undock preview");
  }
}

TEST(PreviewMenus, DialogItemsStoreWhatWasChosen) {
  SettingsGroups s(false, '/');
  PreviewClipboard clipboard;
  FakeDialogs dialogs;
  // The steps share one settings object, so each sees what the earlier ones stored, and the menu
  // is built again from it each time. A missing item is reported with EXPECT because the ASSERT
  // macros return without a value and cannot be used in a lambda that returns one.
  auto apply = [&](E element, int control, const std::string& text) {
    const MenuTarget t = Target(element, control);
    const std::vector<MenuItem> items = ElementMenu(t, s, clipboard);
    const MenuItem* item = Find(items, text);
    EXPECT_NE(item, nullptr) << text;
    return item ? ApplyMenuItem(*item, t, s, clipboard, dialogs) : MenuResult{};
  };
  EXPECT_TRUE(apply(E::kButtons, kButtonClose, "Set text for 'Close' button").changed);
  EXPECT_EQ(s.texts.Get(TextSettings::CloseText), "Renamed");
  EXPECT_EQ(dialogs.lastPrompt, "Enter button text:");
  EXPECT_TRUE(apply(E::kNoteTab, kTabStrip, "Set &text for 'note' tab").changed);
  EXPECT_EQ(s.texts.Get(TextSettings::NotesTabText), "Renamed");
  EXPECT_EQ(dialogs.lastPrompt, "Enter 'note' tab text:");
  EXPECT_TRUE(apply(E::kEmptyTile, 1003, "Set default color for Tuesdays...").changed);
  // 0x3366CC is what the fake Fill dialog gives and 0x0000C0 what Colour gives, so the value also
  // shows which of the two the item asked. The 2 is the weekday from Target.
  EXPECT_EQ(s.weekdayColors.Get(WeekdayColors::Entry(3, 2)), 0x3366CCu);
  EXPECT_TRUE(apply(E::kTodayTile, 1011, "Set today tile border color...").changed);
  EXPECT_EQ(s.colors.Get(41), 0x0000C0u);
  // Icon and character bullets exclude each other, and the order of these two steps shows it both
  // ways: choosing the icon sets BulletChar to 0, then choosing a character empties the icon path
  // again.
  EXPECT_TRUE(apply(E::kEventLines, 0, "Bullet icon...").changed);
  EXPECT_EQ(s.packed.Get(P::BulletChar), 0);
  EXPECT_NE(s.images.Get(ImageSettings::BulletIcon).find("ICO_CALCULATOR"), std::string::npos);
  EXPECT_TRUE(apply(E::kEventLines, 0, "Bullet character...").changed);
  EXPECT_EQ(s.images.Get(ImageSettings::BulletIcon), "");
  EXPECT_TRUE(apply(E::kMonthName, kMonthTitle, "&Set month name font...").changed);
  EXPECT_EQ(s.fonts.Get(FontSettings::MonthName).lfHeight, -17);
  EXPECT_TRUE(apply(E::kNoteText, kViewPane, "Set note &background...").changed);
  EXPECT_EQ(s.colors.Get(kNoteBackground), 0x0000C0u);
}

// After any item the preview, redrawn as the item says, shows what a fresh draw of the new
// settings shows.
TEST(PreviewMenus, EveryItemsRedrawGivesAFreshFullDraw) {
  const E elements[] = {E::kMatte, E::kButtons, E::kLogo, E::kEventLines, E::kEmptyTile, E::kTodayTile,
                        E::kLeftDecoration, E::kClock, E::kWeekdayNames, E::kWeekNumbers, E::kInfoLines,
                        E::kWindowBackground, E::kTabFrame, E::kTooltip, E::kMonthName, E::kUnusedTile,
                        E::kEventTile, E::kNoteTile, E::kEventNoteTile, E::kNoteText, E::kTodayHeader,
                        E::kTomorrowHeader, E::kOtherHeader, E::kPastHeader, E::kNoteHeader, E::kInfoHeader,
                        E::kScrollBar, E::kAllEventsTab, E::kInfoTab, E::kNoteTab};
  // Read side by side with elements: controls[e] belongs to elements[e]. The loop runs over the
  // length of elements alone, so a new element needs its control at the same position here.
  const int controls[] = {0, kButtonUser, kLogoButton, 0, 1003, 1011, 0, kClockButton, 0, 0, 0, 0, kTabStrip, 0,
                          kMonthTitle, 1001, 1004, 1006, 1016, 0, 0, 0, 0, 0, 0, 0, kScrollThumb, kTabStrip,
                          kTabStrip, kTabStrip};
  int checked = 0;
  for (size_t e = 0; e < std::size(elements); ++e) {
    const MenuTarget t = Target(elements[e], controls[e]);
    SettingsGroups probe(false, '/');
    // A filled clipboard makes the paste items available, so they are tested too. Its font and
    // fill get colours of their own, so that pasting them shows in the picture.
    PreviewClipboard filled;
    filled.hasFont = filled.hasFill = true;
    filled.font = probe.fonts.Get(FontSettings::Tooltips);
    filled.font.textColor = 0x808000;
    filled.fill.valid = true;
    filled.fill.corners = {0x102030, 0x102030, 0x405060, 0x405060};
    // The count comes from default settings, while the items are later indexed under a FrameStyle
    // of 2. The menu must therefore have at least as many entries there; items that do not apply
    // should be disabled, as the matte fill is, rather than left out.
    const size_t count = ElementMenu(t, probe, filled).size();
    for (size_t i = 0; i < count; ++i) {
      SettingsGroups s(false, '/');
      // A filled matte makes "&Set matte fill..." available. It is set before the model is built,
      // so the first picture already has it.
      s.packed.Set(P::FrameStyle, 2);
      // Copied afresh for each item, because ApplyMenuItem may write to the clipboard it is given
      // and a later paste item would then paste something else.
      PreviewClipboard clipboard = filled;
      PreviewModel model(s, 0);
      // Note and information elements are tested with their own tab in front, the others with the
      // events tab, so that a change to the element can show in the picture being compared.
      model.SetTab(elements[e] == E::kNoteText || elements[e] == E::kNoteHeader   ? PaneTab::kNote
                   : elements[e] == E::kInfoLines || elements[e] == E::kInfoHeader ? PaneTab::kInfo
                                                                                    : PaneTab::kEvents);
      model.Redraw(kRelayout);
      const std::vector<MenuItem> items = ElementMenu(t, s, clipboard);
      const MenuItem& item = items[i];
      SCOPED_TRACE(std::to_string(static_cast<int>(elements[e])) + " " + item.text);
      FakeDialogs dialogs;
      const MenuResult r = ApplyMenuItem(item, t, s, clipboard, dialogs);
      // An item that reports no change has no redraw to check and does not count towards checked.
      if (!r.changed) continue;
      // The model still holds the picture of the old settings, and only the part the item names is
      // drawn again. Whatever the redraw code leaves out keeps its old pixels and differs from the
      // fresh draw below.
      model.Redraw(r.redraw);
      PreviewModel fresh(s, 0);
      // The tab is not part of the settings, so it is carried over from the model; with another
      // tab in front the two panes would differ for every item.
      fresh.SetTab(model.Data().pane.tab);
      fresh.Redraw(kRelayout);
      const kv::canvas::Image& a = model.Picture();
      const kv::canvas::Image& b = fresh.Picture();
      // The sizes are compared first, and with ASSERT, because the loop reads b at a's
      // coordinates.
      ASSERT_EQ(a.Width(), b.Width());
      ASSERT_EQ(a.Height(), b.Height());
      // Differing pixels are counted rather than expected one by one, so a wrong redraw gives one
      // failure that tells how large the difference is.
      long differ = 0;
      for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) differ += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
      EXPECT_EQ(differ, 0);
      ++checked;
    }
  }
  // Keeps the test from passing without testing anything: if items stopped reporting their
  // changes, the loop would skip them and no comparison would fail.
  EXPECT_GT(checked, 120);
}

// "Edgeless buttons" sets ButtonStyle to 0 in both cases, but PopupButtons goes from 1 to 0 only
// with ButtonBackground 0. With background 1 the buttons keep their pop-up setting of 1.
TEST(PreviewMenus, EdgelessButtonsTurnPopUpsOffOnlyWhileTransparent) {
  for (int background : {0, 1}) {
    SettingsGroups s(false, '/');
    s.packed.Set(P::ButtonBackground, background);
    s.packed.Set(P::PopupButtons, 1);
    PreviewClipboard clipboard;
    FakeDialogs dialogs;
    const MenuTarget t = Target(E::kButtons, kButtonHome);
    const auto items = ElementMenu(t, s, clipboard);
    ApplyMenuItem(*Find(items, "Edgeless buttons"), t, s, clipboard, dialogs);
    EXPECT_EQ(s.packed.Get(P::ButtonStyle), 0);
    EXPECT_EQ(s.packed.Get(P::PopupButtons), background == 1 ? 1 : 0) << background;
  }
}

TEST(PreviewMenus, TheMatteFillIsOfferedOnlyWhileTheMatteIsFilled) {
  // The enabled state and the check mark are both worked out when the menu is built, so the menu
  // is built anew for each style. Styles 0 and 1 must leave the fill item in the menu, only
  // disabled, since Find's result is dereferenced.
  for (int style : {0, 1, 2}) {
    SettingsGroups s(false, '/');
    s.packed.Set(P::FrameStyle, style);
    const auto items = ElementMenu(Target(E::kMatte), s, PreviewClipboard{});
    EXPECT_EQ(Find(items, "&Set matte fill...")->enabled, style == 2);
    EXPECT_EQ(Find(items, "&Filled background matte")->checked, style == 2);
  }
}

TEST(PreviewMenus, PasteKeepsShadowNinetyNineAndClearsTheOffsetsOfLineFonts) {
  SettingsGroups s(false, '/');
  PreviewClipboard clipboard;
  FakeDialogs dialogs;
  // The copied font gets values that are neither 0 nor 99, so that a value kept, cleared or copied
  // can be told apart after each paste.
  FontSpec source = s.fonts.Get(FontSettings::ButtonText);
  source.shadow = 3;
  source.offsetX = 7;
  source.offsetY = -4;
  s.fonts.Set(FontSettings::ButtonText, source);
  const MenuTarget buttons = Target(E::kButtons, kButtonHome);
  ApplyMenuItem(*Find(ElementMenu(buttons, s, clipboard), "Copy button font"), buttons, s, clipboard, dialogs);
  ASSERT_TRUE(clipboard.hasFont);
  // The note font offers no shadow (99) and is a line font: both rules.
  const MenuTarget note = Target(E::kNoteText);
  const auto noteItems = ElementMenu(note, s, clipboard);
  EXPECT_TRUE(ApplyMenuItem(*Find(noteItems, "Paste note font"), note, s, clipboard, dialogs).changed);
  // The clipboard holds a shadow of 3, yet the note font keeps its own mark. Copying the 3 over it
  // would turn a font without a shadow choice into one with a shadow.
  EXPECT_EQ(s.fonts.Get(FontSettings::Notes).shadow, kShadowNotOffered);
  EXPECT_EQ(s.fonts.Get(FontSettings::Notes).offsetX, 0);
  EXPECT_EQ(s.fonts.Get(FontSettings::Notes).offsetY, 0);
  // The clock font keeps the copied offsets and shadow.
  const MenuTarget clock = Target(E::kClock, kClockButton);
  ApplyMenuItem(*Find(ElementMenu(clock, s, clipboard), "Paste clock font"), clock, s, clipboard, dialogs);
  EXPECT_EQ(s.fonts.Get(FontSettings::ClockText).shadow, 3);
  EXPECT_EQ(s.fonts.Get(FontSettings::ClockText).offsetX, 7);
  // Paste items wait for something of their kind.
  PreviewClipboard empty;
  // Font and fill are two separate kinds in the clipboard, with a flag each, so both paste items
  // are looked at.
  EXPECT_FALSE(Find(ElementMenu(clock, s, empty), "Paste clock font")->enabled);
  EXPECT_FALSE(Find(ElementMenu(clock, s, empty), "Paste clock background")->enabled);
}

TEST(PreviewMenus, ACancelledDialogChangesNothingAndAsksForNoRedraw) {
  // Each of these items opens one dialog before it stores anything.
  const struct {
    E element;
    int control;
    const char* item;
  } rows[] = {{E::kMatte, 0, "&Set matte fill..."},
              {E::kButtons, kButtonHome, "Thin border buttons..."},
              {E::kButtons, kButtonHome, "Set &button font..."},
              {E::kButtons, kButtonClose, "Set text for 'Close' button"},
              {E::kEventLines, 0, "Bullet character..."},
              {E::kWindowBackground, 0, "&Flat edges..."},
              {E::kLeftDecoration, 0, "Select &left decoration..."},
              {E::kNoteText, 0, "Set note &background..."}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.item);
    SettingsGroups s(false, '/');
    // The matte fill item is enabled only with a filled matte. The changed marks are cleared after
    // this, so that AnyChanged tells only what the menu item did.
    s.packed.Set(P::FrameStyle, 2);
    s.ClearChanged();
    const SettingsGroups before = s;
    PreviewClipboard clipboard;
    FakeDialogs cancel(false);
    const MenuTarget t = Target(row.element, row.control);
    const MenuResult r = ApplyMenuItem(*Find(ElementMenu(t, s, clipboard), row.item), t, s, clipboard, cancel);
    // Proves that the item reached its dialog; an item that did nothing at all would pass the
    // checks that follow.
    EXPECT_EQ(cancel.asked, 1);
    EXPECT_FALSE(r.changed);
    EXPECT_FALSE(s.AnyChanged());
    // Matters most for items that set a value besides asking for a colour. "&Flat edges..." sets
    // EdgeStyle to 2 when its dialog is answered, and must leave it alone when cancelled.
    EXPECT_EQ(s.packed.Format(), before.packed.Format());
  }
}

// The offset is 0 or negative, and offset plus delta is held between container minus preview and
// 0. A preview of 600 in a container of 400 can go to -200 at most, so a drag of -500 from 0 stops
// there, and a drag of 300 from -100 stops at 0. A preview no larger than its container stays at
// 0.
TEST(PreviewScrolling, DraggingNeverOpensAGap) {
  const struct {
    int offset, delta, preview, container, expected;
  } rows[] = {
      {0, -50, 600, 400, -50},    {0, -500, 600, 400, -200}, {-100, 300, 600, 400, 0},
      {-50, -10, 600, 400, -60},  {0, -30, 300, 400, 0},     {0, 30, 600, 400, 0},
      {-200, -1, 600, 400, -200}, {0, -5, 400, 400, 0},
  };
  for (const auto& r : rows)
    EXPECT_EQ(ClampScrollOffset(r.offset, r.delta, r.preview, r.container), r.expected)
        << r.offset << " " << r.delta << " " << r.preview << " " << r.container;
}

// Undocking disables both bars and puts the offsets back to 0; docking again starts at 0, 0.
TEST(PreviewContainer, UndockingDisablesTheBarsAndResetsTheOffsets) {
  // Declared first so that it outlives the windows, which are created and destroyed on the
  // headless desktop. The settings must outlive the container too, as host holds only their
  // address.
  korvel::win::c_HeadlessUi ui;
  SettingsGroups s(false, '/');
  PreviewHost host;
  host.settings = &s;
  HWND owner = CreateWindowA("Options", DefWindowProcA, TRUE);
  HWND container = CreatePreviewContainer(owner, nullptr, host);
  ASSERT_NE(container, nullptr);
  MoveWindow(container, 0, 0, 300, 200, TRUE);
  // Sent after the move, because the scroll ranges depend on the container's new size of 300 by
  // 200.
  SendMessageA(container, kPreviewScrollRanges, 0, 0);
  ASSERT_TRUE(PreviewDocked());
  EXPECT_EQ(SendMessageA(PreviewWindow(), kPreviewIsDocked, 0, 0), 1);
  SendMessageA(container, WM_VSCROLL, SB_PAGEDOWN, 0);
  // SB_LINEDOWN has the same value as SB_LINERIGHT, so this goes one step to the right. The step
  // is 5, and the offset is negative because the preview moves left.
  SendMessageA(container, WM_HSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(PreviewOffsets().x, -5);
  EXPECT_EQ(PreviewOffsets().y, -128);  // the page of 200 is cut at the preview's 328
  SendMessageA(container, kPreviewToggleDock, 0, 0);
  EXPECT_FALSE(PreviewDocked());
  EXPECT_EQ(PreviewOffsets().x, 0);
  EXPECT_EQ(PreviewOffsets().y, 0);
  // The undocked preview comes from another dialog template than the docked one, so
  // PreviewWindow() is asked again after each toggle instead of keeping a handle from before.
  EXPECT_EQ(korvel::win::TemplateName(PreviewWindow()), "DLG_DEMOPOPUP");
  EXPECT_EQ(korvel::win::GetWindowString(PreviewWindow()), "Korvel Preview Window");
  SCROLLINFO info{};
  // GetScrollInfo needs the size and the mask filled in before the call.
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(container, SB_VERT, &info);
  EXPECT_EQ(info.nMax, 0);
  // Index 1 is SB_VERT, the bar that was just queried.
  EXPECT_FALSE(korvel::win::WindowState(container)->scroll[1].enabled);
  SendMessageA(container, kPreviewToggleDock, 0, 0);
  EXPECT_TRUE(PreviewDocked());
  EXPECT_EQ(PreviewOffsets().x, 0);
  EXPECT_EQ(PreviewOffsets().y, 0);
  EXPECT_EQ(korvel::win::TemplateName(PreviewWindow()), "DLG_DEMO");
  // The container goes before its owner, and both before the settings and the headless desktop.
  DestroyWindow(container);
  DestroyWindow(owner);
}

TEST(PreviewMessages, TheContainerPassesOnItsSix) {
  std::set<UINT> passed;
  for (const PreviewMessageInfo& m : PreviewMessages())
    if (m.passedOn) passed.insert(m.message - WM_APP);
  // Comparing whole sets finds a message that is no longer passed on as well as one that is newly
  // passed on. The numbers are offsets from WM_APP.
  EXPECT_EQ(passed, (std::set<UINT>{2000, 2014, 2015, 2018, 2021, 2042}));
}

}  // namespace
