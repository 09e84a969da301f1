#pragma once
// Inside the event definition dialog: its state, shared by the main dialog and its pages.
#include <array>

#include "library/events/event_dialog.h"
#include "library/events/rule_page.h"

namespace korvel::events {

inline constexpr int kPageCount = 4;
// A page wrote to the working copy (wParam: the page): the dialog refreshes the summary and
// reloads the other pages.
inline constexpr UINT kPageChanged = WM_APP + 0x300;
// The dialog asks a page to read every field again.
inline constexpr UINT kPageReload = WM_APP + 0x301;

struct EventDialogState;

// One page's state; a standalone rule dialog has one of its own and no main dialog.
struct PageState {
  EventDialogState* main = nullptr;
  EventDialogHost* host = nullptr;
  c_Event* ev = nullptr;  // the working copy
  RulePageMode mode = RulePageMode::kPage;
  HWND page = nullptr;
  bool loading = false;
};

struct EventDialogState {
  EventDialogHost* host = nullptr;
  c_Event* edited = nullptr;
  c_Event* working = nullptr;
  HWND dialog = nullptr;
  std::array<HWND, kPageCount> pages{};
  std::array<PageState, kPageCount> pageStates{};
  ShownText shown;
  WNDPROC textProc = nullptr;
  bool loading = false;  // controls are being filled: their notifications write nothing
  bool editing = false;  // the description is being changed by the dialog itself
  int dayOffset = 0;
};

// Creates the four pages over the dialog's page frame, each on the working copy.
void CreatePages(EventDialogState& s);
// Sends a reload to every page but the one that changed (null: all).
void ReloadPages(EventDialogState& s, HWND except);

// A group for the sample data of `korvel dialog`.
c_EventGroup NewSampleGroup(const std::string& name, int id);

}  // namespace korvel::events
