#pragma once
// The calendar window's drawing as pure functions: the options sheet's preview and the reference
// host's calendar window both draw through them.
//
// LayOutCalendar places every control and element from the size, position and layout settings;
// PaintCalendar draws them from the working copies of the setting groups and the day data.
// Neither touches a window, the clock, a global or a file: the month, "today", the names and
// every text come in through CalendarData, and pictures through a CalendarPictures passed in
// (which loads each file once and keeps it).  The same settings, data and region always give
// the same pixels, and drawing only a region gives that region's pixels of a full draw.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "library/settings/fill_drawing.h"
#include "library/settings/settings_file.h"
#include "platform/canvas/canvas.h"

namespace korvel::ui {

// Every drawn part of the calendar has a code: hit-testing yields one, and the preview's element
// menus and edits are keyed by it.
enum class PreviewElement : int {
  kNothing = 0,
  kMatte = 1,
  kButtons = 2,
  kLogo = 3,
  kEventLines = 4,
  kEmptyTile = 5,
  kTodayTile = 6,
  kLeftDecoration = 7,
  kRightDecoration = 8,
  kClock = 9,
  kWeekdayNames = 10,
  kWeekNumbers = 11,
  kInfoLines = 12,
  kWindowBackground = 13,
  kTabFrame = 14,
  kTooltip = 15,
  kMonthName = 16,
  kUnusedTile = 17,
  kEventTile = 18,
  kNoteTile = 19,
  kEventNoteTile = 20,
  kNoteText = 21,
  kTodayHeader = 22,
  kTomorrowHeader = 23,
  kOtherHeader = 24,
  kPastHeader = 25,
  kNoteHeader = 26,
  kInfoHeader = 27,
  kScrollBar = 28,
  kAllEventsTab = 30,
  kInfoTab = 31,
  kNoteTab = 32,
};
inline constexpr int kPreviewElementSlots = 33;  // codes 0 to 32 (29 is unused)

// The calendar window's 53 controls.  The five control buttons' identifiers are our own.
inline constexpr int kFirstDayTile = 1001;  // 1001 to 1037, seven to a row
inline constexpr int kDayTileCount = 37;
inline constexpr int kTilesPerRow = 7;
inline constexpr int kTileRows = 6;
inline constexpr int kButtonPrevious = 1041;  // "<"
inline constexpr int kButtonNext = 1042;      // ">"
inline constexpr int kButtonHome = 1043;      // text setting 2
inline constexpr int kButtonUser = 1044;      // the user configurable button, text setting 1
inline constexpr int kButtonClose = 1045;     // text setting 0
inline constexpr int kLogoButton = 483;
inline constexpr int kMinimiseButton = 491;
inline constexpr int kClockButton = 4040;     // the clock, drawn as an owner-drawn button
inline constexpr int kScrollUp = 5361;
inline constexpr int kScrollThumb = 5362;
inline constexpr int kScrollDown = 5363;
inline constexpr int kTabStrip = 209;   // the row of the three tabs
inline constexpr int kPaneFrame = 529;  // tabs and pane together
inline constexpr int kViewPane = 202;   // the pane's text area (left of the scroll bar)
inline constexpr int kMonthTitle = 462;
inline constexpr int kNoteEdit = 5244;  // the note's rich text, below the note header
inline constexpr int kControlCount = 53;

// The control identifiers in one list (tiles first), for windows that create them all.
const std::vector<int>& CalendarControlIds();

// The month shown.  No clock is read: "today" comes in here.
struct CalendarMonth {
  int year = 1997;
  int month = 9;        // 1 to 12
  int today = 0;        // day of this month that is today, 0 when today lies in another month
  int firstWeekday = 0; // 0 Sunday, 1 Monday
};

// What a day carries; the renderer itself derives the off-month and today kinds from the month,
// so a day's data needs only the first four.
enum class DayKind : int { kEmpty = 0, kEvents = 1, kNote = 2, kBoth = 3, kOffMonth = 4, kToday = 5 };

// Moon phases a day tile may show, as the bits of the moon-phase setting pick them.
enum class MoonPhase : int { kNone = -1, kNew = 0, kFirstQuarter = 1, kFull = 2, kLastQuarter = 3 };

// The look an event group gives the days of its events (the group record's colour, symbol and
// icon), drawn at the group-text anchor.
struct GroupLook {
  bool useColour = false;
  std::array<ColorRef, 4> corners{};  // tile fill corners when useColour
  bool useSymbol = false;
  bool symbolIsIcon = false;
  std::string symbol;    // at most 10 bytes, single-byte text
  std::string iconPath;  // when symbolIsIcon
  int offsetX = 0, offsetY = 0;  // -30 to 30, from the anchor
  FontSpec font;
};

struct DayData {
  DayKind kind = DayKind::kEmpty;
  MoonPhase moon = MoonPhase::kNone;
  bool hasGroup = false;
  GroupLook group;
};

enum class PaneTab : int { kEvents = 0, kNote = 1, kInfo = 2 };

// One line of the events tab: a heading (its code is the first character of the heading text
// settings: 0 today, 1 tomorrow, 2 other day, 3 yesterday, 4 past, 7 "no events") or an event.
struct PaneLine {
  static constexpr int kEvent = -1;
  int heading = kEvent;
  std::string text;
  bool groupIcon = false;        // an event whose group shows its icon in lists
  std::string groupIconPath;
};

struct ViewPane {
  PaneTab tab = PaneTab::kEvents;
  std::vector<PaneLine> events;
  std::string noteHeader;
  std::string noteRtf;  // the day's note as RTF
  std::string infoHeader;
  std::vector<std::string> info;
};

struct CalendarData {
  CalendarMonth month;
  std::array<DayData, 31> days{};  // day 1 at index 0
  std::string title;               // the month title as shown (" September, 1997")
  std::array<std::string, 7> weekdayNames;  // full names, Sunday first
  ViewPane pane;
  std::vector<std::string> tooltip;  // empty: no tooltip drawn
  std::string clock;
  // Interaction state the window keeps and the drawing shows: a popped-up (hovered) control and
  // a pressed one, 0 for none.
  int hotControl = 0;
  int pressedControl = 0;
};

// Where everything goes.  Rectangles are window coordinates, half-open.
struct CalendarLayout {
  kv::canvas::Size extent;  // the size the settings ask for
  kv::canvas::Rect window;  // the size drawn (the host's client size, or the extent)
  bool horizontal = true;
  bool weekNumbers = false;
  bool showAllTiles = false;
  int tileOffset = 0;       // tile index (0-based) of day 1
  int daysInMonth = 30;
  CalendarMonth month;
  std::map<int, kv::canvas::Rect> controls;  // every control id; empty for a hidden control
  std::array<kv::canvas::Rect, kPreviewElementSlots> elements{};  // by element code
  std::array<kv::canvas::Rect, 3> tabs{};  // all events, note, info
  kv::canvas::Rect tilesArea;              // the block of day tiles (six rows)
  std::array<kv::canvas::Rect, kTileRows> weekNumberCells{};

  kv::canvas::Rect Control(int id) const;
  kv::canvas::Rect Element(PreviewElement e) const { return elements[static_cast<int>(e)]; }
  // The tile of a day of the month (1-based), and the day a tile shows: 1 to the days of the
  // month, or 0 for an off-month tile (then offMonthDay says which day of the other month).
  int TileOfDay(int day) const { return kFirstDayTile + tileOffset + day - 1; }
  int DayOfTile(int tileId, int* offMonthDay = nullptr) const;
  bool TileShown(int tileId) const;
};

// Places every control and element.  size 0 x 0 draws at the extent the settings ask for; a host
// window passes its client size and the view pane takes what is left over.
CalendarLayout LayOutCalendar(const SettingsGroups& settings, const CalendarMonth& month,
                              kv::canvas::Size size = {});

// Pictures for the drawing: each fill picture and icon file is loaded once and kept.  A file
// that fails to load draws as its fill colour (icons: nothing) and never stops the drawing.
class CalendarPictures {
 public:
  CalendarPictures();
  ~CalendarPictures();
  CalendarPictures(const CalendarPictures&) = delete;
  CalendarPictures& operator=(const CalendarPictures&) = delete;

  const Picture& Fill(const BackgroundFill& fill);
  // A fill drawn once at a size (the background bitmaps), copied into place from then on: a
  // scaled picture copied pixel for pixel looks the same however much of it a redraw covers.
  const kv::canvas::Image& FillImage(const BackgroundFill& fill, kv::canvas::Size size);
  // An icon or picture file at its own size; nullptr when it cannot be read.
  const kv::canvas::Image* Icon(const std::string& path);
  // The library's own drawn bitmaps (the logo, the application icon).
  const kv::canvas::Image* Resource(const std::string& name);
  // A copy of an image (one this cache returned) scaled to a size, kept.
  const kv::canvas::Image* Sized(const kv::canvas::Image* image, kv::canvas::Size size);
  void Clear();

 private:
  struct Store;
  std::unique_ptr<Store> store_;
};

// Draws everything that meets region (clipped to it) into the canvas at window coordinates.
void PaintCalendar(kv::canvas::Canvas& canvas, const SettingsGroups& settings, const CalendarLayout& layout,
                   const CalendarData& data, const kv::canvas::Rect& region, CalendarPictures& pictures);

// The window area a redraw code covers: 0 everything, 1 all tiles, buttons and the month title,
// 2 the four sample tiles 1002, 1010, 1017 and 1024, 3 the background and the logo (everything),
// 4 the scroll-bar parts, 5 the view pane's text, any other value the control of that id.
kv::canvas::Rect RedrawArea(const CalendarLayout& layout, int code);

// The kind a tile is drawn as: off-month, today, or the day's own kind.
DayKind TileKind(const CalendarLayout& layout, const CalendarData& data, int tileId);

struct HitResult {
  PreviewElement element = PreviewElement::kWindowBackground;
  int control = 0;  // the control under the point, 0 when none
};
// What lies under a point: controls by their id (tiles by their kind), then the recorded
// rectangles in a fixed order, the view pane by its current tab; elsewhere the window background.
HitResult HitTest(const SettingsGroups& settings, const CalendarLayout& layout, const CalendarData& data,
                  kv::canvas::Point point);

// The rectangles of the view pane's lines as the drawing places them (for hit-testing).
struct PaneLineBox {
  PreviewElement element;
  kv::canvas::Rect rect;
};
std::vector<PaneLineBox> PaneLineBoxes(const SettingsGroups& settings, const CalendarLayout& layout,
                                       const CalendarData& data);

// The preview's sample: September 1997, today the 10th, the sample lines, note, tooltip and
// markers (every tile kind shows; days 1, 9, 16 and 23, tiles 1002, 1010, 1017 and 1024 with
// Sunday first, carry the new, first-quarter, full and last-quarter moons).  The heading lines
// and the note and info headers come from the text settings; firstWeekday 1 puts Monday first.
CalendarData SampleCalendar(const SettingsGroups& settings, int firstWeekday = 0);

}  // namespace korvel::ui
