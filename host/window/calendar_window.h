#pragma once
// The reference host's calendar window: the month view with the day pane, the buttons, the
// right-click menu of a day that reaches the library's entry points, the keyboard and the
// mouse.  It draws through the calendar renderer (calendar_drawing.h) and redraws from the
// host's objects after each entry point returns, when a modeless window of the library closes,
// at midnight, and when another process changed the user's files.
//
// The window keeps no lock while it only shows the files: each change (an entry point that
// saves) waits for the user's lock, reads the files again so that it changes what is there now,
// and holds the lock until the entry point has saved.
#include <string>
#include <vector>

#include "host/window/alarms.h"
#include "host/window/calendar_drawing.h"
#include "host/window/calendar_model.h"
#include "library/frame/host_context.h"
#include "platform/canvas/image.h"
#include "platform/windows/types.h"
#include "platform/windows/window.h"

class c_Event;

namespace korvel::host {

class ReferenceHost;

// The commands of the window's menus, by the id its menu items carry.
enum CalendarCommand : UINT {
  kCmdAddEvent = 100,
  kCmdEditAllEvents,
  kCmdDayEvents,
  kCmdPrintYear,
  kCmdReopenAcknowledged,
  kCmdFindEvents,
  kCmdDateCalculator,
  kCmdNotes,
  kCmdPrint,
  kCmdImportEvents,
  kCmdExportEvents,
  kCmdImportNotes,
  kCmdExportNotes,
  kCmdOptions,
  kCmdAddUser,
  kCmdEditUsers,
  kCmdPlugins,
  kCmdAbout,
  kCmdExit,
  kCmdAcknowledge,  // the event line under the right click
  // "Edit event" lists the selected day's events: item i is the day's i-th event.
  kCmdEditEventFirst = 1000,
};
inline constexpr int kMaxEditItems = 30;

// The template name of the window and the id of its drawing surface.
inline constexpr const char* kCalendarTemplate = "DLG_CALENDAR";
inline constexpr int kCalendarSurface = 100;
inline constexpr int kCalendarNoteEditor = 101;  // the selected day's note, edited in place
// The window's icon in the notification area, and the message its mouse sends.
inline constexpr UINT kCalendarTrayIcon = 1;
inline constexpr UINT kCalendarTrayMessage = WM_APP + 100;

class c_CalendarWindow {
 public:
  explicit c_CalendarWindow(ReferenceHost& host);
  ~c_CalendarWindow();
  c_CalendarWindow(const c_CalendarWindow&) = delete;
  c_CalendarWindow& operator=(const c_CalendarWindow&) = delete;

  // Makes and shows the window (one per process); null when it could not be made.
  HWND Create();
  HWND Handle() const { return window_; }
  HWND Surface() const;

  const CalendarPicture& Picture() const { return picture_; }
  const CalendarLayout& Layout() const { return layout_; }
  // Where a tile's middle is, in the surface's client coordinates.
  POINT TilePoint(int tile) const;
  POINT ButtonPoint(WindowButton button) const;
  POINT TabPoint(PaneTab tab) const;
  // The middle of a line of the events tab (an index into Picture().events).
  POINT PaneLinePoint(int line) const;

  // Reads the view's month from the host again and redraws.
  void Refresh();
  // Shows a day (host callback 0).
  void ShowDate(const c_Date& day);
  // Brings a tab of the day pane to the front.
  void ShowTab(PaneTab tab);
  HWND NoteEditor() const;
  // Stores the note being edited when it changed (under the lock); false when nothing changed.
  bool SaveNote();
  // Checks whether another process changed the user's files; reads and redraws when one did.
  bool CheckFiles();
  // What the close box and the "Close" button do ("Close button": 0 exit, 1 minimise to the
  // tray, 2 minimise to the task bar).
  void Close();
  // A click on the tray icon brings the window back.
  void Restore();
  // Where alarms are told (the desktop's notifications by default; null: the sound alone).
  void SetNotifier(c_AlarmNotifier* notifier) { notifier_ = notifier; }
  // Tells the alarms due by a minute of today (minutes after midnight); returns how many.
  int CheckAlarms(int nowMinute);
  // Acknowledges today's occurrence of a user's event and saves the store.
  void Acknowledge(const GUID& event);
  // A new day began: today moves, and the window comes up when the settings ask for it.
  void Midnight(const c_Date& today);
  // Runs a command of the menus (the day is the selected one).
  void RunCommand(UINT command);
  // The day's events that "Edit event" lists, in store order (user events only).
  std::vector<c_Event*> EventsOfSelectedDay();

  // The window as it draws now, for tests and screenshots.
  kv::canvas::Image Render() const;

  // Window procedures (public for the layer's function pointers).
  static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT SurfaceProc(HWND surface, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void MoveBy(Move move);
  void Click(POINT client, bool twice);
  void ContextMenu(POINT screen);
  void Key(int virtualKey);
  void Wheel(int notches);
  void Redraw();
  // Puts the note editor over the note area with the selected day's note (note tab), or hides it.
  void PlaceNoteEditor();
  void Relayout();
  // Runs an entry point that may change the user's files: the lock, a fresh read, the call,
  // then a redraw.
  template <typename Call>
  void Changing(Call call);
  std::string FilesStamp() const;
  // The host context with the selected day as its current date.
  HostContext* SelectedContext();

  ReferenceHost& host_;
  HWND window_ = nullptr;
  WNDPROC surfaceProc_ = nullptr;
  CalendarView view_;
  c_Date today_;
  c_Date shownDate_;  // what the context's current date points to
  CalendarPicture picture_;
  CalendarLayout layout_;
  mutable korvel::ui::CalendarPictures pictures_;
  kv::canvas::Image trayPicture_;  // the notification-area icon's picture (the tray copies it)  // the fills' and icons' pictures, loaded once
  std::string stamp_;  // the files' sizes and times when last read
  bool busy_ = false;  // an entry point is running (no reload under it)
  GUID clickedEvent_ = GUID_NULL;
  c_AlarmLog alarmLog_;
  c_Date editedDay_;  // the day whose note the editor holds
  c_AlarmNotifier* notifier_ = DesktopNotifier();  // the event line the last right click was on
};

}  // namespace korvel::host
