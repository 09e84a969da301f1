/*
 * Exports the options sheet under a plain C name and passes its result through.
 */
#include "library/frame/entry_options.h"

#include "library/ui/options/options_entry.h"

KV_EXPORT_C int KVSetProperties(HWND parent, HostContext* context) {
  return korvel::ui::options::SetProperties(parent, context);
}
