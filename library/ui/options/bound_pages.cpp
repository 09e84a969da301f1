// The pages whose controls come from the binding table: "Appearance", "Settings",
// "Sounds/Location/Moon", "Notes" and "E-Mail/User Buttons".  Each page's template is built
// from its rows (and the few controls of its own), and one procedure loads, stores and enables
// them by the rows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "common/date.h"
#include "library/ui/first_weekday.h"
#include "library/ui/file_dialogs.h"
#include "library/ui/fill_picker.h"
#include "library/ui/font_chooser.h"
#include "library/ui/options/options_pages.h"
#include "library/ui/time_control.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/paint.h"
#include "platform/windows/message_box.h"
#include "platform/windows/sound.h"

namespace korvel::ui::options {

namespace {

using win::ControlKind;
using win::ControlTemplate;
using win::DialogTemplate;
using F = PackedSettings;

// Each page gets a block of 100 ids, so page 3 with k = 12 gives 1312. Keep k below 100, or an id
// lands in the next page's block.
constexpr int Id(int page, int k) { return 1000 + 100 * page + k; }

// Page "Settings": the handheld partnership (never enabled here).
constexpr int kSyncCheck = Id(kPageSettings, 25), kPartnership = Id(kPageSettings, 26),
              kPartnershipLabel = kPartnership + kLabelOffset;
// Page "Sounds/Location/Moon".
constexpr int kSoundList = Id(kPageSounds, 10), kSoundUse = Id(kPageSounds, 11), kSoundPath = Id(kPageSounds, 12),
              kSoundBrowse = Id(kPageSounds, 13), kSoundPlay = Id(kPageSounds, 14), kSoundStop = Id(kPageSounds, 15),
              kDegreesForm = Id(kPageSounds, 16), kDecimalForm = Id(kPageSounds, 17), kLatitude = Id(kPageSounds, 18),
              kLongitude = Id(kPageSounds, 19), kLatitudeLabel = Id(kPageSounds, 20),
              kLongitudeLabel = Id(kPageSounds, 21), kSoundFrame = Id(kPageSounds, 22),
              kLocationFrame = Id(kPageSounds, 23), kMoonFrame = Id(kPageSounds, 24), kMoonSample = Id(kPageSounds, 25);
// The calendar draws the moon 9 pixels wide at size 0, a pixel more a step.
constexpr int kMoonSmallest = 9;
// Page "Notes".
constexpr int kDailyNotes = Id(kPageNotes, 10), kStickyNotes = Id(kPageNotes, 11), kLength0 = Id(kPageNotes, 12),
              kTitleFont = Id(kPageNotes, 20), kNoteFont = Id(kPageNotes, 21), kNoteColour = Id(kPageNotes, 22),
              kNoteSample = Id(kPageNotes, 23), kShiftActive = Id(kPageNotes, 24),
              kShiftInactive = Id(kPageNotes, 25), kParagraphFrame = Id(kPageNotes, 26),
              kSizeFrame = Id(kPageNotes, 27);
// Page "E-Mail/User Buttons".
constexpr int kButtonList = Id(kPageEmail, 10), kAction = Id(kPageEmail, 11), kApplication = Id(kPageEmail, 12),
              kAppBrowse = Id(kPageEmail, 13), kButtonText = Id(kPageEmail, 14), kIconPath = Id(kPageEmail, 15),
              kIconBrowse = Id(kPageEmail, 16), kEmailFrame = Id(kPageEmail, 17),
              kButtonsFrame = Id(kPageEmail, 18);

// The six paragraph lengths of a note kind, in the order shown, as real settings counted from
// the kind's first (daily notes 2, sticky notes 8): first, left, right indent, line spacing,
// extra space after a paragraph, tab stops.
struct ParagraphField {
  const char* label;
  // Added to FirstReal(kind) to find the setting, so the rows may be shown in another order than
  // they are stored.
  int offset;
  bool length;  // in inches (else a plain factor)
};
// The row number k ties together the edit kLength0 + k, the flag lengthEdited[k] and this entry.
// Tab stops are shown last but stored fourth: for sticky notes row 5 uses real 8 + 3 = 11, while
// row 3, line spacing, uses 8 + 4 = 12.
constexpr ParagraphField kParagraph[] = {
    {"First indent", 0, true},  {"Left indent", 1, true},
    {"Right indent", 2, true},  {"Line spacing (single = 1.0)", 4, false},
    {"Extra space after paragraph", 5, true}, {"Tab stop spacing", 3, true},
};
// The blocks touch: daily notes use reals 2 to 7 and sticky notes 8 to 13. Reals 0 and 1 before
// them are the latitude and longitude of the sounds page.
constexpr int kDailyFirstReal = 2, kStickyFirstReal = 8;
constexpr double kCentimetresPerInch = 2.54;

// The four user buttons: their action field, program entry and icon entry (-1: none).
struct UserButton {
  const char* name;
  int actionField;
  int program;
  int icon;
  bool hasText;
};
// The order is also that of the strings in kButtonList, so the list's selection indexes this table
// directly. A fifth entry would need the clamp to 0..3 in Command raised as well.
constexpr UserButton kUserButtons[] = {
    {"Korvel logo button", F::LogoButtonAction, ImageSettings::LogoApp, -1, false},
    {"User configurable button", F::UserButtonAction, ImageSettings::UserApp, -1, true},
    {"Left decoration/hotspot", F::LeftDecorAction, ImageSettings::LeftDecorApp, ImageSettings::LeftDecorIcon, false},
    {"Right decoration/hotspot", F::RightDecorAction, ImageSettings::RightDecorApp, ImageSettings::RightDecorIcon, false},
};
// The position in this array is the number stored in a button's action field, so inserting or
// moving an entry changes what saved settings mean. ShowButton checks against the count, 17, as a
// literal.
const char* const kActions[] = {"Copy list to clipboard", "Toggle hide list pane", "Toggle month view",
                                "Launch application...", "Master event list", "Master note list",
                                "Master sticky list", "Open event finder", "Open options dialog", "Launch help",
                                "Date calculator", "Astronomical calendar", "Print current view", "Add sticky note",
                                "Show all sticky notes", "Hide all sticky notes", "Bring all sticky notes forward"};
// The index of "Launch application..." in kActions; the two must be changed together.
constexpr int kLaunchApplication = 3;

// What a page remembers between messages.
struct PageMemory {
  // Set while code fills the controls. Writing a text into an edit sends EN_CHANGE at once, and
  // Command drops such messages while this is true.
  bool loading = false;
  // It stays -1 until LoadPage shows the first sound, and StoreSound does nothing for a negative
  // value.
  int sound = -1;       // the sound shown
  int notesKind = 0;    // 0 daily, 1 sticky
  int button = 0;       // the user button shown
  // One flag per row of kParagraph, set when the user types and cleared by LoadParagraph.
  bool lengthEdited[6] = {};
  std::map<int, int> committed;  // number fields: the value a refused text goes back to
};
// An entry appears with its defaults on the first MemoryOf call for a window and is erased on
// WM_DESTROY. Functions keep a PageMemory reference across calls to others; a std::map allows
// this, since adding an entry for another page does not move existing ones.
std::map<HWND, PageMemory>& Memories() {
  static std::map<HWND, PageMemory> memories;
  return memories;
}
PageMemory& MemoryOf(HWND page) { return Memories()[page]; }

// ---- templates ----

constexpr int kSpinWidth = 10;

struct Placement {
  int x, y;
};

// Adds the control and its companions under ids derived from the row's id: label, arrows and
// trailing text. Enable and Spin find them by the same offsets, so a control placed by hand has to
// follow the scheme too. Text rows put the label above the edit and ignore labelWidth.
void AddBinding(std::vector<ControlTemplate>& c, const Binding& b, Placement at, int labelWidth, int controlWidth) {
  switch (b.kind) {
    case BindKind::Check:
    case BindKind::Bit:
      c.push_back({b.id, ControlKind::CheckBox, b.label, at.x, at.y, std::max(controlWidth, TextWidth(b.label) + 14), 10,
                   WS_TABSTOP});
      break;
    case BindKind::List: {
      int widest = 0;
      for (const char* e : b.entries) widest = std::max(widest, TextWidth(e));
      if (*b.label) c.push_back({b.id + kLabelOffset, ControlKind::Static, b.label, at.x, at.y + 2, labelWidth, 10});
      c.push_back({b.id, ControlKind::DropDownList, "", at.x + (*b.label ? labelWidth + 4 : labelWidth + 4), at.y,
                   std::max(controlWidth, widest + 24), 80, WS_TABSTOP});
      break;
    }
    case BindKind::Number: {
      c.push_back({b.id + kLabelOffset, ControlKind::Static, b.label, at.x, at.y + 2, labelWidth, 10});
      // For at.x = 8, labelWidth = 140 and controlWidth = 44 the edit starts at 8 + 140 + 4 = 152,
      // the arrows at 196 directly against it, and the trailing text at 196 + 10 + 4 = 210.
      const int edit = at.x + labelWidth + 4;
      c.push_back({b.id, ControlKind::Edit, "", edit, at.y, controlWidth, 14, WS_TABSTOP | ES_NUMBER});
      c.push_back({b.id + kSpinOffset, ControlKind::Spin, "", edit + controlWidth, at.y, kSpinWidth, 14});
      if (b.after)
        c.push_back({b.id + kAfterOffset, ControlKind::Static, b.after, edit + controlWidth + kSpinWidth + 4, at.y + 2,
                     TextWidth(b.after), 10});
      break;
    }
    case BindKind::Text:
      c.push_back({b.id + kLabelOffset, ControlKind::Static, b.label, at.x, at.y, TextWidth(b.label), 10});
      c.push_back({b.id, ControlKind::Edit, "", at.x, at.y + 10, controlWidth, 12, WS_TABSTOP | ES_AUTOHSCROLL});
      break;
  }
}

// Keeps the table's order, which the page layouts turn into the order from top to bottom. The
// pointers lead into the table that Bindings() returns, so that table has to outlive the list.
std::vector<const Binding*> RowsOf(int page) {
  std::vector<const Binding*> rows;
  for (const Binding& b : Bindings())
    if (b.page == page) rows.push_back(&b);
  return rows;
}

DialogTemplate Page(int page, std::vector<ControlTemplate> controls) {
  return {PageTemplate(page), PageTitle(page), kPageWidth, kPageHeight, std::move(controls)};
}

// Check rows stack in the left column, 14 units apart, and rows of other kinds stack in the right
// one, 18 apart. The columns count separately, so a new row only pushes down those after it in its
// own column.
DialogTemplate AppearanceTemplate() {
  std::vector<ControlTemplate> c;
  int checks = 8, lists = 8;
  for (const Binding* b : RowsOf(kPageAppearance)) {
    if (b->kind == BindKind::Check) {
      AddBinding(c, *b, {8, checks}, 0, 150);
      checks += 14;
    } else {
      AddBinding(c, *b, {190, lists}, 70, 150);
      lists += 18;
    }
  }
  return Page(kPageAppearance, std::move(c));
}

// Places only Check, List and Number rows; a row of another kind on this page would get no
// control.
DialogTemplate SettingsTemplate() {
  std::vector<ControlTemplate> c;
  int checks = 8, lists = 8, numbers = 0;
  for (const Binding* b : RowsOf(kPageSettings)) {
    if (b->kind == BindKind::Check) {
      AddBinding(c, *b, {8, checks}, 0, 150);
      checks += 14;
    } else if (b->kind == BindKind::List) {
      AddBinding(c, *b, {190, lists}, 100, 120);
      lists += 18;
    }
  }
  // The numbers need a second pass because they start below the longer of the two columns. Five
  // checks end at 8 + 5 * 14 = 78 and three lists at 8 + 3 * 18 = 62, so the numbers would begin
  // at 88.
  numbers = std::max(checks, lists) + 10;
  for (const Binding* b : RowsOf(kPageSettings)) {
    if (b->kind != BindKind::Number) continue;
    AddBinding(c, *b, {8, numbers}, 140, 44);
    numbers += 18;
  }
  numbers += 6;
  c.push_back({kSyncCheck, ControlKind::CheckBox, "Sync with handheld", 8, numbers, 110, 10, WS_TABSTOP | WS_DISABLED});
  c.push_back({kPartnershipLabel, ControlKind::Static, "Partnership", 130, numbers + 1, 60, 10});
  c.push_back({kPartnership, ControlKind::DropDownList, "", 194, numbers - 1, 150, 60, WS_TABSTOP | WS_DISABLED});
  return Page(kPageSettings, std::move(c));
}

// The latitude and longitude are plain frames here; InitPage calls CreatePositionControl with
// their ids, and the same ids later receive KVPM_SETFORM and identify KVPN_CHANGED.
DialogTemplate SoundsTemplate() {
  std::vector<ControlTemplate> c{
      {kSoundFrame, ControlKind::GroupBox, "Sounds", 4, 4, 422, 78},
      {kSoundList, ControlKind::DropDownList, "", 12, 32, 200, 120, WS_TABSTOP},
      {kSoundUse, ControlKind::CheckBox, "Use", 220, 33, 40, 10, WS_TABSTOP},
      {kSoundPlay, ControlKind::Button, "Play", 268, 31, 50, 14, WS_TABSTOP},
      {kSoundStop, ControlKind::Button, "Stop", 322, 31, 50, 14, WS_TABSTOP},
      {kSoundPath, ControlKind::Edit, "", 12, 52, 330, 12, WS_TABSTOP | ES_AUTOHSCROLL},
      {kSoundBrowse, ControlKind::Button, "Browse", 350, 51, 60, 14, WS_TABSTOP},
      {kLocationFrame, ControlKind::GroupBox, "Location", 4, 88, 422, 64},
      {kDegreesForm, ControlKind::RadioButton, "Degrees/Minutes/Seconds", 12, 102, 130, 10, WS_TABSTOP | WS_GROUP},
      {kDecimalForm, ControlKind::RadioButton, "Decimal (+ North/East, - South/West)", 150, 102, 190, 10, WS_TABSTOP},
      {kLatitudeLabel, ControlKind::Static, "Latitude", 12, 124, 44, 10},
      {kLatitude, ControlKind::Frame, "", 60, 121, 130, 14},
      {kLongitudeLabel, ControlKind::Static, "Longitude", 204, 124, 48, 10},
      {kLongitude, ControlKind::Frame, "", 256, 121, 130, 14},
      {kMoonFrame, ControlKind::GroupBox, "Moon", 4, 158, 422, 66},
      {kMoonSample, ControlKind::OwnerDrawButton, "NOCAPTION", 230, 172, 30, 28},
  };
  for (const Binding* b : RowsOf(kPageSounds)) {
    if (b->index == F::UseSound) AddBinding(c, *b, {12, 16}, 0, 100);
  }
  int y = 170;
  // Bit rows stack downwards inside the "Moon" frame, but a Number row has one fixed place beside
  // the sample, so a second one would cover the first.
  for (const Binding* b : RowsOf(kPageSounds)) {
    if (b->kind == BindKind::Bit) {
      AddBinding(c, *b, {12, y}, 0, 100);
      y += 14;
    } else if (b->kind == BindKind::Number) {
      AddBinding(c, *b, {160, 172}, 24, 30);
    }
  }
  return Page(kPageSounds, std::move(c));
}

DialogTemplate NotesTemplate() {
  std::vector<ControlTemplate> c{
      {kParagraphFrame, ControlKind::GroupBox, "Default Paragraph Properties For...", 4, 4, 250, 150},
      {kDailyNotes, ControlKind::RadioButton, "Daily Notes", 12, 18, 64, 10, WS_TABSTOP | WS_GROUP},
      {kStickyNotes, ControlKind::RadioButton, "Sticky Notes", 80, 18, 66, 10, WS_TABSTOP},
      {kTitleFont, ControlKind::Button, "Title Font", 264, 8, 80, 14, WS_TABSTOP},
      {kNoteFont, ControlKind::Button, "Font", 264, 26, 80, 14, WS_TABSTOP},
      {kNoteColour, ControlKind::Button, "Background Color", 264, 44, 80, 14, WS_TABSTOP},
      {kNoteSample, ControlKind::Static,
       "Note sample. This should reflect the appearance of a note based on these settings.", 264, 64, 160, 40},
      {kSizeFrame, ControlKind::GroupBox, "Default Size (Pixels)", 4, 160, 250, 48},
  };
  for (int k = 0; k < 6; ++k) {
    const int y = 36 + 18 * k;
    c.push_back({kLength0 + k + kLabelOffset, ControlKind::Static, kParagraph[k].label, 12, y + 2, 140, 10});
    c.push_back({kLength0 + k, ControlKind::Edit, "", 156, y, 50, 12, WS_TABSTOP});
  }
  // The rows are placed by their field and not by table order. A row added to the table for this
  // page needs a case here, or it gets no control although InitPage and LoadPage still address it.
  for (const Binding* b : RowsOf(kPageNotes)) {
    switch (b->index) {
      case F::NoteUnits: AddBinding(c, *b, {150, 17}, 24, 50); break;
      case F::NoteWidth: AddBinding(c, *b, {12, 176}, 26, 40); break;
      case F::NoteHeight: AddBinding(c, *b, {130, 176}, 28, 40); break;
      case F::BypassNoteSetup: AddBinding(c, *b, {264, 166}, 0, 140); break;
      case F::DockNotes: AddBinding(c, *b, {264, 182}, 0, 140); break;
      default: break;
    }
  }
  c.push_back({kShiftActive + kLabelOffset, ControlKind::Static, "Shift active title vertically", 12, 218, 130, 10});
  // A shift can be negative, so this edit does not take ES_NUMBER, which lets only digits be
  // typed. The shift fields are not in the binding table; their parts are laid out by hand with
  // the same id offsets so that Spin works for them too.
  c.push_back({kShiftActive, ControlKind::Edit, "", 146, 216, 36, 14, WS_TABSTOP | KVES_SIGNED});
  c.push_back({kShiftActive + kSpinOffset, ControlKind::Spin, "", 182, 216, kSpinWidth, 14});
  c.push_back({kShiftActive + kAfterOffset, ControlKind::Static, "(pixels)", 196, 218, 40, 10});
  c.push_back({kShiftInactive + kLabelOffset, ControlKind::Static, "Shift inactive title vertically", 12, 236, 130, 10});
  c.push_back({kShiftInactive, ControlKind::Edit, "", 146, 234, 36, 14, WS_TABSTOP | KVES_SIGNED});
  c.push_back({kShiftInactive + kSpinOffset, ControlKind::Spin, "", 182, 234, kSpinWidth, 14});
  c.push_back({kShiftInactive + kAfterOffset, ControlKind::Static, "(pixels)", 196, 236, 40, 10});
  return Page(kPageNotes, std::move(c));
}

DialogTemplate EmailTemplate() {
  std::vector<ControlTemplate> c{
      {kEmailFrame, ControlKind::GroupBox, "E-Mail", 4, 4, 422, 118},
      {kButtonsFrame, ControlKind::GroupBox, "User configurable buttons", 4, 128, 422, 96},
      {kButtonList, ControlKind::DropDownList, "", 12, 142, 150, 80, WS_TABSTOP},
      {kAction + kLabelOffset, ControlKind::Static, "Action", 172, 144, 30, 10},
      {kAction, ControlKind::DropDownList, "", 204, 142, 210, 160, WS_TABSTOP},
      {kApplication + kLabelOffset, ControlKind::Static, "Application (full path and arguments)", 12, 162, 200, 10},
      {kApplication, ControlKind::Edit, "", 12, 172, 340, 12, WS_TABSTOP | ES_AUTOHSCROLL},
      {kAppBrowse, ControlKind::Button, "Browse", 358, 171, 56, 14, WS_TABSTOP},
      {kButtonText + kLabelOffset, ControlKind::Static, "Button Text", 12, 194, 56, 10},
      {kButtonText, ControlKind::Edit, "", 70, 192, 120, 12, WS_TABSTOP | ES_AUTOHSCROLL},
      {kIconPath + kLabelOffset, ControlKind::Static, "Icon", 204, 194, 22, 10},
      {kIconPath, ControlKind::Edit, "", 228, 192, 160, 12, WS_TABSTOP | ES_AUTOHSCROLL},
      {kIconBrowse, ControlKind::Button, "...", 392, 191, 22, 14, WS_TABSTOP},
  };
  int y = 16;
  // Text rows advance y by 26, and any other row goes 4 units below the last text without
  // advancing it. After three texts at 16, 42 and 68 a list sits at 94 + 4 = 98; a second list
  // there would overlap it.
  for (const Binding* b : RowsOf(kPageEmail)) {
    if (b->kind == BindKind::Text) {
      AddBinding(c, *b, {12, y}, 0, 400);
      y += 26;
    } else {
      AddBinding(c, *b, {12, y + 4}, 40, 250);
    }
  }
  return Page(kPageEmail, std::move(c));
}

KORVEL_DIALOG_TEMPLATE(AppearanceTemplate(), OpenPageForTrying<kPageAppearance>);
KORVEL_DIALOG_TEMPLATE(SettingsTemplate(), OpenPageForTrying<kPageSettings>);
KORVEL_DIALOG_TEMPLATE(SoundsTemplate(), OpenPageForTrying<kPageSounds>);
KORVEL_DIALOG_TEMPLATE(NotesTemplate(), OpenPageForTrying<kPageNotes>);
KORVEL_DIALOG_TEMPLATE(EmailTemplate(), OpenPageForTrying<kPageEmail>);

// ---- values ----

int Stored(const OptionsSheetState& s, const Binding& b) {
  const int v = s.settings->packed.Get(b.index);
  return b.kind == BindKind::Bit ? (v >> b.min) & 1 : v;
}

// Several Bit rows can share one field, so only the row's own bit changes: with 5 stored, setting
// bit 1 gives 7 and then clearing bit 0 gives 6. There is no range check here; callers check
// numbers first.
void Store(OptionsSheetState& s, const Binding& b, int value) {
  PackedSettings& p = s.settings->packed;
  if (b.kind == BindKind::Bit) {
    const int mask = 1 << b.min;
    p.Set(b.index, value ? (p.Get(b.index) | mask) : (p.Get(b.index) & ~mask));
    return;
  }
  p.Set(b.index, value);
}

void LoadBinding(HWND page, const OptionsSheetState& s, const Binding& b) {
  switch (b.kind) {
    case BindKind::Check:
    case BindKind::Bit: CheckDlgButton(page, b.id, Stored(s, b) ? BST_CHECKED : BST_UNCHECKED); break;
    case BindKind::List: {
      const int v = Stored(s, b);
      // Selection -1 leaves the list blank for a value outside 0..max. The odd value stays in the
      // settings until the user picks an entry, because showing a list stores nothing.
      SendDlgItemMessageA(page, b.id, CB_SETCURSEL, v >= 0 && v <= b.max ? static_cast<WPARAM>(v) : static_cast<WPARAM>(-1), 0);
      break;
    }
    case BindKind::Number:
      ShowNumber(page, b.id, Stored(s, b));
      // This also enters the field among those that CommitNumbers checks, since that walks the
      // committed map and not the binding table.
      MemoryOf(page).committed[b.id] = Stored(s, b);
      break;
    case BindKind::Text: SetDlgItemTextA(page, b.id, s.settings->email.Get(b.index).c_str()); break;
  }
}

// Switches a field together with its label, arrows and trailing text. Parts that a control does
// not have are skipped, as GetDlgItem returns null for them.
void Enable(HWND page, int id, bool on) {
  for (int part : {id, id + kLabelOffset, id + kSpinOffset, id + kAfterOffset})
    if (HWND h = GetDlgItem(page, part)) EnableWindow(h, on ? TRUE : FALSE);
}

void UpdateButtonControls(HWND page, const OptionsSheetState& s);

// The rules read the settings and not the controls, so a changed value has to be stored before
// this runs. On the e-mail page the user button controls come last and depend on the button shown.
void UpdateEnabling(HWND page, const OptionsSheetState& s) {
  const int number = PageNumberOf(page);
  for (const Binding& b : Bindings())
    if (b.page == number) Enable(page, b.id, RuleHolds(b.enable, s.settings->packed, s.emailAvailable));
  for (const EnableOnly& e : EnableOnlyControls())
    if (e.page == number) Enable(page, e.id, RuleHolds(e.enable, s.settings->packed, s.emailAvailable));
  if (number == kPageEmail) UpdateButtonControls(page, s);
}

// ---- "Sounds/Location/Moon" ----

void ShowSound(HWND page, const OptionsSheetState& s, int sound) {
  PageMemory& m = MemoryOf(page);
  m.sound = sound;
  const std::string& path = s.settings->sounds.Get(sound);
  CheckDlgButton(page, kSoundUse, path.empty() ? BST_UNCHECKED : BST_CHECKED);
  const bool was = m.loading;
  m.loading = true;
  SetDlgItemTextA(page, kSoundPath, path.empty() ? "(none)" : path.c_str());
  m.loading = was;
}

// Leaving a sound stores its path when "Use" is checked and "" otherwise.
void StoreSound(HWND page, OptionsSheetState& s) {
  const int sound = MemoryOf(page).sound;
  if (sound < 0) return;
  std::string path = win::GetDlgItemString(page, kSoundPath);
  // "(none)" is the text ShowSound puts in for an empty path, so it must never be stored as a file
  // name. Clearing "Use" empties the setting but leaves the text in the edit, so checking it again
  // before another sound is shown brings the path back.
  if (path == "(none)" || IsDlgButtonChecked(page, kSoundUse) != BST_CHECKED) path.clear();
  if (path != s.settings->sounds.Get(sound)) s.settings->sounds.Set(sound, path);
}

// A place not set yet (-99999) is shown as 0.
constexpr double kPlaceNotSet = -99999.0;
// The moon's sample: a full moon of the chosen size on a night sky.
bool DrawMoonSample(const OptionsSheetState& s, const DRAWITEMSTRUCT* item) {
  kv::canvas::Canvas* canvas = item ? win::CanvasOf(item->hDC) : nullptr;
  if (!canvas || item->CtlID != static_cast<UINT>(kMoonSample)) return false;
  const RECT& r = item->rcItem;
  canvas->FillRect({r.left, r.top, r.right, r.bottom}, 0x402000);
  // Sizes outside 0 to 9 are drawn as the nearest limit. Size 3 gives 9 + 3 = 12 pixels, and in a
  // rectangle from 0 to 60 the disc then runs from 24 to 36.
  const int side = kMoonSmallest + std::clamp(s.settings->packed.Get(F::MoonSize), 0, 9);
  const int x = (r.left + r.right - side) / 2, y = (r.top + r.bottom - side) / 2;
  canvas->FillEllipse({x, y, x + side, y + side}, 0xC0F0FF);
  return true;
}

// real is 0 for latitude and 1 for longitude. The replacement is for display only; the setting
// keeps its marker here.
double Degrees(const OptionsSheetState& s, int real) {
  const double v = s.settings->reals.Get(real);
  return v == kPlaceNotSet ? 0.0 : v;
}

// ---- "Notes" ----

int FirstReal(int kind) { return kind == 0 ? kDailyFirstReal : kStickyFirstReal; }
bool Centimetres(const OptionsSheetState& s) { return s.settings->packed.Get(F::NoteUnits) == 1; }

// One inch gives "1.000", or "2.54" in centimetres; a plain factor of 1.5 gives "1.50" in either
// unit. The rounding loses digits: 0.333 inches shows as 0.85 cm, which would read back as about
// 0.335.
std::string FormatLength(double inches, bool length, bool cm) {
  char text[32];
  if (!length) std::snprintf(text, sizeof text, "%1.2f", inches);
  else if (cm) std::snprintf(text, sizeof text, "%1.2f", inches * kCentimetresPerInch);
  else std::snprintf(text, sizeof text, "%1.3f", inches);
  return text;
}

// Fills the six fields for the kind in notesKind and clears the edited flags. Without the loading
// flag, writing the texts would reach Command as edits and set those flags again.
void LoadParagraph(HWND page, const OptionsSheetState& s) {
  PageMemory& m = MemoryOf(page);
  const bool was = m.loading;
  m.loading = true;
  for (int k = 0; k < 6; ++k) {
    m.lengthEdited[k] = false;
    SetDlgItemTextA(page, kLength0 + k,
                    FormatLength(s.settings->reals.Get(FirstReal(m.notesKind) + kParagraph[k].offset),
                                 kParagraph[k].length, Centimetres(s))
                        .c_str());
  }
  CheckRadioButton(page, kDailyNotes, kStickyNotes, m.notesKind == 0 ? kDailyNotes : kStickyNotes);
  m.loading = was;
}

// Only lengths the user edited are stored, so the others keep their inches exactly.
void StoreParagraph(HWND page, OptionsSheetState& s) {
  PageMemory& m = MemoryOf(page);
  for (int k = 0; k < 6; ++k) {
    if (!m.lengthEdited[k]) continue;
    const std::string text = win::GetDlgItemString(page, kLength0 + k);
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The whole text has to be a finite number: "1.5x", "inf" and an empty field leave the setting
    // as it was, without a beep. Sign and size are not limited here.
    if (text.empty() || !end || *end != '\0' || !std::isfinite(v)) continue;
    // Only lengths are converted: 2.54 typed in centimetres is stored as 1.0 inch, while a line
    // spacing of 2.54 stays 2.54.
    if (kParagraph[k].length && Centimetres(s)) v /= kCentimetresPerInch;
    s.settings->reals.Set(FirstReal(m.notesKind) + kParagraph[k].offset, v);
  }
}

// The title shift shown is the negated vertical offset of the sticky title fonts (22, 23).
int TitleFontOf(int id) { return id == kShiftActive ? FontSettings::StickyActive : FontSettings::StickyInactive; }

// A font offset of -3 is shown as a shift of 3. Recording it in committed makes CommitNumbers and
// Spin treat the two shifts like the table's numbers.
void LoadShifts(HWND page, const OptionsSheetState& s) {
  for (int id : {kShiftActive, kShiftInactive}) {
    const int shift = -s.settings->fonts.Get(TitleFontOf(id)).offsetY;
    ShowNumber(page, id, shift);
    MemoryOf(page).committed[id] = shift;
  }
}

// Negates the shift back and checks it against the font's own limits. False means out of range and
// nothing stored; a font with the marker counts as success, so the caller does not beep.
bool StoreShift(OptionsSheetState& s, int id, int shift) {
  const int offset = -shift;
  if (offset < kFontOffsetMin || offset > kFontOffsetMax) return false;
  FontSpec f = s.settings->fonts.Get(TitleFontOf(id));
  if (f.offsetY == kFontOffsetMarker) return true;  // the marker is left alone
  f.offsetY = offset;
  s.settings->fonts.Set(TitleFontOf(id), f);
  return true;
}

// The dialog edits copies, so cancelling leaves font and custom colours untouched. The fill is
// loaded with the same number that the kNoteColour button uses, so the font is chosen against the
// current background.
void EditNoteFont(HWND page, OptionsSheetState& s, int font) {
  FontSpec spec = s.settings->fonts.Get(font);
  const BackgroundFill back = LoadFillFromSettings(29, s.settings->colors, s.settings->packed, s.settings->images);
  // Sixteen is the number of custom colours the Windows colour dialog works with. They are written
  // back one by one, and only where they differ.
  COLORREF custom[16];
  for (int i = 0; i < 16; ++i) custom[i] = s.settings->customColors.Get(i);
  if (!ChooseFontSpec(page, spec, back, custom)) return;
  s.settings->fonts.Set(font, spec);
  for (int i = 0; i < 16; ++i)
    if (custom[i] != s.settings->customColors.Get(i)) s.settings->customColors.Set(i, custom[i]);
}

// ---- "E-Mail/User Buttons" ----

void ShowButton(HWND page, const OptionsSheetState& s) {
  PageMemory& m = MemoryOf(page);
  const UserButton& b = kUserButtons[m.button];
  const bool was = m.loading;
  m.loading = true;
  SendDlgItemMessageA(page, kButtonList, CB_SETCURSEL, static_cast<WPARAM>(m.button), 0);
  const int action = s.settings->packed.Get(b.actionField);
  SendDlgItemMessageA(page, kAction, CB_SETCURSEL, action >= 0 && action < 17 ? static_cast<WPARAM>(action) : static_cast<WPARAM>(-1), 0);
  SetDlgItemTextA(page, kApplication, s.settings->images.Get(b.program).c_str());
  SetDlgItemTextA(page, kButtonText, s.settings->texts.Get(TextSettings::PrintText).c_str());
  SetDlgItemTextA(page, kIconPath, b.icon >= 0 ? s.settings->images.Get(b.icon).c_str() : "");
  m.loading = was;
}

void UpdateButtonControls(HWND page, const OptionsSheetState& s) {
  const UserButton& b = kUserButtons[MemoryOf(page).button];
  // Read from the stored action, so Command stores a new selection before calling this. The
  // program path can be edited only while the action is to launch an application, though it is
  // kept for the others.
  const bool launch = s.settings->packed.Get(b.actionField) == kLaunchApplication;
  Enable(page, kApplication, launch);
  Enable(page, kAppBrowse, launch);
  Enable(page, kButtonText, b.hasText);
  Enable(page, kIconPath, b.icon >= 0);
  Enable(page, kIconBrowse, b.icon >= 0);
}

// ---- numbers ----

// The limits of a number field of these pages.
bool NumberLimits(int id, int* min, int* max) {
  if (const Binding* b = FindBinding(id); b && b->kind == BindKind::Number) {
    *min = b->min;
    *max = b->max;
    return true;
  }
  // Negating swaps the limits: font offsets from -10 to 20 would allow shifts from -20 to 10.
  if (id == kShiftActive || id == kShiftInactive) {
    *min = -kFontOffsetMax;
    *max = -kFontOffsetMin;
    return true;
  }
  return false;
}

// The single gate for committed and stepped numbers: false for an id that is no number field or a
// value outside its limits, with nothing stored. Ids without a table row can only be the two
// shifts once NumberLimits has accepted them.
bool StoreNumber(OptionsSheetState& s, int id, int value) {
  int min = 0, max = 0;
  if (!NumberLimits(id, &min, &max) || value < min || value > max) return false;
  if (const Binding* b = FindBinding(id)) {
    Store(s, *b, value);
    return true;
  }
  return StoreShift(s, id, value);
}

// A typed number is taken while it is valid; at the page's store points a text that is not
// beeps and the last good value returns.
void CommitNumbers(HWND page, OptionsSheetState& s) {
  PageMemory& m = MemoryOf(page);
  for (auto& [id, committed] : m.committed) {
    int v = 0;
    if (ReadNumber(page, id, &v) && StoreNumber(s, id, v)) {
      committed = v;
      continue;
    }
    MessageBeep(MB_OK);
    m.loading = true;
    ShowNumber(page, id, committed);
    m.loading = false;
    // Command has already stored each valid number typed on the way. With 10 committed, 12 typed
    // and then a text that cannot be read, the setting holds 12 while the field goes back to 10;
    // storing 10 again makes them agree.
    StoreNumber(s, id, committed);
  }
}

// Fills the page from the settings, at the start, whenever it becomes active and on
// kOptionsRefresh. InitPage has to come first, since a list selection needs its strings.
void LoadPage(HWND page, OptionsSheetState& s) {
  PageMemory& m = MemoryOf(page);
  m.loading = true;
  const int number = PageNumberOf(page);
  for (const Binding& b : Bindings())
    if (b.page == number) LoadBinding(page, s, b);
  if (number == kPageSounds) {
    ShowSound(page, s, m.sound < 0 ? 0 : m.sound);
    // Has to follow ShowSound, which replaces the initial -1 in m.sound by 0.
    SendDlgItemMessageA(page, kSoundList, CB_SETCURSEL, static_cast<WPARAM>(m.sound), 0);
  }
  if (number == kPageNotes) {
    LoadParagraph(page, s);
    LoadShifts(page, s);
  }
  if (number == kPageEmail) ShowButton(page, s);
  m.loading = false;
  UpdateEnabling(page, s);
}

// Runs when the page is left and on apply. Check boxes, lists and e-mail texts are stored by
// Command as they change; what remains is numbers to verify, the sound shown and the edited
// lengths.
void StorePage(HWND page, OptionsSheetState& s) {
  CommitNumbers(page, s);
  const int number = PageNumberOf(page);
  if (number == kPageSounds) StoreSound(page, s);
  if (number == kPageNotes) StoreParagraph(page, s);
}

// Done once per window: fills the lists and sets text limits and arrow ranges. Values are left to
// LoadPage, except the two positions, which are given when their controls are created.
void InitPage(HWND page, OptionsSheetState& s) {
  const int number = PageNumberOf(page);
  for (const Binding& b : Bindings()) {
    if (b.page != number) continue;
    if (b.kind == BindKind::List)
      for (const char* e : b.entries) SendDlgItemMessageA(page, b.id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
    if (b.kind == BindKind::Number) {
      // As many characters as the upper limit has: a max of 720 allows 3. Too large a number such
      // as 999 still fits and is refused by the range check.
      SendDlgItemMessageA(page, b.id, EM_LIMITTEXT, std::to_string(b.max).size(), 0);
      SendDlgItemMessageA(page, b.id + kSpinOffset, UDM_SETRANGE32, static_cast<WPARAM>(b.min), b.max);
    }
    if (b.kind == BindKind::Text) SendDlgItemMessageA(page, b.id, EM_LIMITTEXT, static_cast<WPARAM>(b.max), 0);
  }
  if (number == kPageSounds) {
    // The strings go in by sound index, because the list's selection is used directly as the index
    // in StoreSound and ShowSound.
    for (int i = 0; i < SoundSettings::kCount; ++i)
      SendDlgItemMessageA(page, kSoundList, CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(s.settings->sounds.Entry(i).description));
    SendDlgItemMessageA(page, kSoundPath, EM_LIMITTEXT, SoundSettings::kMaxLength - 1, 0);
    // The form of the coordinates is a matter of display and is not stored, so a newly created
    // page starts with degrees.
    CheckRadioButton(page, kDegreesForm, kDecimalForm, kDegreesForm);
    CreatePositionControl(page, kLatitude, kLatitude, Axis::Latitude, Degrees(s, 0));
    CreatePositionControl(page, kLongitude, kLongitude, Axis::Longitude, Degrees(s, 1));
  }
  if (number == kPageEmail) {
    for (const UserButton& b : kUserButtons)
      SendDlgItemMessageA(page, kButtonList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(b.name));
    for (const char* a : kActions) SendDlgItemMessageA(page, kAction, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(a));
    SendDlgItemMessageA(page, kApplication, EM_LIMITTEXT, ImageSettings::kMaxLength - 1, 0);
    SendDlgItemMessageA(page, kIconPath, EM_LIMITTEXT, ImageSettings::kMaxLength - 1, 0);
    SendDlgItemMessageA(page, kButtonText, EM_LIMITTEXT, TextSettings::kMaxLength - 1, 0);
  }
  if (number == kPageNotes) {
    for (int k = 0; k < 6; ++k) SendDlgItemMessageA(page, kLength0 + k, EM_LIMITTEXT, 8, 0);
    for (int id : {kShiftActive, kShiftInactive}) {
      // Four characters hold a sign and three digits, such as "-120".
      SendDlgItemMessageA(page, id, EM_LIMITTEXT, 4, 0);
      SendDlgItemMessageA(page, id + kSpinOffset, UDM_SETRANGE32, static_cast<WPARAM>(-kFontOffsetMax), -kFontOffsetMin);
    }
  }
}

// A change of a setting the preview draws.
void Changed(HWND page, OptionsSheetState& s, const Binding* b) {
  // The new week start is set before the preview is laid out, so a layout made by this call
  // already uses it.
  if (b && b->index == F::FirstWeekDay) SetFirstDayOfWeek(FirstDayOfWeekFor(s.settings->packed.Get(F::FirstWeekDay)));
  const int number = PageNumberOf(page);
  if (number == kPageAppearance || number == kPageSounds) RelayoutPreview(s);
  if (b && b->index == F::MoonSize) InvalidateRect(GetDlgItem(page, kMoonSample), nullptr, TRUE);
  // Any stored value may decide whether other controls are enabled, so the rules are evaluated
  // again after each change, and after the value is in the settings.
  UpdateEnabling(page, s);
}

// Table rows are handled first, by kind, and return; then come the page's own controls by id, and
// last the six length fields. All of it is skipped while loading.
void Command(HWND page, OptionsSheetState& s, int id, int code) {
  PageMemory& m = MemoryOf(page);
  if (m.loading) return;
  if (const Binding* b = FindBinding(id)) {
    switch (b->kind) {
      case BindKind::Check:
      case BindKind::Bit:
        if (code != BN_CLICKED) return;
        Store(s, *b, IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0);
        // Switching this off also sets the field clearsWhenOff to 0. Every row of the page that
        // shows that field is loaded again, which can be several when they are bits of one field.
        // A negative clearsWhenOff means there is no such field.
        if (b->clearsWhenOff >= 0 && IsDlgButtonChecked(page, id) != BST_CHECKED) {
          s.settings->packed.Set(b->clearsWhenOff, 0);
          for (const Binding& other : Bindings())
            if (other.page == b->page && other.index == b->clearsWhenOff) LoadBinding(page, s, other);
        }
        Changed(page, s, b);
        return;
      case BindKind::List: {
        if (code != CBN_SELCHANGE) return;
        const int sel = static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0));
        Store(s, *b, sel < 0 ? b->noSelection : sel);
        Changed(page, s, b);
        return;
      }
      case BindKind::Number: {
        int v = 0;
        // A number still being typed is often out of range, so it is ignored without a beep: with
        // limits 10 to 99 the "4" of "42" stores nothing and "42" is stored. The final check is
        // left to CommitNumbers.
        if (code == EN_CHANGE && ReadNumber(page, id, &v) && v >= b->min && v <= b->max) {
          Store(s, *b, v);
          Changed(page, s, b);
        }
        return;
      }
      case BindKind::Text:
        if (code == EN_CHANGE) s.settings->email.Set(b->index, win::GetDlgItemString(page, id));
        return;
    }
  }
  switch (id) {
    case kShiftActive:
    case kShiftInactive: {
      int v = 0;
      if (code == EN_CHANGE && ReadNumber(page, id, &v)) StoreShift(s, id, v);
      return;
    }
    case kSoundList:
      if (code != CBN_SELCHANGE) return;
      // The old sound is stored first, while m.sound and the path field still belong to it;
      // ShowSound replaces both.
      StoreSound(page, s);
      ShowSound(page, s, std::max(0, static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0))));
      return;
    case kSoundUse:
    case kSoundPath:
      if (code == BN_CLICKED || code == EN_CHANGE) StoreSound(page, s);
      return;
    case kSoundBrowse: {
      std::string path = s.settings->sounds.Get(m.sound);
      if (!ChooseFile(page, kSoundFile, path)) return;
      SetDlgItemTextA(page, kSoundPath, path.c_str());
      CheckDlgButton(page, kSoundUse, BST_CHECKED);
      // Setting the text has already led to a StoreSound through EN_CHANGE, but with "Use"
      // unchecked that one stored an empty path. CheckDlgButton sends no BN_CLICKED, so the path
      // has to be stored again after the box is checked.
      StoreSound(page, s);
      return;
    }
    case kSoundPlay: {
      // Stores first so that the path now in the field is the one played. With "Use" unchecked the
      // path becomes empty and nothing plays. SND_ASYNC returns at once, so the page stays usable
      // and "Stop" can end the sound.
      StoreSound(page, s);
      const std::string& path = s.settings->sounds.Get(m.sound);
      if (!path.empty()) PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
      return;
    }
    case kSoundStop: PlaySoundA(nullptr, nullptr, 0); return;
    case kDegreesForm:
    case kDecimalForm:
      for (int control : {kLatitude, kLongitude})
        SendDlgItemMessageA(page, control, KVPM_SETFORM, id == kDecimalForm ? 1 : 0, 0);
      return;
    case kDailyNotes:
    case kStickyNotes:
      // The typed lengths belong to the kind being left. Stored after the switch, a first indent
      // for daily notes would go to real 8 instead of real 2.
      StoreParagraph(page, s);
      m.notesKind = id == kStickyNotes ? 1 : 0;
      LoadParagraph(page, s);
      return;
    case kTitleFont: EditNoteFont(page, s, FontSettings::NoteHeader); return;
    case kNoteFont: EditNoteFont(page, s, m.notesKind == 0 ? FontSettings::Notes : FontSettings::StickyNote); return;
    case kNoteColour: {
      // Works on a copy that is written back only when PickFill returns true. The number 29 has to
      // be the same for loading and storing, and the same as in EditNoteFont.
      BackgroundFill fill = LoadFillFromSettings(29, s.settings->colors, s.settings->packed, s.settings->images);
      FillPickerOptions options;
      options.imageAllowed = false;
      options.displayColors = s.displayColors;
      if (PickFill(page, fill, options)) StoreFillToSettings(29, fill, s.settings->colors, s.settings->packed, s.settings->images);
      return;
    }
    case kButtonList:
      if (code != CBN_SELCHANGE) return;
      // With no selection CB_GETCURSEL gives -1, which becomes the first button, so m.button is
      // always a valid index into kUserButtons.
      m.button = std::clamp(static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0)), 0, 3);
      ShowButton(page, s);
      UpdateButtonControls(page, s);
      return;
    case kAction: {
      if (code != CBN_SELCHANGE) return;
      const int sel = static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0));
      if (sel >= 0) s.settings->packed.Set(kUserButtons[m.button].actionField, sel);
      UpdateButtonControls(page, s);
      return;
    }
    case kApplication:
      if (code == EN_CHANGE) s.settings->images.Set(kUserButtons[m.button].program, win::GetDlgItemString(page, id));
      return;
    case kButtonText:
      if (code == EN_CHANGE) s.settings->texts.Set(TextSettings::PrintText, win::GetDlgItemString(page, id));
      return;
    case kIconPath:
      // A button without an icon has -1 here, which must not reach Set as an index.
      if (code == EN_CHANGE && kUserButtons[m.button].icon >= 0)
        s.settings->images.Set(kUserButtons[m.button].icon, win::GetDlgItemString(page, id));
      return;
    case kAppBrowse:
    case kIconBrowse: {
      const int control = id == kAppBrowse ? kApplication : kIconPath;
      std::string path = win::GetDlgItemString(page, control);
      // The loading flag is left alone on purpose of storage: the new text sends EN_CHANGE, which
      // comes back to this function and stores the path.
      if (ChooseFile(page, id == kAppBrowse ? kProgramFile : kIconFile, path)) SetDlgItemTextA(page, control, path.c_str());
      return;
    }
    default: break;
  }
  // Only marks the row; the text is read in StoreParagraph when the kind changes or the page is
  // left.
  if (id >= kLength0 && id < kLength0 + 6 && code == EN_CHANGE) m.lengthEdited[id - kLength0] = true;
}

// An arrow of a number field: one step within its limits, else a beep.
bool Spin(HWND page, OptionsSheetState& s, const NMUPDOWN& change) {
  const int id = static_cast<int>(change.hdr.idFrom) - kSpinOffset;
  int min = 0, max = 0;
  if (!NumberLimits(id, &min, &max)) return false;
  // The committed value is the starting point in case ReadNumber leaves v unchanged; otherwise the
  // step starts from the number now in the field, even if that is not committed yet.
  int v = MemoryOf(page).committed.count(id) ? MemoryOf(page).committed[id] : 0;
  ReadNumber(page, id, &v);
  const int next = v + change.iDelta;
  // A step beyond a limit is refused and not cut down: at 98 with a maximum of 100, a delta of 5
  // beeps and leaves 98. Windows can send deltas larger than 1 while an arrow is held.
  if (next < min || next > max || !StoreNumber(s, id, next)) {
    MessageBeep(MB_OK);
    return true;
  }
  PageMemory& m = MemoryOf(page);
  // With loading set, the new text does not reach Command, which would store it a second time.
  // That is why Changed is called here for table rows.
  m.loading = true;
  ShowNumber(page, id, next);
  m.loading = false;
  m.committed[id] = next;
  if (const Binding* b = FindBinding(id)) Changed(page, s, b);
  return true;
}

}  // namespace

// Serves all the pages built here; the window's page number selects the rows and the extra
// controls. Nothing is done until StateOf has a state, and CommonPageMessage may answer a message
// before this procedure sees it.
INT_PTR BoundPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  OptionsSheetState* s = StateOf(page, message, lParam);
  if (!s) return FALSE;
  INT_PTR result = FALSE;
  if (CommonPageMessage(page, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG:
      InitPage(page, *s);
      LoadPage(page, *s);
      return TRUE;
    case WM_COMMAND: Command(page, *s, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (!hdr) return FALSE;
      switch (hdr->code) {
        // The page is filled again each time it is shown, so it reflects settings changed
        // elsewhere since its last showing.
        case PSN_SETACTIVE: LoadPage(page, *s); return Answer(page, 0);
        // FALSE lets the user leave the page. Unusable numbers have been put back by then, so they
        // do not hold the user here.
        case PSN_KILLACTIVE: StorePage(page, *s); return Answer(page, FALSE);
        case PSN_APPLY: StorePage(page, *s); return Answer(page, PSNRET_NOERROR);
        // TRUE keeps the up-down control from changing its own position, as Spin has already
        // updated the field and the setting.
        case UDN_DELTAPOS: return Spin(page, *s, *reinterpret_cast<const NMUPDOWN*>(lParam)) ? Answer(page, TRUE) : FALSE;
        case KVPN_CHANGED: {
          auto* change = reinterpret_cast<const NMPOSITIONCHANGE*>(lParam);
          // Any sender other than kLatitude counts as the longitude, so a third position control
          // would need a case of its own. An invalid position leaves the stored degrees alone.
          const int real = hdr->idFrom == static_cast<UINT_PTR>(kLatitude) ? 0 : 1;
          if (change->valid) s->settings->reals.Set(real, change->degrees);
          return TRUE;
        }
        default: return FALSE;
      }
    }
    case WM_DRAWITEM: return DrawMoonSample(*s, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
    case kOptionsRefresh: LoadPage(page, *s); return TRUE;
    // Without this, a later window that gets the same handle would start with the old page's
    // memory.
    case WM_DESTROY: Memories().erase(page); return FALSE;
    default: return FALSE;
  }
}

}  // namespace korvel::ui::options
