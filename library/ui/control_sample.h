#pragma once
// The custom controls by themselves, for trying by hand: each in a small dialog ("Try a
// Control", DLG_CONTROLSAMPLE) with a sample value; OK reports the control's value
// (win::ReportDialogResult) for korvel dialog to print.
#include "platform/windows/window.h"

namespace korvel::ui {

enum class SampleKind { Date, Time, Position };

INT_PTR TryControl(HWND owner, SampleKind kind);
// The openers of DLG_DATECTRL, DLG_TIMECTRL and DLG_POSCTRL.
void TryDateControl(HWND owner);
void TryTimeControl(HWND owner);
void TryPositionControl(HWND owner);

}  // namespace korvel::ui
