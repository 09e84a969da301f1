// "Colors/Fonts": the preview on top (the preview's own code draws it), the fonts and colours
// with their pickers, the dialog appearance, the anchors, and the size and position elements.
#include <algorithm>
#include <map>

#include "library/settings/fill_group_table.h"
#include "library/ui/appearance_dialog.h"
#include "library/ui/colour_pair_picker.h"
#include "library/ui/fill_picker.h"
#include "library/ui/font_chooser.h"
#include "library/ui/options/options_pages.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"

namespace korvel::ui::options {

namespace {

using win::ControlKind;
using win::DialogTemplate;

// The numbers fit the rule that option_bindings.cpp uses for its controls, 1000 + 100 * page + k:
// with page 1, k = 1 gives 1101 and k = 21 gives 1121.
constexpr int kPreviewHint = 1101, kFontList = 1102, kFontSet = 1103, kColourList = 1104, kColourSet = 1105,
              kDialogs = 1106, kAnchors = 1107, kSizeList = 1108, kSizeValue = 1109, kPositionList = 1110,
              kUp = 1111, kLeft = 1112, kRight = 1113, kDown = 1114, kReset = 1115, kOffsets = 1116,
              kFontLabel = 1117, kColourLabel = 1118, kSizeLabel = 1119, kSizeValueLabel = 1120,
              kPositionLabel = 1121;

// Positions and sizes are in dialog units, and a drop-down list's height includes its opened list,
// hence the 120 and 160. The position buttons form a cross of 16 by 13 cells around kReset at
// (174, 293): kLeft sits at x = 174 - 16 = 158 and kUp at y = 293 - 13 = 280. ES_NUMBER lets only
// digits be typed into kSizeValue, so no minus sign.
const DialogTemplate kPageTemplate{
    PageTemplate(kPageColorsFonts), PageTitle(kPageColorsFonts), kPageWidth, kPageHeight,
    {
        {kPreviewArea, ControlKind::Frame, "", 4, 4, 422, 200},
        {kPreviewHint, ControlKind::Static, "Right-click preview elements for options", 4, 208, 200, 10},
        {kFontLabel, ControlKind::Static, "Fonts", 4, 226, 32, 10},
        {kFontList, ControlKind::DropDownList, "", 40, 224, 170, 160, WS_TABSTOP},
        {kFontSet, ControlKind::Button, "Set...", 214, 223, 44, 14, WS_TABSTOP},
        {kColourLabel, ControlKind::Static, "Colors", 4, 246, 32, 10},
        {kColourList, ControlKind::DropDownList, "", 40, 244, 170, 160, WS_TABSTOP},
        {kColourSet, ControlKind::Button, "Set...", 214, 243, 44, 14, WS_TABSTOP},
        {kDialogs, ControlKind::Button, "Dialogs...", 274, 223, 70, 14, WS_TABSTOP},
        {kAnchors, ControlKind::Button, "Anchors...", 350, 223, 70, 14, WS_TABSTOP},
        {kSizeLabel, ControlKind::Static, "Size", 4, 268, 32, 10},
        {kSizeList, ControlKind::DropDownList, "", 40, 266, 110, 120, WS_TABSTOP},
        {kSizeValueLabel, ControlKind::Static, "Size in pixels:", 156, 268, 62, 10},
        {kSizeValue, ControlKind::Edit, "", 220, 266, 36, 12, WS_TABSTOP | ES_NUMBER},
        {kPositionLabel, ControlKind::Static, "Position", 4, 294, 34, 10},
        {kPositionList, ControlKind::DropDownList, "", 40, 292, 110, 160, WS_TABSTOP},
        {kUp, ControlKind::Button, "^", 174, 280, 16, 13, WS_TABSTOP},
        {kLeft, ControlKind::Button, "<", 158, 293, 16, 13, WS_TABSTOP},
        {kReset, ControlKind::Button, "o", 174, 293, 16, 13, WS_TABSTOP},
        {kRight, ControlKind::Button, ">", 190, 293, 16, 13, WS_TABSTOP},
        {kDown, ControlKind::Button, "v", 174, 306, 16, 13, WS_TABSTOP},
        {kOffsets, ControlKind::Static, "", 214, 295, 110, 10},
    }};
KORVEL_DIALOG_TEMPLATE(kPageTemplate, OpenPageForTrying<kPageColorsFonts>);

// ---- "Set Anchor Positions" ----

constexpr int kAnchorCell = 1500;  // grid g's cell k (1..9): kAnchorCell + 10 g + k
// The template, the names, Anchors::value and the bounds check in AnchorProc all depend on this
// count; a further grid needs an entry in each and a place in EditAnchors.
constexpr int kAnchorGrids = 3;
// The index is the grid number, so the order must match that of Anchors::value.
const char* const kAnchorNames[kAnchorGrids] = {"Date Text", "Event Group Text", "Moon"};

// Lays out each grid as three rows of three cells, numbered row by row from the top left. For g =
// 1 and k = 5 the id is 1500 + 10 + 5 = 1515, x is 88 + 10 + 1 * 20 = 118 and y is 16 + 1 * 18 =
// 34, the middle of the second grid.
DialogTemplate AnchorTemplate() {
  DialogTemplate t{"DLG_ANCHORS", "Set Anchor Positions", 252, 100, {}};
  for (int g = 0; g < kAnchorGrids; ++g) {
    const int x = 6 + 82 * g;
    // The frames take ids from 1600 up, beyond the cells' 1501 to 1529, so AnchorProc can't
    // mistake one for a cell.
    t.controls.push_back({kAnchorCell + 100 + g, ControlKind::GroupBox, kAnchorNames[g], x, 4, 76, 70});
    for (int k = 1; k <= 9; ++k)
      t.controls.push_back({kAnchorCell + 10 * g + k, ControlKind::OwnerDrawButton, "NOCAPTION",
                            x + 10 + ((k - 1) % 3) * 20, 16 + ((k - 1) / 3) * 18, 16, 14, WS_TABSTOP});
  }
  t.controls.push_back({IDOK, ControlKind::DefaultButton, "OK", 136, 80, 50, 14, WS_TABSTOP});
  t.controls.push_back({IDCANCEL, ControlKind::Button, "Cancel", 192, 80, 50, 14, WS_TABSTOP});
  return t;
}

// Each value is a cell number from 1 (top left) to 9 (bottom right). The struct belongs to whoever
// opens the dialog and must live until DialogBoxParamA returns.
struct Anchors {
  int value[kAnchorGrids];  // date text, group text, moon
};

// The caller's Anchors pointer arrives as WM_INITDIALOG's lParam and is kept in the window's user
// data, so it is null for messages that come earlier. Clicks write straight into that struct;
// Cancel undoes nothing here, and it is the caller who drops the values unless the result is IDOK.
INT_PTR AnchorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* a = reinterpret_cast<Anchors*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam); return TRUE;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      kv::canvas::Canvas* canvas = item ? win::CanvasOf(item->hDC) : nullptr;
      if (!a || !canvas) return FALSE;
      const int cell = static_cast<int>(item->CtlID) - kAnchorCell;
      const RECT& r = item->rcItem;
      // The tens of the offset give the grid and the units the cell: id 1523 gives 23, so grid 2
      // (the moon), cell 3 (top right). The chosen cell is filled black, the others white.
      const bool pressed = a->value[cell / 10] == cell % 10;
      canvas->FillRect({r.left, r.top, r.right, r.bottom}, pressed ? 0x000000 : 0xFFFFFF);
      canvas->FrameRect({r.left, r.top, r.right, r.bottom}, 0x000000);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id);
        return TRUE;
      }
      const int cell = id - kAnchorCell;
      // Lets through only offsets 1 to 9, 11 to 19 and 21 to 29. Without this, an id outside the
      // grids would index past value, and a multiple of ten, which no cell has, would store the
      // invalid anchor 0.
      if (!a || cell < 0 || cell >= 10 * kAnchorGrids || cell % 10 == 0) return FALSE;
      a->value[cell / 10] = cell % 10;
      // All nine cells of the grid are repainted, since the one chosen before must turn white as
      // well.
      for (int k = 1; k <= 9; ++k) InvalidateRect(GetDlgItem(dialog, kAnchorCell + (cell / 10) * 10 + k), nullptr, TRUE);
      return TRUE;
    }
    default: return FALSE;
  }
}

// Opens the dialog on sample anchors (top left, bottom right, top right) and discards the result,
// so no settings are needed or changed.
void OpenAnchorsForTrying(HWND owner) {
  Anchors a{{1, 9, 3}};
  DialogBoxParamA("DLG_ANCHORS", owner, AnchorProc, reinterpret_cast<LPARAM>(&a));
}
KORVEL_DIALOG_TEMPLATE(AnchorTemplate(), OpenAnchorsForTrying);

// Edits a copy of the three anchors. Any result but IDOK, a failure to open the dialog included,
// leaves the settings as they were.
void EditAnchors(HWND page, SettingsGroups& settings) {
  const PackedSettings& p = settings.packed;
  Anchors a{{p.Get(PackedSettings::DateTextAnchor), p.Get(PackedSettings::GroupTextAnchor),
             p.Get(PackedSettings::MoonAnchor)}};
  if (DialogBoxParamA("DLG_ANCHORS", page, AnchorProc, reinterpret_cast<LPARAM>(&a)) != IDOK) return;
  // StoreAnchors takes the moon first, then date text and group text, whereas Anchors holds the
  // moon last; hence the indices 2, 0, 1.
  StoreAnchors(settings, a.value[2], a.value[0], a.value[1]);
}

// ---- fonts and colours ----

// The colour each font's element is drawn over, for the chooser's sample.
int BackgroundOfFont(int font) {
  using FS = FontSettings;
  // The results are colour numbers for LoadFillFromSettings. The bare ones are those of the
  // ColourElements table: 24 is the clock background, 29 the note background, 43 the sticky note
  // background and 64 the tab frame background.
  switch (font) {
    case FS::ButtonText: case FS::PopupAlt: return ColorSettings::ButtonFace;
    case FS::ClockText: return 24;
    case FS::Dialog: return ColorSettings::DialogBack;
    case FS::Events: case FS::EventHeader: case FS::TomorrowHeader: case FS::OtherHeader: case FS::PastHeader:
      return ColorSettings::EventBack;
    case FS::Information: case FS::InfoHeader: return ColorSettings::InfoBack;
    case FS::Notes: case FS::NoteHeader: return 29;
    case FS::StickyNote: case FS::StickyActive: case FS::StickyInactive: return 43;
    case FS::TabText: return 64;
    case FS::Tooltips: return ColorSettings::TooltipBack;
    case FS::MonthName: case FS::WeekdayName: case FS::WeekNumber: return ColorSettings::Background;
    case FS::Alarms: return ColorSettings::AlarmBack;
    default: return ColorSettings::UnusedTile;  // the date numbers
  }
}

// Lends the pickers a plain array of the 16 custom colours that the Windows colour dialog works
// with, and writes changed ones back when it goes out of scope. As the destructor does the
// storing, custom colours defined in a picker are kept even if the picker itself is cancelled. The
// settings must outlive the object.
struct CustomColours {
  explicit CustomColours(SettingsGroups& s) : settings(s) {
    for (int i = 0; i < 16; ++i) colours[i] = s.customColors.Get(i);
  }
  ~CustomColours() {
    for (int i = 0; i < 16; ++i)
      if (colours[i] != settings.customColors.Get(i)) settings.customColors.Set(i, colours[i]);
  }
  SettingsGroups& settings;
  COLORREF colours[16];
};

// The chooser works on a copy of the font, stored only when it is accepted. The result tells
// Command whether the preview needs a new layout.
bool SetFont(HWND page, OptionsSheetState& s, int font) {
  SettingsGroups& g = *s.settings;
  FontSpec spec = g.fonts.Get(font);
  const BackgroundFill back = LoadFillFromSettings(BackgroundOfFont(font), g.colors, g.packed, g.images);
  CustomColours custom(g);
  if (!ChooseFontSpec(page, spec, back, custom.colours)) return false;
  g.fonts.Set(font, spec);
  return true;
}

// What e.colour means depends on e.pick: for Weekday it is a day from 0 (Sunday) to 6, otherwise
// an index into the colour settings. Each case loads the present value, runs its picker on the
// copy and stores only on acceptance, so false means the element is unchanged.
bool SetColour(HWND page, OptionsSheetState& s, const ColourElement& e) {
  SettingsGroups& g = *s.settings;
  CustomColours custom(g);
  FillPickerOptions options;
  options.displayColors = s.displayColors;
  // The options only borrow the array, so custom must stay alive until the picker has returned.
  options.customColors = custom.colours;
  switch (e.pick) {
    case ColourPick::Fill: {
      BackgroundFill fill = LoadFillFromSettings(e.colour, g.colors, g.packed, g.images);
      // A fill may carry an image only if its group has a setting to keep the image in; a negative
      // imageSetting means there is none.
      options.imageAllowed = FillGroupTable::Lookup(e.colour).imageSetting >= 0;
      if (!PickFill(page, fill, options)) return false;
      StoreFillToSettings(e.colour, fill, g.colors, g.packed, g.images);
      return true;
    }
    case ColourPick::Weekday: {
      BackgroundFill fill = WeekdayFill(g.weekdayColors, e.colour);
      options.imageAllowed = false;
      if (!PickFill(page, fill, options)) return false;
      // The weekday colours are stored corner by corner, seven days to a corner. Tuesday (2)
      // therefore occupies 2, 9, 16 and 23.
      for (int corner = 0; corner < 4; ++corner) g.weekdayColors.Set(corner * 7 + e.colour, fill.corners[static_cast<size_t>(corner)]);
      return true;
    }
    case ColourPick::Pair: {
      // A pair is two neighbouring colour settings, and the element names the first: 44 stands for
      // 44 and 45, 46 for 46 and 47.
      COLORREF left = g.colors.Get(e.colour), right = g.colors.Get(e.colour + 1);
      if (!PickColourPair(page, left, right, custom.colours)) return false;
      g.colors.Set(e.colour, left);
      g.colors.Set(e.colour + 1, right);
      return true;
    }
    case ColourPick::Plain: {
      COLORREF c = g.colors.Get(e.colour);
      if (!win::ChooseColour(page, c, custom.colours)) return false;
      g.colors.Set(e.colour, c);
      return true;
    }
  }
  return false;
}

// ---- sizes and positions ----

struct PageMemory {
  // Set while the page itself writes the size box, so that Command ignores the notifications this
  // causes.
  bool loading = false;
  int size = 0;       // the size element shown
  int position = 0;   // the position element shown
  // CommitSize falls back to this value. Live typing changes the packed setting but not this one.
  int committed = 0;  // the size shown's last good value
};
// One entry per page window, created on first use and erased on WM_DESTROY. References into a
// std::map stay valid when other entries are added, so callers may hold one across calls that look
// up the same page again.
std::map<HWND, PageMemory>& Memories() {
  static std::map<HWND, PageMemory> m;
  return m;
}

void ShowSize(HWND page, const OptionsSheetState& s) {
  PageMemory& m = Memories()[page];
  const SizeElement& e = SizeElements()[static_cast<size_t>(m.size)];
  m.committed = s.settings->packed.Get(e.field);
  // Changing an edit's text sends EN_CHANGE at once, before the call returns. Without the flag,
  // Command would treat the loaded number as typed and lay out the preview again.
  m.loading = true;
  ShowNumber(page, kSizeValue, m.committed);
  m.loading = false;
}

// The size typed is taken when the calendar stays consistent; otherwise a beep and the old
// value returns.
void CommitSize(HWND page, OptionsSheetState& s) {
  PageMemory& m = Memories()[page];
  const SizeElement& e = SizeElements()[static_cast<size_t>(m.size)];
  int v = 0;
  const bool number = ReadNumber(page, kSizeValue, &v);
  if (number && v == m.committed) return;  // unchanged (a stored value is never refused)
  // Command has usually stored an accepted number while it was being typed, so the packed setting
  // is written only if it still differs.
  if (number && SizeAccepted(e, s.settings->packed, v)) {
    m.committed = v;
    if (s.settings->packed.Get(e.field) != v) s.settings->packed.Set(e.field, v);
    return;
  }
  MessageBeep(MB_OK);
  // The setting may hold an earlier accepted keystroke rather than the last good value. With
  // border width 2 committed, typing 12 may store 12, and going on to 120 is refused (the limit is
  // 99); this line brings back 2, not 12. The preview followed the typing, so it is laid out again
  // too.
  s.settings->packed.Set(e.field, m.committed);
  ShowSize(page, s);
  RelayoutPreview(s);
}

// Disables the arrows of an axis the element can't move along and leaves that axis out of the
// text. An element with both axes shows for instance "x: 3   y: -2". kReset stays enabled for
// every element.
void ShowPosition(HWND page, const OptionsSheetState& s) {
  const PageMemory& m = Memories()[page];
  const PositionElement& e = PositionElements()[static_cast<size_t>(m.position)];
  EnableWindow(GetDlgItem(page, kUp), e.arrows != Arrows::RightLeft);
  EnableWindow(GetDlgItem(page, kDown), e.arrows != Arrows::RightLeft);
  EnableWindow(GetDlgItem(page, kLeft), e.arrows != Arrows::UpDown);
  EnableWindow(GetDlgItem(page, kRight), e.arrows != Arrows::UpDown);
  int x = 0, y = 0;
  PositionOffsets(e, *s.settings, x, y);
  std::string text;
  if (e.arrows != Arrows::UpDown) text += "x: " + std::to_string(x);
  if (e.arrows != Arrows::RightLeft) text += std::string(text.empty() ? "" : "   ") + "y: " + std::to_string(y);
  SetDlgItemTextA(page, kOffsets, text.c_str());
}

// Rereads only the values from the settings; which size and position element is shown stays as
// PageMemory has it.
void LoadPage(HWND page, OptionsSheetState& s) {
  ShowSize(page, s);
  ShowPosition(page, s);
}

// The lists are filled in table order because the selected index is used directly as the index
// into the same table, or as the font number.
void InitPage(HWND page, OptionsSheetState& s) {
  for (int f = 0; f < FontSettings::kCount; ++f)
    SendDlgItemMessageA(page, kFontList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FontSettings::Info(f).description));
  for (const ColourElement& e : ColourElements())
    SendDlgItemMessageA(page, kColourList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name));
  for (const SizeElement& e : SizeElements())
    SendDlgItemMessageA(page, kSizeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name));
  for (const PositionElement& e : PositionElements())
    SendDlgItemMessageA(page, kPositionList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name));
  // CB_SETCURSEL sends no CBN_SELCHANGE, so Command doesn't hear of this; the first entry agrees
  // with the zeros a new PageMemory starts with.
  for (int list : {kFontList, kColourList, kSizeList, kPositionList}) SendDlgItemMessageA(page, list, CB_SETCURSEL, 0, 0);
  // Four digits are enough for the largest limit in SizeElements, 4095 for the events width.
  SendDlgItemMessageA(page, kSizeValue, EM_LIMITTEXT, 4, 0);
  if (s.makePreview) s.preview = s.makePreview(page, GetDlgItem(page, kPreviewArea), *s.settings);
  LoadPage(page, s);
}

// CB_GETCURSEL gives -1 when nothing is selected; that becomes 0 so the result can index a table.
int Selection(HWND page, int list) {
  return std::max(0, static_cast<int>(SendDlgItemMessageA(page, list, CB_GETCURSEL, 0, 0)));
}

// Steps are one unit, with y growing downwards. MovePosition changes nothing when it refuses, so
// after the beep neither the offsets shown nor the preview needs an update.
void Move(HWND page, OptionsSheetState& s, int dx, int dy) {
  const PositionElement& e = PositionElements()[static_cast<size_t>(Memories()[page].position)];
  if (!MovePosition(e, dx, dy, *s.settings)) {
    MessageBeep(MB_OK);
    return;
  }
  ShowPosition(page, s);
  RelayoutPreview(s);
}

void Command(HWND page, OptionsSheetState& s, int id, int code) {
  PageMemory& m = Memories()[page];
  if (m.loading) return;
  switch (id) {
    case kFontSet:
      // A font can change the space its text takes, so the preview is laid out again; for a colour
      // a redraw is enough.
      if (code == BN_CLICKED && SetFont(page, s, Selection(page, kFontList))) RelayoutPreview(s);
      return;
    case kColourSet:
      if (code == BN_CLICKED && SetColour(page, s, ColourElements()[static_cast<size_t>(Selection(page, kColourList))]))
        RedrawPreview(s, 0);
      return;
    case kDialogs:
      if (code == BN_CLICKED && EditDialogAppearance(page, *s.settings, s.displayColors)) {
        InvalidateRect(win::TopLevelOf(page), nullptr, TRUE);
        RedrawPreview(s, 0);
      }
      return;
    case kAnchors:
      if (code != BN_CLICKED) return;
      // EditAnchors doesn't report a cancel, so the refresh below runs either way. The offsets are
      // shown again because a changed moon or date anchor sets them to zero.
      EditAnchors(page, *s.settings);
      ShowPosition(page, s);
      RedrawPreview(s, 1);
      return;
    case kSizeList:
      if (code != CBN_SELCHANGE) return;
      // Must come before m.size changes: CommitSize judges the number in the box by m.size, and
      // would otherwise store the old element's number in the new element's field.
      CommitSize(page, s);
      m.size = Selection(page, kSizeList);
      ShowSize(page, s);
      return;
    case kSizeValue: {
      int v = 0;
      const SizeElement& e = SizeElements()[static_cast<size_t>(m.size)];
      // Each keystroke that gives an acceptable number is stored and previewed at once. Others
      // pass without a beep, since they may be half typed: on the way to 150 for the day tile, 1
      // and 15 are below its minimum of 20. CommitSize has the final say.
      if (code == EN_CHANGE && ReadNumber(page, id, &v) && SizeAccepted(e, s.settings->packed, v)) {
        s.settings->packed.Set(e.field, v);
        RelayoutPreview(s);
      }
      return;
    }
    case kPositionList:
      if (code != CBN_SELCHANGE) return;
      m.position = Selection(page, kPositionList);
      ShowPosition(page, s);
      return;
    case kUp: Move(page, s, 0, -1); return;
    case kDown: Move(page, s, 0, 1); return;
    case kLeft: Move(page, s, -1, 0); return;
    case kRight: Move(page, s, 1, 0); return;
    case kReset:
      ResetPosition(PositionElements()[static_cast<size_t>(m.position)], *s.settings);
      ShowPosition(page, s);
      RelayoutPreview(s);
      return;
    default: return;
  }
}

}  // namespace

INT_PTR ColorsFontsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  OptionsSheetState* s = StateOf(page, message, lParam);
  if (!s) return FALSE;
  INT_PTR result = FALSE;
  if (CommonPageMessage(page, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG: InitPage(page, *s); return TRUE;
    case WM_COMMAND: Command(page, *s, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (!hdr) return FALSE;
      switch (hdr->code) {
        case PSN_SETACTIVE: LoadPage(page, *s); return Answer(page, 0);
        // FALSE lets the page be left. It needn't be held back, because CommitSize has already
        // replaced a refused number with the last good one.
        case PSN_KILLACTIVE: CommitSize(page, *s); return Answer(page, FALSE);
        case PSN_APPLY: CommitSize(page, *s); return Answer(page, PSNRET_NOERROR);
        default: return FALSE;
      }
    }
    case kOptionsRefresh: LoadPage(page, *s); return TRUE;
    case WM_DESTROY:
      // Windows can give the same handle to a later window, which would otherwise inherit this
      // page's selections.
      Memories().erase(page);
      s->preview = nullptr;
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace korvel::ui::options
