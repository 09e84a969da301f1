#pragma once
// The common dialogs: open and save file, the folder browser, the colour chooser with its 16
// custom colours, and print set-up.  Each returns false when the user cancels.
#include <string>

#include "platform/windows/backend.h"

namespace korvel::win {

// Fills in the initial folder and file from path (an existing file: that file; an existing
// folder: that folder; otherwise the current directory), then asks.  On OK path is the choice,
// with the default extension added when the name has none.
bool ChooseFileName(HWND owner, FileRequest request, std::string& path);
// The library's file dialog kinds: 1 events archives, 2 background images, 3 sounds,
// 4 programs, 5 notes archives, 6 icons.  A positive kind opens (an existing file is required),
// a negative one saves (asking before replacing a file).  Kind 0 or beyond 6 gives an empty
// request (all files, no title).
FileRequest FileDialogKind(int kind);
// ChooseFileName with the request of a kind.
bool ChooseFileOfKind(HWND owner, int kind, std::string& path);
bool BrowseForFolder(HWND owner, const std::string& title, std::string& path);
// custom holds the chooser's 16 custom colours, kept by the caller between calls.
bool ChooseColour(HWND owner, COLORREF& colour, COLORREF custom[16]);
bool ChoosePrinter(HWND owner, PrintSetup& setup);

// Shows the help page of topic ("Jmp_Calculator") from our help folder; nothing happens when
// the page or any way to show it is missing.  Returns whether it was shown.
bool ShowHelpTopic(HWND owner, const std::string& topic);
// Opens a web address ("http://", "https://") or an e-mail address ("mailto:") with the
// desktop's program.  Anything else (a path, a command) is refused.
bool OpenAddress(const std::string& address);
// Where the help pages are: $KORVEL_HELP_DIR, else data/help beside the installed program,
// else the source tree's.
std::string HelpFolder();

}  // namespace korvel::win
