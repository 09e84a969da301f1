/*
 * Puts the program's own rules around the current backend's dialogs, help viewer, address opener
 * and clipboard. Requests are completed before the backend is asked, and the file, folder and
 * colour results reach the caller's variable only after the user agrees. Help topics and addresses
 * are checked first, and a refused one never reaches the backend.
 */
#include "platform/windows/common_dialogs.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/windows/clipboard.h"

namespace korvel::win {

namespace fs = std::filesystem;

bool ChooseFileName(HWND owner, FileRequest request, std::string& path) {
  std::error_code ec;
  if (!path.empty() && fs::is_regular_file(path, ec)) {
    fs::path p(path);
    request.initialFolder = p.parent_path().string();
    request.initialFile = p.filename().string();
  } else if (!path.empty() && fs::is_directory(path, ec)) {
    request.initialFolder = path;
  } else {
    // With the error code passed, a current directory that cannot be read gives an empty folder
    // instead of an exception.
    request.initialFolder = fs::current_path(ec).string();
  }
  std::string chosen;
  if (!CurrentBackend().ChooseFile(owner, request, chosen) || chosen.empty()) return false;
  // "report" with default extension "evt" becomes "report.evt"; "report.txt" stays as typed.
  if (!request.defaultExtension.empty() && fs::path(chosen).extension().empty())
    chosen += "." + request.defaultExtension;
  path = chosen;
  return true;
}

// The sign picks open or save and the size picks the filters: -2 saves a background image and asks
// before replacing a file.
FileRequest FileDialogKind(int kind) {
  FileRequest r;
  r.save = kind < 0;
  r.confirmOverwrite = r.save;
  r.mustExist = !r.save;
  switch (kind < 0 ? -kind : kind) {
    case 1:
      r.filters = {{"Events archives (*.evt)", "*.evt"}};
      r.title = "Korvel - Events file name";
      r.defaultExtension = "evt";
      break;
    case 2:
      r.filters = {{"All supported formats", "*.bmp;*.dib;*.ico;*.jpg;*.jpeg;*.png;*.wmf;*.emf"},
                   {"Bitmaps (*.bmp, *.dib)", "*.bmp;*.dib"},
                   {"Icons (*.ico)", "*.ico"},
                   {"JPEG images (*.jpg, *.jpeg)", "*.jpg;*.jpeg"},
                   {"Portable Network Graphics images (*.png)", "*.png"},
                   {"Windows Metafiles (*.wmf, *.emf)", "*.wmf;*.emf"},
                   {"All files (*.*)", "*.*"}};
      r.title = "Korvel - Background image";
      r.defaultExtension = "bmp";
      break;
    case 3:
      r.filters = {{"Sound files (*.wav)", "*.wav"}};
      r.title = "Korvel - Sound";
      r.defaultExtension = "wav";
      break;
    case 4:
      r.filters = {{"Programs", "*.exe;*.com;*.bat;*.pif"}};
      r.title = "Korvel - Application to execute";
      r.defaultExtension = "exe";
      break;
    case 5:
      r.filters = {{"Notes archives (*.ndb)", "*.ndb"}};
      r.title = "Korvel - Notes file name";
      r.defaultExtension = "ndb";
      break;
    case 6:
      r.filters = {{"Icons (*.ico)", "*.ico"}};
      r.title = "Korvel - Icons";
      r.defaultExtension = "ico";
      break;
    default:
      r.filters = {{"All files (*.*)", "*.*"}};
      break;
  }
  return r;
}

bool ChooseFileOfKind(HWND owner, int kind, std::string& path) {
  return ChooseFileName(owner, FileDialogKind(kind), path);
}

bool BrowseForFolder(HWND owner, const std::string& title, std::string& path) {
  // Passes the present path to the backend in a copy, so a cancel leaves the caller's path alone.
  std::string chosen = path;
  if (!CurrentBackend().ChooseFolder(owner, title, chosen) || chosen.empty()) return false;
  path = chosen;
  return true;
}

// A null custom is replaced by 16 black entries that are dropped on return. The mask keeps the
// three colour bytes: 0x02FF8000 becomes 0x00FF8000.
bool ChooseColour(HWND owner, COLORREF& colour, COLORREF custom[16]) {
  COLORREF scratch[16] = {};
  COLORREF c = colour;
  if (!CurrentBackend().ChooseColor(owner, c, custom ? custom : scratch)) return false;
  colour = c & 0x00FFFFFF;
  return true;
}

bool ChoosePrinter(HWND owner, PrintSetup& setup) {
  return CurrentBackend().ChoosePrintSetup(owner, setup);
}

std::string HelpFolder() {
  // A folder named by the environment is returned without a look at the disk; ShowHelpTopic tests
  // for the page itself.
  if (const char* env = std::getenv("KORVEL_HELP_DIR"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path candidate : {exe.parent_path() / "../share/korvel/help",
                               exe.parent_path() / "../../data/help"}) {
      // For a program in /usr/bin the first candidate is /usr/bin/../share/korvel/help, returned
      // as /usr/share/korvel/help.
      if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
  }
#ifdef KORVEL_SOURCE_HELP_DIR
  if (fs::is_directory(KORVEL_SOURCE_HELP_DIR, ec)) return KORVEL_SOURCE_HELP_DIR;
#endif
  return std::string();
}

bool ShowHelpTopic(HWND owner, const std::string& topic) {
  // Topic names are ours ("Jmp_Calculator"); anything else names no page.
  if (topic.empty()) return false;
  // Without slashes and dots a topic can only name a page directly in the help folder. The cast
  // matters because isalnum is undefined for negative char values.
  for (char c : topic)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  std::string folder = HelpFolder();
  if (folder.empty()) return false;
  fs::path page = fs::path(folder) / (topic + ".htm");
  std::error_code ec;
  if (!fs::is_regular_file(page, ec)) return false;
  return CurrentBackend().ShowHelp(owner, "file://" + page.string());
}

bool OpenAddress(const std::string& address) {
  auto startsWith = [&](const char* prefix) { return address.rfind(prefix, 0) == 0; };
  if (!(startsWith("http://") || startsWith("https://") || startsWith("mailto:"))) return false;
  for (unsigned char c : address)
    if (c < 0x21 || c == 0x7F) return false;  // no blanks or control characters in an address
  return CurrentBackend().OpenAddress(address);
}

// The owner is not used; the backend's clipboard needs only the text.
bool SetClipboardText(HWND, const std::string& text) {
  return CurrentBackend().SetClipboardText(text);
}

bool GetClipboardText(std::string& text) { return CurrentBackend().GetClipboardText(text); }

}  // namespace korvel::win
