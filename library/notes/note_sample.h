#pragma once
// A formatted note in a rich-edit control, for trying the control by hand (korvel dialog
// DLG_NOTESAMPLE): fonts, effects, a colour, bullets, indents and a Cyrillic line.
#include "platform/windows/types.h"

namespace korvel::notes {

// The sample's template and its rich-edit control.
inline constexpr const char* kSampleNoteName = "DLG_NOTESAMPLE";
constexpr int kSampleNoteEditor = 101;

// The note the sample shows, as a rich-edit control streams it out.
extern const char kSampleNoteRtf[];

// Shows the sample modally; returns when it is closed.
void ShowNoteSample(HWND owner);

}  // namespace korvel::notes
