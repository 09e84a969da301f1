/*
 * Adds a copy of an edited event to a store and reports a refusal to the user.
 */
#include "library/frame/library_state.h"
#include "platform/windows/message_box.h"

c_Event* StoreNewEvent(HWND owner, c_EventStore& store, const c_Event& edited) {
  c_Event* stored = store.AddCopy(&edited, false, nullptr);
  // kDuplicateEvent is a marker and not a real event, so it must be caught before the pointer is
  // used.
  if (!stored || stored == kDuplicateEvent) {
    MessageBeep(MB_ICONERROR);
    MessageBoxA(owner, "ERROR: could not store event.", "Korvel", MB_OK | MB_ICONERROR);
    return nullptr;
  }
  // The fresh id is set before propagation, so that the event already carries it when it is passed
  // on.
  store.NewId(stored);
  store.PropagateEvent(stored, kPropagateAdd, true);
  return stored;
}
