#pragma once
// KVSetProperties behind the entry point: the modeless windows closed, the copy-in, the sheet,
// and the step after it.
#include <functional>

#include "library/frame/host_context.h"
#include "library/settings/settings_file.h"
#include "library/ui/options/options_sheet.h"

namespace korvel::ui::options {

// Runs "Korvel Options" for the host (see KVSetProperties) on startPage; nonzero when the sheet
// was cancelled after dialogs had changed the host's events (which then still need saving).
int SetProperties(HWND parent, HostContext* context, int startPage = 1);

// The step after the sheet.  On OK every working group goes back to the host's (which flags what
// differs) and so does the group table; the events file is saved when the groups changed or a
// dialog asked; write-all runs (with beforePacked as its day-information step) when a dialog
// marked the settings changed or a host group is flagged; the current theme's section is
// rewritten when a theme-relevant host group is flagged.  On Cancel with no current theme the
// host's "CurrentTheme" becomes "".  owner receives the messages.
void AfterOptionsSheet(bool ok, const OptionsSheetState& state, HostContext& host, HWND owner,
                       const std::function<void(PackedSettings&)>& beforePacked);

}  // namespace korvel::ui::options
