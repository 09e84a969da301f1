/*
 * Stands in for the user and the desktop, so that program code can run without a display. Message
 * boxes, choosers and menus are answered from queues, so a test must fill these before the code
 * that asks runs; an answer is used up by the next request of its kind. RunModal hands a driver
 * for the dialog to the matching script, pumps messages around it and sees to it that the dialog
 * ends. The driver methods look a control up by id, act on it through the user:: functions or
 * direct messages, and then deliver posted messages. One recursive mutex guards the backend's
 * queues and records.
 */
#include "platform/windows/headless.h"

#include <cstdio>

#include "platform/windows/message_box.h"
#include "platform/windows/list_view.h"
#include "platform/windows/mouse.h"
#include "platform/windows/property_sheet.h"
#include "platform/windows/rich_edit.h"
#include "platform/windows/window_internal.h"

namespace korvel::win {

using Lock = std::lock_guard<std::recursive_mutex>;

// Starts from the answer an unscripted box gives and replaces it when the scripted one is among
// the buttons that type offers. The scripted answer is used up either way: with IDNO queued and an
// OK box shown, the box gives its default and the next box gets the entry after IDNO.
int c_HeadlessBackend::MessageBox(HWND owner, const std::string& text, const std::string& caption,
                                  UINT type) {
  Lock lock(mutex_);
  int answer = DefaultMessageBoxAnswer(type);
  if (!answers_.empty()) {
    int scripted = answers_.front();
    answers_.pop_front();
    // The standard button sets have at most three buttons; n says how many slots were filled.
    int offered[3];
    int n = MessageBoxButtons(type, offered);
    for (int i = 0; i < n; ++i)
      if (offered[i] == scripted) answer = scripted;
  }
  boxes_.push_back({owner, text, caption, type, answer});
  return answer;
}

void c_HeadlessBackend::Beep(UINT type) {
  Lock lock(mutex_);
  beeps_.push_back(type);
}

void c_HeadlessBackend::AnswerMessageBoxes(std::initializer_list<int> answers) {
  Lock lock(mutex_);
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

std::vector<MessageBoxRecord> c_HeadlessBackend::MessageBoxes() const {
  Lock lock(mutex_);
  return boxes_;
}

std::vector<UINT> c_HeadlessBackend::Beeps() const {
  Lock lock(mutex_);
  return beeps_;
}

// Scripts keep the order in which they were added and RunModal takes the first that fits. A script
// with an empty name that stands early in the queue is therefore taken by whichever dialog opens
// next, even when a later entry names that dialog.
void c_HeadlessBackend::ScriptDialog(const std::string& name, DialogScript script) {
  Lock lock(mutex_);
  scripts_.emplace_back(name, std::move(script));
}

std::vector<std::string> c_HeadlessBackend::ModalDialogs() const {
  Lock lock(mutex_);
  return modal_;
}

namespace {
// Sheets are found by their caption: every sheet has the same template name.
constexpr const char* kSheetScriptPrefix = "#PROPSHEET:";
}  // namespace

// Wraps the sheet script as a dialog script, so that sheets and dialogs share one queue. A sheet
// captioned "Options" is stored as "#PROPSHEET:Options", the same key that RunModal builds from
// the caption; the wrapper then puts a sheet driver on the same window.
void c_HeadlessBackend::ScriptSheet(const std::string& caption, SheetScript script) {
  ScriptDialog(kSheetScriptPrefix + caption, [script = std::move(script)](c_DialogDriver& d) {
    c_SheetDriver sheet(d.Dialog());
    script(sheet);
  });
}

void c_HeadlessBackend::RunModal(HWND dialog) {
  std::string name = TemplateName(dialog);
  // Sheets are looked up by caption, but modal_ still gets the plain template name.
  std::string key = name == kPropertySheetTemplate ? kSheetScriptPrefix + GetWindowString(dialog) : name;
  DialogScript script;
  {
    // Held for the lookup alone. The mutex is recursive, so the script could call back on this
    // thread anyway, but another thread using the backend would be blocked for as long as the
    // script ran.
    Lock lock(mutex_);
    modal_.push_back(name);
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
      if (it->first.empty() || it->first == key) {
        // Moved out and erased before it runs: a script serves one dialog, and a nested dialog
        // opened by it searches the entries that are left.
        script = std::move(it->second);
        scripts_.erase(it);
        break;
      }
    }
  }
  // The state is looked up afresh on each call, because the script or a pumped message may have
  // destroyed the window, and a pointer kept from before would dangle.
  auto ended = [&] {
    c_Window* w = WindowState(dialog);
    return !w || w->ended;
  };
  // Messages posted while the dialog was being set up arrive first, so that the script meets it in
  // its settled state. One of them may end the dialog, hence the ended() test before the script.
  PumpMessages();
  if (script && !ended()) {
    c_DialogDriver driver(dialog);
    script(driver);
  }
  // What the script's last step posted may end the dialog, so it is delivered before the dialog
  // counts as left open.
  PumpMessages();
  // A user who walks away closes the box; a dialog that ignores even that is ended here,
  // so that a test never hangs.
  if (!ended()) {
    user::Close(dialog);
    PumpMessages();
  }
  if (!ended()) EndDialog(dialog, IDCANCEL);
}

// The key is the window plus the id, so setting a timer again restarts it with the new interval.
// With the clock at 250, an elapse of 100 makes it due at 350.
void c_HeadlessBackend::TimerSet(HWND window, UINT_PTR id, UINT elapse) {
  Lock lock(mutex_);
  timers_[{window, id}] = Timer{elapse, now_ + elapse};
}

// Erasing by key accepts a key that is not there, so killing a timer that is not set changes
// nothing.
void c_HeadlessBackend::TimerKilled(HWND window, UINT_PTR id) {
  Lock lock(mutex_);
  timers_.erase({window, id});
}

// Steps from one due time to the next instead of jumping to the target, so that a timer's code
// sees the time at which it fell due, and timers it sets or kills count in the next round. From 0
// with timers of 30 and 50, advancing by 100 fires at 30, 50, 60, 90 and 100.
void c_HeadlessBackend::AdvanceClock(UINT milliseconds) {
  unsigned long long target;
  {
    Lock lock(mutex_);
    target = now_ + milliseconds;
  }
  for (;;) {
    std::pair<HWND, UINT_PTR> key{};
    bool found = false;
    {
      Lock lock(mutex_);
      // One past the target, so that a timer due exactly at the target still passes the test
      // below. The test is strict, so of two timers due together the first in map order fires
      // first.
      unsigned long long best = target + 1;
      for (auto& [k, t] : timers_)
        if (t.due <= target && t.due < best) {
          best = t.due;
          key = k;
          found = true;
        }
      if (!found) break;
      now_ = best;
      // Rescheduled before the dispatch, because the timer's own code may kill it or set it anew.
      // Doing this afterwards would bring a killed timer back through operator[] or shift the new
      // one.
      timers_[key].due += timers_[key].interval;
    }
    // Runs without the lock, and what the timer posted is delivered before the next timer is
    // looked for, so effects come in time order.
    DispatchTimer(key.first, key.second);
    PumpMessages();
  }
  Lock lock(mutex_);
  // Covers the rest of the span after the last timer: with one timer of 30 and an advance of 100,
  // the loop stops at 90 and this makes it 100.
  now_ = target;
}

namespace {
// An empty queue and a queued nullopt both come back as nullopt, so the choosers treat an
// unscripted request and a scripted cancel alike. The caller must hold the lock, since the queue
// belongs to the backend.
template <typename T>
std::optional<T> PopAnswer(std::deque<std::optional<T>>& queue) {
  if (queue.empty()) return std::nullopt;
  auto answer = queue.front();
  queue.pop_front();
  return answer;
}
}  // namespace

// The request is recorded before the answer is looked up, so a cancelled chooser shows in
// FileRequests() too. path is written on success alone; after a cancel the caller still has its
// old value.
bool c_HeadlessBackend::ChooseFile(HWND, const FileRequest& request, std::string& path) {
  Lock lock(mutex_);
  fileRequests_.push_back(request);
  auto answer = PopAnswer(files_);
  if (!answer) return false;
  path = *answer;
  return true;
}

bool c_HeadlessBackend::ChooseFolder(HWND, const std::string& title, std::string& path) {
  Lock lock(mutex_);
  folderTitles_.push_back(title);
  auto answer = PopAnswer(folders_);
  if (!answer) return false;
  path = *answer;
  return true;
}

// Keeps no record of the request and leaves the custom colours alone.
bool c_HeadlessBackend::ChooseColor(HWND, COLORREF& colour, COLORREF*) {
  Lock lock(mutex_);
  auto answer = PopAnswer(colours_);
  if (!answer) return false;
  colour = *answer;
  return true;
}

// The queued set-up replaces the caller's as a whole, so fields that the test left at their
// defaults overwrite the caller's values as well.
bool c_HeadlessBackend::ChoosePrintSetup(HWND, PrintSetup& setup) {
  Lock lock(mutex_);
  auto answer = PopAnswer(printSetups_);
  if (!answer) return false;
  setup = *answer;
  return true;
}

void c_HeadlessBackend::AnswerPrintSetups(std::initializer_list<std::optional<PrintSetup>> setups) {
  Lock lock(mutex_);
  printSetups_.insert(printSetups_.end(), setups.begin(), setups.end());
}

void c_HeadlessBackend::AnswerFileDialogs(std::initializer_list<std::optional<std::string>> paths) {
  Lock lock(mutex_);
  files_.insert(files_.end(), paths.begin(), paths.end());
}

void c_HeadlessBackend::AnswerFolderDialogs(std::initializer_list<std::optional<std::string>> paths) {
  Lock lock(mutex_);
  folders_.insert(folders_.end(), paths.begin(), paths.end());
}

void c_HeadlessBackend::AnswerColorDialogs(std::initializer_list<std::optional<COLORREF>> colours) {
  Lock lock(mutex_);
  colours_.insert(colours_.end(), colours.begin(), colours.end());
}

std::vector<FileRequest> c_HeadlessBackend::FileRequests() const {
  Lock lock(mutex_);
  return fileRequests_;
}

std::vector<std::string> c_HeadlessBackend::FolderTitles() const {
  Lock lock(mutex_);
  return folderTitles_;
}

bool c_HeadlessBackend::SetClipboardText(const std::string& text) {
  Lock lock(mutex_);
  clipboard_ = text;
  return true;
}

// An empty string counts as text and gives true. False means that the clipboard holds no text at
// all, and text is then left as it was.
bool c_HeadlessBackend::GetClipboardText(std::string& text) {
  Lock lock(mutex_);
  if (!clipboard_) return false;
  text = *clipboard_;
  return true;
}

std::optional<std::string> c_HeadlessBackend::Clipboard() const {
  Lock lock(mutex_);
  return clipboard_;
}

void c_HeadlessBackend::SetClipboard(std::optional<std::string> text) {
  Lock lock(mutex_);
  clipboard_ = std::move(text);
}

bool c_HeadlessBackend::ShowHelp(HWND, const std::string& url) {
  Lock lock(mutex_);
  if (!helpAvailable_) return false;
  help_.push_back(url);
  return true;
}

// The address is recorded even when it cannot be shown; the result alone tells the caller.
bool c_HeadlessBackend::OpenAddress(const std::string& address) {
  Lock lock(mutex_);
  opened_.push_back(address);
  return helpAvailable_;
}

std::vector<std::string> c_HeadlessBackend::OpenedAddresses() const {
  Lock lock(mutex_);
  return opened_;
}

std::vector<std::string> c_HeadlessBackend::HelpRequests() const {
  Lock lock(mutex_);
  return help_;
}

void c_HeadlessBackend::SetHelpAvailable(bool available) {
  Lock lock(mutex_);
  helpAvailable_ = available;
}

// The clipboard, the timers and their clock, the pump count, the pointer position and the help and
// sound switches are not reset. As the pump count goes on, a later AtPump still counts from the
// making of the backend.
void c_HeadlessBackend::Clear() {
  Lock lock(mutex_);
  answers_.clear();
  boxes_.clear();
  beeps_.clear();
  scripts_.clear();
  modal_.clear();
  files_.clear();
  folders_.clear();
  colours_.clear();
  printSetups_.clear();
  fileRequests_.clear();
  folderTitles_.clear();
  help_.clear();
  opened_.clear();
  picks_.clear();
  menus_.clear();
  sounds_.clear();
  printed_.clear();
  pumpActions_.clear();
}

namespace {
// The id of the first choosable item that pick names; 0 when none.
UINT FindPick(const std::vector<MenuItemState>& items, const MenuPick& pick) {
  for (const MenuItemState& i : items) {
    // A disabled submenu is skipped here as a whole, so nothing below it can be picked.
    if (i.separator || !i.enabled) continue;
    if (i.popup) {
      // The entry that opens a submenu is not itself a choice. The search goes down into it, and
      // on to the next item when nothing there fits.
      if (UINT id = FindPick(i.items, pick)) return id;
    } else if (pick.text.empty() ? i.id == pick.id : PlainMenuText(i.text) == pick.text) {
      return i.id;
    }
  }
  return 0;
}
}  // namespace

// A menu uses up one pick whether or not it fits, so a wrong pick does not linger for the next
// menu.
UINT c_HeadlessBackend::TrackMenu(HWND owner, const std::vector<MenuItemState>& items, POINT at) {
  Lock lock(mutex_);
  MenuRecord record{owner, at, items, 0};
  if (!picks_.empty()) {
    record.chosen = FindPick(items, picks_.front());
    picks_.pop_front();
  }
  menus_.push_back(record);
  return record.chosen;
}

// Playing comes down to opening the file for reading, so nothing is waited for whatever the last
// argument says. The path is recorded first, so failed attempts show in Sounds() as well.
bool c_HeadlessBackend::PlaySoundFile(const std::string& path, bool) {
  Lock lock(mutex_);
  sounds_.push_back(path);
  std::FILE* f = soundDevice_ && !path.empty() ? std::fopen(path.c_str(), "rb") : nullptr;
  if (!f) return false;
  std::fclose(f);
  return true;
}

void c_HeadlessBackend::StopSound() {
  Lock lock(mutex_);
  sounds_.push_back("");
}

// Messages are delivered before the action, so that it meets the state a user would see, and again
// after it, so that what it posted arrives before the long loop goes on.
void c_HeadlessBackend::Pump() {
  std::function<void()> action;
  {
    Lock lock(mutex_);
    // The count is raised before the lookup, which makes the first pump number 1. The action is
    // taken out here and run after the lock is released.
    auto it = pumpActions_.find(++pumps_);
    if (it != pumpActions_.end()) {
      action = std::move(it->second);
      pumpActions_.erase(it);
    }
  }
  PumpMessages();
  if (action) {
    action();
    PumpMessages();
  }
}

void c_HeadlessBackend::DocumentPrinted(const PrintedDocument& document) {
  Lock lock(mutex_);
  printed_.push_back(document);
}

std::vector<PrintedDocument> c_HeadlessBackend::PrintedDocuments() const {
  Lock lock(mutex_);
  return printed_;
}

// A second action for the same n replaces the first. One for a pump that has already passed stays
// unused, as the count only goes up.
void c_HeadlessBackend::AtPump(int n, std::function<void()> action) {
  Lock lock(mutex_);
  pumpActions_[n] = std::move(action);
}

int c_HeadlessBackend::PumpCount() const {
  Lock lock(mutex_);
  return pumps_;
}

std::vector<std::string> c_HeadlessBackend::Sounds() const {
  Lock lock(mutex_);
  return sounds_;
}

void c_HeadlessBackend::SetSoundDevice(bool present) {
  Lock lock(mutex_);
  soundDevice_ = present;
}

POINT c_HeadlessBackend::CursorPos() {
  Lock lock(mutex_);
  return cursor_;
}

void c_HeadlessBackend::SetCursorPos(POINT at) {
  Lock lock(mutex_);
  cursor_ = at;
}

void c_HeadlessBackend::PickMenuItems(std::initializer_list<MenuPick> picks) {
  Lock lock(mutex_);
  picks_.insert(picks_.end(), picks.begin(), picks.end());
}

std::vector<MenuRecord> c_HeadlessBackend::Menus() const {
  Lock lock(mutex_);
  return menus_;
}

// The base class is complete at this point, so the object can be made current at once. Nested
// objects must go in the reverse order of their making, as local variables do, because the
// destructor puts back the backend that was current before.
c_HeadlessUi::c_HeadlessUi() : previous_(SetBackend(this)) {}

c_HeadlessUi::~c_HeadlessUi() { SetBackend(previous_); }

// The driver.

HWND c_DialogDriver::Item(int id) const { return GetDlgItem(dialog_, id); }

// The argument is evaluated first, so Done(user::Click(...)) clicks and then pumps. Messages are
// delivered even when the action was refused.
bool c_DialogDriver::Done(bool acted) {
  PumpMessages();
  return acted;
}

bool c_DialogDriver::Click(int id) { return Done(user::Click(Item(id))); }

bool c_DialogDriver::Type(int id, const std::string& text) {
  HWND h = Item(id);
  if (!h || !IsWindowEnabled(h) || !IsWindowVisible(h)) return false;
  // As a person does: into the field first (the one left may tidy itself up), then select all.
  SetFocus(h);
  // What the focus change posted arrives before the selection is made, so the selection covers the
  // text as it then stands.
  PumpMessages();
  // From 0 to -1 is the whole text, so the first key typed replaces it. With an empty text no key
  // is sent, and the old content stays, merely selected.
  SendMessageA(h, EM_SETSEL, 0, -1);
  return Keys(id, text);
}

bool c_DialogDriver::Keys(int id, const std::string& text) {
  HWND h = Item(id);
  bool acted = h != nullptr;
  for (char c : text) {
    // The call stands before the &&, so the remaining characters are sent even after one was
    // refused. If the second of three is refused, the third is still typed and the result is
    // false.
    acted = user::Char(h, c) && acted;
    PumpMessages();
  }
  return Done(acted);
}

bool c_DialogDriver::Key(int id, int virtualKey) { return Done(user::Key(Item(id), virtualKey)); }

bool c_DialogDriver::Paste(int id, const std::string& text) {
  return Done(user::ReplaceText(Item(id), text));
}

bool c_DialogDriver::SelectRange(int id, long from, long to) {
  HWND h = Item(id);
  // A user can reach only a visible, enabled field, so others are turned away before the focus
  // moves.
  if (!h || !IsWindowEnabled(h) || !IsWindowVisible(h)) return false;
  SetFocus(h);
  SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
  return Done(true);
}

bool c_DialogDriver::PasteClipboard(int id) {
  HWND h = Item(id);
  if (!h || !IsWindowEnabled(h) || !IsWindowVisible(h)) return false;
  SetFocus(h);
  SendMessageA(h, WM_PASTE, 0, 0);
  return Done(true);
}

bool c_DialogDriver::Select(int id, int index) { return Done(user::Select(Item(id), index)); }

// Of several items with the same text the first is selected.
bool c_DialogDriver::SelectText(int id, const std::string& item) {
  auto items = Items(id);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return Select(id, static_cast<int>(i));
  return false;
}

bool c_DialogDriver::ToggleSelect(int id, int index) {
  return Done(user::ToggleSelect(Item(id), index));
}

bool c_DialogDriver::DoubleClick(int id, int index) {
  return Done(user::DoubleClick(Item(id), index));
}

bool c_DialogDriver::Spin(int id, int delta) { return Done(user::Spin(Item(id), delta)); }

bool c_DialogDriver::CheckTreeItem(int id, const std::string& item, bool checked) {
  c_Window* w = WindowState(Item(id));
  if (!w) return false;
  // Returning from inside the loop matters: messages caused by the action may change the tree, and
  // the loop could not go on over it.
  for (const auto& t : w->tree)
    if (t.text == item) return Done(user::CheckTreeItem(w->handle, t.handle, checked));
  return false;
}

// A missing item has mark -1 and gives false before anything is clicked.
bool c_DialogDriver::ClickTreeCheck(int id, const std::string& item) {
  int mark = TreeCheck(id, item);
  return mark >= 0 && CheckTreeItem(id, item, mark != 1);
}

bool c_DialogDriver::SelectTreeItem(int id, const std::string& item) {
  c_Window* w = WindowState(Item(id));
  if (!w) return false;
  for (const auto& t : w->tree)
    if (t.text == item) return Done(user::SelectTreeItem(w->handle, t.handle));
  return false;
}

bool c_DialogDriver::DragListItem(int id, int from, int to) {
  return Done(user::DragListItem(Item(id), from, to));
}

bool c_DialogDriver::RightClick(int id) {
  HWND h = Item(id);
  RECT r;
  if (!GetClientRect(h, &r)) return false;
  // A client rectangle starts at 0,0, so an 80 by 24 control has its middle at 40,12. The context
  // menu is given a screen position, hence the conversion.
  POINT middle{r.right / 2, r.bottom / 2};
  ClientToScreen(h, &middle);
  return Done(user::ContextMenu(h, middle));
}

bool c_DialogDriver::Scroll(int bar, UINT code, int thumb) {
  return Done(user::Scroll(dialog_, bar, code, thumb));
}

// A refused press ends the drag at once. Otherwise the result is that of the release; the moves do
// not affect it.
bool c_DialogDriver::Drag(POINT from, POINT to, int steps) {
  if (!user::MouseButton(dialog_, from, true)) return Done(false);
  PumpMessages();
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing keeps the steps even and makes the last one land exactly on to.
    // From x 0 to 10 in 4 steps gives 2, 5, 7 and 10.
    POINT at{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
    user::MouseMove(dialog_, at, true);
    PumpMessages();
  }
  return Done(user::MouseButton(dialog_, to, false));
}

bool c_DialogDriver::ClickRow(int id, int row, bool ctrl) { return Done(user::ClickRow(Item(id), row, ctrl)); }

bool c_DialogDriver::DoubleClickRow(int id, int row) { return Done(user::DoubleClickRow(Item(id), row)); }

bool c_DialogDriver::ClickHeader(int id, int column) { return Done(user::ClickColumn(Item(id), column)); }

// A row may have fewer cells than the list has columns. Such a gap reads as "", so the result
// keeps one entry per row and positions match row numbers.
std::vector<std::string> c_DialogDriver::RowTexts(int id, int column) const {
  std::vector<std::string> out;
  if (c_Window* w = WindowState(Item(id)))
    for (const ListRow& r : w->rows)
      out.push_back(static_cast<std::size_t>(column) < r.cells.size() ? r.cells[static_cast<std::size_t>(column)] : "");
  return out;
}

std::vector<int> c_DialogDriver::SelectedRows(int id) const {
  std::vector<int> out;
  if (c_Window* w = WindowState(Item(id)))
    for (std::size_t i = 0; i < w->rows.size(); ++i)
      if (w->rows[i].state & LVIS_SELECTED) out.push_back(static_cast<int>(i));
  return out;
}

// The half mark outranks the check: a node with both flags set reads as 2.
int c_DialogDriver::TreeCheck(int id, const std::string& item) const {
  if (c_Window* w = WindowState(Item(id)))
    for (const auto& t : w->tree)
      if (t.text == item) return t.half ? 2 : (t.checked ? 1 : 0);
  return -1;
}

std::string c_DialogDriver::TreeSelection(int id) const {
  if (c_Window* w = WindowState(Item(id)))
    for (const auto& t : w->tree)
      if (t.handle == w->treeSelected) return t.text;
  return "";
}

bool c_DialogDriver::Close() { return Done(user::Close(dialog_)); }

std::string c_DialogDriver::Caption() const { return GetWindowString(dialog_); }

std::string c_DialogDriver::Text(int id) const { return GetWindowString(Item(id)); }

bool c_DialogDriver::Checked(int id) const {
  c_Window* w = WindowState(Item(id));
  return w && w->check == BST_CHECKED;
}

bool c_DialogDriver::Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }

bool c_DialogDriver::Visible(int id) const { return IsWindowVisible(Item(id)) != FALSE; }

// List items come before tree nodes, so the position of a list item here is also the index that
// Select expects.
std::vector<std::string> c_DialogDriver::Items(int id) const {
  std::vector<std::string> out;
  if (c_Window* w = WindowState(Item(id))) {
    for (const auto& i : w->items) out.push_back(i.text);
    for (const auto& t : w->tree) out.push_back(t.text);
  }
  return out;
}

int c_DialogDriver::Selection(int id) const {
  c_Window* w = WindowState(Item(id));
  return w ? w->current : -1;
}

std::vector<int> c_DialogDriver::Selections(int id) const {
  std::vector<int> out;
  if (c_Window* w = WindowState(Item(id))) {
    // With either multiple-selection style the items carry their own selected flags. Otherwise
    // there is one current index, which gives one entry or none.
    bool multi = w->style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL);
    for (std::size_t i = 0; i < w->items.size(); ++i)
      if (multi ? w->items[i].selected : static_cast<int>(i) == w->current)
        out.push_back(static_cast<int>(i));
  }
  return out;
}

// The title is read back after the click, because a click that reached the tab does not prove that
// the page changed.
bool c_SheetDriver::Page(const std::string& title) {
  auto titles = PageTitles();
  for (std::size_t i = 0; i < titles.size(); ++i)
    if (titles[i] == title) return Select(KV_PSID_TAB, static_cast<int>(i)) && PageTitle() == title;
  return false;
}

std::string c_SheetDriver::PageTitle() const {
  auto titles = PageTitles();
  int at = Selection(KV_PSID_TAB);
  // Without a selection the index is -1, which must be caught before the cast to an unsigned type.
  return at >= 0 && static_cast<std::size_t>(at) < titles.size() ? titles[static_cast<std::size_t>(at)] : "";
}

std::vector<std::string> c_SheetDriver::PageTitles() const { return Items(KV_PSID_TAB); }

// The sheet is asked on each call, so the driver belongs to the page shown at that moment. After a
// change of page, fetch a new one.
c_DialogDriver c_SheetDriver::Current() const {
  return c_DialogDriver(reinterpret_cast<HWND>(SendMessageA(Dialog(), PSM_GETCURRENTPAGEHWND, 0, 0)));
}

bool c_SheetDriver::Apply() { return Click(KV_PSID_APPLY); }

bool c_SheetDriver::Help() { return Click(IDHELP); }

}  // namespace korvel::win
