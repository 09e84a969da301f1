// Drawing the calendar window from the setting groups and the day data.  Everything is drawn in
// one fixed order from the back to the front, each part clipped to the region asked for, so a
// partial draw gives exactly the pixels of a full one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "common/date.h"
#include "library/settings/setting_paths.h"
#include "library/ui/calendar/calendar_render.h"
#include "library/ui/calendar/calendar_style.h"
#include "platform/rtf/painter.h"
#include "platform/rtf/reader.h"

namespace korvel::ui {

using kv::canvas::Canvas;
using kv::canvas::Point;
using kv::canvas::Rect;
using kv::canvas::Size;

namespace {

// Measuring text through Pango costs far more than the rest of a draw, and the same few fonts
// and texts are measured again on every draw: the answers of these pure functions are kept per
// thread (they depend only on the font record and the text, and the fonts of a run never change).
std::string MeasureKey(const FontSpec& f, std::string_view text) {
  // The text goes last, after a fixed run of numeric fields, so a text that itself contains '|'
  // cannot be mistaken for one of the font fields. Any new FontSpec field that changes the
  // measured size must be added here, or two different fonts would share one cached answer.
  std::string key = f.FaceName();
  for (int v : {static_cast<int>(f.lfHeight), static_cast<int>(f.lfWeight), static_cast<int>(f.lfItalic),
                static_cast<int>(f.lfUnderline), static_cast<int>(f.lfStrikeOut), static_cast<int>(f.shadow)}) {
    key += '|';
    key += std::to_string(v);
  }
  key += '|';
  key.append(text);
  return key;
}

// The limit is tested before an insert and with a plain greater-than, so a map can reach 4097
// entries before the next miss empties it. Dropping the whole map keeps the code simple; the
// entries still in use are simply measured again.
constexpr size_t kMeasureCacheLimit = 4096;

}  // namespace

// The height belongs to the font alone, so the key is built with an empty text. The result is
// returned by value, which means a later clear of the map cannot leave a caller with a dangling
// reference.
int FontLineHeight(const FontSpec& font) {
  thread_local std::unordered_map<std::string, int> heights;
  const std::string key = MeasureKey(font, {});
  if (auto it = heights.find(key); it != heights.end()) return it->second;
  if (heights.size() > kMeasureCacheLimit) heights.clear();
  // A canvas over a null cairo context serves only for measuring here; nothing is drawn through
  // it. It is built on a cache miss alone, after the lookup has failed.
  Canvas scratch(static_cast<cairo_t*>(nullptr));
  return heights[key] = scratch.Metrics(ToFontFace(font)).height;
}

// Keyed by both font and text, in a map of its own, so many different texts here cannot push out
// the line heights kept by FontLineHeight.
Size MeasureLine(std::string_view text, const FontSpec& font) {
  thread_local std::unordered_map<std::string, Size> sizes;
  const std::string key = MeasureKey(font, text);
  if (auto it = sizes.find(key); it != sizes.end()) return it->second;
  if (sizes.size() > kMeasureCacheLimit) sizes.clear();
  Canvas scratch(static_cast<cairo_t*>(nullptr));
  return sizes[key] = MeasureFontText(scratch, text, font);
}

// Sized from a fixed sample instead of the current time, so the box keeps its width as the digits
// change. The height comes from FontLineHeight, the same measure Clock uses to centre the text
// vertically.
Size ClockBoxSize(const FontSpec& font) {
  const Size s = MeasureLine("88:88 PM", font);
  return Size{s.cx + 2 * kTabTextMargin, FontLineHeight(font) + 2 * kTitleInset};
}

namespace {

using P = PackedSettings;

// Text centred in [left, right), measured through the kept measures.
void Centred(Canvas& c, int left, int right, int y, std::string_view text, const FontSpec& f) {
  // With a span of 100 and a text 40 wide the text starts 30 in from left. A text wider than the
  // span gives a negative margin and sticks out on both sides, for example 10 each way for 120 in
  // 100, so callers that must contain it set a clip first.
  DrawFontText(c, left + (right - left - MeasureLine(text, f).cx) / 2, y, text, f);
}

// A negative d grows the rectangle instead: Run passes -2 to get the ring around the tiles. There
// is no check for a rectangle that shrinks past nothing; Bevel tests the size itself before it
// calls this.
Rect Inset(const Rect& r, int d) { return Rect{r.left + d, r.top + d, r.right - d, r.bottom - d}; }

// A 3D bevel of width pixels inside r: raised shows light at the top and left.
void Bevel(Canvas& c, const Rect& r, bool raised, int width) {
  // Raised and sunken use the same four colours with light and dark swapped, and the outermost
  // ring has its own pair, so a bevel two pixels wide shows four distinct tones.
  const ColorRef outerLight = raised ? kHighlight : kShadow;
  const ColorRef outerDark = raised ? kDarkShadow : kHighlight;
  const ColorRef innerLight = raised ? kLight : kDarkShadow;
  const ColorRef innerDark = raised ? kShadow : kLight;
  // Ring i takes i pixels off each side, so the loop stops once 2 * i uses up the width or height.
  // A rectangle 2 pixels high gets one ring even when width is 2.
  for (int i = 0; i < width && r.Width() > 2 * i && r.Height() > 2 * i; ++i) {
    const Rect e = Inset(r, i);
    const ColorRef light = i == 0 ? outerLight : innerLight;
    const ColorRef dark = i == 0 ? outerDark : innerDark;
    c.FillRect(Rect{e.left, e.top, e.right, e.top + 1}, light);
    c.FillRect(Rect{e.left, e.top, e.left + 1, e.bottom}, light);
    // The dark edges are filled after the light ones and so own the top right and bottom left
    // corner pixels. Changing the order would move those corners to the light colour.
    c.FillRect(Rect{e.left, e.bottom - 1, e.right, e.bottom}, dark);
    c.FillRect(Rect{e.right - 1, e.top, e.right, e.bottom}, dark);
  }
}

// The edges of the window and the view pane by the edge style: heavy or light 3D, or flat lines.
void Edge(Canvas& c, const SettingsGroups& s, const Rect& r, bool raised) {
  // Style 2 draws a flat frame and ignores raised. Values other than 1 and 2 fall to the heavy
  // bevel, so an unexpected setting still gives an edge.
  switch (s.packed.Get(P::EdgeStyle)) {
    case 1: Bevel(c, r, raised, 1); break;
    case 2: c.FrameRect(r, s.colors.Get(97), 1); break;
    default: Bevel(c, r, raised, 2); break;
  }
}

// base picks the colour group; the colours, packed options and images are passed together because
// the fill is put together from all three setting groups.
BackgroundFill GroupFill(const SettingsGroups& s, int base) {
  return LoadFillFromSettings(base, s.colors, s.packed, s.images);
}

// An empty rectangle is turned away before a fill image of that size is asked for. The prepared
// image matches r in width and height, so it is copied without scaling.
void PaintFill(Canvas& c, CalendarPictures& pictures, const BackgroundFill& fill, const Rect& r) {
  if (r.Empty()) return;
  const Picture& picture = pictures.Fill(fill);
  // The cheap path is a flat rectangle in the first corner colour. An image kind whose picture
  // holds no image also ends here, so a missing background file leaves a plain colour and not a
  // hole.
  if (!picture.Gradient() && !(fill.kind >= kFillStretch && picture.HasImage())) {
    c.FillRect(r, fill.corners[0]);
    return;
  }
  c.CopyImage(pictures.FillImage(fill, Size{r.Width(), r.Height()}), r.left, r.top);
}

// An icon drawn at a size through the cache's scaled copy.
void PaintIcon(Canvas& c, CalendarPictures& pictures, const kv::canvas::Image* icon, const Rect& r) {
  // Sized may give null, in which case nothing is drawn; callers therefore pass their icon lookups
  // straight in without testing them.
  if (const kv::canvas::Image* sized = pictures.Sized(icon, Size{r.Width(), r.Height()}))
    c.DrawImage(*sized, r);
}

// A point of the 3 x 3 anchor grid (1 to 9, row by row from the top left) for an item of size
// item inside r.
Point Anchor(const Rect& r, int anchor, Size item) {
  // Anchor 6 becomes a = 5, so col = 2 and row = 1: flush right and centred vertically. Settings
  // outside 1 to 9 are pulled to the nearest end, so 0 acts as the top left.
  const int a = std::clamp(anchor, 1, 9) - 1;
  const int col = a % 3, row = a / 3;
  const int x = col == 0 ? r.left : col == 1 ? r.left + (r.Width() - item.cx) / 2 : r.right - item.cx;
  const int y = row == 0 ? r.top : row == 1 ? r.top + (r.Height() - item.cy) / 2 : r.bottom - item.cy;
  return Point{x, y};
}

// Holds one draw's inputs by reference and paints them in a single call to Run. The canvas,
// settings, layout, data and pictures must outlive the object, which PaintCalendar ensures by
// using it as a temporary. Positions come from the layout, and the part methods share no changing
// state beyond the canvas and the picture cache, so their order matters only for what covers what.
class Painter {
 public:
  Painter(Canvas& canvas, const SettingsGroups& s, const CalendarLayout& l, const CalendarData& d,
          const Rect& region, CalendarPictures& pictures)
      : c_(canvas), s_(s), l_(l), d_(d), region_(region), pictures_(pictures) {}

  void Run() {
    // The Save here pairs with the Restore at the end. The parts that add a narrower clip do the
    // same around their own drawing, so no clip leaks into the next part.
    c_.Save();
    c_.IntersectClip(region_);
    Background();
    Matte();
    WeekdayNames();
    WeekNumbers();
    for (int i = 0; i < kDayTileCount; ++i) Tile(kFirstDayTile + i);
    // The bevel is two pixels wide on a rectangle grown by two, so it lies wholly outside the
    // tiles and hides none of their grid lines. RedrawArea widens the tile block by the same two
    // pixels; change both together.
    if (s_.packed.Get(P::OuterEdge) != 0 && Visible(l_.tilesArea)) {
      const Rect around = Inset(l_.tilesArea, -2);
      Bevel(c_, around, true, 2);
    }
    Title();
    Clock();
    Buttons();
    Pane();
    Tooltip();
    c_.Restore();
  }

 private:
  // An empty rectangle counts as not visible, which is how a control the layout left without a
  // place is skipped by the methods below.
  bool Visible(const Rect& r) const { return !r.Empty() && r.Intersects(region_); }
  const FontSpec& Font(int i) const { return s_.fonts.Get(i); }
  int Packed(int i) const { return s_.packed.Get(i); }

  void Background() {
    if (!Visible(l_.window)) return;
    PaintFill(c_, pictures_, GroupFill(s_, ColorSettings::DialogBack), l_.window);
    Edge(c_, s_, l_.window, true);
  }

  void Matte() {
    const Rect m = l_.Element(PreviewElement::kMatte);
    if (!Visible(m)) return;
    // Style 1 draws only a frame two pixels wide, style 2 fills the whole element; the tiles are
    // painted later and cover whatever part of it they overlap.
    switch (Packed(P::FrameStyle)) {
      case 1: c_.FrameRect(m, s_.colors.Get(ColorSettings::Background), 2); break;
      case 2: PaintFill(c_, pictures_, GroupFill(s_, ColorSettings::Background), m); break;
      default: break;
    }
  }

  void WeekdayNames() {
    const Rect row = l_.Element(PreviewElement::kWeekdayNames);
    if (!Visible(row)) return;
    const FontSpec& f = Font(FontSettings::WeekdayName);
    // Integer division drops the remainder, so with a row 215 wide and seven columns each gets 30
    // and the last 5 pixels at the right stay unused.
    const int width = row.Width() / kTilesPerRow;
    const int style = Packed(P::WeekdayNames);
    const int lh = FontLineHeight(f);
    for (int col = 0; col < kTilesPerRow; ++col) {
      // The names start at Sunday. With Monday first the index is shifted by one, so column 0
      // takes entry 1 and column 6 wraps through 7 % 7 to entry 0, Sunday.
      const int weekday = (col + (l_.month.firstWeekday == 1 ? 1 : 0)) % 7;
      std::string name = d_.weekdayNames[static_cast<size_t>(weekday)];
      // Style 0 keeps one character, style 1 three, and other values the full name. substr accepts
      // a name shorter than the count and returns it whole.
      if (style == 0) name = name.substr(0, 1);
      else if (style == 1) name = name.substr(0, 3);
      const int left = row.left + col * width;
      Centred(c_, left, left + width, row.top + (row.Height() - lh) / 2, name, f);
    }
  }

  void WeekNumbers() {
    if (!l_.weekNumbers) return;
    const FontSpec& f = Font(FontSettings::WeekNumber);
    const int lh = FontLineHeight(f);
    for (int row = 0; row < kTileRows; ++row) {
      const Rect cell = l_.weekNumberCells[static_cast<size_t>(row)];
      // A row shows a week number only while it holds a shown tile.
      const int first = kFirstDayTile + row * kTilesPerRow;
      // The row's first and last tile stand for the whole row. std::min holds the second id on the
      // last existing tile, so a final row with fewer tiles does not ask for an id past the block.
      if (!Visible(cell) || !(l_.TileShown(first) || l_.TileShown(std::min(first + 6, kFirstDayTile + kDayTileCount - 1))))
        continue;
      const int number = WeekNumberOfRow(row);
      char text[16];
      std::snprintf(text, sizeof text, "%d", number);
      Centred(c_, cell.left, cell.right, cell.top + (cell.Height() - lh) / 2, text, f);
    }
  }

  // Week 1 holds 4 January, weeks starting on the first weekday (with Monday first, ISO 8601).
  int WeekNumberOfRow(int row) const {
    // The constructor takes month, day, year in that order. Month and year are clamped first so
    // that a date can be formed from layout values outside the supported range.
    const c_Date first(std::clamp(l_.month.month, 1, 12), 1, std::clamp(l_.month.year, kFirstYear, kLastYear));
    // tileOffset is the number of tiles before the 1st. With an offset of 4, row 0 starts four
    // days before the 1st and row 1 three days after it.
    const int start = first.GetDayNumber() - l_.tileOffset + row * kTilesPerRow;  // the row's first day
    const int firstWeekday = l_.month.firstWeekday == 1 ? 1 : 0;
    auto weekStart = [&](int dayNumber) {
      const c_Date d(dayNumber);
      const int weekday = d.GetWeekday() - 1;
      // Steps back to the first day of the week holding dayNumber. With Monday first, a Sunday
      // (weekday 0) gives (0 - 1 + 7) % 7 = 6 days back and a Monday gives 0; adding 7 keeps the
      // remainder from going negative.
      return dayNumber - (weekday - firstWeekday + 7) % 7;
    };
    // The fourth day of a week lies in the same year as at least four of its seven days, which is
    // the same as saying that the week holds 4 January or comes after the one that does.
    const int thursdayish = start + 3;  // the day that decides the row's year
    const c_Date mid(thursdayish);
    int year = mid.GetYear();
    int week1 = weekStart(c_Date(1, 4, year).GetDayNumber());
    // These two tests keep start between the first week of its own numbering year and that of the
    // next. Take January 2021 with Monday first: row 0 starts on 28 December 2020, its middle day
    // is in 2020, week 1 of 2020 began on 30 December 2019, and 364 / 7 + 1 gives week 53.
    if (start < week1) week1 = weekStart(c_Date(1, 4, year - 1).GetDayNumber());
    const int next = weekStart(c_Date(1, 4, year + 1).GetDayNumber());
    if (start >= next) week1 = next;
    return (start - week1) / 7 + 1;
  }

  // Paints one day from the back forward: fill, grid lines, bevel, today's border, moon, group
  // symbol, date number. The number comes last so that it stays readable over the others.
  void Tile(int id) {
    const Rect r = l_.Control(id);
    if (!Visible(r)) return;
    int otherDay = 0;
    const int day = l_.DayOfTile(id, &otherDay);
    const DayKind kind = TileKind(l_, d_, id);
    // Null for tiles outside the month, so the uses below test data first. The day numbers start
    // at 1 and the vector at 0, and d_.days must hold an entry for each day the layout shows.
    const DayData* data = day > 0 ? &d_.days[static_cast<size_t>(day - 1)] : nullptr;
    const int weekday = ((id - kFirstDayTile) % kTilesPerRow + (l_.month.firstWeekday == 1 ? 1 : 0)) % 7;
    const int todayStyle = Packed(P::TodayTileStyle);

    BackgroundFill fill;
    // The first match wins: a tile outside the month, then today, then the day's group colour,
    // then the weekday colour. todayStyle 2 and 3 colour the tile, 1 and 3 change the number's
    // font; with 0 or 1 today keeps the fill it would have on another day.
    if (kind == DayKind::kOffMonth) {
      fill = GroupFill(s_, ColorSettings::UnusedTile);
    } else if (kind == DayKind::kToday && (todayStyle == 2 || todayStyle == 3)) {
      fill = GroupFill(s_, ColorSettings::TodayTile);
    } else if (data && data->hasGroup && data->group.useColour) {
      fill.valid = true;
      fill.corners = data->group.corners;
    } else {
      fill = WeekdayFill(s_.weekdayColors, weekday);
    }
    PaintFill(c_, pictures_, fill, r);

    // The grid: one line along each tile's right and bottom edge, and the block's top and left.
    const ColorRef grid = s_.colors.Get(ColorSettings::Grid);
    // Each tile draws only its right and bottom line, so neighbours share one line instead of
    // doubling it. Tiles on the block's top or left edge have no neighbour there and add the
    // missing line themselves.
    c_.FillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, grid);
    c_.FillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, grid);
    if (r.top == l_.tilesArea.top) c_.FillRect(Rect{r.left, r.top, r.right, r.top + 1}, grid);
    if (r.left == l_.tilesArea.left) c_.FillRect(Rect{r.left, r.top, r.left + 1, r.bottom}, grid);
    // The area left inside the grid lines. The top left tile loses a pixel on all four sides, an
    // inner tile only at the right and bottom; bevel and today's border use this area so that they
    // do not cover the grid.
    const Rect face = Rect{r.left + (r.left == l_.tilesArea.left ? 1 : 0), r.top + (r.top == l_.tilesArea.top ? 1 : 0),
                           r.right - 1, r.bottom - 1};
    switch (Packed(P::ThreeDTiles)) {
      case 1: Bevel(c_, face, false, 1); break;
      case 2: Bevel(c_, face, false, 2); break;
      case 3: Bevel(c_, face, true, 2); break;
      default: break;
    }
    // Drawn after the bevel and on the same rectangle, so the two-pixel border replaces the
    // bevel's pixels on today's tile. It does not depend on todayStyle.
    if (kind == DayKind::kToday && Packed(P::ThickTodayBorder) != 0)
      c_.FrameRect(face, s_.colors.Get(41), 2);

    const Rect inner = Inset(face, kTileInset);
    // The moon, behind the texts.
    if (data && data->moon != MoonPhase::kNone) {
      // The setting is a bit mask: 1 for new, 2 for both quarters, 4 for full. A value of 5 shows
      // new and full moons and leaves out the quarters.
      const int bit = data->moon == MoonPhase::kNew ? 1 : data->moon == MoonPhase::kFull ? 4 : 2;
      if (Packed(P::MoonPhases) & bit) Moon(inner, data->moon);
    }
    // The group's symbol or icon at the group-text anchor.
    if (data && data->hasGroup && data->group.useSymbol) {
      // Icon and text symbol share the same anchor setting; they differ in the size given to
      // Anchor. The group's own offsets are added afterwards, so they shift the symbol from its
      // anchored place and do not affect the alignment.
      const GroupLook& g = data->group;
      if (g.symbolIsIcon) {
        const Point at = Anchor(inner, Packed(P::GroupTextAnchor), Size{kIconSide, kIconSide});
        PaintIcon(c_, pictures_, pictures_.Icon(g.iconPath),
                  Rect{at.x + g.offsetX, at.y + g.offsetY, at.x + g.offsetX + kIconSide, at.y + g.offsetY + kIconSide});
      } else if (!g.symbol.empty()) {
        const Size sz{MeasureLine(g.symbol, g.font).cx, FontLineHeight(g.font)};
        const Point at = Anchor(inner, Packed(P::GroupTextAnchor), sz);
        DrawFontText(c_, at.x + g.offsetX, at.y + g.offsetY, g.symbol, g.font);
      }
    }
    // The date number.
    int fontIndex = FontSettings::DateNumber;
    switch (kind) {
      case DayKind::kEvents: fontIndex = FontSettings::EventDate; break;
      case DayKind::kBoth: fontIndex = FontSettings::BothDate; break;
      case DayKind::kNote: fontIndex = FontSettings::NoteDate; break;
      case DayKind::kOffMonth: fontIndex = FontSettings::UnusedDate; break;
      case DayKind::kToday:
        // TileKind reports today in place of the day's own kind. When today has no font of its
        // own, the stored kind is looked up again, so a note or event on today still shows in the
        // number's font.
        if (todayStyle == 1 || todayStyle == 3) fontIndex = FontSettings::TodayDate;
        else if (data) fontIndex = DateFontOf(data->kind);
        break;
      default: break;
    }
    const FontSpec& f = Font(fontIndex);
    char number[16];
    // For tiles outside the month day is 0, and DayOfTile has put the neighbouring month's day
    // number in otherDay.
    std::snprintf(number, sizeof number, "%d", day > 0 ? day : otherDay);
    const Size sz{MeasureLine(number, f).cx, FontLineHeight(f)};
    const Point at = Anchor(inner, Packed(P::DateTextAnchor), sz);
    DrawFontText(c_, at.x, at.y, number, f);
  }

  // Repeats the event, both and note cases of the switch in Tile for a day hidden behind kToday;
  // the two must agree, or a day's number would change font when it becomes today.
  static int DateFontOf(DayKind kind) {
    switch (kind) {
      case DayKind::kEvents: return FontSettings::EventDate;
      case DayKind::kBoth: return FontSettings::BothDate;
      case DayKind::kNote: return FontSettings::NoteDate;
      default: return FontSettings::DateNumber;
    }
  }

  // A moon: the lit part pale yellow, the dark part grey, an outline around.
  void Moon(const Rect& inner, MoonPhase phase) {
    // The clamp gives a moon from 9 to 29 pixels across.
    const int side = 9 + std::clamp(Packed(P::MoonSize), 0, 20);
    const Point at = Anchor(inner, Packed(P::MoonAnchor), Size{side, side});
    const Rect b{at.x + Packed(P::MoonOffsetX), at.y + Packed(P::MoonOffsetY), at.x + Packed(P::MoonOffsetX) + side,
                 at.y + Packed(P::MoonOffsetY) + side};
    // ColorRef holds red in the low byte, so 0x80F0FF is red FF, green F0, blue 80.
    constexpr ColorRef lit = 0x80F0FF, dark = 0x505050, outline = 0x202020;
    // A full moon is one lit disc. The other phases start from a dark disc; a new moon stays that
    // way, and a quarter gets its lit half laid over it.
    c_.FillEllipse(b, phase == MoonPhase::kFull ? lit : dark);
    if (phase == MoonPhase::kFirstQuarter || phase == MoonPhase::kLastQuarter) {
      // The lit half: right for the first quarter, left for the last.
      std::vector<Point> half;
      // Kept as doubles because an odd side puts the centre between pixels: a moon 9 wide at left
      // 10 has its centre at 14.5 and a radius of 4.5.
      const double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0, radius = side / 2.0;
      const bool right = phase == MoonPhase::kFirstQuarter;
      constexpr int kSteps = 24;
      for (int i = 0; i <= kSteps; ++i) {
        // The angle runs from the top (-90 degrees) to the bottom (+90) in 24 steps, giving 25
        // points. At both ends the cosine is 0, so the points lie on the vertical diameter and
        // closing the polygon draws the straight edge. Halfway, at i = 12, x is a full radius from
        // the centre.
        const double a = -M_PI / 2 + M_PI * i / kSteps;
        const double x = cx + (right ? 1 : -1) * radius * std::cos(a);
        half.push_back(Point{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(cy + radius * std::sin(a)))});
      }
      c_.FillPolygon(half, lit);
    }
    // The outline goes on last so that it covers the rough rim where the polygon meets the disc.
    c_.FrameEllipse(b, outline, 1);
  }

  void Title() {
    const Rect logo = l_.Control(kLogoButton);
    if (Visible(logo)) {
      PaintIcon(c_, pictures_, pictures_.Resource("ICO_KORVEL"), logo);
      const bool hot = d_.hotControl == kLogoButton;
      if (Packed(P::MinimalLogo) != 0) c_.FrameRect(logo, s_.colors.Get(ColorSettings::ButtonText), 1);
      // Comes after the icon and the optional frame, so while the pointer is on the logo the
      // raised edge replaces the frame line.
      if (hot) Bevel(c_, logo, true, 1);
    }
    if (Packed(P::Decorations) != 0) {
      Decoration(l_.Element(PreviewElement::kLeftDecoration), ImageSettings::LeftDecorIcon);
      Decoration(l_.Element(PreviewElement::kRightDecoration), ImageSettings::RightDecorIcon);
    }
    const Rect title = l_.Control(kMonthTitle);
    if (Visible(title)) {
      const FontSpec& f = Font(FontSettings::MonthName);
      const int lh = FontLineHeight(f);
      c_.Save();
      // Centred does not limit the text, so a title wider than its control is cut at both ends
      // here and does not run into its neighbours.
      c_.IntersectClip(title);
      Centred(c_, title.left, title.right, title.top + (title.Height() - lh) / 2, d_.title, f);
      c_.Restore();
    }
  }

  void Decoration(const Rect& r, int image) {
    if (!Visible(r)) return;
    PaintIcon(c_, pictures_, pictures_.Icon(OpenableSettingPath(s_.images.Get(image))), r);
  }

  void Clock() {
    const Rect r = l_.Control(kClockButton);
    if (!Visible(r) || Packed(P::ShowClock) == 0) return;
    const FontSpec& f = Font(FontSettings::ClockText);
    // Both frames take the clock's text colour, so frame and digits change together; style 2 also
    // fills the box first. Other values leave the window background showing.
    switch (Packed(P::ClockFrame)) {
      case 1: c_.FrameRect(r, f.textColor, 1); break;
      case 2:
        PaintFill(c_, pictures_, GroupFill(s_, 24), r);
        c_.FrameRect(r, f.textColor, 1);
        break;
      default: break;
    }
    Centred(c_, r.left, r.right, r.top + (r.Height() - FontLineHeight(f)) / 2, d_.clock, f);
  }

  void Buttons() {
    const Rect mini = l_.Control(kMinimiseButton);
    if (Visible(mini)) {
      Bevel(c_, mini, true, 1);
      // The minimise mark is a bar two pixels high. It stays clear of the two-pixel bevel drawn
      // over the edge when the button is hot.
      c_.FillRect(Rect{mini.left + 3, mini.bottom - 5, mini.right - 4, mini.bottom - 3}, 0x000000);
      if (d_.hotControl == kMinimiseButton) Bevel(c_, mini, true, 2);
    }
    // A button has either a fixed label or an index into the text settings. The -1 beside a fixed
    // label is not looked up, because fixed is tested first.
    const struct {
      int id;
      const char* fixed;
      int text;
    } buttons[] = {{kButtonPrevious, "<", -1}, {kButtonHome, nullptr, TextSettings::HomeText},
                   {kButtonNext, ">", -1}, {kButtonUser, nullptr, TextSettings::PrintText},
                   {kButtonClose, nullptr, TextSettings::CloseText}};
    for (const auto& b : buttons) {
      const Rect r = l_.Control(b.id);
      if (!Visible(r)) continue;
      const bool pressed = d_.pressedControl == b.id;
      // Pressed wins over hot, so a button held down does not get the raised popup bevel on top of
      // its sunken one.
      const bool hot = !pressed && d_.hotControl == b.id && Packed(P::PopupButtons) != 0;
      const bool filled = Packed(P::ButtonBackground) == 1;
      if (filled) {
        BackgroundFill fill = GroupFill(s_, ColorSettings::ButtonFace);
        // Flips each colour byte of a local copy, so the settings stay as they are: 0x0000FF
        // becomes 0xFFFF00.
        if (pressed && Packed(P::InvertPressed) != 0)
          for (ColorRef& corner : fill.corners) corner ^= 0xFFFFFF;
        PaintFill(c_, pictures_, fill, r);
      }
      const ColorRef border = s_.colors.Get(96);
      switch (Packed(P::ButtonStyle)) {
        case 1: c_.FrameRect(r, border, 1); break;
        case 2: c_.FrameRect(r, border, 2); break;
        case 3: Bevel(c_, r, !pressed, 1); break;
        case 4: Bevel(c_, r, !pressed, 2); break;
        default: break;
      }
      if (hot) Bevel(c_, r, true, 2);
      const FontSpec& f = Font(hot && Packed(P::PopupAltFont) != 0 ? FontSettings::PopupAlt : FontSettings::ButtonText);
      const std::string text = b.fixed ? std::string(b.fixed) : s_.texts.Get(b.text);
      // A pressed button moves its label one pixel right and down, in step with the sunken bevel;
      // the clip stays on the button itself, so the moved text cannot leave it.
      const int shift = pressed ? 1 : 0;
      c_.Save();
      c_.IntersectClip(r);
      Centred(c_, r.left + shift, r.right + shift, r.top + shift + (r.Height() - FontLineHeight(f)) / 2,
                          text, f);
      c_.Restore();
    }
  }

  void Pane() {
    const Rect frame = l_.Control(kPaneFrame);
    if (!Visible(frame)) return;
    const Rect strip = l_.Control(kTabStrip);
    // The pane proper starts where the tab strip ends. The tabs are drawn first, then the pane's
    // fill, text, scroll bar and edge.
    const Rect body = Rect{frame.left, strip.bottom, frame.right, frame.bottom};
    // Tabs: the current one joins the pane, the others stand back by two pixels.
    const FontSpec& tabFont = Font(FontSettings::TabText);
    const int texts[3] = {TextSettings::AllEventsText, TextSettings::NotesTabText, TextSettings::InfoTabText};
    // The tab's enum value is used as an index, so its order must match both the texts array above
    // and the layout's tabs: events, notes, info.
    const int current = static_cast<int>(d_.pane.tab);
    for (int i = 0; i < 3; ++i) {
      Rect t = l_.tabs[static_cast<size_t>(i)];
      if (t.Empty()) continue;
      // Only the local copy is changed. The label is centred in the lowered rectangle, so the text
      // of a tab at the back sits about a pixel lower as well.
      if (i != current) t.top += 2;
      if (!Visible(t)) continue;
      if (Packed(P::TabFrame) == 1) PaintFill(c_, pictures_, GroupFill(s_, 64), t);
      // The current tab's frame is one pixel taller, which puts its bottom line below those of the
      // others; the pane is painted afterwards.
      c_.FrameRect(Rect{t.left, t.top, t.right, t.bottom + (i == current ? 1 : 0)}, kDarkShadow, 1);
      c_.Save();
      c_.IntersectClip(t);
      Centred(c_, t.left, t.right, t.top + (t.Height() - FontLineHeight(tabFont)) / 2, s_.texts.Get(texts[i]),
                          tabFont);
      c_.Restore();
    }
    if (!Visible(body)) return;
    const Rect text = l_.Control(kViewPane);
    switch (d_.pane.tab) {
      case PaneTab::kEvents: PaintFill(c_, pictures_, GroupFill(s_, ColorSettings::EventBack), text); break;
      case PaneTab::kInfo: PaintFill(c_, pictures_, GroupFill(s_, ColorSettings::InfoBack), text); break;
      case PaneTab::kNote: c_.FillRect(text, s_.colors.Get(29)); break;
    }
    // The clip covers the text area alone and is dropped before the scroll bar and the edge, which
    // lie outside it. Lines whose boxes run past the bottom are cut here.
    c_.Save();
    c_.IntersectClip(text);
    PaneText(text);
    c_.Restore();
    ScrollBar();
    Edge(c_, s_, body, false);
  }

  void PaneText(const Rect& text) {
    // Drawing takes its positions from the same function that gives the boxes to other callers, so
    // the text and its boxes cannot drift apart. The loops below rely on boxes coming in the order
    // of the data.
    const std::vector<PaneLineBox> boxes = PaneLineBoxes(s_, l_, d_);
    switch (d_.pane.tab) {
      case PaneTab::kEvents: {
        size_t i = 0;
        for (const PaneLine& line : d_.pane.events) {
          if (i >= boxes.size()) break;
          // The box index moves on before the visibility test, so a skipped line still uses up its
          // box and the later lines keep theirs.
          const Rect& r = boxes[i++].rect;
          if (!Visible(r)) continue;
          EventLine(line, r);
        }
        break;
      }
      case PaneTab::kInfo: {
        const FontSpec& header = Font(FontSettings::InfoHeader);
        const FontSpec& f = Font(FontSettings::Information);
        size_t i = 0;
        // The heading box exists only when the heading text is not empty. Its presence decides
        // whether the first information line uses box 0 or box 1.
        if (!boxes.empty() && boxes[0].element == PreviewElement::kInfoHeader) {
          HeaderBand(boxes[0].rect, header, d_.pane.infoHeader);
          i = 1;
        }
        const int separators = Packed(P::InfoSeparators);
        for (size_t k = 0; k < d_.pane.info.size() && i < boxes.size(); ++k, ++i) {
          const Rect& r = boxes[i].rect;
          DrawFontText(c_, r.left, r.top, d_.pane.info[k], f);
          // Separators go between lines only, so the last line gets none. The line's box sets the
          // height and the whole text area sets the width.
          if (k + 1 < d_.pane.info.size()) Separator(separators, r, text);
        }
        break;
      }
      case PaneTab::kNote: {
        if (!boxes.empty()) HeaderBand(boxes[0].rect, Font(FontSettings::NoteHeader), d_.pane.noteHeader);
        const Rect note = l_.Control(kNoteEdit);
        if (Visible(note)) {
          const FontSpec& f = Font(FontSettings::Notes);
          korvel::rtf::CharFormat defaults;
          defaults.font.face = kv::canvas::Cp1252ToUtf8(f.FaceName());
          // Turns a font height in pixels at 96 per inch into RTF's half points: a height of -16
          // gives 16 * 72 * 2 / 96 = 24, which is 12 points. The floor of 2 keeps a zero height
          // from producing text without size.
          defaults.size = std::max(2, std::abs(f.lfHeight) * 72 * 2 / 96);
          defaults.bold = f.lfWeight >= 600;
          defaults.italic = f.lfItalic != 0;
          defaults.color = f.textColor;
          // The note is parsed again on each draw of this tab, with the Notes font of the settings
          // as the starting format.
          const korvel::rtf::Document doc = korvel::rtf::ReadRtf(d_.pane.noteRtf, defaults);
          korvel::rtf::PaintStyle style;
          style.textColor = f.textColor;
          style.leftMargin = kPaneTextMargin;
          style.rightMargin = kPaneTextMargin;
          korvel::rtf::PaintDocument(c_, doc, note, style);
        }
        break;
      }
    }
  }

  // A heading line: a band in the font's shadow colour with the text over it.
  void HeaderBand(const Rect& r, const FontSpec& f, const std::string& text) {
    if (!Visible(r)) return;
    DrawFontText(c_, r.left + kPaneTextMargin, r.top, text, f);
  }

  void EventLine(const PaneLine& line, const Rect& r) {
    // Headings take only the pane margin. The indent and the bullet apply to event lines alone.
    if (line.heading != PaneLine::kEvent) {
      DrawFontText(c_, r.left + kPaneTextMargin, r.top, line.text, HeaderFont(line.heading));
      return;
    }
    const FontSpec& f = Font(FontSettings::Events);
    int x = r.left + std::clamp(Packed(P::EventIndent), 0, 99);
    const int lh = FontLineHeight(f);
    // Centres the icon on the text line before adding the user's offset; when the icon is taller
    // than the line the difference is negative and the icon starts above it.
    const int iconTop = r.top + (lh - kIconSide) / 2 + Packed(P::EventIconOffset);
    // One marker at most, in this order: the group's icon, the bullet character, the bullet image.
    // Each moves x on by its width plus 4; with none of them the text starts right at the indent.
    if (line.groupIcon) {
      const kv::canvas::Image* icon =
          line.groupIconPath.empty() ? pictures_.Resource("ICO_KORVEL") : pictures_.Icon(line.groupIconPath);
      PaintIcon(c_, pictures_, icon, Rect{x, iconTop, x + kIconSide, iconTop + kIconSide});
      x += kIconSide + 4;
    } else if (Packed(P::BulletChar) != 0) {
      // The second element ends the string, since the bullet is passed on as C text.
      const char bullet[2] = {static_cast<char>(Packed(P::BulletChar)), 0};
      DrawFontText(c_, x, r.top, bullet, f);
      x += MeasureLine(bullet, f).cx + 4;
    } else if (!s_.images.Get(ImageSettings::BulletIcon).empty()) {
      PaintIcon(c_, pictures_, pictures_.Icon(OpenableSettingPath(s_.images.Get(ImageSettings::BulletIcon))),
                Rect{x, iconTop, x + kIconSide, iconTop + kIconSide});
      x += kIconSide + 4;
    }
    DrawFontText(c_, x, r.top, line.text, f);
  }

  // PaneLineBoxes repeats this mapping to work out heading heights. A change in one place only
  // would draw a heading in a font that does not fit its box.
  const FontSpec& HeaderFont(int code) const {
    switch (code) {
      case 0: return Font(FontSettings::EventHeader);
      case 1: return Font(FontSettings::TomorrowHeader);
      case 2: return Font(FontSettings::OtherHeader);
      default: return Font(FontSettings::PastHeader);
    }
  }

  void Separator(int kind, const Rect& line, const Rect& text) {
    const int spacing = std::clamp(Packed(P::InfoLineSpacing), 0, 99);
    // The middle of the gap below the line: a spacing of 6 puts the separator 3 pixels under the
    // box. The clamp is the same as in PaneLineBoxes, so the two agree on how wide the gap is.
    const int y = line.bottom + spacing / 2;
    const ColorRef colour = Font(FontSettings::Information).textColor;
    switch (kind) {
      case 2: c_.Line(text.left + 2, y, text.right - 2, y, colour); break;
      case 3: c_.Line(text.left + 2, y, text.right - 2, y, colour, 1, kv::canvas::LineStyle::Dash); break;
      // Two lines with a small diamond between them. The lines stop 6 pixels from the middle and
      // the diamond reaches 4 to each side, which leaves a narrow space at both points.
      case 4: {
        const int mid = (text.left + text.right) / 2;
        c_.Line(text.left + 8, y, mid - 6, y, colour);
        c_.Line(mid + 6, y, text.right - 8, y, colour);
        c_.FillPolygon({{mid, y - 3}, {mid + 4, y}, {mid, y + 4}, {mid - 4, y}}, colour);
        break;
      }
      default: break;  // none, or the blank line the boxes already left
    }
  }

  void ScrollBar() {
    const Rect bar = l_.Element(PreviewElement::kScrollBar);
    if (!Visible(bar)) return;
    c_.FillRect(bar, Packed(P::WindowColorScrollbar) != 0 ? kWindowColour : kScrollTrough);
    const ColorRef arrow = Packed(P::ScrollArrows) == 1 ? 0xFFFFFF : 0x000000;
    const ColorRef face = Packed(P::ScrollArrows) == 1 ? kShadow : 0xC0C0C0;
    for (int id : {kScrollUp, kScrollDown, kScrollThumb}) {
      const Rect r = l_.Control(id);
      if (r.Empty()) continue;
      c_.FillRect(r, face);
      // The part being held down is drawn sunken and the others raised. The thumb stops after its
      // bevel, as it carries no arrow.
      Bevel(c_, r, d_.pressedControl != id, 1);
      if (id == kScrollThumb) continue;
      // Both arrows are built around the button's centre, 8 pixels wide and 4 high, so they need
      // no adjustment for the button's size.
      const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
      if (id == kScrollUp)
        c_.FillPolygon({{cx - 4, cy + 2}, {cx + 4, cy + 2}, {cx, cy - 2}}, arrow);
      else
        c_.FillPolygon({{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}}, arrow);
    }
  }

  void Tooltip() {
    const Rect r = l_.Element(PreviewElement::kTooltip);
    // Without lines nothing is drawn, even if the layout still has a place for the tooltip.
    if (d_.tooltip.empty() || !Visible(r)) return;
    PaintFill(c_, pictures_, GroupFill(s_, ColorSettings::TooltipBack), r);
    c_.FrameRect(r, 0x000000, 1);
    const FontSpec& f = Font(FontSettings::Tooltips);
    const int lh = FontLineHeight(f);
    const int spacing = std::clamp(Packed(P::TooltipLineSpacing), 0, 99);
    const int iconTop = r.top + kTooltipMargin + Packed(P::TooltipIconOffset);
    PaintIcon(c_, pictures_, pictures_.Resource("ICO_KORVEL"),
              Rect{r.left + kTooltipMargin, iconTop, r.left + kTooltipMargin + kIconSide, iconTop + kIconSide});
    c_.Save();
    c_.IntersectClip(r);
    int y = r.top + kTooltipMargin;
    for (const std::string& line : d_.tooltip) {
      // The text column starts after the icon and a margin on each side of it, for further lines
      // too. Lines that do not fit are cut by the clip, since the loop does not check the bottom.
      DrawFontText(c_, r.left + 2 * kTooltipMargin + kIconSide, y, line, f);
      y += lh + spacing;
    }
    c_.Restore();
  }

  Canvas& c_;
  const SettingsGroups& s_;
  const CalendarLayout& l_;
  const CalendarData& d_;
  Rect region_;
  CalendarPictures& pictures_;
};

}  // namespace

// The position in the month is settled before the stored kind is read. Day 0 returns first, so a
// today value of 0 matches no tile.
DayKind TileKind(const CalendarLayout& layout, const CalendarData& data, int tileId) {
  const int day = layout.DayOfTile(tileId);
  if (day == 0) return DayKind::kOffMonth;
  if (day == layout.month.today) return DayKind::kToday;
  const DayKind k = data.days[static_cast<size_t>(day - 1)].kind;
  // Off-month and today depend on the layout, not on the day's data. If either turns up as a
  // stored kind it is treated as an empty day, so callers can trust those two values to come from
  // the tests above.
  return (k == DayKind::kOffMonth || k == DayKind::kToday) ? DayKind::kEmpty : k;
}

// Stacks one box per line from the top of the view pane, for the current tab only. No scroll
// offset is applied: the first entry of the data gets the top place. Boxes are not cut to the
// pane, so the last ones may lie below it.
std::vector<PaneLineBox> PaneLineBoxes(const SettingsGroups& s, const CalendarLayout& l, const CalendarData& d) {
  std::vector<PaneLineBox> out;
  const Rect text = l.Control(kViewPane);
  int y = text.top + kPaneTextMargin;
  // Moves y on by the box height alone; the gaps are added by the caller, so they belong to no
  // box.
  auto add = [&](PreviewElement e, int height) {
    out.push_back(PaneLineBox{e, Rect{text.left, y, text.right, y + height}});
    y += height;
  };
  switch (d.pane.tab) {
    case PaneTab::kEvents: {
      const int spacing = std::clamp(s.packed.Get(P::LineSpacing), 0, 99);
      const bool extra = s.packed.Get(P::EventSpacing) != 0;
      bool first = true;
      for (const PaneLine& line : d.pane.events) {
        if (line.heading == PaneLine::kEvent) {
          add(PreviewElement::kEventLines, FontLineHeight(s.fonts.Get(FontSettings::Events)));
        } else {
          if (extra && !first) y += FontLineHeight(s.fonts.Get(FontSettings::Events)) / 2;
          const int font = line.heading == 0   ? FontSettings::EventHeader
                           : line.heading == 1 ? FontSettings::TomorrowHeader
                           : line.heading == 2 ? FontSettings::OtherHeader
                                               : FontSettings::PastHeader;
          // Heading code 7 is reported as event lines although it is drawn and measured in the
          // past heading font.
          const PreviewElement e = line.heading == 0   ? PreviewElement::kTodayHeader
                                   : line.heading == 1 ? PreviewElement::kTomorrowHeader
                                   : line.heading == 2 ? PreviewElement::kOtherHeader
                                   : line.heading == 7 ? PreviewElement::kEventLines
                                                       : PreviewElement::kPastHeader;
          add(e, FontLineHeight(s.fonts.Get(font)));
        }
        y += spacing;
        first = false;
      }
      break;
    }
    case PaneTab::kInfo: {
      const int spacing = std::clamp(s.packed.Get(P::InfoLineSpacing), 0, 99);
      const int lh = FontLineHeight(s.fonts.Get(FontSettings::Information));
      if (!d.pane.infoHeader.empty()) {
        add(PreviewElement::kInfoHeader, FontLineHeight(s.fonts.Get(FontSettings::InfoHeader)));
        y += spacing;
      }
      // Separator style 1 is a blank line, made here by a full line height of extra gap; Separator
      // therefore has nothing to draw for it.
      const bool blank = s.packed.Get(P::InfoSeparators) == 1;
      for (size_t i = 0; i < d.pane.info.size(); ++i) {
        add(PreviewElement::kInfoLines, lh);
        y += spacing + (blank ? lh : 0);
      }
      break;
    }
    case PaneTab::kNote:
      // Only the heading has a box. The note's body is laid out by the RTF painter inside the note
      // control.
      add(PreviewElement::kNoteHeader, FontLineHeight(s.fonts.Get(FontSettings::NoteHeader)));
      break;
  }
  return out;
}

void PaintCalendar(Canvas& canvas, const SettingsGroups& settings, const CalendarLayout& layout,
                   const CalendarData& data, const Rect& region, CalendarPictures& pictures) {
  if (!canvas.Valid() || region.Empty()) return;
  const Rect& w = layout.window;
  // A region that covers the window needs no copy and is drawn straight on the canvas. The painter
  // gets the window rectangle in both branches, so its visibility tests never depend on the region
  // asked for.
  if (region.left <= w.left && region.top <= w.top && region.right >= w.right && region.bottom >= w.bottom) {
    Painter(canvas, settings, layout, data, w, pictures).Run();
    return;
  }
  // Text cut by a clip edge is antialiased a little differently from the same text drawn whole,
  // so a part is drawn whole off screen and only the region copied: a redraw of any part then
  // shows exactly the pixels of a full draw.
  kv::canvas::Image whole(w.Width(), w.Height());
  {
    // The inner scope ends this canvas before the image is copied, so the drawing is finished by
    // then. A partial redraw costs a full draw plus the copy; the region limits only what reaches
    // the target.
    Canvas off(whole);
    Painter(off, settings, layout, data, w, pictures).Run();
  }
  canvas.Save();
  canvas.IntersectClip(region);
  canvas.CopyImage(whole, w.left, w.top);
  canvas.Restore();
}

// Turns a redraw code into the rectangle to repaint. Small codes name groups of parts; other
// values are taken as control ids, so one button can be redrawn by its id.
Rect RedrawArea(const CalendarLayout& l, int code) {
  auto unite = [](Rect a, const Rect& b) {
    // Empty rectangles are left out of the union. Otherwise a control without a place, at 0, 0,
    // would stretch the area to the window's top left corner.
    if (b.Empty()) return a;
    if (a.Empty()) return b;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
  };
  switch (code) {
    case 0:
    case 3:
      return l.window;
    case 1: {
      Rect r = unite(l.tilesArea, l.Element(PreviewElement::kButtons));
      r = unite(r, l.Control(kMonthTitle));
      r = unite(r, l.Control(kMinimiseButton));
      r = unite(r, l.Control(kLogoButton));
      // Covers the bevel that Run draws two pixels outside the tiles; without it a change of month
      // would leave old edge pixels outside the copied region.
      return unite(r, Rect{l.tilesArea.left - 2, l.tilesArea.top - 2, l.tilesArea.right + 2, l.tilesArea.bottom + 2});
    }
    case 2: {
      Rect r;
      // r starts out empty, so the union is just the controls that have a place, and stays empty
      // if none has one.
      for (int id : {1002, 1010, 1017, 1024}) r = unite(r, l.Control(id));
      return r;
    }
    case 4:
      return l.Element(PreviewElement::kScrollBar);
    case 5:
    case kViewPane:
      return l.Control(kViewPane);
    default:
      return l.Control(code);
  }
}

}  // namespace korvel::ui
