#pragma once
// The icon browser ("DLG_ICONBROWSER", "Korvel - Select Icon"): folders on the left (the
// parent, "[..]", and the subfolders of the folder shown), the ".ico" files of that folder with
// their pictures on the right.
#include <string>
#include <vector>

#include "platform/windows/window.h"

namespace korvel::ui {

// path: the current icon (its folder is shown first; with none, the program directory's
// "Icons" folder or the program directory) in, the chosen icon's path out.  False on cancel.
bool BrowseIcon(HWND owner, std::string& path);

// The subfolders and the ".ico" files (compared without regard to case) of a folder, sorted.
void ListIconFolder(const std::string& folder, std::vector<std::string>& folders, std::vector<std::string>& icons);

constexpr int kIconFolders = 501, kIconList = 502, kIconFolderPath = 503, kIconPreview = 504;
inline constexpr const char* kIconParent = "[..]";

}  // namespace korvel::ui
