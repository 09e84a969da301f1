#pragma once
// Entry points of the dialog toolkit's own windows: the date calculator, copying a list to
// the clipboard, and the about box.
#include "library/frame/host_context.h"
#include "platform/export/export.h"

// The modeless date calculator; a second call restores and raises the open window.
KV_EXPORT_C void KVDateCalculator(HWND parent, HostContext* context);
// Copies the items of list box controlId of dialog to the clipboard (modes 0, 2, other).
KV_EXPORT_C void KVCopyEvents(HWND dialog, int controlId, int mode);
// The modal about dialog.
KV_EXPORT_C void KVShowAboutBox(HWND parent, HostContext* context);
