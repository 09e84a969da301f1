/*
 * Passes all five arguments on as they come; nothing is checked or copied in here.
 */
#include "library/frame/entry_print.h"

#include "library/ui/print_entry.h"

KV_EXPORT_C void KVPrintEvents(HWND parent, int listId, HostContext* context, c_Date* date, int kind) {
  korvel::ui::PrintEvents(parent, listId, context, date, kind);
}
