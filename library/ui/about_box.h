#pragma once
// The about dialog ("DLG_ABOUT", caption "Korvel 3.0"): the version lines, a web address and
// an e-mail address as link buttons, and an OK button the dialog paints with its check mark.
#include "platform/windows/window.h"

namespace korvel::ui {

void ShowAboutBox(HWND parent);

constexpr int kAboutWebLink = 101, kAboutMailLink = 102;
inline constexpr const char* kAboutWebAddress = "https://korvel.example.org/";
inline constexpr const char* kAboutMailAddress = "support@korvel.example.org";

}  // namespace korvel::ui
