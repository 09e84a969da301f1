#pragma once
// The "Dialog Appearance" dialog ("DLG_APPEARANCE"): the scheme's background, matte, buttons,
// their text colours and the dialog font, the named schemes with "Load", and whether buttons
// invert their shading while pressed.  The dialog shows the scheme being edited on itself.
#include "library/settings/settings_file.h"
#include "platform/windows/window.h"

namespace korvel::ui {

// Edits the scheme in settings; on OK the settings hold it and it is the process's scheme.
// On cancel nothing changes.  displayColors as in the host context.
bool EditDialogAppearance(HWND owner, SettingsGroups& settings, long displayColors);

constexpr int kAppearanceBackground = 401, kAppearanceBackText = 402, kAppearanceMatte = 403,
              kAppearanceMatteText = 404, kAppearanceButtons = 405, kAppearanceButtonText = 406,
              kAppearanceFont = 407, kAppearanceSchemes = 408, kAppearanceLoad = 409,
              kAppearanceInvert = 410, kAppearanceSchemeFrame = 411, kAppearanceNote = 412;

}  // namespace korvel::ui
