/*
 * Runs the open and save dialogs from a table with one row per kind of file. FileDialogRequest
 * turns a signed kind into a request, and ChooseFile shows the chooser in a loop until the user
 * cancels or picks a name that passes its checks. The caller's path is written only at that point.
 */
#include "library/ui/file_dialogs.h"

#include <filesystem>
#include <system_error>

#include "library/ui/appearance_scheme.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/message_box.h"

namespace korvel::ui {

namespace win = korvel::win;
namespace fs = std::filesystem;

namespace {

struct KindRow {
  const char* title;
  const char* extension;
  std::vector<win::FileFilter> filters;
};

// The sign is dropped for the lookup, so 3 and -3 both give the sound row at index 2. Zero and
// numbers beyond 6 give null.
const KindRow* Row(int kind) {
  static const KindRow rows[6] = {
      {"Korvel - Events file name", "evt", {{"Events archives (*.evt)", "*.evt"}}},
      {"Korvel - Background image",
       "bmp",
       {{"All supported formats", "*.bmp;*.dib;*.ico;*.jpg;*.jpeg;*.png;*.wmf;*.emf"},
        {"Bitmaps (*.bmp, *.dib)", "*.bmp;*.dib"},
        {"Icons (*.ico)", "*.ico"},
        {"JPEG images (*.jpg, *.jpeg)", "*.jpg;*.jpeg"},
        {"Portable Network Graphics images (*.png)", "*.png"},
        {"Windows Metafiles (*.wmf, *.emf)", "*.wmf;*.emf"},
        {"All files (*.*)", "*.*"}}},
      {"Korvel - Sound", "wav", {{"Sound files (*.wav)", "*.wav"}}},
      {"Korvel - Application to execute", "exe", {{"Programs", "*.exe;*.com;*.bat;*.pif"}}},
      {"Korvel - Notes file name", "ndb", {{"Notes archives (*.ndb)", "*.ndb"}}},
      {"Korvel - Icons", "ico", {{"Icons (*.ico)", "*.ico"}}},
  };
  int n = kind < 0 ? -kind : kind;
  return n >= 1 && n <= 6 ? &rows[n - 1] : nullptr;
}

}  // namespace

win::FileRequest FileDialogRequest(int kind) {
  win::FileRequest request;
  request.save = kind < 0;
  if (const KindRow* row = Row(kind)) {
    request.title = row->title;
    request.filters = row->filters;
    request.defaultExtension = row->extension;
  }
  // A save may name a new file but must not replace one unasked; an open needs a file that is
  // there.
  request.confirmOverwrite = request.save;
  request.mustExist = !request.save;
  return request;
}

bool ChooseFile(HWND owner, int kind, std::string& path) {
  win::FileRequest request = FileDialogRequest(kind);
  // An unknown kind ends here, before a dialog appears.
  if (!Row(kind)) return false;
  // The question before replacing a file is asked here, after the default extension is on the
  // name: a chooser asked to confirm would judge the name without it.
  request.confirmOverwrite = false;
  // Holds the starting point of each round, leaving path untouched if a later round is cancelled.
  std::string start = path;
  for (;;) {
    std::string chosen = start;
    if (!win::ChooseFileName(owner, request, chosen)) return false;
    std::error_code ec;
    std::string name = fs::path(chosen).filename().string();
    // With the error code overloads a file system error throws nothing: it counts as no existing
    // file here, and as file not found in the open branch.
    if (request.save && fs::exists(chosen, ec)) {
      std::string question = name + " already exists.\nDo you want to replace it?";
      if (SchemeMessageBox(owner, question, request.title, MB_YESNO | MB_ICONWARNING) != IDYES) {
        // Answering No reopens the dialog at the refused name, ready to be edited.
        start = chosen;
        continue;
      }
    } else if (!request.save && !fs::is_regular_file(chosen, ec)) {
      std::string warning = name + "\nFile not found.\nCheck the file name and try again.";
      SchemeMessageBox(owner, warning, request.title, MB_OK | MB_ICONWARNING);
      // Only the folder is kept, so the dialog does not come back with the missing name.
      start = fs::path(chosen).parent_path().string();
      continue;
    }
    path = chosen;
    return true;
  }
}

bool BrowseFolder(HWND owner, const std::string& title, std::string& path) {
  return win::BrowseForFolder(owner, title, path);
}

}  // namespace korvel::ui
