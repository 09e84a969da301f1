// The calendar drawing: pictures against committed references, exact layouts, partial redraws,
// hit-testing and the sample's data.
#include <gtest/gtest.h>

#include <set>

#include "library/ui/calendar/calendar_render.h"
#include "tests/library/ui/calendar/calendar_cases.h"
#include "tests/support/image_compare.h"
#include "tests/support/korvel_runner.h"
#include "tests/support/test_folder.h"

namespace {

using korvel::ui::testing::CalendarCase;
using korvel::ui::testing::CalendarCases;
using kv::canvas::Image;
using kv::canvas::Point;
using kv::canvas::Rect;
using kv::canvas::Size;
using namespace korvel::ui;
using P = PackedSettings;

struct Drawn {
  SettingsGroups settings{false, '/'};
  CalendarData data;
  CalendarLayout layout;
};

// The order matters: the data function reads the settings already changed, and the layout needs
// both those settings and the month from the data.
Drawn Prepare(const CalendarCase& c) {
  Drawn d;
  c.settings(d.settings);
  d.data = c.data(d.settings);
  d.layout = LayOutCalendar(d.settings, d.data.month);
  return d;
}

// The image is filled with the ground colour before painting, so pixels that the painter leaves
// alone can be recognised afterwards. Without a region the whole window is drawn.
Image Draw(const Drawn& d, CalendarPictures& pictures, const Rect* region = nullptr, ColorRef ground = 0) {
  Image image(d.layout.window.Width(), d.layout.window.Height(), ground);
  kv::canvas::Canvas canvas(image);
  PaintCalendar(canvas, d.settings, d.layout, d.data, region ? *region : d.layout.window, pictures);
  return image;
}

class CalendarPictureTest : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(CalendarPictureTest, MatchesItsReference) {
  const Drawn d = Prepare(GetParam());
  CalendarPictures pictures;
  // The reference is looked up by the case's name, for example calendar_sample_default, so
  // renaming a case means renaming its picture.
  EXPECT_TRUE(korvel::testing::MatchesReferenceImage(Draw(d, pictures), "calendar_" + GetParam().name));
}

// Every redraw code and every control gives, inside its area, exactly the pixels of a full draw,
// and leaves everything outside it alone.
TEST_P(CalendarPictureTest, PartialDrawsEqualTheFullDraw) {
  const Drawn d = Prepare(GetParam());
  CalendarPictures pictures;
  const Image full = Draw(d, pictures);
  // The fixed redraw codes come first, followed by the id of each control, which RedrawArea
  // accepts as a code as well.
  std::vector<int> codes = {0, 1, 2, 3, 4, 5};
  for (int id : CalendarControlIds()) codes.push_back(id);
  // Magenta, unlike the 0 that the full draw starts from. A pixel inside the area that the partial
  // draw forgets then shows up as a difference.
  constexpr ColorRef kGround = 0xFF00FF;
  for (int code : codes) {
    const Rect area = RedrawArea(d.layout, code);
    // A code may cover nothing in a given look, and then there is nothing to compare.
    if (area.Empty()) continue;
    const Image part = Draw(d, pictures, &area, kGround);
    long wrong = 0, outside = 0;
    Point first{-1, -1};
    for (int y = 0; y < full.Height(); ++y)
      for (int x = 0; x < full.Width(); ++x) {
        // Rectangles are half-open: the right and bottom edges belong to the outside.
        const bool in = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
        // The counter is raised only when the pixels differ, and the test on its old value keeps
        // just the first position for the failure message.
        if (in && part.Pixel(x, y) != full.Pixel(x, y) && wrong++ == 0) first = Point{x, y};
        if (!in && part.Pixel(x, y) != kGround) ++outside;
      }
    EXPECT_EQ(wrong, 0) << "redraw " << code << ", first at " << first.x << "," << first.y;
    EXPECT_EQ(outside, 0) << "redraw " << code;
  }
}

// Names each instance after its case, so a failure reads as the look and not as an index.
INSTANTIATE_TEST_SUITE_P(Looks, CalendarPictureTest, ::testing::ValuesIn(CalendarCases()),
                         [](const auto& info) { return info.param.name; });

// Rectangles worked out by hand from the size settings: border 10, tile 35, events width 300,
// title 55, weekday row 35, buttons 48 x 24, tab height 23, the matte 4 pixels around.
TEST(CalendarLayout, PlacesTheControlsFromTheSizeSettings) {
  // A 0 for the extent's height or for the top of the pane frame means that the value is not
  // checked, as in the vertical layout.
  struct Row {
    const char* name;
    Size extent;
    int firstDayTile;
    Rect firstDay;
    Rect paneFrame;
    Rect closeButton;
    int hiddenTiles;
  };
  // The first tile column starts at border 10 + matte 4 = 14 and the first tile row at 14 + 55 +
  // 35 = 104. Tile 1002 is in the second column, at 14 + 35 = 49; tile 1007 is in the seventh, at
  // 14 + 6 x 35 = 224. Week numbers move tile 1001 to 14 + 23 = 37. The close button ends one
  // border inside the window: 583 - 10 = 573 and 328 - 10 = 318.
  const Row rows[] = {
      // Horizontal: 10 + 8 + 7 x 35 = 263 to the matte's right, then 10 + 300 + 10; the height
      // 10 + 55 + 8 + 35 + 6 x 35 + 10.  September 1997 starts on a Monday: tile 1002.
      {"sample_default", {583, 328}, 1002, {49, 104, 84, 139}, {273, 65, 573, 288}, {525, 294, 573, 318}, 7},
      // Vertical: the calendar's width decides (263 + 10); the buttons row, the clock row (32)
      // and the pane of 23 + 4 lines follow.
      {"sample_vertical", {273, 0}, 1002, {49, 104, 84, 139}, {10, 0, 263, 0}, {215, 324, 263, 348}, 7},
      // Week numbers add two thirds of a tile (23); Monday first puts the 1st in tile 1001.
      {"monday_week_numbers", {606, 328}, 1001, {37, 104, 72, 139}, {296, 65, 596, 288}, {548, 294, 596, 318}, 7},
      {"all_tiles", {583, 328}, 1002, {49, 104, 84, 139}, {273, 65, 573, 288}, {525, 294, 573, 318}, 0},
      // August 1998 starts on a Saturday: tile 1007, and the 31st is tile 1037.
      {"august_1998_info", {583, 328}, 1007, {224, 104, 259, 139}, {273, 65, 573, 288}, {525, 294, 573, 318}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CalendarCase* c = nullptr;
    // Static, so the list is built once for all rows and the pointer taken into it stays valid.
    static const std::vector<CalendarCase> cases = CalendarCases();
    for (const CalendarCase& k : cases)
      if (k.name == row.name) c = &k;
    // Stops here if a row names a look that the shared list does not have, before the pointer is
    // followed.
    ASSERT_NE(c, nullptr);
    const Drawn d = Prepare(*c);
    EXPECT_EQ(d.layout.extent.cx, row.extent.cx);
    if (row.extent.cy) {
      EXPECT_EQ(d.layout.extent.cy, row.extent.cy);
    }
    // With no client size given, the window is exactly as wide as the drawing needs.
    EXPECT_EQ(d.layout.extent.cx, d.layout.window.Width());
    EXPECT_EQ(d.layout.TileOfDay(1), row.firstDayTile);
    EXPECT_EQ(d.layout.Control(row.firstDayTile), row.firstDay);
    if (row.paneFrame.top) {
      EXPECT_EQ(d.layout.Control(kPaneFrame), row.paneFrame);
    } else {
      EXPECT_EQ(d.layout.Control(kPaneFrame).left, row.paneFrame.left);
      EXPECT_EQ(d.layout.Control(kPaneFrame).right, row.paneFrame.right);
    }
    EXPECT_EQ(d.layout.Control(kButtonClose), row.closeButton);
    int hidden = 0;
    // A hidden tile keeps its entry with an empty rectangle, so it can be counted here and the
    // number of controls below stays the same in all looks. The September looks hide 7 tiles;
    // showing all tiles brings that to 0.
    for (int i = 0; i < kDayTileCount; ++i) hidden += d.layout.Control(kFirstDayTile + i).Empty() ? 1 : 0;
    EXPECT_EQ(hidden, row.hiddenTiles);
    EXPECT_EQ(d.layout.controls.size(), static_cast<size_t>(kControlCount));
  }
}

TEST(CalendarLayout, AClientSizeGrowsTheViewPaneAndKeepsTheExtent) {
  SettingsGroups s(false, '/');
  const CalendarData data = SampleCalendar(s);
  const CalendarLayout natural = LayOutCalendar(s, data.month);
  const CalendarLayout big = LayOutCalendar(s, data.month, Size{800, 500});
  // The extent stays the natural size even when the window is larger; only the window takes the
  // client size.
  EXPECT_EQ(big.extent, natural.extent);
  EXPECT_EQ(big.window, (Rect{0, 0, 800, 500}));
  EXPECT_EQ(big.Control(1002), natural.Control(1002));
  // The pane frame and the close button follow the window's edges, less the border of 10: 800 - 10
  // = 790 and 500 - 10 = 490. The day tiles do not move.
  EXPECT_EQ(big.Control(kPaneFrame).right, 790);
  EXPECT_EQ(big.Control(kButtonClose).bottom, 490);
}

// One row per element code: a point inside it and the element hit-testing gives there.
TEST(CalendarHitTest, GivesEveryElementItsCode) {
  SettingsGroups s(false, '/');
  // Week numbers are switched on so that their cells exist and can be hit.
  s.packed.Set(P::WeekNumbers, 1);
  CalendarData data = SampleCalendar(s);
  const CalendarLayout l = LayOutCalendar(s, data.month);
  auto centre = [](const Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  // Finds a pane line by its element on the given tab and returns a point 40 pixels in from its
  // left edge, at half its height. The lambda returns a value, so a missing line is reported with
  // ADD_FAILURE, which does not need a void function.
  auto lineOf = [&](PaneTab tab, PreviewElement e) {
    CalendarData d = data;
    d.pane.tab = tab;
    for (const PaneLineBox& box : PaneLineBoxes(s, l, d))
      if (box.element == e) return Point{box.rect.left + 40, (box.rect.top + box.rect.bottom) / 2};
    ADD_FAILURE() << "no line of element " << static_cast<int>(e);
    return Point{};
  };
  const Rect matte = l.Element(PreviewElement::kMatte);
  const Rect strip = l.Control(kTabStrip);
  // The tab decides which lines the pane shows, so a row about the note or info pane must name its
  // tab; the others use the events tab.
  struct Row {
    PreviewElement expected;
    Point point;
    PaneTab tab = PaneTab::kEvents;
  };
  // Some points are offsets rather than centres because other elements cover the middle: the matte
  // is hit 1 pixel inside its left edge, the window background at 1,1 within the 10 pixel border,
  // and the tab frame at the far end of the strip.
  const Row rows[] = {
      {PreviewElement::kMatte, {matte.left + 1, centre(matte).y}},
      {PreviewElement::kButtons, centre(l.Control(kButtonHome))},
      {PreviewElement::kLogo, centre(l.Control(kLogoButton))},
      {PreviewElement::kEventLines, lineOf(PaneTab::kEvents, PreviewElement::kEventLines)},
      {PreviewElement::kEmptyTile, centre(l.Control(l.TileOfDay(2)))},
      {PreviewElement::kTodayTile, centre(l.Control(l.TileOfDay(10)))},
      {PreviewElement::kLeftDecoration, centre(l.Element(PreviewElement::kLeftDecoration))},
      {PreviewElement::kRightDecoration, centre(l.Element(PreviewElement::kRightDecoration))},
      {PreviewElement::kClock, centre(l.Control(kClockButton))},
      {PreviewElement::kWeekdayNames, centre(l.Element(PreviewElement::kWeekdayNames))},
      {PreviewElement::kWeekNumbers, centre(l.weekNumberCells[2])},
      {PreviewElement::kInfoLines, lineOf(PaneTab::kInfo, PreviewElement::kInfoLines), PaneTab::kInfo},
      {PreviewElement::kWindowBackground, {1, 1}},
      {PreviewElement::kTabFrame, {strip.right - 2, strip.top + 3}},
      {PreviewElement::kTooltip, centre(l.Element(PreviewElement::kTooltip))},
      {PreviewElement::kMonthName, centre(l.Control(kMonthTitle))},
      {PreviewElement::kUnusedTile, {0, 0}},  // filled in below, with all tiles shown
      {PreviewElement::kEventTile, centre(l.Control(l.TileOfDay(3)))},
      {PreviewElement::kNoteTile, centre(l.Control(l.TileOfDay(5)))},
      {PreviewElement::kEventNoteTile, centre(l.Control(l.TileOfDay(15)))},
      {PreviewElement::kNoteText, centre(l.Control(kNoteEdit)), PaneTab::kNote},
      {PreviewElement::kTodayHeader, lineOf(PaneTab::kEvents, PreviewElement::kTodayHeader)},
      {PreviewElement::kTomorrowHeader, lineOf(PaneTab::kEvents, PreviewElement::kTomorrowHeader)},
      {PreviewElement::kOtherHeader, lineOf(PaneTab::kEvents, PreviewElement::kOtherHeader)},
      {PreviewElement::kPastHeader, lineOf(PaneTab::kEvents, PreviewElement::kPastHeader)},
      {PreviewElement::kNoteHeader, lineOf(PaneTab::kNote, PreviewElement::kNoteHeader), PaneTab::kNote},
      {PreviewElement::kInfoHeader, lineOf(PaneTab::kInfo, PreviewElement::kInfoHeader), PaneTab::kInfo},
      {PreviewElement::kScrollBar, centre(l.Control(kScrollThumb))},
      {PreviewElement::kAllEventsTab, centre(l.tabs[0])},
      {PreviewElement::kInfoTab, centre(l.tabs[2])},
      {PreviewElement::kNoteTab, centre(l.tabs[1])},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.expected));
    CalendarData d = data;
    d.pane.tab = row.tab;
    // This element needs other settings, so it gets its own layout and skips the common check. The
    // 1st is on the second tile, which leaves the first one without a day.
    if (row.expected == PreviewElement::kUnusedTile) {
      SettingsGroups all = s;
      all.packed.Set(P::ShowAllTiles, 1);
      const CalendarLayout la = LayOutCalendar(all, d.month);
      EXPECT_EQ(HitTest(all, la, d, centre(la.Control(kFirstDayTile))).element, row.expected);
      continue;
    }
    EXPECT_EQ(HitTest(s, l, d, row.point).element, row.expected);
  }
  // A hidden off-month tile is no control: the matte under it answers.
  EXPECT_EQ(HitTest(s, l, data, centre(l.tilesArea.left < 0 ? Rect{} : Rect{l.tilesArea.left, l.tilesArea.top,
                                                                            l.tilesArea.left + 10, l.tilesArea.top + 10}))
                .element,
            PreviewElement::kMatte);
}

TEST(SampleCalendar, CarriesTheSampleMonthTextsAndMarkers) {
  SettingsGroups s(false, '/');
  const CalendarData d = SampleCalendar(s);
  EXPECT_EQ(d.title, " September, 1997");
  EXPECT_EQ(d.month.year, 1997);
  EXPECT_EQ(d.month.month, 9);
  EXPECT_EQ(d.month.today, 10);
  ASSERT_EQ(d.pane.info.size(), 3u);
  // The sample's today is September 10: 243 days up to the end of August, plus 10, make 253.
  EXPECT_EQ(d.pane.info[1], "253rd day of the year");
  EXPECT_EQ(d.tooltip, (std::vector<std::string>{"Tooltip line 1", "Tooltip line 2"}));
  EXPECT_EQ(d.pane.events[0].text, "Today -");
  EXPECT_EQ(d.pane.events[1].text, "Sample event, 3:00 pm");
  // The sample tiles with Sunday first carry the four moons.
  const CalendarLayout l = LayOutCalendar(s, d.month);
  // The 1st is on tile 1002, so the day is the tile less 1001: the moons fall on the 1st, 9th,
  // 16th and 23rd.
  const struct {
    int tile;
    MoonPhase moon;
  } moons[] = {{1002, MoonPhase::kNew}, {1010, MoonPhase::kFirstQuarter}, {1017, MoonPhase::kFull},
               {1024, MoonPhase::kLastQuarter}};
  for (const auto& m : moons) {
    const int day = l.DayOfTile(m.tile);
    // Off-month tiles have no day, and the index day - 1 below is only valid for a day of 1 or
    // more.
    ASSERT_GT(day, 0);
    EXPECT_EQ(d.days[static_cast<size_t>(day - 1)].moon, m.moon) << m.tile;
  }
  // Every tile kind shows at once once the off-month tiles are shown.
  SettingsGroups all(false, '/');
  all.packed.Set(P::ShowAllTiles, 1);
  const CalendarLayout la = LayOutCalendar(all, d.month);
  std::set<DayKind> kinds;
  // The set drops repeats, so its size is the number of different kinds among all day tiles.
  for (int i = 0; i < kDayTileCount; ++i) kinds.insert(TileKind(la, d, kFirstDayTile + i));
  EXPECT_EQ(kinds.size(), 6u);
}

// A picture that cannot be read draws its fill colour and the rest of the drawing goes on.
TEST(CalendarPictures, AMissingPictureDrawsTheFillColour) {
  SettingsGroups s(false, '/');
  s.packed.Set(P::TileBitmap, 1);
  s.images.Set(ImageSettings::Bitmap, "/nonexistent/picture.jpg");
  s.colors.Set(ColorSettings::DialogBack, 0x123456);
  // These entries get the same colour as the dialog background, so the pixel check below has one
  // known value to expect.
  for (int c : {55, 56, 57}) s.colors.Set(c, 0x123456);
  const CalendarData d = SampleCalendar(s);
  const CalendarLayout l = LayOutCalendar(s, d.month);
  Image image(l.window.Width(), l.window.Height());
  CalendarPictures pictures;
  kv::canvas::Canvas canvas(image);
  PaintCalendar(canvas, s, l, d, l.window, pictures);
  // The point 5,5 lies within the window's border of 10, outside the matte and the controls.
  EXPECT_EQ(image.Pixel(5, 5), 0x123456u);
  const Rect tile = l.Control(l.TileOfDay(2));
  // A pixel near the bottom of the tile of the 2nd has another colour, so painting went on to the
  // tiles after the picture failed to load.
  EXPECT_NE(image.Pixel(tile.left + tile.Width() / 2, tile.top + tile.Height() - 6), 0x123456u);
}

}  // namespace

// korvel render preview: the sample from a settings file, and its rectangles as JSON.
TEST(RenderPreviewCommand, DrawsTheSampleAndPrintsItsRectangles) {
  korvel::testing::TestFolder dir;
  const std::string ini = dir.File("user.ini"), png = dir.File("preview.png");
  // The file has to exist with its section first; the command below then stores the vertical
  // layout in it, and the preview reads that back.
  korvel::testing::WriteAll(ini, "[General]\n");
  ASSERT_EQ(korvel::testing::RunKorvel("settings set " + korvel::testing::ShellQuote(ini) + " AltLayout 0").status, 0);
  const auto run = korvel::testing::RunKorvel("render preview " + korvel::testing::ShellQuote(png) + " --settings " +
                                              korvel::testing::ShellQuote(ini) + " --json");
  // Fatal, because the JSON and the picture below exist only if the command succeeded.
  ASSERT_EQ(run.status, 0) << run.err;
  const auto j = nlohmann::json::parse(run.out);
  const Image image = kv::canvas::LoadImageFile(png);
  ASSERT_TRUE(image.Valid());
  EXPECT_EQ(image.Width(), j["width"].get<int>());
  EXPECT_EQ(j["width"].get<int>(), 273);  // the vertical layout's width
  EXPECT_EQ(j["controls"].size(), static_cast<size_t>(kControlCount));
  // The same rectangle that the layout test expects for the 1st in sample_vertical, here as left,
  // top, right, bottom under the control's id.
  EXPECT_EQ(j["controls"]["1002"], nlohmann::json::array({49, 104, 84, 139}));
  EXPECT_TRUE(j["elements"].contains("13"));
  // The exit status tells the failures apart: 2 for an argument that is not understood, 1 for a
  // picture that cannot be written because its folder does not exist.
  EXPECT_EQ(korvel::testing::RunKorvel("render preview " + korvel::testing::ShellQuote(png) + " --tab nothing").status, 2);
  EXPECT_EQ(korvel::testing::RunKorvel("render preview " + korvel::testing::ShellQuote(dir.File("no/dir/x.png"))).status,
            1);
}
