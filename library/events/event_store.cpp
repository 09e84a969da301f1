/*
 * Keeps events in a doubly linked chain that the store owns, with a cursor for iteration, a count
 * and an optional index by rule. Copies, lines and settings values become events that pass through
 * AddMade into Add, which checks them and links them in. Event lists live in a fixed table; events
 * refer to them by id, and a removed list stays in its slot, marked deleted. PropagateEvent and
 * PropagateList repeat a change in up to two mirror stores and can save those to their files. An
 * iteration starts with Rewind and then calls Next until it returns null.
 */
#include "library/events/event_store.h"

#include <cstring>
#include <string_view>

#include "library/events/event_legacy.h"
#include "library/events/event_line.h"

c_EventStore::c_EventStore() = default;

c_EventStore::~c_EventStore() { Clear(); }

void c_EventStore::SetMirror(int i, c_EventStore* mirror, const std::string& file) {
  if (i < 1 || i > 2) return;
  mirror_[i - 1] = mirror;
  mirrorFile_[i - 1] = file;
}

// --- making and adding events

c_Event* c_EventStore::NewEvent() { return new c_Event(); }

// Takes ownership of ev: if Add refuses it or finds a duplicate, it is destroyed here and the
// caller must not use it again. The result may be kDuplicateEvent, a marker to compare against, so
// callers test for it as well as for null.
c_Event* c_EventStore::AddMade(c_Event* ev, bool import, c_Event* replace) {
  if (import) {
    ev->SetGroupId(0);
    ev->SetAcknowledgedDay(0);
    ev->SetPastAcknowledgedThrough(0);
  }
  c_Event* added = Add(ev, import, replace);
  if (added == nullptr || added == kDuplicateEvent) DestroyEvent(ev);
  return added;
}

c_Event* c_EventStore::AddCopy(const c_Event* source, bool import, c_Event* replace) {
  if (!source) return nullptr;
  c_Event* ev = NewEvent();
  ev->CopyFrom(source);
  ev->SetNext(nullptr);
  ev->SetPrevious(nullptr);
  return AddMade(ev, import, replace);
}

c_Event* c_EventStore::CreateFromIni(const char* item, const char* events2, const char* events3, const char* alarms,
                                     bool import, c_Event* replace) {
  c_Event* ev = NewEvent();
  ReadLegacyEvent(item, events2, events3, alarms, *ev);
  if (import) {
    if (c_EventList* list = DefaultList()) ev->SetListId(list->Id());
  }
  return AddMade(ev, import, replace);
}

c_Event* c_EventStore::AddFromLine(const char* line, bool import, c_Event* replace, int fileVersion,
                                   int* suppressed) {
  *suppressed = 0;
  std::unique_ptr<c_Event> read = NewEventFromLine(line ? line : "", fileVersion);
  if (!read) return nullptr;
  *suppressed = read->GetSuppressedCount();
  // Ownership passes to AddMade, which may destroy the event. The suppressed count was therefore
  // copied out beforehand and reaches the caller even for a duplicate.
  c_Event* ev = read.release();
  if (import) {
    if (c_EventList* list = DefaultList()) ev->SetListId(list->Id());
  }
  return AddMade(ev, import, replace);
}

c_Event* c_EventStore::CreateFromLine(const char* line, bool import, c_Event* replace, int fileVersion) {
  int suppressed = 0;
  return AddFromLine(line, import, replace, fileVersion, &suppressed);
}

c_Event* c_EventStore::Add(c_Event* ev, bool checkDuplicates, c_Event* replace) {
  if (!ev || !ev->GetText() || !*ev->GetText()) return nullptr;
  // An event the events file cannot carry would make every later save fail: refuse it here.
  char line[kEventLineBuffer];
  // Only the success of the call matters; the line is thrown away. The list index is formatted as
  // 0, so its value cannot cause a refusal.
  if (!ev->Format(line, true)) return nullptr;
  if (checkDuplicates) {
    // With the index only events sharing the key are compared; without it the whole chain is
    // searched, with the same outcome.
    if (ruleIndex_) {
      auto [first, last] = ruleIndex_->equal_range(RuleKey(ev));
      for (auto it = first; it != last; ++it)
        if (it->second->IsSameRule(ev)) return kDuplicateEvent;
    } else {
      for (c_Event* e = head_; e; e = e->GetNext())
        if (e->IsSameRule(ev)) return kDuplicateEvent;
    }
    // Events brought in from elsewhere lose their group and land in the default list.
    ev->SetGroupId(0);
    if (c_EventList* list = DefaultList()) ev->SetListId(list->Id());
  }
  // The new event takes over the old one's neighbours, its place as head or tail and the cursor.
  // One event goes in and one comes out, so the count stays as it is and Link, which would raise
  // it, is not used.
  if (replace && replace != ev) {
    c_Event* before = replace->GetPrevious();
    c_Event* after = replace->GetNext();
    ev->SetPrevious(before);
    ev->SetNext(after);
    if (before) before->SetNext(ev); else head_ = ev;
    if (after) after->SetPrevious(ev); else tail_ = ev;
    if (cursor_ == replace) cursor_ = ev;
    // Must precede DestroyEvent: the index holds plain pointers, and an entry left behind would
    // make a later duplicate check read a destroyed event.
    UnindexRule(replace);
    IndexRule(ev);
    replace->SetNext(nullptr);
    replace->SetPrevious(nullptr);
    DestroyEvent(replace);
    return ev;
  }
  Link(ev, tail_, nullptr);
  ev->RecomputeFixedDay();
  return ev;
}

// --- the chain

// The text and the date fields are compared by IsSameRule, so events of the same rule always
// share a key; the key only narrows the events that IsSameRule then compares.
size_t c_EventStore::RuleKey(const c_Event* ev) {
  size_t key = std::hash<std::string_view>()(ev->GetText());
  // Multiplying before each xor makes the order of the fields count, so month 3, day 5 and month
  // 5, day 3 normally get different keys.
  for (int field : {ev->GetMonth(), ev->GetDay(), ev->GetYear()}) key = key * 1000003u ^ static_cast<size_t>(field);
  return key;
}

void c_EventStore::IndexRule(c_Event* ev) {
  if (ruleIndex_) ruleIndex_->emplace(RuleKey(ev), ev);
}

void c_EventStore::UnindexRule(c_Event* ev) {
  if (!ruleIndex_) return;
  auto [first, last] = ruleIndex_->equal_range(RuleKey(ev));
  for (auto it = first; it != last; ++it)
    if (it->second == ev) {
      ruleIndex_->erase(it);
      return;
    }
  // Its rule changed since it was indexed: find it by the event itself.
  for (auto it = ruleIndex_->begin(); it != ruleIndex_->end(); ++it)
    if (it->second == ev) {
      ruleIndex_->erase(it);
      return;
    }
}

// before and after must be neighbours in the chain, or null at its ends: a null before makes ev
// the head, a null after makes it the tail. In an empty chain both are null and ev becomes both.
void c_EventStore::Link(c_Event* ev, c_Event* before, c_Event* after) {
  IndexRule(ev);
  ev->SetPrevious(before);
  ev->SetNext(after);
  if (before) before->SetNext(ev); else head_ = ev;
  if (after) after->SetPrevious(ev); else tail_ = ev;
  ++eventCount_;
}

void c_EventStore::InsertBefore(c_Event* ev, c_Event* ref) {
  if (!ev) return;
  // Without a reference the event goes to the end of the chain; InsertAfter does the opposite and
  // puts it at the start.
  if (!ref) Link(ev, tail_, nullptr);
  else Link(ev, ref->GetPrevious(), ref);
}

void c_EventStore::InsertAfter(c_Event* ev, c_Event* ref) {
  if (!ev) return;
  if (!ref) Link(ev, nullptr, head_);
  else Link(ev, ref, ref->GetNext());
}

void c_EventStore::Unlink(c_Event* ev) {
  if (!ev) return;
  c_Event* before = ev->GetPrevious();
  c_Event* after = ev->GetNext();
  // The sole event of a chain has no neighbours either; being the head is what tells it from an
  // unlinked one.
  if (!before && !after && head_ != ev) return;  // not linked here: the count stays right
  UnindexRule(ev);
  if (before) before->SetNext(after); else if (head_ == ev) head_ = after;
  if (after) after->SetPrevious(before); else if (tail_ == ev) tail_ = before;
  // An iteration that deletes the event under the cursor goes on with the next one instead of
  // reading a destroyed event.
  if (cursor_ == ev) cursor_ = after;
  ev->SetNext(nullptr);
  ev->SetPrevious(nullptr);
  --eventCount_;
}

void c_EventStore::DeleteEvent(c_Event* ev) {
  if (!ev) return;
  Unlink(ev);
  DestroyEvent(ev);
}

void c_EventStore::DestroyEvent(c_Event* ev) { delete ev; }

// Destroys the events directly instead of unlinking them one by one, since the whole chain goes.
// The list table is left as it is.
void c_EventStore::Clear() {
  if (ruleIndex_) ruleIndex_->clear();
  for (c_Event* e = head_; e;) {
    c_Event* next = e->GetNext();
    DestroyEvent(e);
    e = next;
  }
  head_ = cursor_ = tail_ = nullptr;
  eventCount_ = 0;
}

void c_EventStore::Rewind() { cursor_ = head_; }

c_Event* c_EventStore::Next(c_Event** out, const c_EventList* only) {
  while (cursor_ && only && !(cursor_->GetListId() == only->Id())) cursor_ = cursor_->GetNext();
  // The cursor moves on before the event is returned, so the caller may delete that event and
  // still continue the iteration.
  c_Event* ev = cursor_;
  if (cursor_) cursor_ = cursor_->GetNext();
  if (out) *out = ev;
  return ev;
}

c_Event* c_EventStore::FindSameId(const c_Event* ev) {
  if (!ev) return nullptr;
  GUID id;
  ev->GetId(&id);
  return FindById(&id);
}

c_Event* c_EventStore::FindById(const GUID* id) {
  if (!id) return nullptr;
  for (c_Event* e = head_; e; e = e->GetNext())
    if (e->Id() == *id) return e;
  return nullptr;
}

c_Event* c_EventStore::FindByText(const char* text) {
  if (!text) return nullptr;
  for (c_Event* e = head_; e; e = e->GetNext())
    if (std::strcmp(e->GetText(), text) == 0) return e;
  return nullptr;
}

// Exchanges the contents through a temporary event instead of relinking the two, so a pointer to a
// refers afterwards to what b held.
void c_EventStore::Swap(c_Event* a, c_Event* b) {
  if (!a || !b || a == b) return;
  c_Event temp;
  temp.CopyFrom(a);
  a->CopyFrom(b);
  b->CopyFrom(&temp);
}

void c_EventStore::NewId(c_Event* ev) {
  if (!ev) return;
  GUID id;
  CoCreateGuid(&id);
  ev->SetId(&id);
}

// --- mirrors

void c_EventStore::PropagateEvent(c_Event* ev, int operation, bool save) {
  if (!ev) return;
  // A deletion is not stamped here; its new time goes on the mirror's record further down.
  if (operation == kPropagateAdd || operation == kPropagateChange) {
    ev->SetTimestamp(c_Event::Now());
    newestTimestamp_ = ev->GetTimestamp();
  }
  if (!mirror_[0]) return;
  for (int i = 0; i < 2; ++i) {
    c_EventStore* m = mirror_[i];
    if (!m) continue;
    c_Event* there = operation == kPropagateAdd ? nullptr : m->FindSameId(ev);
    // An event to be changed or deleted that the mirror lacks is copied in first, so even a
    // deletion leaves a marked record there. Passing import as false skips the duplicate check and
    // keeps the group and the acknowledged days.
    if (!there) there = m->AddCopy(ev, false, nullptr);
    if (there == nullptr || there == kDuplicateEvent) continue;
    if (operation == kPropagateDelete) {
      // The mirror keeps the event and only replaces its text with the marker, so the record of
      // the deletion survives in the mirror's file.
      there->SetTimestamp(c_Event::Now());
      there->SetText(kDeletedMarker);
    } else {
      if (operation == kPropagateChange) there->CopyFrom(ev);
      m->SetNewestTimestamp(ev->GetTimestamp());
    }
  }
  // Saving waits until both mirrors are updated. A caller with several changes can pass false
  // until the last one and write the files once.
  if (save)
    for (int i = 0; i < 2; ++i)
      if (mirror_[i]) mirror_[i]->Save(mirrorFile_[i].c_str(), false);
}

void c_EventStore::PropagateList(c_EventList* list, int operation, bool save) {
  if (!list) return;
  if (operation == kPropagateAdd || operation == kPropagateChange) {
    list->SetTimestamp(c_Event::Now());
    newestTimestamp_ = list->GetTimestamp();
  }
  if (!mirror_[0]) return;
  for (int i = 0; i < 2; ++i) {
    c_EventStore* m = mirror_[i];
    if (!m) continue;
    // Deleted lists are searched too; otherwise a list marked deleted in the mirror would be added
    // a second time under the same id.
    c_EventList* there = operation == kPropagateAdd ? nullptr : m->FindListByGuid(&list->Id(), false);
    // AddListRecord gives -1 for a full table or an unwritable name; ListAt turns that into null,
    // and the mirror is skipped.
    if (!there) there = m->ListAt(m->AddListRecord(*list));
    if (!there) continue;
    if (operation == kPropagateDelete) {
      there->SetTimestamp(c_Event::Now());
      there->SetName(kDeletedMarker);
    } else {
      if (operation == kPropagateChange) {
        // The assignment below copies the whole record, its deleted flag included, so the mirror's
        // own flag is saved and put back.
        int deleted = there->GetDeleted();
        *there = *list;
        there->SetDeleted(deleted);
      }
      m->SetNewestTimestamp(list->GetTimestamp());
    }
  }
  if (save)
    for (int i = 0; i < 2; ++i)
      if (mirror_[i]) mirror_[i]->Save(mirrorFile_[i].c_str(), false);
}

// --- the list table

void c_EventStore::SetListCount(int count) {
  listCount_ = count < 0 ? 0 : count > kMaxLists ? kMaxLists : count;
}

void c_EventStore::SetDefaultList(const GUID* id) { defaultListId_ = id ? *id : GUID_NULL; }

// Null when no default is set or the default list is deleted; callers then leave the event's list
// id unchanged.
c_EventList* c_EventStore::DefaultList() { return FindListByGuid(&defaultListId_, true); }

int c_EventStore::AddListRecord(const c_EventList& list) {
  // The table has room for kMaxLists records; a list beyond it is refused, never written past.
  if (listCount_ >= kMaxLists || !IsWritableListName(list.Name())) return -1;
  c_EventList& record = lists_[listCount_];
  // Building a new record clears whatever the slot held before, including a deleted flag.
  record = c_EventList(list.Id(), list.Name(), list.GetTimestamp() ? list.GetTimestamp() : c_Event::Now());
  return listCount_++;
}

int c_EventStore::AddList(const char* name) {
  GUID id;
  CoCreateGuid(&id);
  return AddListRecord(c_EventList(id, name ? name : "", c_Event::Now()));
}

bool c_EventStore::RemoveList(const GUID* list, const GUID* moveTo) {
  c_EventList* record = FindListByGuid(list, true);
  if (!record) return false;
  const GUID id = record->Id();
  bool any = false;
  for (c_Event* e = head_; e;) {
    // Read before the event may be deleted, because its links are gone afterwards.
    c_Event* next = e->GetNext();
    if (e->GetListId() == id) {
      any = true;
      if (moveTo) e->SetListId(*moveTo);
      else DeleteEvent(e);
    }
    e = next;
  }
  // The record is only marked, so the lists after it keep their indexes.
  record->SetDeleted(1);
  // Tells whether the list had events, not whether it was found: removing an empty list also
  // returns false.
  return any;
}

int c_EventStore::IndexOfList(const c_EventList* list, bool skipDeleted) {
  if (!list) return -1;
  // A pointer into the table gives its position directly, 3 for the address of lists_[3]; a record
  // held elsewhere is matched by id instead.
  if (list >= lists_ && list < lists_ + listCount_) {
    if (skipDeleted && list->GetDeleted()) return -1;
    return static_cast<int>(list - lists_);
  }
  c_EventList* same = FindListByGuid(&list->Id(), skipDeleted);
  return same ? static_cast<int>(same - lists_) : -1;
}

c_EventList* c_EventStore::FindList(const GUID* id, bool skipDeleted) { return FindListByGuid(id, skipDeleted); }

c_EventList* c_EventStore::FindListByGuid(const GUID* id, bool skipDeleted) {
  if (!id) return nullptr;
  for (int i = 0; i < listCount_; ++i)
    if (lists_[i].Id() == *id && !(skipDeleted && lists_[i].GetDeleted())) return &lists_[i];
  return nullptr;
}

c_EventList* c_EventStore::FindListByName(const char* name, bool skipDeleted) {
  if (!name) return nullptr;
  for (int i = 0; i < listCount_; ++i)
    if (lists_[i].Name() == name && !(skipDeleted && lists_[i].GetDeleted())) return &lists_[i];
  return nullptr;
}

c_EventList* c_EventStore::ListAt(int index) {
  return index >= 0 && index < listCount_ ? &lists_[index] : nullptr;
}
