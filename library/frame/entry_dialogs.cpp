/*
 * Opens the library's own windows for the host, taking in the host's context first where a window
 * needs it.
 */
#include "library/frame/entry_dialogs.h"

#include "library/events/calculator.h"
#include "library/events/copy_events.h"
#include "library/frame/library_state.h"
#include "library/ui/about_box.h"

KV_EXPORT_C void KVDateCalculator(HWND parent, HostContext* context) {
  LibraryState& library = Library();
  // While the calculator is open the new context is not read: CopyIn is skipped and the host
  // window already in the library state is passed on.
  if (HWND open = korvel::events::DateCalculatorWindow()) {
    korvel::events::OpenDateCalculator(parent, korvel::events::CalculatorHost{library.hostWindow});
    library.calculatorWindow = open;
    return;
  }
  CopyIn(context);
  korvel::events::OpenDateCalculator(parent, korvel::events::CalculatorHost{library.hostWindow});
  library.calculatorWindow = korvel::events::DateCalculatorWindow();
}

KV_EXPORT_C void KVCopyEvents(HWND dialog, int controlId, int mode) {
  korvel::events::CopyListItems(dialog, controlId, mode);
}

KV_EXPORT_C void KVShowAboutBox(HWND parent, HostContext* context) {
  CopyIn(context);
  korvel::ui::ShowAboutBox(parent);
}
