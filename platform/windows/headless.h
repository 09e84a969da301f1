#pragma once
// The headless backend and its test driver.  Everything a user would see is kept in memory;
// message boxes and common dialogs are recorded and answered from scripts, modal dialogs run
// a script that acts as the user, and timers run on a virtual clock.
//
//   korvel::win::c_HeadlessUi ui;           // this test's own backend, removed at scope end
//   ui.AnswerMessageBoxes({IDNO});
//   ui.ScriptDialog("DLG_FIND", [](c_DialogDriver& d) { d.Type(101, "Easter"); d.Ok(); });
//   RunTheCodeUnderTest();
//   EXPECT_EQ(ui.MessageBoxes()[0].text, "ERROR: could not store event.");
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/backend.h"
#include "platform/windows/menu.h"
#include "platform/windows/messages.h"

namespace korvel::win {

struct MessageBoxRecord {
  HWND owner = nullptr;
  std::string text;     // as passed, single-byte text of the system
  std::string caption;
  UINT type = 0;        // buttons | icon | default button
  int answer = 0;       // what the box returned
};

// Acts on one dialog as its user would, then lets posted messages arrive (as the message loop
// would between two inputs).  Actions on a disabled or hidden control do nothing and return false.
class c_DialogDriver {
 public:
  explicit c_DialogDriver(HWND dialog) : dialog_(dialog) {}

  HWND Dialog() const { return dialog_; }
  HWND Item(int id) const;
  // The driver of a child dialog (a custom control) by its id.
  c_DialogDriver Child(int id) const { return c_DialogDriver(Item(id)); }

  bool Click(int id);
  // Selects the whole field and types text key by key (the field's typing rules apply).
  bool Type(int id, const std::string& text);
  // Types at the caret without selecting first.
  bool Keys(int id, const std::string& text);
  bool Key(int id, int virtualKey);
  // Selects the whole field and pastes text in one change.
  bool Paste(int id, const std::string& text);
  // Selects characters from..to of a field or rich-edit control (to -1: to the end), as a drag.
  bool SelectRange(int id, long from, long to);
  // Pastes what the clipboard holds at the caret (Ctrl+V).
  bool PasteClipboard(int id);
  bool Select(int id, int index);
  bool SelectText(int id, const std::string& item);
  bool ToggleSelect(int id, int index);
  bool DoubleClick(int id, int index);
  bool Spin(int id, int delta);
  bool CheckTreeItem(int id, const std::string& item, bool checked);
  // Clicks a tree item's check mark: a checked one becomes unchecked, any other checked.
  bool ClickTreeCheck(int id, const std::string& item);
  bool SelectTreeItem(int id, const std::string& item);
  bool DragListItem(int id, int from, int to);
  // A right click in the middle of the control (WM_CONTEXTMENU).
  bool RightClick(int id);
  // The driver's own window (a child dialog with scroll bars): a click or drag on its bar, and
  // a drag with the left button from one client point to another in steps moves.
  bool Scroll(int bar, UINT code, int thumb = 0);
  bool Drag(POINT from, POINT to, int steps = 4);
  // List views: a click on a row (ctrl: adding or removing it), a double click, a header click.
  bool ClickRow(int id, int row, bool ctrl = false);
  bool DoubleClickRow(int id, int row);
  bool ClickHeader(int id, int column);
  // The texts of one column, top to bottom, and the selected rows.
  std::vector<std::string> RowTexts(int id, int column = 0) const;
  std::vector<int> SelectedRows(int id) const;
  bool Ok() { return Click(IDOK_); }
  bool Cancel() { return Click(IDCANCEL_); }
  bool Close();

  bool Exists(int id) const { return Item(id) != nullptr; }
  std::string Caption() const;
  std::string Text(int id) const;
  bool Checked(int id) const;
  bool Enabled(int id) const;
  bool Visible(int id) const;
  std::vector<std::string> Items(int id) const;
  // A tree item's mark: 0 unchecked, 1 checked, 2 half-checked; -1 when there is no such item.
  int TreeCheck(int id, const std::string& item) const;
  // The text of the tree's selected item ("" for none).
  std::string TreeSelection(int id) const;
  int Selection(int id) const;
  std::vector<int> Selections(int id) const;

 private:
  static constexpr int IDOK_ = 1, IDCANCEL_ = 2;
  bool Done(bool acted);
  HWND dialog_;
};

using DialogScript = std::function<void(c_DialogDriver&)>;

// Acts on a property sheet: its pages by their tab titles, and its buttons.
class c_SheetDriver : public c_DialogDriver {
 public:
  explicit c_SheetDriver(HWND sheet) : c_DialogDriver(sheet) {}
  // Clicks the tab with that title; false when there is none or the shown page refused to go.
  bool Page(const std::string& title);
  std::string PageTitle() const;
  std::vector<std::string> PageTitles() const;
  // The page shown.
  c_DialogDriver Current() const;
  bool Apply();
  bool Help();
};

using SheetScript = std::function<void(c_SheetDriver&)>;

struct MenuRecord {
  HWND owner = nullptr;
  POINT at;
  std::vector<MenuItemState> items;  // as shown, marks and all
  UINT chosen = 0;                   // 0: dismissed
};

// What the user picks in the next pop-up menu: an item by its text as read (no "&", no
// accelerator text; submenus are searched) or by its command id.
struct MenuPick {
  MenuPick(const char* itemText) : text(itemText) {}
  MenuPick(std::string itemText) : text(std::move(itemText)) {}
  MenuPick(UINT commandId) : id(commandId) {}
  MenuPick(int commandId) : id(static_cast<UINT>(commandId)) {}
  std::string text;
  UINT id = 0;
};

class c_HeadlessBackend : public c_UiBackend {
 public:
  int MessageBox(HWND owner, const std::string& text, const std::string& caption,
                 UINT type) override;
  void Beep(UINT type) override;
  void RunModal(HWND dialog) override;
  void TimerSet(HWND window, UINT_PTR id, UINT elapse) override;
  void TimerKilled(HWND window, UINT_PTR id) override;
  bool ChooseFile(HWND owner, const FileRequest& request, std::string& path) override;
  bool ChooseFolder(HWND owner, const std::string& title, std::string& path) override;
  bool ChooseColor(HWND owner, COLORREF& colour, COLORREF custom[16]) override;
  bool ChoosePrintSetup(HWND owner, PrintSetup& setup) override;
  bool SetClipboardText(const std::string& text) override;
  bool GetClipboardText(std::string& text) override;
  bool ShowHelp(HWND owner, const std::string& url) override;
  bool OpenAddress(const std::string& address) override;
  UINT TrackMenu(HWND owner, const std::vector<MenuItemState>& items, POINT at) override;
  POINT CursorPos() override;
  bool PlaySoundFile(const std::string& path, bool wait) override;
  void StopSound() override;
  void Pump() override;
  void DocumentPrinted(const PrintedDocument& document) override;

  // Queues answers for the next message boxes, in order.  An answer the box does not offer
  // (IDNO to an OK box) is not given: the box then answers as if unscripted.
  void AnswerMessageBoxes(std::initializer_list<int> answers);
  void AnswerMessageBox(int answer) { AnswerMessageBoxes({answer}); }
  std::vector<MessageBoxRecord> MessageBoxes() const;
  std::vector<UINT> Beeps() const;

  // The next modal dialog made from the template named name ("" matches any) runs script;
  // when the script leaves it open it is closed (IDCANCEL).  Unscripted dialogs are cancelled.
  void ScriptDialog(const std::string& name, DialogScript script);
  // The next property sheet with this caption runs script (as ScriptDialog).
  void ScriptSheet(const std::string& caption, SheetScript script);
  // Template names of the modal dialogs run so far.
  std::vector<std::string> ModalDialogs() const;

  // Answers for the next file, folder and colour choosers (nullopt: the user cancels; an
  // unscripted chooser is cancelled).
  void AnswerFileDialogs(std::initializer_list<std::optional<std::string>> paths);
  void AnswerFolderDialogs(std::initializer_list<std::optional<std::string>> paths);
  void AnswerColorDialogs(std::initializer_list<std::optional<COLORREF>> colours);
  void AnswerPrintSetups(std::initializer_list<std::optional<PrintSetup>> setups);
  std::vector<FileRequest> FileRequests() const;
  std::vector<std::string> FolderTitles() const;

  // The clipboard's plain text; nullopt when it holds none.
  std::optional<std::string> Clipboard() const;
  void SetClipboard(std::optional<std::string> text);
  std::vector<std::string> HelpRequests() const;
  std::vector<std::string> OpenedAddresses() const;
  // Whether help and addresses can be shown (true by default; false stands for a machine
  // without a browser: the attempts are still recorded).
  void SetHelpAvailable(bool available);

  // Picks for the next pop-up menus, in order.  A pick the menu does not offer, or offers
  // disabled, dismisses it; an unscripted menu is dismissed.
  void PickMenuItems(std::initializer_list<MenuPick> picks);
  std::vector<MenuRecord> Menus() const;
  // The sounds asked for ("" for a stop), in order.  A sound "plays" when its file can be read
  // and the machine has a sound device (yes unless told otherwise).
  std::vector<std::string> Sounds() const;
  void SetSoundDevice(bool present);

  // The documents printed so far (a PDF is written too when the print set-up's answer named a
  // file).
  std::vector<PrintedDocument> PrintedDocuments() const;

  // What the user does while a long loop runs: action runs at the loop's n-th pump (counted
  // from 1 since this backend was made), e.g. clicking Stop mid-search.
  void AtPump(int n, std::function<void()> action);
  int PumpCount() const;

  // Moves the mouse pointer (screen pixels).
  void SetCursorPos(POINT at);

  // Moves the virtual clock on, firing every timer that falls due, in time order, and
  // delivering what they post.
  void AdvanceClock(UINT milliseconds);
  UINT ClockMilliseconds() const { return now_; }

  // Forgets the records and the scripts.
  void Clear();

 private:
  struct Timer {
    UINT interval = 1;
    unsigned long long due = 0;
  };
  mutable std::recursive_mutex mutex_;
  std::deque<int> answers_;
  std::vector<MessageBoxRecord> boxes_;
  std::vector<UINT> beeps_;
  std::deque<std::pair<std::string, DialogScript>> scripts_;
  std::vector<std::string> modal_;
  std::deque<std::optional<std::string>> files_, folders_;
  std::deque<std::optional<COLORREF>> colours_;
  std::deque<std::optional<PrintSetup>> printSetups_;
  std::vector<FileRequest> fileRequests_;
  std::vector<std::string> folderTitles_;
  std::optional<std::string> clipboard_;
  std::vector<std::string> help_;
  std::vector<std::string> opened_;
  bool helpAvailable_ = true;
  std::map<std::pair<HWND, UINT_PTR>, Timer> timers_;
  unsigned long long now_ = 0;
  std::vector<std::string> sounds_;
  std::vector<PrintedDocument> printed_;
  int pumps_ = 0;
  std::map<int, std::function<void()>> pumpActions_;
  bool soundDevice_ = true;
  std::deque<MenuPick> picks_;
  std::vector<MenuRecord> menus_;
  POINT cursor_;
};

// A fresh headless backend made current for its lifetime (a test, a command run without a
// display); the previous backend comes back when it goes.
class c_HeadlessUi : public c_HeadlessBackend {
 public:
  c_HeadlessUi();
  ~c_HeadlessUi() override;
  c_HeadlessUi(const c_HeadlessUi&) = delete;
  c_HeadlessUi& operator=(const c_HeadlessUi&) = delete;

 private:
  c_UiBackend* previous_;
};

}  // namespace korvel::win
