// The dialog "Day Information and Plugins" itself: its tab control and the two pages it
// shows, closing, reloading after a setup, help; and the protected words of the name box.
#include "library/plugins/plugin_dialog.h"

#include <algorithm>
#include <cstdio>

#include "library/plugins/plugin_pages.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"

namespace korvel::plugins {

namespace {

// Runs the modal plug-in dialog and supplies the helpers its two pages use for name text and tree
// marks. RunPluginDialog keeps one PluginDialogState on its stack. Init hands that state to both
// pages, which work directly on the host's tables, so there is nothing to cancel and each way of
// closing ends in Close. The node lists pair tree items with raw pointers to host records, so
// ForgetTreeItems has to run while those records still exist, before a reload replaces them.
// ShowName, EditShownName and StoredName carry a name from its stored form through editing and
// back.
constexpr const char* kGmtToken = "%UTIME%";
constexpr const char* kTimeToken = "%LTIME%";
constexpr const char* kGmtWord = "GMT";
constexpr const char* kTimeWord = "TIME";

}  // namespace

// Positions are found in the stored text and then corrected for the shortening of the other word.
// "Spring at %LTIME%" becomes "Spring at TIME" with time = 10 and gmt = -1. A second occurrence of
// a token stays as plain text.
ShownName ShowName(const std::string& stored) {
  ShownName shown;
  std::size_t g = stored.find(kGmtToken), t = stored.find(kTimeToken);
  std::string text = stored;
  // Replace the later token first so the earlier one's position stays put.
  auto replace = [&](std::size_t at, const char* token, const char* word) {
    text.replace(at, std::char_traits<char>::length(token), word);
  };
  // Each token is longer than its word: by 4 characters for GMT (7 to 3) and by 3 for TIME (7 to
  // 4). Only the word that stands later moves, by the shrinkage of the earlier one. In "%LTIME%
  // %UTIME%" the second token starts at 8, and its word ends up at 8 - 3 = 5 in "TIME GMT".
  std::size_t shift = std::char_traits<char>::length(kGmtToken) - std::char_traits<char>::length(kGmtWord);
  std::size_t shiftT = std::char_traits<char>::length(kTimeToken) - std::char_traits<char>::length(kTimeWord);
  if (g != std::string::npos && t != std::string::npos) {
    if (g > t) {
      replace(g, kGmtToken, kGmtWord);
      replace(t, kTimeToken, kTimeWord);
      shown.time = static_cast<int>(t);
      shown.gmt = static_cast<int>(g - shiftT);
    } else {
      replace(t, kTimeToken, kTimeWord);
      replace(g, kGmtToken, kGmtWord);
      shown.gmt = static_cast<int>(g);
      shown.time = static_cast<int>(t - shift);
    }
  } else if (g != std::string::npos) {
    replace(g, kGmtToken, kGmtWord);
    shown.gmt = static_cast<int>(g);
  } else if (t != std::string::npos) {
    replace(t, kTimeToken, kTimeWord);
    shown.time = static_cast<int>(t);
  }
  shown.text = text;
  return shown;
}

// Puts tokens back only at the recorded positions, so a "GMT" or "TIME" the user typed as ordinary
// text is stored as typed.
std::string StoredName(const ShownName& shown) {
  struct Word {
    int at;
    const char* word;
    const char* token;
  };
  Word words[2] = {{shown.gmt, kGmtWord, kGmtToken}, {shown.time, kTimeWord, kTimeToken}};
  // The later word goes first, because its token is longer and would push a word behind it off its
  // recorded position. A position of -1 sorts last and is skipped below.
  if (words[0].at < words[1].at) std::swap(words[0], words[1]);
  std::string text = shown.text;
  for (const Word& w : words) {
    std::size_t n = std::char_traits<char>::length(w.word);
    // A position that no longer has its word in the text is ignored, so a stale offset can neither
    // overwrite other characters nor reach past the end.
    if (w.at < 0 || static_cast<std::size_t>(w.at) + n > text.size() ||
        text.compare(static_cast<std::size_t>(w.at), n, w.word) != 0)
      continue;
    text.replace(static_cast<std::size_t>(w.at), n, w.token);
  }
  return text;
}

// Works out the edit by comparing the two texts from both ends, and treats whatever differs in
// between as one replacement. Deleting the M in "at TIME" (time = 3) gives prefix 5, oldEnd 6 and
// delta -1. The cuts are then [3, 5) and [5, 6) of "at TIE", which leaves "at " and time = -1.
ShownName EditShownName(const ShownName& before, const std::string& edited) {
  const std::string& old = before.text;
  std::size_t prefix = 0;
  while (prefix < old.size() && prefix < edited.size() && old[prefix] == edited[prefix]) ++prefix;
  std::size_t suffix = 0;
  // The suffix may not run into the prefix in either text. Otherwise, shortening "aa" to "a" would
  // count the same character twice.
  while (suffix < old.size() - prefix && suffix < edited.size() - prefix &&
         old[old.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
    ++suffix;
  // The edit replaced old[prefix, oldEnd) by edited[prefix, newEnd).
  const std::size_t oldEnd = old.size() - suffix;
  const long delta = static_cast<long>(edited.size()) - static_cast<long>(old.size());

  struct Word {
    int* at;
    std::size_t length;
  };
  ShownName after;
  after.gmt = before.gmt;
  after.time = before.time;
  after.text = edited;
  // The lengths are those of "GMT" and "TIME". The pointers lead into the result, so changes to a
  // position below land there directly.
  Word words[2] = {{&after.gmt, 3}, {&after.time, 4}};
  // Ranges of the edited text to remove: what is left of a word the edit touched.
  std::vector<std::pair<std::size_t, std::size_t>> cut;
  for (Word& w : words) {
    if (*w.at < 0) continue;
    const std::size_t a = static_cast<std::size_t>(*w.at), b = a + w.length;
    const bool touched = prefix < b && oldEnd > a;  // overlaps, or an insertion inside the word
    const bool insertedInside = prefix == oldEnd && prefix > a && prefix < b;
    if (!touched && !insertedInside) {
      // An untouched word behind the edit moves by the change in length, while one in front stays.
      // Text inserted directly before a word counts as in front of it, and text directly after it
      // leaves it alone.
      if (a >= oldEnd) *w.at = static_cast<int>(static_cast<long>(a) + delta);
      continue;
    }
    // The part of the word before the edit has the same offsets in both texts, but the part behind
    // it must be shifted by delta. Characters typed between the two are not cut and stay in the
    // name.
    if (a < prefix) cut.emplace_back(a, std::min(prefix, b));
    if (b > oldEnd) {
      std::size_t from = std::max(a, oldEnd);
      cut.emplace_back(static_cast<std::size_t>(static_cast<long>(from) + delta),
                       static_cast<std::size_t>(static_cast<long>(b) + delta));
    }
    *w.at = -1;
  }
  std::sort(cut.begin(), cut.end());
  // Cutting from the back keeps the offsets of the remaining ranges valid. A surviving word behind
  // a cut moves down by its length, and a removed word at -1 never meets the condition.
  for (auto it = cut.rbegin(); it != cut.rend(); ++it) {
    after.text.erase(it->first, it->second - it->first);
    for (Word& w : words)
      if (*w.at >= static_cast<int>(it->second)) *w.at -= static_cast<int>(it->second - it->first);
  }
  return after;
}

namespace detail {

std::string RootLabel(const char* name, bool hasSetup) {
  // "(\xA7)  " is the section sign in brackets, in the system's single-byte text.
  return (hasSetup ? std::string("(\xA7)  ") : std::string()) + name;
}

// Only a use of exactly 1 counts as used: {1, 1} gives 1, {0, 0} gives 0 and {1, 0} gives the half
// mark. An empty list gives 1, since zero used items equal a size of zero.
int RootMark(const std::vector<int>& uses) {
  auto used = std::count(uses.begin(), uses.end(), 1);
  if (used == static_cast<long>(uses.size())) return 1;
  return used == 0 ? 0 : KVTV_HALFCHECKED;
}

HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, const std::string& text, int mark,
                         LPARAM data) {
  TVINSERTSTRUCTA in;
  in.hParent = parent;
  in.item.pszText = text.c_str();
  in.item.checked = mark;
  in.item.lParam = data;
  return reinterpret_cast<HTREEITEM>(
      SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in)));
}

// Returns -1 when the item cannot be read, which no real mark uses, so ResolveMarkClick can pass
// over such a node.
int TreeMark(HWND tree, HTREEITEM item) {
  TVITEMA get;
  get.hItem = item;
  if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get))) return -1;
  return get.checked;
}

void SetTreeMark(HWND tree, HTREEITEM item, int mark) {
  TVITEMA get;
  get.hItem = item;
  if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get))) return;
  // An unchanged mark sends no set message, so RefreshMarks can run over the whole tree and touch
  // only what differs.
  if (get.checked == mark) return;
  TVITEMA set;
  set.hItem = item;
  set.checked = mark;
  // The item's data is sent back along with the mark, because the set record starts out fresh and
  // does not hold it.
  set.lParam = get.lParam;
  SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&set));
}

namespace {

// A node with a record is an item and shows its own use. A node without one is a plug-in's root,
// and its mark is computed from the items that share its entry. The useOf callback reads the
// record, so this code need not know which record type the tree holds.
int ExpectedMark(const std::vector<MarkNode>& nodes, const MarkNode& node, int (*useOf)(void*)) {
  if (node.record) return useOf(node.record);
  std::vector<int> uses;
  for (const MarkNode& n : nodes)
    if (n.record && n.entry == node.entry) uses.push_back(useOf(n.record));
  return RootMark(uses);
}

}  // namespace

// Compares the tree with the records, so it has to run after the click and before RefreshMarks
// brings the two back into line. It changes neither of them and only reports the node and its new
// use. The node pointer leads into nodes and is good only while that vector is unchanged.
MarkClick ResolveMarkClick(HWND tree, const std::vector<MarkNode>& nodes, int (*useOf)(void*)) {
  // One mark changes per click: the node whose mark no longer matches the model.
  for (const MarkNode& n : nodes) {
    int expected = ExpectedMark(nodes, n, useOf);
    int shown = TreeMark(tree, n.item);
    if (shown < 0 || shown == expected) continue;
    // A root that was unchecked checks all its items; any other root unchecks them.
    if (!n.record) return MarkClick{&n, expected == 0 ? 1 : 0};
    return MarkClick{&n, shown == 1 ? 1 : 0};
  }
  return MarkClick{};
}

void RefreshMarks(HWND tree, const std::vector<MarkNode>& nodes, int (*useOf)(void*)) {
  for (const MarkNode& n : nodes) SetTreeMark(tree, n.item, ExpectedMark(nodes, n, useOf));
}

const MarkNode* SelectedNode(HWND tree, const std::vector<MarkNode>& nodes) {
  auto caret = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  // The test for a null item keeps a tree without a selection, whose caret is null, from matching
  // a node that has no item.
  for (const MarkNode& n : nodes)
    if (n.item && n.item == caret) return &n;
  return nullptr;
}

// Writes through the record pointers before dropping them, so the records must still be alive
// here. Afterwards no record refers to an item of a tree that is about to be refilled or
// destroyed.
void ForgetTreeItems(PluginDialogState& state) {
  for (MarkNode& n : state.eventNodes)
    if (n.record) static_cast<PluginEventRecord*>(n.record)->treeItem = nullptr;
  for (MarkNode& n : state.infoNodes)
    if (n.record) static_cast<InfoItemRecord*>(n.record)->treeItem = nullptr;
  state.eventNodes.clear();
  state.infoNodes.clear();
  state.named = nullptr;
}

}  // namespace detail

namespace {

using detail::PluginDialogState;
using win::ControlKind;

// The frame only marks the area that MakePage lays the pages over. The "No plugins installed..."
// text starts hidden and is shown by Init when neither page has anything to list.
const win::DialogTemplate kPluginsTemplate{
    "DLG_PLUGINS",
    "Day Information and Plugins",
    330, 250,
    {
        {kPlugTab, ControlKind::Tab, "", 6, 6, 318, 218, WS_TABSTOP},
        {kPlugPageFrame, ControlKind::Frame, "", 10, 22, 310, 198},
        {kPlugNone, ControlKind::Static, "No plugins installed...", 20, 100, 290, 10,
         ES_CENTER | KVS_HIDDEN},
        {kPlugHelp, ControlKind::Button, "Help", 6, 230, 50, 14, WS_TABSTOP},
        {kPlugClose, ControlKind::DefaultButton, "Close", 274, 230, 50, 14, WS_TABSTOP},
    }};

// For trying the dialog by hand: sample tables without plug-in objects behind them, so
// nothing is handed back or saved.
void OpenForTrying(HWND owner) {
  // The records are static but are filled again at each opening, so edits to them from an earlier
  // run do not show. The packed settings are not reset and keep theirs.
  static PluginEventRecord purim{}, pesach{}, spring{};
  static InfoItemRecord sun{}, moon{}, phase{};
  static EventPluginEntry events[2]{};
  static InfoPluginEntry infos[1]{};
  static PackedSettings packed;
  auto event = [](PluginEventRecord& r, int index, const char* name, const char* shown, int use,
                  bool timed, PluginEventRecord* next) {
    r = PluginEventRecord{};
    r.index = static_cast<int16_t>(index);
    std::snprintf(r.defaultName, sizeof r.defaultName, "%s", name);
    std::snprintf(r.name, sizeof r.name, "%s", shown);
    r.use = use;
    r.lookahead = kRecordDefaultLookahead;
    r.timeValid = timed ? 1 : 0;
    r.next = next;
  };
  event(pesach, 1, "Pesach", "Pesach", 0, false, nullptr);
  event(purim, 0, "Purim", "Purim", 1, false, &pesach);
  event(spring, 0, "First day of Spring", "Spring at %LTIME%", 1, true, nullptr);
  events[0] = EventPluginEntry{};
  std::snprintf(events[0].name, sizeof events[0].name, "Hebrew Calendar Plugin");
  events[0].firstEvent = &purim;
  events[1] = EventPluginEntry{};
  std::snprintf(events[1].name, sizeof events[1].name, "Season Starts Plugin");
  events[1].firstEvent = &spring;
  auto item = [](InfoItemRecord& r, int index, const char* name, int use, InfoItemRecord* next) {
    r = InfoItemRecord{};
    r.index = static_cast<int16_t>(index);
    r.use = static_cast<uint16_t>(use);
    r.position = use ? static_cast<uint16_t>(index) : kNoPosition;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.next = next;
  };
  item(phase, 2, "Moon phase", 0, nullptr);
  item(moon, 1, "Moonrise and moonset", 1, &phase);
  item(sun, 0, "Sunrise and sunset", 1, &moon);
  infos[0] = InfoPluginEntry{};
  infos[0].itemCount = 3;
  std::snprintf(infos[0].name, sizeof infos[0].name, "Standard information");
  infos[0].firstItem = &sun;
  static PluginDialogHost host;
  // Resetting the host leaves save and reload empty. Close and Reload test for that and skip the
  // call.
  host = PluginDialogHost{};
  host.tables = PluginTables{events, 2, infos, 1};
  host.packed = &packed;
  RunPluginDialog(owner, host, nullptr);
}

KORVEL_DIALOG_TEMPLATE(kPluginsTemplate, OpenForTrying);

constexpr int kInfoTab = 0, kEventTab = 1;

void ShowPage(PluginDialogState& s) {
  LRESULT current = SendDlgItemMessageA(s.dialog, kPlugTab, TCM_GETCURSEL, 0, 0);
  // The information tab comes first when both exist.
  int page = -1;
  // With only one page the current tab is 0 in either case, so the index alone does not name the
  // page; whether the information page exists decides. Without a current tab, page stays -1 and
  // both pages are hidden.
  if (current >= 0) page = (s.infoPage && current == 0) ? kInfoTab : kEventTab;
  if (s.infoPage) ShowWindow(s.infoPage, page == kInfoTab ? SW_SHOW : SW_HIDE);
  if (s.eventPage) ShowWindow(s.eventPage, page == kEventTab ? SW_SHOW : SW_HIDE);
}

// Each page gets the same state pointer as the dialog itself. The result may be null, which is why
// the callers test a page before using it.
HWND MakePage(PluginDialogState& s, const char* name, int id, DLGPROC proc) {
  HWND page = win::CreateChildDialog(name, s.dialog, id, proc, reinterpret_cast<LPARAM>(&s));
  if (page) win::PlaceOver(page, GetDlgItem(s.dialog, kPlugPageFrame));
  return page;
}

void AddTab(HWND dialog, const char* text, int at) {
  TCITEMA item;
  item.pszText = text;
  SendDlgItemMessageA(dialog, kPlugTab, TCM_INSERTITEMA, static_cast<WPARAM>(at),
                      reinterpret_cast<LPARAM>(&item));
}

void Init(HWND w, PluginDialogState& s) {
  s.dialog = w;
  const PluginTables& t = s.host->tables;
  int tabs = 0;
  if (t.infoCount > 0 && t.infos) {
    AddTab(w, "Day Information and Info Plugins", tabs++);
    s.infoPage = MakePage(s, "DLG_INFOPLUGIN", kPlugInfoPage, detail::InfoPageProc);
  }
  if (t.eventCount > 0 && t.events) {
    AddTab(w, "Event Plugins", tabs++);
    s.eventPage = MakePage(s, "DLG_PLUGIN", kPlugEventPage, detail::EventPageProc);
  }
  if (tabs == 0) {
    ShowWindow(GetDlgItem(w, kPlugTab), SW_HIDE);
    ShowWindow(GetDlgItem(w, kPlugNone), SW_SHOW);
    return;
  }
  int start = 0;
  // The event tab is added last, so its index is tabs - 1: 1 beside the information tab, 0 when
  // alone.
  if (s.selected && s.eventPage) start = tabs - 1;
  // Setting the tab from code sends no TCN_SELCHANGE, so ShowPage has to be called by hand.
  SendDlgItemMessageA(w, kPlugTab, TCM_SETCURSEL, static_cast<WPARAM>(start), 0);
  ShowPage(s);
  if (s.selected && s.eventPage) detail::SelectEvent(s, s.selected);
}

// The order matters: the information page is stored before save so that its values are part of
// what is saved, and the tree items are forgotten while the host's records are still there. Save
// runs even when there are no pages.
void Close(HWND w, PluginDialogState& s) {
  ShowWindow(w, SW_HIDE);
  if (s.infoPage) detail::StoreInfoPage(s);
  if (s.host->save) s.host->save(s.host->tables);
  detail::ForgetTreeItems(s);
  if (s.infoPage) DestroyWindow(s.infoPage);
  if (s.eventPage) DestroyWindow(s.eventPage);
  s.infoPage = s.eventPage = nullptr;
  EndDialog(w, IDOK);
}

void Reload(PluginDialogState& s) {
  if (!s.host->reload) return;
  // The old nodes have to go first, because reload may replace the tables whose records they point
  // to. Only pages that already exist are refilled; no tab is added or removed here.
  detail::ForgetTreeItems(s);
  s.host->tables = s.host->reload();
  if (s.eventPage) detail::FillEventPage(s);
  if (s.infoPage) detail::FillInfoPage(s);
}

INT_PTR PluginsProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  // This is null until WM_INITDIALOG has stored the state. Windows sends some messages earlier
  // than that, hence the tests of s below.
  auto* s = reinterpret_cast<PluginDialogState*>(GetWindowLongPtrA(w, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG:
      s = reinterpret_cast<PluginDialogState*>(lParam);
      SetWindowLongPtrA(w, GWLP_USERDATA, lParam);
      Init(w, *s);
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (s && header->idFrom == static_cast<UINT_PTR>(kPlugTab) && header->code == TCN_SELCHANGE) {
        ShowPage(*s);
        return TRUE;
      }
      return FALSE;
    }
    case detail::kReloadPlugins:
      if (s) Reload(*s);
      return TRUE;
    case WM_COMMAND: {
      if (!s || HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case kPlugHelp:
          win::ShowHelpTopic(w, "Jmp_Plugins");
          return TRUE;
        case kPlugClose:
        // Esc arrives as IDCANCEL, and it saves and closes just as the button does, since the
        // pages have already changed the tables.
        case IDCANCEL:
          Close(w, *s);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_CLOSE:
      if (s) Close(w, *s);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// The state can live on the stack because DialogBoxParamA returns only after the dialog has ended.
// A reload replaces host.tables, so the caller finds the new tables there afterwards. A null
// selected opens the first tab.
INT_PTR RunPluginDialog(HWND parent, PluginDialogHost& host, PluginEventRecord* selected) {
  PluginDialogState state;
  state.host = &host;
  state.selected = selected;
  return DialogBoxParamA("DLG_PLUGINS", parent, PluginsProc, reinterpret_cast<LPARAM>(&state));
}

}  // namespace korvel::plugins
