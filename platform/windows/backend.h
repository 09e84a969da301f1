#pragma once
// The user-interface backend behind our window layer.  Dialog code never sees it: it calls the
// Windows-shaped functions, and they hand what needs a screen to the current backend.  Two
// backends exist: headless (in memory, scripted by tests; the default) and real windows.
#include <string>
#include <vector>

#include "platform/windows/types.h"

struct HCURSOR__;

namespace korvel::win {

enum class Aspect;
struct MenuItemState;

struct FileFilter {
  std::string description;  // "Events archives (*.evt)"
  std::string patterns;     // "*.evt" or "*.bmp;*.dib"
};

struct FileRequest {
  bool save = false;
  std::string title;
  std::vector<FileFilter> filters;
  std::string defaultExtension;  // without the dot
  std::string initialFolder;
  std::string initialFile;
  bool confirmOverwrite = false;  // save: ask before replacing a file
  bool mustExist = false;         // open: only an existing file
};

struct PrintSetup {
  std::string printer;
  bool landscape = false;
  int copies = 1;
  std::string file;  // print to this file (PDF) instead of the printer
};

// A finished printout, as the printer's device context drew it.
struct PrintedText {
  int page = 0;  // from 1
  int x = 0, y = 0;
  std::string text;
  std::string face;
  int height = 0;  // the font's, as asked (negative: character height in device pixels)
};

struct PrintedDocument {
  std::string name;
  std::string printer;
  std::string file;  // "" when it went to the printer
  int pages = 0;
  std::vector<PrintedText> texts;
};

class c_UiBackend {
 public:
  virtual ~c_UiBackend() = default;

  // Shows a message box and returns the answer (IDOK, IDYES ...).
  virtual int MessageBox(HWND owner, const std::string& text, const std::string& caption,
                         UINT type) = 0;
  virtual void Beep(UINT type) = 0;

  // Window life: created (children of a shown dialog appear at once), a top-level window
  // finished its set-up and is to be shown, changed, destroyed.
  virtual void WindowCreated(HWND) {}
  virtual void Realize(HWND) {}
  virtual void WindowChanged(HWND, Aspect) {}
  virtual void WindowDestroyed(HWND) {}
  // Runs a modal dialog until EndDialog marks it ended.
  virtual void RunModal(HWND dialog) = 0;
  // EndDialog was called on a modal dialog.
  virtual void EndModal(HWND) {}
  // A message was posted: deliver it soon (PumpMessages) from the loop.
  virtual void Wake() {}
  virtual void TimerSet(HWND window, UINT_PTR id, UINT elapse) = 0;
  virtual void TimerKilled(HWND window, UINT_PTR id) = 0;

  // Common dialogs: false when the user cancels.
  virtual bool ChooseFile(HWND owner, const FileRequest& request, std::string& path) = 0;
  virtual bool ChooseFolder(HWND owner, const std::string& title, std::string& path) = 0;
  virtual bool ChooseColor(HWND owner, COLORREF& colour, COLORREF custom[16]) = 0;
  virtual bool ChoosePrintSetup(HWND owner, PrintSetup& setup) = 0;

  virtual bool SetClipboardText(const std::string& text) = 0;
  virtual bool GetClipboardText(std::string& text) = 0;

  // Shows a help page (a file: URL); false when there is nothing to show it with.
  virtual bool ShowHelp(HWND owner, const std::string& url) = 0;
  // Opens a web address or a "mailto:" address with the desktop's program for it.
  virtual bool OpenAddress(const std::string& address) = 0;

  // Shows a pop-up menu at a screen point until the user chooses (the item's id) or dismisses
  // it (0).  Modal; owner may be hidden or null.
  virtual UINT TrackMenu(HWND owner, const std::vector<MenuItemState>& items, POINT at) = 0;
  // Where the mouse pointer is on the screen.
  virtual POINT CursorPos() = 0;

  // Plays a sound file (wait: until it ends), stopping the one playing; false when it cannot
  // be played.  Quiet either way.
  virtual bool PlaySoundFile(const std::string& path, bool wait) = 0;
  virtual void StopSound() = 0;

  // How wide text is in the control's font, in pixels (an estimate without a screen).
  virtual int TextWidth(HWND, const std::string& text) {
    constexpr int kAverageCharWidth = 7;
    return static_cast<int>(text.size()) * kAverageCharWidth;
  }

  // The mouse capture moved to window (null: released); the pointer's shape changed.
  virtual void CaptureChanged(HWND) {}
  virtual void CursorChanged(::HCURSOR__*) {}

  // A document was printed (handed to its file or printer).
  virtual void DocumentPrinted(const PrintedDocument&) {}
  // Whether a printer's document is sent to a real printer (else it is only told, above).
  virtual bool PrintsToPrinters() { return false; }

  // One breath of a long loop (PumpWaitingMessages): input, drawing, timers, posted messages.
  virtual void Pump() = 0;
};

// The backend in use; the process starts with a headless one.
c_UiBackend& CurrentBackend();
// Makes backend current (null: the process's own headless backend) and returns the previous one.
c_UiBackend* SetBackend(c_UiBackend* backend);

}  // namespace korvel::win
