// The pages of the event definition dialog ("When", "Shifts/Bounds", "Suppressed", "Settings")
// and the rule page's two standalone dialogs.
#include <algorithm>
#include <cstdlib>

#include "common/datetext.h"
#include "library/events/event_dialog_pages.h"
#include "library/events/group_dialog.h"
#include "library/events/group_rules.h"
#include "library/events/list_rules.h"
#include "library/settings/font_settings.h"
#include "library/ui/date_control.h"
#include "library/ui/dialog_controls.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"

namespace korvel::events {

namespace win = korvel::win;
using win::ControlKind;
using win::ControlTemplate;

namespace {

// One above kLookaheadMax, so the lookahead spinner, which stops at 30, cannot reach it. An event
// storing 31 has no override of its own: LoadSettings then leaves the box unticked and shows the
// host's default number instead.
constexpr int kNoLookaheadOverride = 31;
constexpr int kIntervalMax = 0xFFFFFF;
constexpr int kShiftMax = 99;
constexpr int kLookaheadMax = 30;
constexpr int kReferenceYearMax = 9999;

// ----- shared helpers -------------------------------------------------------------------------

PageState* PageOf(HWND w) { return reinterpret_cast<PageState*>(GetWindowLongPtrA(w, GWLP_USERDATA)); }
void Show(HWND w, int id, bool show) { ShowWindow(GetDlgItem(w, id), show ? SW_SHOW : SW_HIDE); }
using korvel::ui::Choice;
using korvel::ui::Choose;
using korvel::ui::Enable;
using korvel::ui::Number;
using korvel::ui::SetNumber;
using korvel::ui::StepField;
using korvel::ui::Tick;
using korvel::ui::Ticked;
int ChoiceCount(HWND w, int id) { return static_cast<int>(SendDlgItemMessageA(w, id, CB_GETCOUNT, 0, 0)); }
using korvel::ui::DateValue;
using korvel::ui::SetDateValue;

// Emptying the list also drops its selection, so callers choose an entry again after filling. The
// position of an entry is its meaning on these pages: selections are stored and read back as
// indexes, so reordering the entries changes what gets written to the event.
void Fill(HWND w, int id, std::initializer_list<const char*> entries) {
  SendDlgItemMessageA(w, id, CB_RESETCONTENT, 0, 0);
  for (const char* e : entries) SendDlgItemMessageA(w, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
}
void Fill(HWND w, int id, const std::vector<std::string>& entries) {
  SendDlgItemMessageA(w, id, CB_RESETCONTENT, 0, 0);
  for (const std::string& e : entries) SendDlgItemMessageA(w, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
}

// A read-only edit refuses typing but still takes text set by the program, and still reports
// EN_CHANGE for it. The spin button is therefore the user's way to change such a field, and the
// handlers notice the change as they would notice typing.
void MakeReadOnly(HWND w, int id) { SendDlgItemMessageA(w, id, EM_SETREADONLY, TRUE, 0); }

// Tells the main dialog that this page has changed the event. The message is sent rather than
// posted, so the main dialog has dealt with it before the caller goes on. In a dialog run by
// RunRuleDialog main is null and nothing is sent.
void Notify(PageState& p) {
  if (p.main && p.main->dialog) SendMessageA(p.main->dialog, kPageChanged, reinterpret_cast<WPARAM>(p.page), 0);
}

// ----- the rule page ------------------------------------------------------------------------

const char* const kWeekendEntries[] = {"do not change", "shift earlier to nearest Friday",
                                       "shift later to nearest Monday", "shift to nearest weekday"};

// Builds the control table for three dialogs from one base. The page inside the event dialog gets
// the base rows alone, because shift, weekend and bounds have their own page there; the standalone
// dialogs add the shift and weekend rows, and the theme dialog adds bounds and the theme choice as
// well.
std::vector<ControlTemplate> RuleControls(RulePageMode mode) {
  // Some controls share one place on purpose: the anchor date frame lies exactly where the day
  // list is, and "Set to today" starts where the day's "Any" button does. RuleVisibility shows one
  // set or the other according to the tick, so a control moved here needs its counterpart checked
  // too.
  std::vector<ControlTemplate> c = {
      {kRuleAnchored, ControlKind::CheckBox, IsStandalone(mode) ? "Periodic event" : "Occurs every", 6, 7, 66, 10,
       WS_TABSTOP},
      {kRuleInterval, ControlKind::Edit, "2", 74, 6, 40, 12, WS_TABSTOP | ES_NUMBER},
      {kRuleIntervalSpin, ControlKind::Spin, "", 114, 6, 10, 12},
      {kRuleUnit, ControlKind::DropDownList, "", 128, 5, 60, 60, WS_TABSTOP},
      {kRuleLabel, ControlKind::Static, "Can Occur On...", 6, 24, 150, 8},
      {kRuleAnchorFrame, ControlKind::Frame, "", 50, 37, 90, 14},
      {kRuleToday, ControlKind::Button, "Set to today", 156, 37, 60, 14, WS_TABSTOP},
      {kRuleDayLabel, ControlKind::Static, "Day:", 6, 40, 40, 8},
      {kRuleDay, ControlKind::DropDownList, "", 50, 37, 90, 120, WS_TABSTOP},
      {kRuleDayAny, ControlKind::Button, "Any", 156, 37, 28, 14, WS_TABSTOP},
      {kRuleNth, ControlKind::DropDownList, "", 190, 37, 90, 100, WS_TABSTOP},
      {kRuleMonthLabel, ControlKind::Static, "Month:", 6, 60, 40, 8},
      {kRuleMonth, ControlKind::DropDownList, "", 50, 57, 90, 150, WS_TABSTOP},
      {kRuleMonthAny, ControlKind::Button, "Any", 156, 57, 28, 14, WS_TABSTOP},
      {kRuleDateLabel, ControlKind::Static, "Date:", 6, 80, 40, 8},
      {kRuleDate, ControlKind::DropDownList, "", 50, 77, 90, 150, WS_TABSTOP},
      {kRuleDateAny, ControlKind::Button, "Any", 156, 77, 28, 14, WS_TABSTOP},
      {kRuleYearLabel, ControlKind::Static, "Year:", 6, 100, 40, 8},
      {kRuleYearList, ControlKind::DropDownList, "", 50, 97, 56, 40, WS_TABSTOP},
      {kRuleYear, ControlKind::Edit, "", 110, 98, 30, 12, WS_TABSTOP | ES_NUMBER},
      {kRuleYearSpin, ControlKind::Spin, "", 140, 98, 10, 12},
      {kRuleYearAny, ControlKind::Button, "Any", 156, 97, 28, 14, WS_TABSTOP},
  };
  if (IsStandalone(mode)) {
    std::vector<ControlTemplate> more = {
        {kRuleShiftDir, ControlKind::Button, "Shift later", 6, 118, 56, 14, WS_TABSTOP},
        {kRuleShift, ControlKind::Edit, "0", 66, 119, 30, 12, WS_TABSTOP | ES_NUMBER},
        {kRuleShiftSpin, ControlKind::Spin, "", 96, 119, 10, 12},
        {kRuleShiftUnit, ControlKind::Static, "days", 110, 121, 30, 8},
        {kRuleWeekendLabel, ControlKind::Static, "If event is on a weekend,", 6, 142, 96, 8},
        {kRuleWeekend, ControlKind::DropDownList, "", 104, 139, 140, 60, WS_TABSTOP},
    };
    c.insert(c.end(), more.begin(), more.end());
  }
  // Top of the button row, which follows the last row of the chosen mode. The buttons are 14 high,
  // so the temporary dialog ends at 162 + 14 = 176 within a height of 182, and the theme dialog at
  // 206 + 14 = 220 within 226. Changing either value means changing the height in the matching
  // template.
  int bottom = 162;
  if (mode == RulePageMode::kTheme) {
    std::vector<ControlTemplate> more = {
        {kRuleNotBefore, ControlKind::CheckBox, "Not before...", 6, 163, 62, 10, WS_TABSTOP},
        {kRuleNotBeforeFrame, ControlKind::Frame, "", 70, 161, 90, 14},
        {kRuleNotAfter, ControlKind::CheckBox, "Not after...", 168, 163, 58, 10, WS_TABSTOP},
        {kRuleNotAfterFrame, ControlKind::Frame, "", 228, 161, 90, 14},
        {kRuleChangeToLabel, ControlKind::Static, "Change to", 6, 186, 60, 8},
        {kRuleChangeTo, ControlKind::DropDownList, "", 70, 183, 160, 100, WS_TABSTOP},
    };
    c.insert(c.end(), more.begin(), more.end());
    bottom = 206;
  }
  if (IsStandalone(mode)) {
    std::vector<ControlTemplate> more = {
        {kRuleHelp, ControlKind::Button, "Help", 6, bottom, 50, 14, WS_TABSTOP},
        {IDOK, ControlKind::DefaultButton, "OK", 212, bottom, 50, 14, WS_TABSTOP},
        {IDCANCEL, ControlKind::Button, "Cancel", 268, bottom, 50, 14, WS_TABSTOP},
    };
    c.insert(c.end(), more.begin(), more.end());
  }
  return c;
}

// The template names are the link to the code that opens the dialogs: CreatePages asks for
// DLG_EVENTDEF, and RunRuleDialog for one of the two standalone names. A name must be changed in
// both places.
KORVEL_DIALOG_TEMPLATE(win::DialogTemplate{"DLG_EVENTDEF", "", 310, 164, RuleControls(RulePageMode::kPage)});
KORVEL_DIALOG_TEMPLATE(win::DialogTemplate{"DLG_TEMPEVENTDEF", "Temporary Event Occurrence", 324, 182,
                                           RuleControls(RulePageMode::kTemporary)});
KORVEL_DIALOG_TEMPLATE(win::DialogTemplate{"DLG_THEMEEVENT", "Theme Change Event", 324, 226,
                                           RuleControls(RulePageMode::kTheme)});

const c_Date& DialogDate(const PageState& p) { return p.host->dialogDate; }

// The date list for the month and year the page shows, keeping the choice where it can.
void RefillDateList(HWND w) {
  // With no month selected the choice is -1, which is raised to 0, the "Any" entry.
  const int month = std::max(Choice(w, kRuleMonth), 0);
  const bool single = Choice(w, kRuleYearList) == kYearChoiceSingle;
  // Year 0 stands for no particular year. A typed year outside 1 to kYearFieldMax is also passed
  // on as 0, so a half-typed or empty field still gives a usable list.
  const int year = single ? Number(w, kRuleYear) : 0;
  // Both values have to be read before Fill empties the list. DateListChoice needs the old length
  // as well as the old position, because the new list may be longer or shorter.
  const int old = Choice(w, kRuleDate), oldCount = ChoiceCount(w, kRuleDate);
  std::vector<std::string> entries = DateListEntries(month, year >= 1 && year <= kYearFieldMax ? year : 0,
                                                     DateListShowsWeekdays(month, single ? 1 : 0));
  Fill(w, kRuleDate, entries);
  Choose(w, kRuleDate, DateListChoice(old, oldCount, static_cast<int>(entries.size())));
}

// Collects what the controls show without judging it; ApplyRule deals with missing dates
// afterwards. Fields for rows the mode does not have keep the defaults of RulePageValues, since
// those controls were not created.
RulePageValues ReadRuleValues(HWND w, const PageState& p) {
  RulePageValues v;
  v.anchored = Ticked(w, kRuleAnchored);
  v.anchorDay = DateValue(w, kRuleAnchor);
  v.interval = Number(w, kRuleInterval);
  v.unit = std::max(Choice(w, kRuleUnit), 0);
  v.dayChoice = Choice(w, kRuleDay);
  // A hidden list may still hold a selection that no longer applies, so it is read as -1.
  // IsWindowVisible also looks at the parent windows, which means this has to run while the page
  // itself is on screen, and after RuleVisibility has caught up with the day choice.
  v.nthChoice = IsWindowVisible(GetDlgItem(w, kRuleNth)) ? Choice(w, kRuleNth) : -1;
  v.monthChoice = Choice(w, kRuleMonth);
  v.yearChoice = Choice(w, kRuleYearList);
  v.yearValue = Number(w, kRuleYear);
  v.dateChoice = Choice(w, kRuleDate);
  v.dateCount = ChoiceCount(w, kRuleDate);
  if (IsStandalone(p.mode)) {
    v.shiftDays = Number(w, kRuleShift);
    // The direction has no variable of its own: the caption of the button is the state.
    // ToggleShift, LoadRule and this comparison have to use exactly the same two texts.
    v.shiftEarlier = win::GetDlgItemString(w, kRuleShiftDir) == "Shift earlier";
    v.weekendChoice = Choice(w, kRuleWeekend);
  }
  if (p.mode == RulePageMode::kTheme) {
    v.notBeforeOn = Ticked(w, kRuleNotBefore);
    v.notAfterOn = Ticked(w, kRuleNotAfter);
    v.notBefore = DateValue(w, kRuleNotBeforeDate);
    v.notAfter = DateValue(w, kRuleNotAfterDate);
  }
  return v;
}

// Derives everything from the controls themselves, not from the event, so it must run after the
// tick, the day and the year list have been set. The interval row stays visible and is merely
// disabled when the event is not anchored, while the rows below it are swapped.
void RuleVisibility(HWND w, const PageState& p) {
  const bool anchored = Ticked(w, kRuleAnchored);
  SetDlgItemTextA(w, kRuleLabel, anchored ? "Anchored On..." : "Can Occur On...");
  Show(w, kRuleAnchor, anchored);
  Show(w, kRuleToday, anchored);
  Enable(w, kRuleInterval, anchored);
  Enable(w, kRuleIntervalSpin, anchored);
  Enable(w, kRuleUnit, anchored);
  for (int id : {kRuleDayLabel, kRuleDay, kRuleDayAny, kRuleMonthLabel, kRuleMonth, kRuleMonthAny, kRuleDateLabel,
                 kRuleDate, kRuleDateAny, kRuleYearLabel, kRuleYearList, kRuleYearAny})
    Show(w, id, !anchored);
  const bool single = Choice(w, kRuleYearList) == kYearChoiceSingle;
  Show(w, kRuleYear, !anchored && single);
  Show(w, kRuleYearSpin, !anchored && single);
  const int day = Choice(w, kRuleDay);
  // The list applies to a single weekday, entries 1 to 7. It is hidden for 0 ("Any") and for 8
  // ("Weekdays").
  Show(w, kRuleNth, !anchored && day >= 1 && day <= 7);
  if (IsStandalone(p.mode))
    for (int id : {kRuleShiftDir, kRuleShift, kRuleShiftSpin, kRuleShiftUnit}) Show(w, id, !anchored);
}

// The way from the controls to the event: read the values, drop what is incomplete, let
// ApplyRulePage write them, then tell the main dialog. The loading check is needed because setting
// an edit's text from code raises EN_CHANGE, which would otherwise write a half-filled page back
// over the event.
void ApplyRule(HWND w, PageState& p) {
  if (p.loading) return;
  RulePageValues v = ReadRuleValues(w, p);
  // A date control whose text is being typed has no date yet; nothing is written until it has.
  if (v.anchored && v.anchorDay <= 0) return;
  // A bound that is ticked but has no date yet is treated as unticked for this write. Unlike a
  // missing anchor date it does not hold up the rest of the rule.
  if (v.notBeforeOn && v.notBefore <= 0) v.notBeforeOn = false;
  if (v.notAfterOn && v.notAfter <= 0) v.notAfterOn = false;
  ApplyRulePage(v, p.mode, *p.ev);
  Notify(p);
}

// The way from the event to the controls, run at start and again on kPageReload. The loading flag
// keeps the edits that are set here from being applied back one by one.
void LoadRule(HWND w, PageState& p) {
  p.loading = true;
  RulePageValues v = LoadRulePage(*p.ev, p.mode, DialogDate(p));
  Tick(w, kRuleAnchored, v.anchored);
  SetNumber(w, kRuleInterval, v.interval);
  Choose(w, kRuleUnit, v.unit);
  SetDateValue(w, kRuleAnchor, v.anchorDay);
  Choose(w, kRuleDay, v.dayChoice);
  Choose(w, kRuleNth, v.nthChoice);
  Choose(w, kRuleMonth, v.monthChoice);
  Choose(w, kRuleYearList, v.yearChoice);
  // The field is left empty for "Any", so that a year which is not in force is not shown when the
  // list is switched.
  if (v.yearChoice == kYearChoiceSingle) SetNumber(w, kRuleYear, v.yearValue);
  else SetDlgItemTextA(w, kRuleYear, "");
  // The list has to be rebuilt before its entry is chosen, as its length depends on month and
  // year. For an anchored event the list is hidden; it gets the general entries and "Any", so that
  // it holds a valid choice all the same.
  if (!v.anchored) {
    Fill(w, kRuleDate, DateListEntries(v.monthChoice, v.yearValue, v.dateWeekdays));
    Choose(w, kRuleDate, v.dateChoice);
  } else {
    Fill(w, kRuleDate, DateListEntries(0, 0, false));
    Choose(w, kRuleDate, 0);
  }
  if (IsStandalone(p.mode)) {
    Choose(w, kRuleWeekend, v.weekendChoice);
    SetDlgItemTextA(w, kRuleShiftDir, v.shiftEarlier ? "Shift earlier" : "Shift later");
    SetNumber(w, kRuleShift, v.shiftDays);
  }
  if (p.mode == RulePageMode::kTheme) {
    Tick(w, kRuleNotBefore, v.notBeforeOn);
    Tick(w, kRuleNotAfter, v.notAfterOn);
    SetDateValue(w, kRuleNotBeforeDate, v.notBefore);
    SetDateValue(w, kRuleNotAfterDate, v.notAfter);
    // The date controls are windows of their own kind and are switched by their own message, which
    // has to follow the tick of the box beside them.
    SendDlgItemMessageA(w, kRuleNotBeforeDate, korvel::ui::KVDM_ENABLE, v.notBeforeOn, 0);
    SendDlgItemMessageA(w, kRuleNotAfterDate, korvel::ui::KVDM_ENABLE, v.notAfterOn, 0);
  }
  RuleVisibility(w, p);
  // Cleared unconditionally, also when the caller had set the flag itself. InitRule counts on this
  // and does not clear it again.
  p.loading = false;
}

// Prepares what stays the same for the life of the window: list entries, field limits and date
// controls. The event's values come last through LoadRule, which can select entries and set dates
// only once those lists and controls exist.
void InitRule(HWND w, PageState& p) {
  p.page = w;
  p.loading = true;
  Fill(w, kRuleUnit, {"days", "weeks", "months", "years"});
  // The position is the code used elsewhere: 0 is any day, 1 to 7 are Sunday to Saturday, and 8 is
  // the weekdays together. DayChanged and RuleVisibility test for the range 1 to 7.
  Fill(w, kRuleDay, {"Any", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Weekdays"});
  Fill(w, kRuleNth, {"Weekly", "1st in month", "2nd in month", "3rd in month", "4th in month", "5th in month",
                     "Last in month"});
  // "Any" takes position 0 so that the position of a month equals its number; AnchoredClicked
  // passes GetMonth() straight in as the choice.
  std::vector<std::string> months{"Any"};
  for (int m = 1; m <= 12; ++m) months.push_back(MonthName(m));
  Fill(w, kRuleMonth, months);
  Fill(w, kRuleYearList, {"Any ", "Single"});
  // Limits typing to four digits. Text set by the program is not cut, so a number can still be
  // placed here from code whatever its length.
  SendDlgItemMessageA(w, kRuleYear, EM_LIMITTEXT, 4, 0);
  MakeReadOnly(w, kRuleInterval);
  korvel::ui::CreateDateControl(w, kRuleAnchor, kRuleAnchorFrame, c_Date(DialogDate(p)).GetDayNumber());
  if (IsStandalone(p.mode)) {
    Fill(w, kRuleWeekend, {kWeekendEntries[0], kWeekendEntries[1], kWeekendEntries[2], kWeekendEntries[3]});
    MakeReadOnly(w, kRuleShift);
  }
  if (p.mode == RulePageMode::kTheme) {
    korvel::ui::CreateDateControl(w, kRuleNotBeforeDate, kRuleNotBeforeFrame, c_Date(DialogDate(p)).GetDayNumber());
    korvel::ui::CreateDateControl(w, kRuleNotAfterDate, kRuleNotAfterFrame, c_Date(DialogDate(p)).GetDayNumber());
    Fill(w, kRuleChangeTo, p.host->themeNames);
    // The theme's name is the event text after the prefix. Theme mode is chosen from that same
    // text, so the prefix is cut by length without another test.
    std::string current = p.ev->GetText();
    current.erase(0, std::char_traits<char>::length(kThemeEventPrefix));
    // If the event names a theme that is not in the list, the first theme is offered; with no
    // themes at all nothing is selected. The event's text is left alone here and is rewritten in
    // ThemeOk.
    auto at = std::find(p.host->themeNames.begin(), p.host->themeNames.end(), current);
    Choose(w, kRuleChangeTo, at == p.host->themeNames.end() ? (p.host->themeNames.empty() ? -1 : 0)
                                                            : static_cast<int>(at - p.host->themeNames.begin()));
  }
  LoadRule(w, p);
}

// "Occurs every" clicked, ticked or not: the rows start again from the dialog date.
void AnchoredClicked(HWND w, PageState& p) {
  const c_Date date(DialogDate(p));
  // The flag turns a dozen changes into one write: the rows are all reset first, and the single
  // ApplyRule at the end sees a consistent page.
  p.loading = true;
  SetDateValue(w, kRuleAnchor, date.GetDayNumber());
  Choose(w, kRuleUnit, 0);
  SetNumber(w, kRuleInterval, kDefaultInterval);
  Choose(w, kRuleDay, 0);
  Choose(w, kRuleNth, -1);
  Choose(w, kRuleMonth, date.GetMonth());
  Choose(w, kRuleYearList, kYearChoiceSingle);
  SetNumber(w, kRuleYear, date.GetYear());
  // The rebuilt list has "Any" in front, so the day of the month is also its position. For 17
  // March the month choice becomes 3 and the date choice 17.
  Fill(w, kRuleDate, DateListEntries(date.GetMonth(), date.GetYear(), true));
  Choose(w, kRuleDate, date.GetDay());
  RuleVisibility(w, p);
  p.loading = false;
  ApplyRule(w, p);
}

// Keeps the list beside the day in step with it. Going from Monday to Tuesday leaves a choice such
// as "2nd in month" as it is; coming from "Any" there is none, so "Weekly" is chosen. For "Any"
// and "Weekdays" the choice is removed.
void DayChanged(HWND w, PageState& p) {
  const int day = Choice(w, kRuleDay);
  if (day >= 1 && day <= 7) {
    if (Choice(w, kRuleNth) < 0) Choose(w, kRuleNth, kNthWeekly);
  } else {
    Choose(w, kRuleNth, -1);
  }
  // This has to come before ApplyRule: ReadRuleValues ignores the neighbouring list while it is
  // hidden, so applying first would lose the "Weekly" just chosen.
  RuleVisibility(w, p);
  ApplyRule(w, p);
}

void YearListChanged(HWND w, PageState& p) {
  p.loading = true;
  if (Choice(w, kRuleYearList) == kYearChoiceSingle) {
    // Finds a year to start from when "Single" is picked: the event's own, else that of the dialog
    // date, else that of the current date. Zero means there is no year, so each step is tried only
    // if the one before gave none.
    int year = p.ev->GetYear();
    if (year == 0) year = c_Date(DialogDate(p)).GetYear();
    if (year == 0) year = c_Date(p.host->currentDate).GetYear();
    SetNumber(w, kRuleYear, year);
  } else {
    SetDlgItemTextA(w, kRuleYear, "");
  }
  // Runs after the year field is set, because the date list is built from what that field shows.
  RefillDateList(w);
  RuleVisibility(w, p);
  p.loading = false;
  ApplyRule(w, p);
}

// The year field by typing: up to the last year with dates.  A stored later year stays shown
// until it is edited.
void YearTyped(HWND w, PageState& p) {
  // Setting the year from code raises EN_CHANGE and leads straight back here; the flag ends that
  // round before anything is rebuilt or written.
  if (p.loading) return;
  const std::string text = win::GetDlgItemString(w, kRuleYear);
  // A year above the limit is replaced at once, with a beep, instead of being refused when the
  // dialog closes. The flag is raised around the correction so that it does not start a second
  // pass through this function.
  if (Number(w, kRuleYear) > kYearFieldMax) {
    MessageBeep(0xFFFFFFFF);
    p.loading = true;
    SetNumber(w, kRuleYear, kYearFieldMax);
    p.loading = false;
  }
  p.loading = true;
  RefillDateList(w);
  p.loading = false;
  // An empty or zero year is no year yet; the rule waits for one.
  if (Number(w, kRuleYear) >= 1) ApplyRule(w, p);
}

// The caption holds the direction, so swapping the text is the whole change of state. The callers
// follow it with their own apply function to get the new sign into the event.
void ToggleShift(HWND w, int id) {
  const bool earlier = win::GetDlgItemString(w, id) == "Shift earlier";
  SetDlgItemTextA(w, id, earlier ? "Shift later" : "Shift earlier");
}

// Ends either standalone dialog with result 1, the value RunRuleDialog requires before it copies
// the edited event back. In theme mode the event text is put together here first, so picking
// another theme has no effect on the event until OK.
void ThemeOk(HWND w, PageState& p) {
  if (p.mode == RulePageMode::kTheme) {
    int at = Choice(w, kRuleChangeTo);
    // The position in the list is used as an index into themeNames, which holds as long as the
    // list shows the names in the order they were filled in. With nothing selected the name is
    // empty and the text consists of the prefix alone.
    std::string name = at >= 0 && at < static_cast<int>(p.host->themeNames.size()) ? p.host->themeNames[at] : "";
    p.ev->SetText((std::string(kThemeEventPrefix) + name).c_str());
  }
  EndDialog(w, 1);
}

// Serves both the page in the event dialog and the two standalone dialogs; the mode in PageState
// tells them apart. Messages that arrive before WM_INITDIALOG has stored the pointer find a null
// PageState, hence the checks in the branches.
INT_PTR RulePageProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  PageState* p = PageOf(w);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(w, GWLP_USERDATA, lParam);
      InitRule(w, *reinterpret_cast<PageState*>(lParam));
      return TRUE;
    case kPageReload:
      if (p) LoadRule(w, *p);
      return TRUE;
    case WM_NOTIFY: {
      if (!p) return FALSE;
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // Nothing is applied for a step here. When the text of the edit changes, its EN_CHANGE
      // arrives as WM_COMMAND, and that branch writes the rule.
      if (header->code == UDN_DELTAPOS) {
        auto* step = reinterpret_cast<NMUPDOWN*>(lParam);
        switch (header->idFrom) {
          case kRuleIntervalSpin: return StepField(w, kRuleInterval, step->iDelta, kDefaultInterval, kIntervalMax);
          case kRuleYearSpin: return StepField(w, kRuleYear, step->iDelta, 1, kYearFieldMax);
          case kRuleShiftSpin: return StepField(w, kRuleShift, step->iDelta, 0, kShiftMax);
          default: return FALSE;
        }
      }
      if (header->code == korvel::ui::KVDN_CHANGED) {
        ApplyRule(w, *p);
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND: {
      if (!p) return FALSE;
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (code == CBN_SELCHANGE) {
        switch (id) {
          case kRuleDay: DayChanged(w, *p); return TRUE;
          case kRuleMonth:
            // A month has its own number of days, so the date list is rebuilt first. ApplyRule
            // then reads the position and length of the new list, not those of the old one.
            RefillDateList(w);
            ApplyRule(w, *p);
            return TRUE;
          case kRuleYearList: YearListChanged(w, *p); return TRUE;
          // Answered without applying anything, because the theme's name is read from the list
          // when OK is pressed.
          case kRuleChangeTo: return TRUE;
          default: ApplyRule(w, *p); return TRUE;
        }
      }
      if (code == EN_CHANGE) {
        if (id == kRuleYear) YearTyped(w, *p);
        else if (id == kRuleInterval || id == kRuleShift) ApplyRule(w, *p);
        return TRUE;
      }
      if (code != BN_CLICKED) return FALSE;
      switch (id) {
        case kRuleAnchored: AnchoredClicked(w, *p); return TRUE;
        case kRuleToday: {
          c_Date today;
          today.SetToday();
          SetDateValue(w, kRuleAnchor, today.GetDayNumber());
          return TRUE;
        }
        // Selecting an entry from code sends no CBN_SELCHANGE, so the "Any" buttons call the same
        // steps that a choice by hand would have started.
        case kRuleDayAny: Choose(w, kRuleDay, 0); DayChanged(w, *p); return TRUE;
        case kRuleMonthAny:
          Choose(w, kRuleMonth, 0);
          RefillDateList(w);
          ApplyRule(w, *p);
          return TRUE;
        case kRuleDateAny: Choose(w, kRuleDate, 0); ApplyRule(w, *p); return TRUE;
        case kRuleYearAny: Choose(w, kRuleYearList, kYearChoiceAny); YearListChanged(w, *p); return TRUE;
        case kRuleShiftDir: ToggleShift(w, kRuleShiftDir); ApplyRule(w, *p); return TRUE;
        case kRuleNotBefore:
        case kRuleNotAfter:
          SendDlgItemMessageA(w, id == kRuleNotBefore ? kRuleNotBeforeDate : kRuleNotAfterDate,
                              korvel::ui::KVDM_ENABLE, Ticked(w, id), 0);
          ApplyRule(w, *p);
          return TRUE;
        case kRuleHelp: win::ShowHelpTopic(w, "Jmp_Add"); return TRUE;
        case IDOK: ThemeOk(w, *p); return TRUE;
        case IDCANCEL: EndDialog(w, 0); return TRUE;
        default: return FALSE;
      }
    }
    case WM_CLOSE:
      // A page must not end itself, since it belongs to the main dialog. The message still counts
      // as handled, because the default dialog handling would turn it into a click on Cancel.
      if (p && IsStandalone(p->mode)) EndDialog(w, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

// ----- "Shifts/Bounds" ----------------------------------------------------------------------

const win::DialogTemplate kShiftTemplate{
    "DLG_EVENTSHIFT", "", 310, 164,
    {
        {kShiftDir, ControlKind::Button, "Shift later", 6, 6, 56, 14, WS_TABSTOP},
        {kShiftDays, ControlKind::Edit, "0", 66, 7, 30, 12, WS_TABSTOP | ES_NUMBER},
        {kShiftSpin, ControlKind::Spin, "", 96, 7, 10, 12},
        {kShiftUnit, ControlKind::Static, "days", 110, 9, 30, 8},
        {kShiftTo, ControlKind::CheckBox, "Shift to", 6, 30, 50, 10, WS_TABSTOP},
        {kShiftDirection, ControlKind::DropDownList, "", 58, 28, 70, 40, WS_TABSTOP},
        {kShiftWeekday, ControlKind::DropDownList, "", 132, 28, 90, 100, WS_TABSTOP},
        {kShiftWeekendLabel, ControlKind::Static, "If event is on a weekend,", 6, 54, 96, 8},
        {kShiftWeekend, ControlKind::DropDownList, "", 104, 51, 140, 60, WS_TABSTOP},
        {kShiftNotBefore, ControlKind::CheckBox, "Not before...", 6, 78, 62, 10, WS_TABSTOP},
        {kShiftNotBeforeFrame, ControlKind::Frame, "", 70, 75, 90, 14},
        {kShiftNotAfter, ControlKind::CheckBox, "Not after...", 6, 98, 62, 10, WS_TABSTOP},
        {kShiftNotAfterFrame, ControlKind::Frame, "", 70, 95, 90, 14},
    }};
KORVEL_DIALOG_TEMPLATE(kShiftTemplate);

// The shift to a weekday and the weekend rule exclude each other, so ticking one side disables the
// other. ApplyShifts follows the same split when it writes.
void ShiftGroups(HWND w) {
  const bool to = Ticked(w, kShiftTo);
  Enable(w, kShiftDirection, to);
  Enable(w, kShiftWeekday, to);
  Enable(w, kShiftWeekend, !to);
  Enable(w, kShiftWeekendLabel, !to);
}

// Writes the whole page to the event at each change, not just the control that was touched. That
// way the two exclusive settings and the sign of the shift stay consistent with what is shown.
void ApplyShifts(HWND w, PageState& p) {
  if (p.loading) return;
  c_Event& ev = *p.ev;
  const int days = Number(w, kShiftDays);
  // Amount and direction are kept in one signed number: 3 with "Shift earlier" is stored as -3,
  // with "Shift later" as 3.
  ev.SetShiftDays(win::GetDlgItemString(w, kShiftDir) == "Shift earlier" ? -days : days);
  if (Ticked(w, kShiftTo)) {
    // The stored weekday runs from 1 to 7, which leaves 0 free for no shift, and its sign gives
    // the direction. The sixth entry has index 5 and becomes 6; with "preceding" it is stored as
    // -6.
    int weekday = std::max(Choice(w, kShiftWeekday), 0) + 1;
    if (Choice(w, kShiftDirection) == 0) weekday = -weekday;  // "preceding"
    ev.SetWeekdayShift(weekday);
    // The setting not in use is cleared in both branches, so an event never leaves here with a
    // weekday shift and a weekend rule together.
    ev.SetWeekendRule(0);
  } else {
    ev.SetWeekendRule(std::max(Choice(w, kShiftWeekend), 0));
    ev.SetWeekdayShift(0);
  }
  const int before = DateValue(w, kShiftNotBeforeDate), after = DateValue(w, kShiftNotAfterDate);
  // Zero means no bound. A ticked box whose date is still being typed counts as no bound until the
  // date is complete.
  ev.SetNotBefore(Ticked(w, kShiftNotBefore) && before > 0 ? before : 0);
  ev.SetNotAfter(Ticked(w, kShiftNotAfter) && after > 0 ? after : 0);
  // Called after the setters above, so that it works from the complete new shifts and bounds
  // rather than a mixture of old and new.
  ev.RecomputeFixedDay();
  Notify(p);
}

void LoadShifts(HWND w, PageState& p) {
  p.loading = true;
  const c_Event& ev = *p.ev;
  const int shift = ev.GetWeekdayShift();
  Tick(w, kShiftTo, shift != 0);
  // Undoes the encoding of ApplyShifts: -6 gives "preceding" and index 5. Without a shift the
  // lists rest on "following" and the first weekday, both disabled by ShiftGroups.
  Choose(w, kShiftDirection, shift < 0 ? 0 : 1);
  Choose(w, kShiftWeekday, shift != 0 ? std::abs(shift) - 1 : 0);
  Choose(w, kShiftWeekend, shift != 0 ? 0 : ev.GetWeekendRule());
  ShiftGroups(w);
  SetDlgItemTextA(w, kShiftDir, ev.GetShiftDays() < 0 ? "Shift earlier" : "Shift later");
  SetNumber(w, kShiftDays, std::abs(ev.GetShiftDays()));
  // Theme mode is requested because it is the rule page mode that has bounds. The four bound
  // values are used here and the rest of the result is ignored.
  RulePageValues bounds = LoadRulePage(ev, RulePageMode::kTheme, DialogDate(p));
  Tick(w, kShiftNotBefore, bounds.notBeforeOn);
  Tick(w, kShiftNotAfter, bounds.notAfterOn);
  SetDateValue(w, kShiftNotBeforeDate, bounds.notBefore);
  SetDateValue(w, kShiftNotAfterDate, bounds.notAfter);
  SendDlgItemMessageA(w, kShiftNotBeforeDate, korvel::ui::KVDM_ENABLE, bounds.notBeforeOn, 0);
  SendDlgItemMessageA(w, kShiftNotAfterDate, korvel::ui::KVDM_ENABLE, bounds.notAfterOn, 0);
  p.loading = false;
}

INT_PTR ShiftPageProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  PageState* p = PageOf(w);
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(w, GWLP_USERDATA, lParam);
      p = reinterpret_cast<PageState*>(lParam);
      p->page = w;
      Fill(w, kShiftDirection, {"preceding", "following"});
      std::vector<std::string> days;
      for (int d = 1; d <= 7; ++d) days.push_back(WeekdayName(d));
      Fill(w, kShiftWeekday, days);
      Fill(w, kShiftWeekend, {kWeekendEntries[0], kWeekendEntries[1], kWeekendEntries[2], kWeekendEntries[3]});
      MakeReadOnly(w, kShiftDays);
      // A starting date for the two controls. It is the dialog's date, not necessarily the present
      // day, and LoadShifts replaces it right afterwards.
      const int today = c_Date(DialogDate(*p)).GetDayNumber();
      korvel::ui::CreateDateControl(w, kShiftNotBeforeDate, kShiftNotBeforeFrame, today);
      korvel::ui::CreateDateControl(w, kShiftNotAfterDate, kShiftNotAfterFrame, today);
      LoadShifts(w, *p);
      return TRUE;
    }
    case kPageReload:
      if (p) LoadShifts(w, *p);
      return TRUE;
    case WM_NOTIFY: {
      if (!p) return FALSE;
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == UDN_DELTAPOS && header->idFrom == static_cast<UINT_PTR>(kShiftSpin))
        return StepField(w, kShiftDays, reinterpret_cast<NMUPDOWN*>(lParam)->iDelta, 0, kShiftMax);
      if (header->code == korvel::ui::KVDN_CHANGED) {
        ApplyShifts(w, *p);
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND: {
      if (!p) return FALSE;
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      // A choice in any of the lists applies the page, but among the edits just the day count
      // does.
      if (code == CBN_SELCHANGE || (code == EN_CHANGE && id == kShiftDays)) {
        ApplyShifts(w, *p);
        return TRUE;
      }
      if (code != BN_CLICKED) return FALSE;
      switch (id) {
        // The buttons and boxes first bring their own controls up to date and then share the one
        // ApplyShifts below. The default branch returns early, so an unknown button writes
        // nothing.
        case kShiftDir: ToggleShift(w, kShiftDir); break;
        case kShiftTo: ShiftGroups(w); break;
        case kShiftNotBefore:
        case kShiftNotAfter:
          SendDlgItemMessageA(w, id == kShiftNotBefore ? kShiftNotBeforeDate : kShiftNotAfterDate,
                              korvel::ui::KVDM_ENABLE, Ticked(w, id), 0);
          break;
        default: return FALSE;
      }
      ApplyShifts(w, *p);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// ----- "Suppressed" -------------------------------------------------------------------------

const win::DialogTemplate kSuppressedTemplate{
    "DLG_EVENTSUPPRESSED", "", 310, 164,
    {
        {kSupList, ControlKind::ListBox, "", 6, 6, 190, 150, WS_TABSTOP},
        {kSupDateFrame, ControlKind::Frame, "", 204, 6, 96, 14},
        {kSupAdd, ControlKind::Button, "Add", 204, 24, 46, 14, WS_TABSTOP},
        {kSupDelete, ControlKind::Button, "Delete", 254, 24, 46, 14, WS_TABSTOP},
    }};
KORVEL_DIALOG_TEMPLATE(kSuppressedTemplate);

// Each entry shows the date as local text and carries the day number as item data. The number is
// what the sorting, the duplicate check and the deletion work with, so the text may take any local
// form.
void AddSuppressedEntry(HWND w, int dayNumber) {
  // Kept in date order: the entry goes before the first later date.
  const int count = static_cast<int>(SendDlgItemMessageA(w, kSupList, LB_GETCOUNT, 0, 0));
  // With 100 and 200 listed and 150 to add, the search stops at position 1, the first entry that
  // is not smaller. If none is found, it ends at count and the entry goes to the end.
  int at = 0;
  while (at < count && static_cast<int>(SendDlgItemMessageA(w, kSupList, LB_GETITEMDATA, at, 0)) < dayNumber) ++at;
  const std::string text = LocalDateText(c_Date(dayNumber), false);
  LRESULT index = SendDlgItemMessageA(w, kSupList, LB_INSERTSTRING, static_cast<WPARAM>(at),
                                      reinterpret_cast<LPARAM>(text.c_str()));
  SendDlgItemMessageA(w, kSupList, LB_SETITEMDATA, static_cast<WPARAM>(index), dayNumber);
}

void LoadSuppressed(HWND w, PageState& p) {
  SendDlgItemMessageA(w, kSupList, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < p.ev->GetSuppressedCount(); ++i) {
    const int day = p.ev->GetSuppressedDate(i);
    // A date stored twice in the event is listed once. The search starts at -1, which covers the
    // whole list, and a negative result means the text is not there yet.
    if (SendDlgItemMessageA(w, kSupList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(LocalDateText(c_Date(day), false).c_str())) < 0)
      AddSuppressedEntry(w, day);
  }
}

void AddSuppressed(HWND w, PageState& p) {
  const int day = DateValue(w, kSupDate);
  const int count = static_cast<int>(SendDlgItemMessageA(w, kSupList, LB_GETCOUNT, 0, 0));
  // A missing date is treated like one already listed: the loop is skipped and the user hears the
  // beep. One flag thus covers both reasons for refusing.
  bool listed = day <= 0;
  for (int i = 0; i < count && !listed; ++i)
    listed = static_cast<int>(SendDlgItemMessageA(w, kSupList, LB_GETITEMDATA, i, 0)) == day;
  if (listed) {
    MessageBeep(0xFFFFFFFF);
    return;
  }
  // The list and the event are changed together, since the list is not reloaded from the event
  // afterwards.
  AddSuppressedEntry(w, day);
  p.ev->AddSuppressedDate(day);
}

void DeleteSuppressed(HWND w, PageState& p) {
  const LRESULT at = SendDlgItemMessageA(w, kSupList, LB_GETCURSEL, 0, 0);
  if (at < 0) {
    MessageBoxA(w, kNoDateSelected, kKorvelError, MB_OK | MB_ICONERROR);
    return;
  }
  // The day number is read from the entry, so this has to happen before the entry is deleted from
  // the list.
  p.ev->RemoveSuppressedDate(static_cast<int>(SendDlgItemMessageA(w, kSupList, LB_GETITEMDATA, at, 0)));
  SendDlgItemMessageA(w, kSupList, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
}

INT_PTR SuppressedPageProc(HWND w, UINT message, WPARAM, LPARAM lParam) {
  PageState* p = PageOf(w);
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(w, GWLP_USERDATA, lParam);
      p = reinterpret_cast<PageState*>(lParam);
      p->page = w;
      // The control starts with 0 instead of the dialog date. AddSuppressed refuses a value of 0
      // or less, so it has to hold a real date before it can be added.
      korvel::ui::CreateDateControl(w, kSupDate, kSupDateFrame, 0);
      LoadSuppressed(w, *p);
      return TRUE;
    }
    case kPageReload:
      if (p) LoadSuppressed(w, *p);
      return TRUE;
    default:
      return FALSE;
  }
}

// ----- "Settings" ---------------------------------------------------------------------------

const win::DialogTemplate kSettingsTemplate{
    "DLG_EVENTSETTINGS", "", 310, 164,
    {
        {kSetDeleteObsolete, ControlKind::CheckBox, "Delete when obsolete", 6, 6, 150, 10, WS_TABSTOP},
        {kSetRemain, ControlKind::CheckBox, "Remain until acknowledged", 6, 20, 150, 10, WS_TABSTOP},
        {kSetEmail, ControlKind::CheckBox, "Send e-mail notification", 6, 34, 150, 10, WS_TABSTOP},
        {kSetOverride, ControlKind::CheckBox, "Override lookahead", 6, 52, 100, 10, WS_TABSTOP},
        {kSetLookahead, ControlKind::Edit, "", 108, 51, 26, 12, WS_TABSTOP | ES_NUMBER},
        {kSetLookaheadSpin, ControlKind::Spin, "", 134, 51, 10, 12},
        {kSetLookaheadLabel, ControlKind::Static, "days", 148, 53, 30, 8},
        {kSetRefYearLabel, ControlKind::Static, "Reference year", 6, 72, 62, 8},
        {kSetRefYear, ControlKind::Edit, "", 70, 70, 36, 12, WS_TABSTOP | ES_NUMBER},
        {kSetRefYearSpin, ControlKind::Spin, "", 106, 70, 10, 12},
        {kSetListLabel, ControlKind::Static, "Event list", 6, 94, 62, 8},
        {kSetList, ControlKind::DropDownList, "", 70, 91, 160, 100, WS_TABSTOP},
        {kSetGroupLabel, ControlKind::Static, "Event group", 6, 116, 62, 8},
        {kSetGroup, ControlKind::DropDownList, "", 70, 113, 160, 100, WS_TABSTOP},
        {kSetNewGroup, ControlKind::Button, "New...", 234, 113, 44, 14, WS_TABSTOP},
    }};
KORVEL_DIALOG_TEMPLATE(kSettingsTemplate);

// The shown lists sorted by name; each entry carries its index in the store's table.
void FillLists(HWND w, PageState& p) {
  c_EventStore& store = *p.host->store;
  std::vector<c_EventList*> lists = ShownLists(store);
  // A stable sort, so that lists with the same name keep the order in which ShownLists returned
  // them.
  std::stable_sort(lists.begin(), lists.end(),
                   [](const c_EventList* a, const c_EventList* b) { return a->Name() < b->Name(); });
  SendDlgItemMessageA(w, kSetList, CB_RESETCONTENT, 0, 0);
  // The event's own list is preferred. If it is not among the shown ones, the default list is
  // selected instead, and if that is not shown either, nothing is. This affects the display alone;
  // the event's list id changes in ListChosen.
  int chosen = -1, fallback = -1;
  const c_EventList* defaultList = store.DefaultList();
  for (c_EventList* list : lists) {
    LRESULT at = SendDlgItemMessageA(w, kSetList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list->Name().c_str()));
    SendDlgItemMessageA(w, kSetList, CB_SETITEMDATA, static_cast<WPARAM>(at), store.IndexOfList(list, false));
    if (list->Id() == p.ev->GetListId()) chosen = static_cast<int>(at);
    if (list == defaultList) fallback = static_cast<int>(at);
  }
  Choose(w, kSetList, chosen >= 0 ? chosen : fallback);
}

// "(None)" occupies entry 0, so the group at index i is entry i + 1; GroupChosen takes the 1 off
// again. Group id 0 means no group and is never matched. When the host has no group table,
// "(None)" remains the sole entry.
void FillGroups(HWND w, PageState& p) {
  SendDlgItemMessageA(w, kSetGroup, CB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(w, kSetGroup, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("(None)"));
  int chosen = 0;
  if (p.host->groups) {
    for (std::size_t i = 0; i < p.host->groups->size(); ++i) {
      const c_EventGroup& g = (*p.host->groups)[i];
      SendDlgItemMessageA(w, kSetGroup, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g.name.c_str()));
      if (g.id == p.ev->GetGroupId() && g.id != 0) chosen = static_cast<int>(i) + 1;
    }
  }
  Choose(w, kSetGroup, chosen);
}

// Shows the event's values first and then overrides them for events that cannot use some of the
// settings. The overrides change what is displayed, not the event: the loading flag makes
// SettingsPageProc ignore the commands that these changes raise.
void LoadSettings(HWND w, PageState& p) {
  p.loading = true;
  c_Event& ev = *p.ev;
  const bool application = ev.GetApplication() != 0;
  const bool alarmOnly = !application && ev.GetTime()->GetMode() == 2;
  if (ev.HasFixedDate()) Tick(w, kSetDeleteObsolete, ev.GetDeleteWhenObsolete() != 0);
  Tick(w, kSetRemain, ev.GetRemainUntilAcknowledged() != 0);
  Tick(w, kSetEmail, ev.GetEmailNotification() != 0);
  // Without an override the field shows the host's default, which also serves as the starting
  // value if the box is ticked later.
  const bool override = ev.GetLookahead() != kNoLookaheadOverride;
  Tick(w, kSetOverride, override);
  SetNumber(w, kSetLookahead, override ? ev.GetLookahead() : p.host->defaultLookahead);
  SetNumber(w, kSetRefYear, ev.GetReferenceYear());
  FillLists(w, p);
  FillGroups(w, p);
  // Must follow the general filling above, because it replaces values that were set there.
  if (application) {
    SetNumber(w, kSetRefYear, c_Date(p.host->currentDate).GetYear());
    Tick(w, kSetEmail, false);
    Tick(w, kSetDeleteObsolete, false);
  }
  for (int id : {kSetList, kSetListLabel, kSetGroup, kSetGroupLabel, kSetNewGroup, kSetRefYear, kSetRefYearSpin,
                 kSetRefYearLabel, kSetEmail})
    Enable(w, id, !application);
  if (application || alarmOnly) {
    Tick(w, kSetOverride, false);
    SetNumber(w, kSetLookahead, p.host->defaultLookahead);
  }
  const bool lookahead = !(application || alarmOnly);
  Enable(w, kSetOverride, lookahead);
  Enable(w, kSetRemain, lookahead);
  // The number can be changed when the event allows a lookahead and the override is ticked; one
  // without the other leaves the field disabled.
  const bool field = lookahead && Ticked(w, kSetOverride);
  for (int id : {kSetLookahead, kSetLookaheadSpin, kSetLookaheadLabel}) Enable(w, id, field);
  p.loading = false;
}

// Turns the selection into a list through the table index kept as item data, because the entries
// are sorted by name and their positions say nothing about the table. If no list is shown at all,
// the event keeps the id it had.
void ListChosen(HWND w, PageState& p) {
  c_EventStore& store = *p.host->store;
  const int at = Choice(w, kSetList);
  c_EventList* list = at >= 0 ? store.ListAt(static_cast<int>(SendDlgItemMessageA(w, kSetList, CB_GETITEMDATA, at, 0)))
                              : store.DefaultList();
  // With no default list the event still needs one it can be seen in: the first shown list.
  if (!list || list->GetDeleted()) {
    std::vector<c_EventList*> shown = ShownLists(store);
    list = shown.empty() ? nullptr : shown.front();
  }
  if (list) p.ev->SetListId(list->Id());
}

// Entry 3 is the group at index 2. Entry 0, no selection, or a position beyond the table sets the
// id to 0, which means no group.
void GroupChosen(HWND w, PageState& p) {
  const int at = Choice(w, kSetGroup);
  int id = 0;
  if (at > 0 && p.host->groups && at <= static_cast<int>(p.host->groups->size())) id = (*p.host->groups)[at - 1].id;
  p.ev->SetGroupId(id);
}

// Runs in steps that may each stop it: there must be a group table, the dialog must be confirmed,
// and AddNewGroup must return an id other than 0. After that the list is refilled from the table,
// selecting the group the event then belongs to, and the host is told if it has set a callback.
void NewGroup(HWND w, PageState& p) {
  if (!p.host->groups) return;
  c_EventGroup group = NewGroupTemplate(p.host->groupFont);
  GroupDialogHost host;
  host.eventsFont = p.host->eventsFont;
  if (!RunGroupDialog(w, group, *p.host->groups, host)) return;
  const int id = AddNewGroup(*p.host->groups, group, p.ev, *p.host->store, p.host->settingsFile.c_str(), w);
  if (id == 0) return;
  FillGroups(w, p);
  if (p.host->groupsChanged) p.host->groupsChanged();
}

// Unlike the rule and shift pages, each control here writes its own field of the event directly,
// without one common apply step. A new control therefore needs its place both here and in
// LoadSettings.
INT_PTR SettingsPageProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  PageState* p = PageOf(w);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(w, GWLP_USERDATA, lParam);
      p = reinterpret_cast<PageState*>(lParam);
      p->page = w;
      SendDlgItemMessageA(w, kSetRefYear, EM_LIMITTEXT, 4, 0);
      MakeReadOnly(w, kSetLookahead);
      LoadSettings(w, *p);
      return TRUE;
    case kPageReload:
      if (p) LoadSettings(w, *p);
      return TRUE;
    case WM_NOTIFY: {
      if (!p) return FALSE;
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code != UDN_DELTAPOS) return FALSE;
      const int delta = reinterpret_cast<NMUPDOWN*>(lParam)->iDelta;
      if (header->idFrom == static_cast<UINT_PTR>(kSetLookaheadSpin)) return StepField(w, kSetLookahead, delta, 0, kLookaheadMax);
      if (header->idFrom == static_cast<UINT_PTR>(kSetRefYearSpin)) return StepField(w, kSetRefYear, delta, 0, kReferenceYearMax);
      return FALSE;
    }
    case WM_COMMAND: {
      // One check for all commands while LoadSettings fills the page; without it, the numbers
      // shown for display would be stored in the event.
      if (!p || p->loading) return FALSE;
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      c_Event& ev = *p->ev;
      if (code == EN_CHANGE) {
        // While the box is unticked the field shows the host's default. Storing that number would
        // replace the 31 that marks the event as having no override.
        if (id == kSetLookahead && Ticked(w, kSetOverride)) ev.SetLookahead(Number(w, kSetLookahead));
        if (id == kSetRefYear) ev.SetReferenceYear(Number(w, kSetRefYear));
        return TRUE;
      }
      if (code == CBN_SELCHANGE) {
        if (id == kSetList) ListChosen(w, *p);
        if (id == kSetGroup) GroupChosen(w, *p);
        return TRUE;
      }
      if (code != BN_CLICKED) return FALSE;
      switch (id) {
        case kSetDeleteObsolete: ev.SetDeleteWhenObsolete(Ticked(w, id) ? 1 : 0); return TRUE;
        case kSetRemain: ev.SetRemainUntilAcknowledged(Ticked(w, id) ? 1 : 0); return TRUE;
        case kSetEmail: ev.SetEmailNotification(Ticked(w, id) ? 1 : 0); return TRUE;
        case kSetOverride: {
          const bool on = Ticked(w, id);
          for (int c : {kSetLookahead, kSetLookaheadSpin, kSetLookaheadLabel}) Enable(w, c, on);
          // Ticking the box makes the number on display the event's own at once; unticking stores
          // the marker 31 again.
          ev.SetLookahead(on ? Number(w, kSetLookahead) : kNoLookaheadOverride);
          return TRUE;
        }
        case kSetNewGroup: NewGroup(w, *p); return TRUE;
        default: return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

INT_PTR SuppressedCommand(HWND w, PageState& p, int id) {
  if (id == kSupAdd) AddSuppressed(w, p);
  else if (id == kSupDelete) DeleteSuppressed(w, p);
  else return FALSE;
  return TRUE;
}

// Takes the button clicks first and hands the remaining messages to SuppressedPageProc, which has
// no WM_COMMAND branch. Before the page has its PageState, clicks go that way too and are left
// unhandled.
INT_PTR SuppressedProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (PageState* p = PageOf(w)) return SuppressedCommand(w, *p, LOWORD(wParam));
  }
  return SuppressedPageProc(w, message, wParam, lParam);
}

}  // namespace

// Creates the pages as child windows over the frame of the dialog. They all edit the same working
// event. Each window keeps the address of its entry in s.pageStates, so s must stay where it is
// for as long as the pages exist.
void CreatePages(EventDialogState& s) {
  struct PageKind {
    const char* name;
    int id;
    DLGPROC proc;
  } const kinds[kPageCount] = {
      {"DLG_EVENTSETTINGS", kEvSettingsPage, SettingsPageProc},
      {"DLG_EVENTDEF", kEvRulePage, RulePageProc},
      {"DLG_EVENTSHIFT", kEvShiftPage, ShiftPageProc},
      {"DLG_EVENTSUPPRESSED", kEvSuppressedPage, SuppressedProc},
  };
  for (int i = 0; i < kPageCount; ++i) {
    PageState& p = s.pageStates[i];
    // Inside the dialog the rule page is a page whatever the text says: the standalone modes
    // belong to their own dialogs (RunRuleDialog), which decide theirs from the text each time.
    p = PageState{&s, s.host, s.working, RulePageMode::kPage, nullptr, false};
    // The page state has to be complete by now, since WM_INITDIALOG runs inside this call and
    // loads the page from it. If creation fails the entry stays null, which ReloadPages skips.
    s.pages[i] = win::CreateChildDialog(kinds[i].name, s.dialog, kinds[i].id, kinds[i].proc, reinterpret_cast<LPARAM>(&p));
    if (s.pages[i]) win::PlaceOver(s.pages[i], GetDlgItem(s.dialog, kEvPageFrame));
  }
}

// Has the pages read the working event again, one after the other, before it returns. The page
// given as except is left out, so its fields are not refilled while the user is working in them;
// with null every existing page is reloaded.
void ReloadPages(EventDialogState& s, HWND except) {
  for (HWND page : s.pages)
    if (page && page != except) SendMessageA(page, kPageReload, 0, 0);
}

// Takes the general group template and sets name, id, colours and an asterisk as symbol over it.
// The group is just returned: putting it in a table, and choosing an id not in use there, is up to
// the caller.
c_EventGroup NewSampleGroup(const std::string& name, int id) {
  c_EventGroup g = NewGroupTemplate(FormatFontSpec(FontSettings::DefaultFont(FontSettings::DateNumber)));
  g.name = name;
  g.id = id;
  g.useColour = 1;
  g.colour1 = g.colour2 = 0xC0E0FF;
  g.colour3 = g.colour4 = 0x80C0FF;
  g.useSymbol = 1;
  g.symbolText.assign(1, '*');
  return g;
}

INT_PTR RunRuleDialog(HWND parent, c_Event& ev, EventDialogHost& host) {
  RulePageMode mode = RulePageModeOf(ev.GetText());
  // The plain page has no standalone form, so an event whose text asks for no special dialog gets
  // the temporary one.
  if (mode == RulePageMode::kPage) mode = RulePageMode::kTemporary;
  // The dialog works on a copy, so that Cancel leaves the event as it was.
  c_Event copy;
  copy.CopyFrom(&ev);
  // The main pointer is null, which makes Notify do nothing. State and copy can live on the stack
  // because DialogBoxParamA returns only after the dialog has closed.
  PageState page{nullptr, &host, &copy, mode, nullptr, false};
  INT_PTR result = DialogBoxParamA(mode == RulePageMode::kTheme ? "DLG_THEMEEVENT" : "DLG_TEMPEVENTDEF", parent,
                                   RulePageProc, reinterpret_cast<LPARAM>(&page));
  // Only OK yields 1. Cancel and closing give 0, and a dialog that could not be created gives -1
  // or 0; in those cases the copy is dropped and the event stays unchanged.
  if (result != 1) return 0;
  ev.CopyFrom(&copy);
  return 1;
}

}  // namespace korvel::events
