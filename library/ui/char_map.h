#pragma once
// The character map ("DLG_CHARMAP"): the single-byte code page's characters from 0x20 to 0xFF
// as a grid, drawn in the caller's font, with "None" for no character.
#include "library/settings/font_spec.h"
#include "platform/windows/window.h"

namespace korvel::ui {

// character: the current one (0 for none) in, the chosen one out; "None" chooses 0.  False
// (unchanged) on cancel.  font may be null (the dialog font).
bool PickCharacter(HWND owner, int& character, const FontSpec* font = nullptr);

// Whether the code page has a character at code (0x81, 0x8D, 0x8F, 0x90 and 0x9D are unused).
bool IsMappedCharacter(int code);

constexpr int kCharFirst = 0x20, kCharCellBase = 1000;  // cell of code c: kCharCellBase + c
constexpr int kCharNone = 1300, kCharChosen = 1301;

}  // namespace korvel::ui
