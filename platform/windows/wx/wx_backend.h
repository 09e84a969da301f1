#pragma once
// The real-window backend: every window of our layer shown with wxWidgets (GTK 3).  The
// layer's state stays the truth; the toolkit's widgets mirror it, and what the user does on
// them comes back as the same messages the headless driver sends.
#include <functional>
#include <string>
#include <vector>

#include "platform/windows/messages.h"
#include "platform/windows/types.h"

namespace korvel::win {

// Starts the toolkit and makes the real-window backend current.  False when there is no
// display to show windows on (nothing changes then).
bool StartWindowed();
// Whether StartWindowed succeeded.
bool Windowed();
// Runs the toolkit's loop until no top-level window of ours is visible any more.
void RunWindowedLoop();
// Handles what the toolkit has pending (drawing, input) and our posted messages, without
// waiting: for tests that drive real windows step by step.
void ProcessToolkitEvents();
// How many of the toolkit's own checks failed in this process.  Each is written as one line
// to standard error ("korvel: toolkit assertion failed: ...") and never shown as a dialog;
// tests fail when the count is not zero.
int ToolkitAssertions();
// Ends the toolkit (after the last window); the headless backend is current again.
void StopWindowed();

// Saves what the screen shows of a top-level window as a PNG file.  (The toolkit reads the
// screen once per process: take one picture per process.)
bool SaveWindowScreenshot(HWND window, const std::string& path);

// For tests of the toolkit path: acts on a control's widget as the toolkit would report a
// user's click, typed character or selection.
bool ToolkitClick(HWND control);
bool ToolkitChar(HWND control, char character);
bool ToolkitSelect(HWND control, int index);  // drop-down list, list box, tab control
// Where the control's widget is, in its parent (pixels).
RECT ToolkitRect(HWND control);
// Where item index of a tab control (its tab) or a list box (its row) is on the screen; empty
// when it is not shown.
RECT ToolkitItemRect(HWND control, int index);
// Where a tree item's text (or, with checkMark, its check box) is on the screen.
RECT ToolkitTreeItemRect(HWND tree, HTREEITEM item, bool checkMark);
// The check box a tree item shows: 0 unchecked, 1 checked, 2 half-checked, -1 none; and its text.
int ToolkitTreeMark(HWND tree, HTREEITEM item);
std::string ToolkitTreeText(HWND tree, HTREEITEM item);
// What is wrong with the layout of a shown dialog (its child dialogs included): a text wider than
// its control (measured in the control's font), a control outside its dialog.  One line a fault.
std::vector<std::string> LayoutFaults(HWND dialog);
// The page our own help window shows (file: URL), or "" when it is not open.
std::string ToolkitHelpPage();
// Where the window's widget is on the screen, and a point on the tab of page index of a tab
// control: for tests that give real input (XTest) where a person would.
RECT ToolkitScreenRect(HWND window);
POINT ToolkitTabPoint(HWND tab, int index);
// What the control's widget shows (its label or field text), as the system's text.
std::string ToolkitText(HWND control);

}  // namespace korvel::win
