#include "host/window/calendar_drawing.h"

#include <algorithm>
#include <string>

#include "common/datetext.h"
#include "library/notes/note_text.h"
#include "library/settings/font_spec.h"
#include "library/settings/settings_file.h"

namespace korvel::host {

namespace {

using kv::canvas::Rect;

constexpr int kMargin = 8;
constexpr int kButtonHeight = 24;
constexpr int kWeekdayRow = 20;
constexpr int kLineHeight = 17;
constexpr int kColumns = 7;

const char* const kButtonTexts[kWindowButtons] = {"<", ">", "Home", "Print", "Close"};

bool Inside(const Rect& r, kv::canvas::Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

std::string TabText(const SettingsGroups& settings, int tab) {
  static const int kTexts[kPaneTabs] = {TextSettings::AllEventsText, TextSettings::NotesTabText,
                                        TextSettings::InfoTabText};
  return settings.texts.Get(kTexts[tab]);
}

// The lines of a text (line ends "\n" or "\r\n").
void AddLines(const std::string& text, std::vector<std::string>& lines) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

// A day-information text without its markup tags ("<B>", "<F>"...).
std::string WithoutTags(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t close = text[i] == '<' ? text.find('>', i) : std::string::npos;
    if (close != std::string::npos && close - i <= 4) {
      i = close;
      continue;
    }
    plain += text[i];
  }
  return plain;
}

}  // namespace

CalendarLayout LayOutWindow(const SettingsGroups& settings, const CalendarPicture&) {
  CalendarLayout layout;
  const int tile = std::max(24, settings.packed.Get(PackedSettings::DayTileSize));
  const int paneWidth = std::max(160, settings.packed.Get(PackedSettings::EventsWidth));
  const int calendarWidth = tile * kColumns;
  layout.title = Rect{kMargin, kMargin, kMargin + calendarWidth, kMargin + kButtonHeight};
  const int top = layout.title.bottom + kMargin + kWeekdayRow;
  for (int i = 0; i < kCalendarTiles; ++i) {
    const int x = kMargin + (i % kColumns) * tile, y = top + (i / kColumns) * tile;
    layout.tiles[i] = Rect{x, y, x + tile, y + tile};
  }
  const int rows = (kCalendarTiles + kColumns - 1) / kColumns;
  const int buttonsTop = top + rows * tile + kMargin;
  const int buttonWidth = (calendarWidth - (kWindowButtons - 1) * 4) / kWindowButtons;
  for (int b = 0; b < kWindowButtons; ++b) {
    const int x = kMargin + b * (buttonWidth + 4);
    layout.buttons[b] = Rect{x, buttonsTop, x + buttonWidth, buttonsTop + kButtonHeight};
  }
  const int paneLeft = kMargin * 2 + calendarWidth;
  const int tabWidth = paneWidth / kPaneTabs;
  for (int t = 0; t < kPaneTabs; ++t)
    layout.tabs[t] = Rect{paneLeft + t * tabWidth, kMargin, paneLeft + (t + 1) * tabWidth, kMargin + kButtonHeight};
  layout.pane = Rect{paneLeft, kMargin + kButtonHeight, paneLeft + paneWidth, buttonsTop + kButtonHeight};
  layout.extent = kv::canvas::Size{layout.pane.right + kMargin, layout.pane.bottom + kMargin};
  return layout;
}

void DrawWindow(kv::canvas::Canvas& canvas, const SettingsGroups& settings, const CalendarPicture& picture,
                const CalendarLayout& layout) {
  const kv::canvas::FontFace font = ToFontFace(settings.fonts.Get(FontSettings::Events));
  const kv::canvas::FontFace titleFont = ToFontFace(settings.fonts.Get(FontSettings::MonthName));
  canvas.FillRect(Rect{0, 0, layout.extent.cx, layout.extent.cy}, settings.colors.Get(12));
  canvas.DrawText(layout.title.left, layout.title.top, picture.title, titleFont, 0x000000);
  for (int c = 0; c < kColumns; ++c) {
    const int weekday = (c + picture.firstWeekday) % kColumns + 1;
    canvas.DrawText(layout.tiles[c].left + 4, layout.tiles[c].top - kWeekdayRow, ShortWeekdayName(weekday), font, 0x000000);
  }
  for (int i = 0; i < kCalendarTiles; ++i) {
    const CalendarTile& tile = picture.tiles[i];
    if (!tile.inMonth && !picture.showAllTiles) continue;
    const Rect& r = layout.tiles[i];
    const bool selected = tile.date.GetDayNumber() == picture.view.selected.GetDayNumber();
    canvas.FillRect(r, selected ? 0xFFE0C0 : tile.inMonth ? 0xFFFFFF : 0xE0E0E0);
    canvas.FrameRect(r, tile.kind == TileKind::kToday ? 0x0000C0 : 0x808080, tile.kind == TileKind::kToday ? 2 : 1);
    const ColorRef number = tile.events ? 0x0000FF : tile.inMonth ? 0x000000 : 0x808080;
    canvas.DrawText(r.left + 3, r.top + 2, std::to_string(tile.date.GetDay()), font, number);
    if (tile.note) canvas.FillRect(Rect{r.right - 8, r.top + 3, r.right - 3, r.top + 8}, 0x00A000);
    if (tile.moon) canvas.FillEllipse(Rect{r.right - 10, r.bottom - 10, r.right - 3, r.bottom - 3}, 0x404040);
  }
  for (int b = 0; b < kWindowButtons; ++b) {
    canvas.FillRect(layout.buttons[b], 0xE0E0E0);
    canvas.FrameRect(layout.buttons[b], 0x808080);
    canvas.DrawText(layout.buttons[b].left + 6, layout.buttons[b].top + 4, kButtonTexts[b], font, 0x000000);
  }
  for (int t = 0; t < kPaneTabs; ++t) {
    const bool current = static_cast<int>(picture.view.tab) == t;
    canvas.FillRect(layout.tabs[t], current ? 0xFFFFFF : 0xD0D0D0);
    canvas.FrameRect(layout.tabs[t], 0x808080);
    canvas.DrawText(layout.tabs[t].left + 4, layout.tabs[t].top + 4, TabText(settings, t), font, 0x000000);
  }
  canvas.FillRect(layout.pane, 0xFFFFFF);
  canvas.FrameRect(layout.pane, 0x808080);
  std::vector<std::string> lines;
  switch (picture.view.tab) {
    case PaneTab::kEvents:
      for (const PaneLine& line : picture.events)
        lines.push_back(line.kind == PaneLine::Kind::kEvent ? "  - " + line.text : line.text);
      break;
    case PaneTab::kNote: AddLines(NotePlainText(picture.noteRtf), lines); break;
    case PaneTab::kInfo:
      for (const std::string& info : picture.info) AddLines(WithoutTags(info), lines);
      break;
  }
  canvas.Save();
  canvas.IntersectClip(layout.pane);
  int y = layout.pane.top + 4;
  for (const std::string& line : lines) {
    canvas.DrawText(layout.pane.left + 4, y, line, font, 0x000000);
    y += kLineHeight;
  }
  canvas.Restore();
}

CalendarHit HitWindow(const CalendarLayout& layout, const CalendarPicture& picture, kv::canvas::Point point) {
  for (int i = 0; i < kCalendarTiles; ++i)
    if (Inside(layout.tiles[i], point) && (picture.tiles[i].inMonth || picture.showAllTiles))
      return CalendarHit{CalendarHit::Kind::kTile, i};
  for (int b = 0; b < kWindowButtons; ++b)
    if (Inside(layout.buttons[b], point)) return CalendarHit{CalendarHit::Kind::kButton, b};
  for (int t = 0; t < kPaneTabs; ++t)
    if (Inside(layout.tabs[t], point)) return CalendarHit{CalendarHit::Kind::kTab, t};
  if (Inside(layout.pane, point)) return CalendarHit{CalendarHit::Kind::kPane, 0};
  return CalendarHit{};
}

}  // namespace korvel::host
