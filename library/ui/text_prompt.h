#pragma once
// The text prompt ("DLG_PICKTEXT", "Enter Text"): one line of text under a prompt, used for the
// tab and button texts ("Korvel - Tab Text" / "Enter 'note' tab text:" ...).
#include <string>

#include "platform/windows/window.h"

namespace korvel::ui {

// Shows text for editing under title and prompt (empty ones keep "Enter Text" and
// "Enter text:"); at most maxLength characters are taken.  On OK text is what was typed.
bool PromptText(HWND owner, const std::string& title, const std::string& prompt, std::string& text,
                int maxLength = 299);

constexpr int kPromptLabel = 1001, kPromptEdit = 1002;

}  // namespace korvel::ui
