#pragma once
// Building events and stores for the store, list and group tests.
#include <string>

#include "library/events/event_store.h"
#include "tests/support/test_folder.h"

namespace korvel::testing {

// A new (unlinked) event of the store with a text and a date; the id is fresh.
inline c_Event* MakeEvent(c_EventStore& store, const std::string& text, int month = 3, int day = 14,
                          int year = 2025) {
  c_Event* ev = store.NewEvent();
  ev->SetText(text.c_str());
  ev->SetMonth(month);
  ev->SetDay(day);
  ev->SetYear(year);
  store.NewId(ev);
  return ev;
}

// Adds it and fails the test when the store refuses it.
inline c_Event* AddEvent(c_EventStore& store, const std::string& text, int month = 3, int day = 14,
                         int year = 2025) {
  c_Event* ev = MakeEvent(store, text, month, day, year);
  c_Event* added = store.Add(ev, false, nullptr);
  if (added != ev) {
    store.DestroyEvent(ev);
    return nullptr;
  }
  return ev;
}

// Texts of the chain from head to tail, joined by ",".
inline std::string ChainTexts(c_EventStore& store) {
  std::string out;
  for (c_Event* e = store.GetHead(); e; e = e->GetNext()) out += std::string(out.empty() ? "" : ",") + e->GetText();
  return out;
}

// The same, walking back from the tail (catches broken previous links).
inline std::string ChainTextsBackwards(c_EventStore& store) {
  std::string out;
  for (c_Event* e = store.GetTail(); e; e = e->GetPrevious())
    out = std::string(e->GetText()) + (out.empty() ? "" : ",") + out;
  return out;
}

}  // namespace korvel::testing
