// The two pages of the plug-in dialog: the event page ("DLG_PLUGIN") edits the records of the
// event plug-in table, the information page ("DLG_INFOPLUGIN") the items of the info plug-in
// table, their display order and the day-information settings.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "library/plugins/plugin_pages.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"

namespace korvel::plugins::detail {

namespace {

using win::ControlKind;

// Controls with id 0 are fixed labels that the code does not address. The setup button starts
// disabled because it applies to a whole plug-in, and is enabled only when a root with a setup
// interface is selected.
const win::DialogTemplate kEventPageTemplate{
    "DLG_PLUGIN",
    "",
    310, 198,
    {
        {kEvTree, ControlKind::Tree, "", 4, 4, 140, 190, WS_TABSTOP | WS_BORDER},
        {kEvTitle, ControlKind::Static, "", 150, 4, 156, 10},
        {kEvNameLabel, ControlKind::Static, "Description:", 150, 18, 156, 8},
        {kEvName, ControlKind::Edit, "", 150, 28, 156, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {kEvInsertLocal, ControlKind::Button, "Insert Local Time", 150, 44, 76, 14, WS_TABSTOP},
        {kEvInsertGmt, ControlKind::Button, "Insert GMT", 230, 44, 76, 14, WS_TABSTOP},
        {0, ControlKind::Static, "Lookahead:", 150, 68, 56, 8},
        {kEvLookahead, ControlKind::ComboBox, "", 210, 66, 96, 80, WS_TABSTOP},
        {0, ControlKind::Static, "Event List:", 150, 86, 56, 8},
        {kEvList, ControlKind::DropDownList, "", 210, 84, 96, 80, WS_TABSTOP},
        {0, ControlKind::Static, "Group:", 150, 104, 56, 8},
        {kEvGroup, ControlKind::DropDownList, "", 210, 102, 96, 80, WS_TABSTOP},
        {kEvReset, ControlKind::Button, "Reset Name", 150, 126, 76, 14, WS_TABSTOP},
        {kEvSetup, ControlKind::Button, "Setup Plugin...", 230, 126, 76, 14, WS_TABSTOP | WS_DISABLED},
    }};

// The order list carries no sort style, and must not get one: its row order is the display order,
// and a drop turns row numbers into positions.
const win::DialogTemplate kInfoPageTemplate{
    "DLG_INFOPLUGIN",
    "",
    310, 198,
    {
        {kInJewish, ControlKind::CheckBox, "Include Jewish calendar date in header", 4, 4, 200, 10, WS_TABSTOP},
        {kInHeaders, ControlKind::CheckBox, "Include headers for standard info", 4, 16, 200, 10, WS_TABSTOP},
        {kInRefresh, ControlKind::CheckBox, "Refresh info on tab focus", 4, 28, 200, 10, WS_TABSTOP},
        {0, ControlKind::Static, "Information separator", 4, 44, 84, 8},
        {kInSeparator, ControlKind::DropDownList, "", 90, 42, 80, 70, WS_TABSTOP},
        {kInTree, ControlKind::Tree, "", 4, 60, 150, 134, WS_TABSTOP | WS_BORDER},
        {0, ControlKind::Static, "Display Order (drag/drop to change)", 160, 60, 146, 8},
        {kInOrder, ControlKind::ListBox, "", 160, 70, 146, 108, WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY},
        {kInSetup, ControlKind::Button, "Setup Plugin...", 160, 182, 76, 14, WS_TABSTOP | WS_DISABLED},
    }};

KORVEL_DIALOG_TEMPLATE(kEventPageTemplate);
KORVEL_DIALOG_TEMPLATE(kInfoPageTemplate);

// Settings fields of the information page.
constexpr int kSeparatorField = 57, kJewishField = 103, kHeadersField = 104, kRefreshField = 105;
// The index in this array is the value stored in the separator field, from 0 for "None" to 4 for
// "Fancy". Reordering the texts would change the meaning of settings already saved.
constexpr const char* kSeparators[] = {"None", "Blank line", "Solid line", "Dashed line", "Fancy"};

// Gives null until PageStart has stored the pointer, so both page procedures leave messages that
// arrive before WM_INITDIALOG unhandled.
PluginDialogState* StateOf(HWND page) {
  return reinterpret_cast<PluginDialogState*>(GetWindowLongPtrA(page, GWLP_USERDATA));
}

// Cuts the text to the N - 1 characters that fit and always ends it with a zero, so a field of 64
// takes at most 63 characters.
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text) {
  std::size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// The data is attached at the index the box returns, not at an assumed last place, so it stays
// with its text wherever the box puts the entry.
void AddItem(HWND page, int id, const std::string& text, LPARAM data) {
  LRESULT at = SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendDlgItemMessageA(page, id, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
}

// Without data, or when no entry carries it, the pick stays -1, which clears the selection. The
// search runs to the end, so the last of several equal entries is chosen.
void SelectByData(HWND page, int id, std::optional<LPARAM> data) {
  LRESULT n = SendDlgItemMessageA(page, id, CB_GETCOUNT, 0, 0);
  LRESULT pick = -1;
  for (LRESULT i = 0; data && i < n; ++i)
    if (SendDlgItemMessageA(page, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == *data) pick = i;
  SendDlgItemMessageA(page, id, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
}

// --- The event page.

int EventUse(void* record) { return static_cast<PluginEventRecord*>(record)->use ? 1 : 0; }

// The records the boxes edit: the selected event, or every event of the selected plug-in.
std::vector<PluginEventRecord*> Targets(PluginDialogState& s, const MarkNode* node) {
  std::vector<PluginEventRecord*> out;
  if (!node) return out;
  if (node->record) {
    out.push_back(static_cast<PluginEventRecord*>(node->record));
  } else {
    for (PluginEventRecord* r = s.host->tables.events[node->entry].firstEvent; r; r = r->next)
      out.push_back(r);
  }
  return out;
}

const MarkNode* SelectedEventNode(PluginDialogState& s) {
  return SelectedNode(GetDlgItem(s.eventPage, kEvTree), s.eventNodes);
}

// A value shared by all targets, or nothing when they differ (or there are none).
template <typename Value, typename Get>
std::optional<Value> Shared(const std::vector<PluginEventRecord*>& records, Get get) {
  // The empty case must be handled first, because front() needs an element.
  if (records.empty()) return std::nullopt;
  Value first = get(records.front());
  for (PluginEventRecord* r : records)
    if (!(get(r) == first)) return std::nullopt;
  return first;
}

std::string LookaheadText(int32_t lookahead) {
  return lookahead == kRecordDefaultLookahead ? "Default" : std::to_string(lookahead);
}

// The list box entry for a Category: the list with it, else the default list.
std::optional<LPARAM> ListEntryFor(c_EventStore* store, const GUID& category) {
  // The result is an index into the store, not a row of the box. Deleted lists are left out of the
  // box but keep their store index: with lists 0, 1 (deleted) and 2, the two rows carry the data 0
  // and 2. SelectByData then finds the row by that data.
  if (!store) return std::nullopt;
  for (int i = 0; i < store->GetListCount(); ++i) {
    c_EventList* list = store->ListAt(i);
    if (list && !list->GetDeleted() && list->Id() == category) return i;
  }
  c_EventList* fallback = store->DefaultList();
  if (!fallback) return std::nullopt;
  int index = store->IndexOfList(fallback, false);
  return index >= 0 ? std::optional<LPARAM>(index) : std::nullopt;
}

// The two members are offsets of the words in the shown text, so 0 is a valid place and only a
// negative value means the word is absent.
bool HasTimeToken(const ShownName& shown) { return shown.gmt >= 0 || shown.time >= 0; }

// A word can be inserted only for a single selected event whose occurrences have a valid time, and
// only while its name has neither word yet.
void EnableInserts(PluginDialogState& s) {
  bool on = s.named && s.named->timeValid && !HasTimeToken(s.shown);
  EnableWindow(GetDlgItem(s.eventPage, kEvInsertLocal), on);
  EnableWindow(GetDlgItem(s.eventPage, kEvInsertGmt), on);
}

void ShowNameBox(PluginDialogState& s, bool show) {
  for (int id : {kEvNameLabel, kEvName, kEvInsertLocal, kEvInsertGmt})
    ShowWindow(GetDlgItem(s.eventPage, id), show ? SW_SHOW : SW_HIDE);
}

// Setting the text makes the box send EN_CHANGE at once, inside the call. The guard keeps that
// from being taken for typing and run through NameChanged again.
void SetNameText(PluginDialogState& s) {
  s.guard = true;
  SetDlgItemTextA(s.eventPage, kEvName, s.shown.text.c_str());
  s.guard = false;
}

// Loads all boxes from the current tree selection. The guard is up while they are written, since
// the change messages they send would otherwise store the new contents into the records. Where the
// targets of a whole plug-in differ in a value, its box is left blank.
void ShowEventSelection(PluginDialogState& s) {
  HWND p = s.eventPage;
  const MarkNode* node = SelectedEventNode(s);
  std::vector<PluginEventRecord*> records = Targets(s, node);
  bool any = node != nullptr;
  for (int id : {kEvLookahead, kEvList, kEvGroup, kEvReset}) EnableWindow(GetDlgItem(p, id), any);
  // Both are cleared before the branches, so for a plug-in root or no selection there is no record
  // the name box could write to, and the box is emptied below.
  s.named = nullptr;
  s.shown = ShownName{};
  s.guard = true;
  if (!node) {
    SetDlgItemTextA(p, kEvTitle, "");
    ShowNameBox(s, false);
    EnableWindow(GetDlgItem(p, kEvSetup), FALSE);
  } else if (node->record) {
    auto* r = static_cast<PluginEventRecord*>(node->record);
    SetDlgItemTextA(p, kEvTitle, r->defaultName);
    ShowNameBox(s, true);
    s.named = r;
    s.shown = ShowName(r->name);
    SetDlgItemTextA(p, kEvReset, "Reset Name");
    EnableWindow(GetDlgItem(p, kEvSetup), FALSE);
  } else {
    // The entry is read afresh through its index, as only a root node reaches this branch.
    const EventPluginEntry& e = s.host->tables.events[node->entry];
    SetDlgItemTextA(p, kEvTitle, (std::string(e.name) + " (all events)").c_str());
    ShowNameBox(s, false);
    SetDlgItemTextA(p, kEvReset, "Reset Names");
    EnableWindow(GetDlgItem(p, kEvSetup), e.setup != nullptr);
  }
  SetDlgItemTextA(p, kEvName, s.shown.text.c_str());
  auto lookahead = Shared<int32_t>(records, [](PluginEventRecord* r) { return r->lookahead; });
  std::string text = lookahead ? LookaheadText(*lookahead) : "";
  // Values from 0 to 30 and "Default" are found in the list. Any other value, such as 45, gives
  // CB_ERR, which as a selection index clears the box; its text must therefore be written after
  // CB_SETCURSEL, not before.
  LRESULT item = text.empty() ? CB_ERR
                              : SendDlgItemMessageA(p, kEvLookahead, CB_FINDSTRINGEXACT,
                                                    static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  SendDlgItemMessageA(p, kEvLookahead, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  if (item == CB_ERR) SetDlgItemTextA(p, kEvLookahead, text.c_str());
  auto category = Shared<GUID>(records, [](PluginEventRecord* r) { return r->category; });
  SelectByData(p, kEvList, category ? ListEntryFor(s.host->events, *category) : std::nullopt);
  auto group = Shared<int32_t>(records, [](PluginEventRecord* r) { return r->group; });
  SelectByData(p, kEvGroup, group ? std::optional<LPARAM>(*group) : std::nullopt);
  s.guard = false;
  // Runs after the name has been worked out, because it depends on both the named record and its
  // shown text.
  EnableInserts(s);
}

// "Default" stores 31, other text its leading whole number; text without one stores nothing.
std::optional<int32_t> ReadLookahead(const std::string& text) {
  // Typing 31 has the same effect as choosing "Default", as both store the same number.
  if (strcasecmp(text.c_str(), "Default") == 0) return kRecordDefaultLookahead;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // At most six digits are read, so the sum cannot overflow: "12 days" gives 12, and "1234567" is
  // read as 123456 and then limited to 32767. A minus sign is no digit, so "-5" stores nothing.
  long value = 0;
  std::size_t digits = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && digits < 6; ++i, ++digits)
    value = value * 10 + (text[i] - '0');
  if (digits == 0) return std::nullopt;
  // The plug-in takes the lookahead as a 16-bit number.
  return static_cast<int32_t>(std::min<long>(value, 32767));
}

// Handles both ways of changing the box. On CBN_SELCHANGE its edit field still holds the old text,
// so the chosen row is read from the list; after typing, the window text is current.
void LookaheadChanged(PluginDialogState& s, bool fromList) {
  HWND box = GetDlgItem(s.eventPage, kEvLookahead);
  std::string text;
  if (fromList) {
    LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
    if (at < 0) return;
    char buffer[64] = {};
    // The row is copied only if it fits the buffer with its closing zero. A longer one leaves the
    // buffer empty, and then nothing is stored.
    if (SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) < static_cast<LRESULT>(sizeof buffer))
      SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(buffer));
    text = buffer;
  } else {
    text = win::GetWindowString(box);
  }
  std::optional<int32_t> value = ReadLookahead(text);
  // Half-typed text such as "Def" has no value yet and leaves the records as they were.
  if (!value) return;
  for (PluginEventRecord* r : Targets(s, SelectedEventNode(s))) r->lookahead = *value;
}

void ListChanged(PluginDialogState& s) {
  c_EventStore* store = s.host->events;
  if (!store) return;
  // The row's data, not the row number, is the index into the store, as set up in InitEventPage.
  // With no row or no list behind it, the default list is used.
  LRESULT at = SendDlgItemMessageA(s.eventPage, kEvList, CB_GETCURSEL, 0, 0);
  c_EventList* list = at >= 0 ? store->ListAt(static_cast<int>(SendDlgItemMessageA(
                                    s.eventPage, kEvList, CB_GETITEMDATA, static_cast<WPARAM>(at), 0)))
                              : nullptr;
  if (!list) list = store->DefaultList();
  if (!list) return;
  for (PluginEventRecord* r : Targets(s, SelectedEventNode(s))) r->category = list->Id();
}

// The group's id is taken from the row's data; with no row selected the records get no group.
void GroupChanged(PluginDialogState& s) {
  LRESULT at = SendDlgItemMessageA(s.eventPage, kEvGroup, CB_GETCURSEL, 0, 0);
  int32_t group = at >= 0 ? static_cast<int32_t>(SendDlgItemMessageA(
                                s.eventPage, kEvGroup, CB_GETITEMDATA, static_cast<WPARAM>(at), 0))
                          : kRecordNoGroup;
  for (PluginEventRecord* r : Targets(s, SelectedEventNode(s))) r->group = group;
}

// The shown words are turned back into their stored form before the copy, so the record keeps
// tokens while the box shows plain words.
void StoreShownName(PluginDialogState& s) {
  if (s.named) CopyText(s.named->name, StoredName(s.shown));
}

// Runs for each change the user makes. The previous shown name is needed to tell what the edit
// touched, so it is compared with the new box text before being replaced.
void NameChanged(PluginDialogState& s) {
  if (s.guard || !s.named) return;
  HWND box = GetDlgItem(s.eventPage, kEvName);
  std::string edited = win::GetWindowString(box);
  ShownName after = EditShownName(s.shown, edited);
  s.shown = after;
  if (after.text != edited) {
    // A protected word goes as a whole: what the edit left of it is removed too.
    DWORD caret = 0;
    // The caret must be read before SetNameText, which resets it. It is then limited to the new
    // length, as the corrected text can be shorter than the place where the caret stood.
    SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
    SetNameText(s);
    DWORD at = std::min<DWORD>(caret, static_cast<DWORD>(after.text.size()));
    SendMessageA(box, EM_SETSEL, at, static_cast<LPARAM>(at));
  }
  StoreShownName(s);
  EnableInserts(s);
}

// Replaces the selection in the name box with the word and remembers where it starts, so that it
// can later be stored as a token.
void InsertWord(PluginDialogState& s, bool gmt) {
  if (!s.named || HasTimeToken(s.shown)) return;
  HWND box = GetDlgItem(s.eventPage, kEvName);
  DWORD a = 0, b = 0;
  SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  std::string& text = s.shown.text;
  // Both ends are limited to the text length and b is never below a, which keeps the substr calls
  // in range even if the box and the shown text differ.
  a = std::min<DWORD>(a, static_cast<DWORD>(text.size()));
  b = std::min<DWORD>(std::max(a, b), static_cast<DWORD>(text.size()));
  const std::string word = gmt ? "GMT" : "TIME";
  // With "Rise at " and the caret at 8 the text becomes "Rise at TIME", the word's offset 8 and
  // the new caret 12. The text limit of the box applies to typing only; a name at that limit still
  // fits, as word and token growth add 3 + 4 for "GMT" or 4 + 3 for "TIME", the 7 characters held
  // back.
  text = text.substr(0, a) + word + text.substr(b);
  (gmt ? s.shown.gmt : s.shown.time) = static_cast<int>(a);
  SetNameText(s);
  DWORD end = a + static_cast<DWORD>(word.size());
  SendMessageA(box, EM_SETSEL, end, static_cast<LPARAM>(end));
  StoreShownName(s);
  EnableInserts(s);
}

void ResetNames(PluginDialogState& s) {
  const MarkNode* node = SelectedEventNode(s);
  if (!node) return;
  bool one = node->record != nullptr;
  int answer = one ? MessageBoxA(s.eventPage,
                                 "This will reset the event description to its default. Continue?",
                                 "Korvel - Plugin Description", MB_YESNO | MB_ICONQUESTION)
                   : MessageBoxA(s.eventPage,
                                 "This will reset all event descriptions for this plugin to their "
                                 "default values. Continue?",
                                 "Korvel - Plugin Descriptions", MB_YESNO | MB_ICONQUESTION);
  if (answer != IDYES) return;
  // The whole field is copied, closing zero included, so defaultName must be at least as large as
  // name. The tree shows default names and needs no update.
  for (PluginEventRecord* r : Targets(s, node)) std::memcpy(r->name, r->defaultName, sizeof r->name);
  // Reloads the name box and its shown form; otherwise the next edit would start from the old
  // name.
  ShowEventSelection(s);
}

// Saves every change, runs the plug-in's setup window, and after S_OK has the dialog reload.
void RunSetup(PluginDialogState& s, HWND page, int buttonId, IKorvelPluginSetupBase* setup) {
  if (!setup) return;
  // Saving happens before the window opens, so the changes are kept even if setup does not return
  // S_OK and no reload follows.
  if (s.host->save) s.host->save(s.host->tables);
  if (setup->Setup(page) != S_OK) return;
  EnableWindow(GetDlgItem(page, buttonId), FALSE);
  // Posted rather than sent, so the reload starts only after this click has been handled and does
  // not replace the tables while they are still in use here.
  PostMessageA(s.dialog, kReloadPlugins, 0, 0);
}

// A click on a plug-in root sets all its events to the same use. The marks are refreshed
// afterwards because one click can change a root and its children together.
void EventTreeClicked(PluginDialogState& s) {
  HWND tree = GetDlgItem(s.eventPage, kEvTree);
  MarkClick click = ResolveMarkClick(tree, s.eventNodes, EventUse);
  if (click.node)
    for (PluginEventRecord* r : Targets(s, click.node)) r->use = click.use;
  RefreshMarks(tree, s.eventNodes, EventUse);
}

void InitEventPage(PluginDialogState& s) {
  HWND p = s.eventPage;
  AddItem(p, kEvLookahead, "Default", kRecordDefaultLookahead);
  // The rows 0 to 30 leave 31 free to stand for "Default".
  for (int days = 0; days <= 30; ++days) AddItem(p, kEvLookahead, std::to_string(days), days);
  // Seven characters are just enough for the word "Default".
  SendDlgItemMessageA(p, kEvLookahead, CB_LIMITTEXT, 7, 0);
  if (c_EventStore* store = s.host->events)
    for (int i = 0; i < store->GetListCount(); ++i)
      if (c_EventList* list = store->ListAt(i); list && !list->GetDeleted())
        AddItem(p, kEvList, list->Name(), i);
  AddItem(p, kEvGroup, "(None)", kRecordNoGroup);
  if (s.host->groups)
    for (const c_EventGroup& g : *s.host->groups) AddItem(p, kEvGroup, g.name, g.id);
  // Room for the words to grow back into their tokens ("GMT" to "%UTIME%", "TIME" to
  // "%LTIME%") within the record's name.
  SendDlgItemMessageA(p, kEvName, EM_LIMITTEXT, sizeof(PluginEventRecord::name) - 1 - 7, 0);
  // Must come last: it ends by showing the selection, which looks up rows in the boxes filled
  // above.
  FillEventPage(s);
}

// --- The information page.

int InfoUse(void* record) { return static_cast<InfoItemRecord*>(record)->use ? 1 : 0; }

std::vector<InfoItemRecord*> InfoTargets(PluginDialogState& s, const MarkNode* node) {
  std::vector<InfoItemRecord*> out;
  if (!node) return out;
  if (node->record) out.push_back(static_cast<InfoItemRecord*>(node->record));
  else
    for (InfoItemRecord* r = s.host->tables.infos[node->entry].firstItem; r; r = r->next) out.push_back(r);
  return out;
}

// The last place in the display order that is taken, or -1.
int LastPosition(PluginDialogState& s) {
  // Starting at -1 makes the first item placed in an empty order get position 0.
  int last = -1;
  for (int e = 0; e < s.host->tables.infoCount; ++e)
    for (InfoItemRecord* r = s.host->tables.infos[e].firstItem; r; r = r->next)
      if (r->position != kNoPosition) last = std::max(last, static_cast<int>(r->position));
  return last;
}

HWND OrderList(PluginDialogState& s) { return GetDlgItem(s.infoPage, kInOrder); }

// Rebuilds the order list from the items in use. Each row's data is the pointer to its record,
// which the other order functions rely on, so the list has to be refilled whenever the tables are
// replaced.
void FillOrder(PluginDialogState& s) {
  HWND list = OrderList(s);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  std::vector<InfoItemRecord*> used;
  for (int e = 0; e < s.host->tables.infoCount; ++e)
    for (InfoItemRecord* r = s.host->tables.infos[e].firstItem; r; r = r->next)
      if (r->use) used.push_back(r);
  // The stable sort leaves items with equal positions in table order.
  std::stable_sort(used.begin(), used.end(),
                   [](InfoItemRecord* a, InfoItemRecord* b) { return a->position < b->position; });
  for (InfoItemRecord* r : used) {
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r->name));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(r));
  }
}

void SetInfoUse(PluginDialogState& s, InfoItemRecord* r, int use) {
  // An item already in the wanted state is skipped, so switching on a whole plug-in does not move
  // those of its items that already have a place.
  if ((r->use ? 1 : 0) == use) return;
  HWND list = OrderList(s);
  if (use) {
    // The new item goes to the end, in the record as in the list: with positions 0, 1 and 3 taken
    // it gets 4.
    r->position = static_cast<uint16_t>(LastPosition(s) + 1);
    r->use = 1;
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r->name));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(r));
    return;
  }
  r->use = 0;
  // The other positions are not closed up. Removing the middle one of 0, 1, 2 leaves 0 and 2,
  // which still sort correctly, and the next drop numbers them afresh.
  r->position = kNoPosition;
  LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i)
    if (SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == reinterpret_cast<LPARAM>(r)) {
      SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
      break;
    }
}

void Dropped(PluginDialogState& s, const NMLISTDROP& drop) {
  HWND list = OrderList(s);
  LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  // Indices outside the list and a drop onto the same row change nothing.
  if (drop.from < 0 || drop.to < 0 || drop.from >= n || drop.to >= n || drop.from == drop.to) return;
  auto* r = reinterpret_cast<InfoItemRecord*>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(drop.from), 0));
  SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(drop.from), 0);
  // The target is the row's final index, counted after the removal: moving row 0 of A, B, C, D to
  // 2 gives B, C, A, D. The data does not travel with the text and must be set again before the
  // loop below reads it.
  SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(drop.to), reinterpret_cast<LPARAM>(r->name));
  SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(drop.to), reinterpret_cast<LPARAM>(r));
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(drop.to), 0);
  // All rows are renumbered from 0, and n still holds because one row was removed and one
  // inserted.
  for (LRESULT i = 0; i < n; ++i)
    reinterpret_cast<InfoItemRecord*>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0))->position =
        static_cast<uint16_t>(i);
}

void InfoTreeClicked(PluginDialogState& s) {
  HWND tree = GetDlgItem(s.infoPage, kInTree);
  MarkClick click = ResolveMarkClick(tree, s.infoNodes, InfoUse);
  // Items switched on together are added in chain order, each after the last, since SetInfoUse
  // looks up the last position anew for each.
  if (click.node)
    for (InfoItemRecord* r : InfoTargets(s, click.node)) SetInfoUse(s, r, click.use);
  RefreshMarks(tree, s.infoNodes, InfoUse);
}

const MarkNode* SelectedInfoNode(PluginDialogState& s) {
  return SelectedNode(GetDlgItem(s.infoPage, kInTree), s.infoNodes);
}

// Setup belongs to the plug-in as a whole, so an item node gives null even if its plug-in has a
// setup interface.
IKorvelPluginSetupBase* SelectedInfoSetup(PluginDialogState& s) {
  const MarkNode* node = SelectedInfoNode(s);
  return node && !node->record ? s.host->tables.infos[node->entry].setup : nullptr;
}

void InitInfoPage(PluginDialogState& s) {
  HWND p = s.infoPage;
  const PackedSettings& packed = *s.host->packed;
  CheckDlgButton(p, kInJewish, packed.Get(kJewishField) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(p, kInHeaders, packed.Get(kHeadersField) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(p, kInRefresh, packed.Get(kRefreshField) ? BST_CHECKED : BST_UNCHECKED);
  for (const char* text : kSeparators) AddItem(p, kInSeparator, text, 0);
  // The stored number is used directly as the row; a number outside the list leaves the box
  // without a selection.
  SendDlgItemMessageA(p, kInSeparator, CB_SETCURSEL, static_cast<WPARAM>(packed.Get(kSeparatorField)), 0);
  FillInfoPage(s);
}

template <typename Fill>
INT_PTR PageStart(HWND page, LPARAM lParam, HWND PluginDialogState::*slot, Fill init) {
  auto* s = reinterpret_cast<PluginDialogState*>(lParam);
  // The pointer and the page handle must be in place before init runs, because filling the
  // controls sends messages back to the page procedure and the fill functions reach the controls
  // through the handle.
  SetWindowLongPtrA(page, GWLP_USERDATA, lParam);
  s->*slot = page;
  init(*s);
  return TRUE;
}

// Fills a page's tree: one root per table entry (with its plug-in's name and a mark for all its
// children), one child per record of the entry's chain.  Nodes are found by their tree item.
template <typename Entry, typename FirstOf, typename LabelOf>
void FillMarkTree(HWND tree, std::vector<MarkNode>& nodes, Entry* entries, int count, FirstOf first,
                  LabelOf label, int (*use)(void*)) {
  // Old items go first, then the nodes that refer to them. A pointer to a MarkNode does not
  // survive a refill, so callers must look it up again.
  SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  nodes.clear();
  for (int e = 0; e < count; ++e) {
    std::vector<int> uses;
    // The chain is walked once ahead of the insertion, as the root's mark depends on the use of
    // all its children and the root must exist before them.
    for (auto* r = first(entries[e]); r; r = r->next) uses.push_back(use(r));
    HTREEITEM root = InsertTreeItem(tree, TVI_ROOT, RootLabel(entries[e].name, entries[e].setup != nullptr),
                                    RootMark(uses), 0);
    // The null record is what tells a root from a child throughout both pages.
    nodes.push_back(MarkNode{root, e, nullptr});
    for (auto* r = first(entries[e]); r; r = r->next) {
      r->treeItem = InsertTreeItem(tree, root, label(*r), use(r), 0);
      nodes.push_back(MarkNode{static_cast<HTREEITEM>(r->treeItem), e, r});
    }
  }
}

}  // namespace

void FillEventPage(PluginDialogState& s) {
  const PluginTables& t = s.host->tables;
  FillMarkTree(GetDlgItem(s.eventPage, kEvTree), s.eventNodes, t.events, t.eventCount,
               [](const EventPluginEntry& e) { return e.firstEvent; },
               [](const PluginEventRecord& r) { return r.defaultName; }, EventUse);
  // Also replaces the named record, which may belong to tables that are no longer current after a
  // reload.
  ShowEventSelection(s);
}

void SelectEvent(PluginDialogState& s, PluginEventRecord* record) {
  if (!s.eventPage || !record) return;
  // Only a record of the tables is followed: the pointer comes from the host.
  for (const MarkNode& n : s.eventNodes) {
    if (n.record != record) continue;
    SendDlgItemMessageA(s.eventPage, kEvTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(n.item));
    // Called directly as well, so the boxes are loaded even if the item was already selected and
    // the tree reports no change.
    ShowEventSelection(s);
    return;
  }
}

void FillInfoPage(PluginDialogState& s) {
  const PluginTables& t = s.host->tables;
  FillMarkTree(GetDlgItem(s.infoPage, kInTree), s.infoNodes, t.infos, t.infoCount,
               [](const InfoPluginEntry& e) { return e.firstItem; },
               [](const InfoItemRecord& r) { return r.name; }, InfoUse);
  FillOrder(s);
  // The button stays off until a selection change finds a root with a setup interface.
  EnableWindow(GetDlgItem(s.infoPage, kInSetup), FALSE);
}

// The check boxes reach the settings only here, while the separator is stored as soon as it is
// changed.
void StoreInfoPage(PluginDialogState& s) {
  PackedSettings& packed = *s.host->packed;
  packed.Set(kJewishField, IsDlgButtonChecked(s.infoPage, kInJewish) == BST_CHECKED ? 1 : 0);
  packed.Set(kHeadersField, IsDlgButtonChecked(s.infoPage, kInHeaders) == BST_CHECKED ? 1 : 0);
  packed.Set(kRefreshField, IsDlgButtonChecked(s.infoPage, kInRefresh) == BST_CHECKED ? 1 : 0);
  // Items without a place are numbered after the last one: with 0 to 2 taken, two such items get 3
  // and 4. A position therefore does not show that an item is in use; the use flag does.
  int next = LastPosition(s) + 1;
  for (int e = 0; e < s.host->tables.infoCount; ++e)
    for (InfoItemRecord* r = s.host->tables.infos[e].firstItem; r; r = r->next)
      if (r->position == kNoPosition) r->position = static_cast<uint16_t>(next++);
}

INT_PTR EventPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return PageStart(page, lParam, &PluginDialogState::eventPage, InitEventPage);
  PluginDialogState* s = StateOf(page);
  if (!s) return FALSE;
  switch (message) {
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->idFrom != static_cast<UINT_PTR>(kEvTree)) return FALSE;
      if (header->code == NM_CLICK) EventTreeClicked(*s);
      else if (header->code == TVN_SELCHANGEDA) ShowEventSelection(*s);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      // Tested ahead of every command, since the messages caused by the page's own updates arrive
      // while the guard is up and must not reach the records.
      if (s->guard) return TRUE;
      if (id == kEvLookahead && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
        LookaheadChanged(*s, code == CBN_SELCHANGE);
      } else if (id == kEvList && code == CBN_SELCHANGE) {
        ListChanged(*s);
      } else if (id == kEvGroup && code == CBN_SELCHANGE) {
        GroupChanged(*s);
      } else if (id == kEvName && code == EN_CHANGE) {
        NameChanged(*s);
      } else if (code == BN_CLICKED && (id == kEvInsertGmt || id == kEvInsertLocal)) {
        InsertWord(*s, id == kEvInsertGmt);
      } else if (code == BN_CLICKED && id == kEvReset) {
        ResetNames(*s);
      } else if (code == BN_CLICKED && id == kEvSetup) {
        const MarkNode* node = SelectedEventNode(*s);
        // The node is looked up again at the click, and only a root leads to a setup call.
        if (node && !node->record) RunSetup(*s, page, kEvSetup, s->host->tables.events[node->entry].setup);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

INT_PTR InfoPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return PageStart(page, lParam, &PluginDialogState::infoPage, InitInfoPage);
  PluginDialogState* s = StateOf(page);
  if (!s) return FALSE;
  switch (message) {
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // The cast to NMLISTDROP is valid only for this code from the order list, so both are tested
      // first.
      if (header->idFrom == static_cast<UINT_PTR>(kInOrder) && header->code == KVLN_DROPPED) {
        Dropped(*s, *reinterpret_cast<NMLISTDROP*>(lParam));
        return TRUE;
      }
      if (header->idFrom != static_cast<UINT_PTR>(kInTree)) return FALSE;
      if (header->code == NM_CLICK) InfoTreeClicked(*s);
      else if (header->code == TVN_SELCHANGEDA)
        EnableWindow(GetDlgItem(page, kInSetup), SelectedInfoSetup(*s) != nullptr);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kInSeparator && code == CBN_SELCHANGE) {
        LRESULT at = SendDlgItemMessageA(page, kInSeparator, CB_GETCURSEL, 0, 0);
        // The row number itself is the stored value, matching the order of the separator texts.
        if (at >= 0) s->host->packed->Set(kSeparatorField, static_cast<int32_t>(at));
        return TRUE;
      }
      if (id == kInSetup && code == BN_CLICKED) {
        RunSetup(*s, page, kInSetup, SelectedInfoSetup(*s));
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace korvel::plugins::detail
