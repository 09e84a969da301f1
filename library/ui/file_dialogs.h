#pragma once
// The library's file dialogs: six kinds, each with its filters, title and default extension,
// shown as the open dialog (a positive kind) or the save dialog (the same kind negated); and
// the folder browser.
#include <string>

#include "platform/windows/backend.h"
#include "platform/windows/window.h"

namespace korvel::ui {

enum FileDialogKind : int {
  kEventsFile = 1,   // "Events archives (*.evt)"
  kImageFile = 2,    // background pictures
  kSoundFile = 3,
  kProgramFile = 4,
  kNotesFile = 5,    // "Notes archives (*.ndb)"
  kIconFile = 6,
};

// The request the kind makes (save for a negative kind); an unknown kind gives an empty title.
korvel::win::FileRequest FileDialogRequest(int kind);

// Opens the dialog starting from path (an existing file: that file; an existing folder: that
// folder; otherwise the current directory).  The open dialog takes an existing file only; the
// save dialog adds the default extension to a name without one and asks before replacing an
// existing file ("No" goes back to the dialog).  False on cancel, path unchanged.
bool ChooseFile(HWND owner, int kind, std::string& path);

// The folder browser: false on cancel, path unchanged.
bool BrowseFolder(HWND owner, const std::string& title, std::string& path);

}  // namespace korvel::ui
