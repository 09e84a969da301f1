#pragma once
// The options sheet's live preview: the container "DLG_DEMOVIEW" (a child dialog with both
// scroll bars) holding the docked preview "DLG_DEMO", or the undocked pop-up "DLG_DEMOPOPUP"
// ("Korvel Preview Window").  Its 53 controls sit at the calendar layout's rectangles and show
// the PreviewModel's picture; a right click opens the element's menu.  One preview at a time:
// its window, the container and the docked flag are module state.
#include <string>
#include <vector>

#include "library/settings/settings_file.h"
#include "library/ui/preview/preview_model.h"
#include "platform/windows/window.h"

namespace korvel::ui {

// The private messages, numbered from WM_APP.
constexpr UINT kPreviewRedraw = WM_APP + 2000;       // wParam the redraw code; code 0 with lParam != 0 relays out
constexpr UINT kPreviewInstallMouse = WM_APP + 2001;
constexpr UINT kPreviewBuildMonth = WM_APP + 2013;
constexpr UINT kPreviewPlaceTitle = WM_APP + 2014;
constexpr UINT kPreviewLayOutTiles = WM_APP + 2015;
constexpr UINT kPreviewScrollRanges = WM_APP + 2016;  // to the container; wParam != 0 keeps the positions
constexpr UINT kPreviewToggleDock = WM_APP + 2017;    // to the container
constexpr UINT kPreviewRelayout = WM_APP + 2018;
constexpr UINT kPreviewSelectRect = WM_APP + 2021;    // answers the element rectangle wParam names
constexpr UINT kPreviewMouseLeft = WM_APP + 2033;
constexpr UINT kPreviewDragMove = WM_APP + 2040;      // to the container: lParam the point (client of the preview)
constexpr UINT kPreviewRebuildPane = WM_APP + 2042;
constexpr UINT kPreviewIsDocked = WM_APP + 2043;

struct PreviewMessageInfo {
  UINT message;
  const char* name;
  bool passedOn;  // the container hands it to the preview unchanged
};
const std::vector<PreviewMessageInfo>& PreviewMessages();

// Who the preview works for: the working copies it draws and edits, the options sheet that owns
// the pop-up, the page told after an element menu changed something (refreshMessage with the
// element code as wParam; 0 sends nothing), the chooser's custom colours.
struct PreviewHost {
  SettingsGroups* settings = nullptr;
  HWND sheet = nullptr;
  HWND page = nullptr;
  UINT refreshMessage = 0;
  COLORREF* customColors = nullptr;
  int firstWeekday = 0;
};

// Creates the container with the docked preview inside parent (page 1), at the placeholder
// control's place when one is given.
HWND CreatePreviewContainer(HWND parent, HWND placeholder, const PreviewHost& host);
// Page 1's preview over the library's working copies: the container over the placeholder, the
// pop-up owned by the page's sheet, refreshMessage (element code in wParam) to the page after an
// element menu changed something.  The first weekday is the library's.
HWND MakeOptionsPreview(HWND page, HWND placeholder, SettingsGroups& settings, UINT refreshMessage);

// The undocked preview alone, modal, with no container to dock into (for trying it and for the
// tests of its menus): returns when it is closed.
void RunPreviewPopup(HWND owner, const PreviewHost& host);

// The preview window now shown (docked or not), the container, and whether it is docked.
HWND PreviewWindow();
HWND PreviewContainer();
bool PreviewDocked();
// The preview's offsets inside the container (0 or negative).
POINT PreviewOffsets();
// The model the preview shows (null when there is none).
const PreviewModel* CurrentPreviewModel();

// The control ids of the element rectangles message 2021 chooses from by wParam: 0 the clock,
// 1 the tab frame, 2 the view pane, 3 the month title, 4 the tooltip.
kv::canvas::Rect SelectedElementRect(const CalendarLayout& layout, int which);

}  // namespace korvel::ui
