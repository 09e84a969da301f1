/*
 * Turns event stores into row lists and carries edits made on those rows back into the store's
 * chain. Rows are raw pointers to the store's own events, gathered by walking each store and
 * testing the filters, so a row's index says nothing about its place in the chain when a filter or
 * sorting is on. The moving functions therefore unlink an event and link it again next to the
 * event of a neighbouring user row. Bulk changes and deletions tell the store through
 * PropagateEvent, and saving is left to the caller. The reopen functions work on the acknowledged
 * days held in the events themselves.
 */
#include "library/events/master_list.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace korvel::events {

namespace {

std::string Lower(std::string text) {
  // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
  // char above 127 can be. Folding goes byte by byte.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Null counts as not a user event, so the callers' loops pass over it and HoldsPluginEvent reports
// it like a plug-in event.
bool IsUserEvent(const c_Event* e) { return e && !e->GetPluginEvent(); }

void AppendPassing(c_EventStore& store, const MasterFilters& filters, bool alphabetical,
                   std::vector<c_Event*>& rows) {
  // Marks where this store's part begins, so that the sort below leaves the rows already gathered
  // from an earlier store in place.
  const std::size_t first = rows.size();
  store.Rewind();
  c_Event* e = nullptr;
  std::vector<c_Event*> passing;
  while (store.Next(&e, filters.list)) passing.push_back(e);
  // Filters that ask OccursOn may use the store's cursor through other operations: walk first.
  for (c_Event* ev : passing)
    if (PassesFilters(*ev, filters)) rows.push_back(ev);
  if (alphabetical)
    std::stable_sort(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end(), [](c_Event* a, c_Event* b) {
      return Lower(a->GetText()) < Lower(b->GetText());
    });
}

// Takes ev out of the chain and links it where the row order says: before the first user event
// of rows at or after `next`, else after the last user event before it, else at the end.
void Relink(c_EventStore& store, c_Event* ev, const std::vector<c_Event*>& rows, std::size_t next) {
  // Unlinked first, so the chain never holds the event twice; from here on every path must link it
  // again.
  store.Unlink(ev);
  for (std::size_t i = next; i < rows.size(); ++i)
    if (IsUserEvent(rows[i]) && rows[i] != ev) {
      store.InsertBefore(ev, rows[i]);
      return;
    }
  // Counts down from the row before next. After a drop that row is ev itself, which the test
  // against ev skips, as an event out of the chain can't be its own anchor.
  for (std::size_t i = std::min(next, rows.size()); i-- > 0;)
    if (IsUserEvent(rows[i]) && rows[i] != ev) {
      store.InsertAfter(ev, rows[i]);
      return;
    }
  store.InsertBefore(ev, nullptr);
}

}  // namespace

int GroupFilterId(const c_EventGroupTable* table, int k) {
  if (!table || table->empty()) return -1;
  // A negative k also gives the first group, so a caller that wants no group filter must leave
  // groupId at -1 and not ask here.
  if (k < 0 || static_cast<std::size_t>(k) >= table->size()) k = 0;
  return (*table)[static_cast<std::size_t>(k)].id;
}

bool PassesFilters(c_Event& event, const MasterFilters& filters) {
  // Both choices share one test: kObsoleteOnly needs IsObsolete to be true, kObsoleteCurrent needs
  // it to be false.
  if (filters.obsolete != kObsoleteNone &&
      event.IsObsolete(filters.obsoleteDate) != (filters.obsolete == kObsoleteOnly))
    return false;
  if (filters.groupId >= 0 && event.GetGroupId() != filters.groupId) return false;
  if (filters.other == kOtherApplications && !event.GetApplication()) return false;
  if (filters.other == kOtherAlarms && event.GetTime()->GetMode() == 0) return false;
  if (!filters.text.empty()) {
    const std::string wanted = Lower(filters.text.substr(0, kMasterTextFilterMax));
    if (Lower(event.GetText()).find(wanted) == std::string::npos) return false;
  }
  // AppendPassing has already walked by list; this test serves callers that check a single event.
  if (filters.list && !(event.GetListId() == filters.list->Id())) return false;
  if (filters.dayNumber > 0 && !event.OccursOnDayNumber(filters.dayNumber)) return false;
  return true;
}

std::vector<c_Event*> MasterRows(c_EventStore& user, c_EventStore* plugins, const MasterFilters& filters,
                                 bool alphabetical) {
  std::vector<c_Event*> rows;
  AppendPassing(user, filters, alphabetical, rows);
  if (plugins) AppendPassing(*plugins, filters, alphabetical, rows);
  return rows;
}

bool HoldsPluginEvent(const std::vector<c_Event*>& events) {
  return std::any_of(events.begin(), events.end(), [](const c_Event* e) { return !IsUserEvent(e); });
}

int SharedValue(const std::vector<c_Event*>& events, const std::function<int(const c_Event&)>& value) {
  if (events.empty()) return -1;
  const int first = value(*events.front());
  // A mixed selection and a shared value of -1 give the same result.
  for (const c_Event* e : events)
    if (value(*e) != first) return -1;
  return first;
}

c_EventList* SharedList(c_EventStore& store, const std::vector<c_Event*>& events) {
  if (events.empty()) return nullptr;
  c_EventList* first = store.FindListByGuid(&events.front()->GetListId(), true);
  for (const c_Event* e : events)
    if (store.FindListByGuid(&e->GetListId(), true) != first) return nullptr;
  return first;
}

void ChangeEach(c_EventStore& store, const std::vector<c_Event*>& events, const std::function<void(c_Event&)>& change) {
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    if (!IsUserEvent(*it)) continue;
    change(**it);
    // Propagated after the change, so the event already carries its new values.
    store.PropagateEvent(*it, kPropagateChange, false);
  }
}

bool MoveBeforeRow(c_EventStore& store, c_Event* ev, c_Event* before, const std::vector<c_Event*>& rows) {
  if (!IsUserEvent(ev)) return false;
  // A `before` that is not among the rows acts like null: the search ends at rows.end() and the
  // event goes after the last user row.
  auto at = before ? std::find(rows.begin(), rows.end(), before) : rows.end();
  Relink(store, ev, rows, static_cast<std::size_t>(at - rows.begin()));
  return true;
}

bool DropRow(c_EventStore& store, std::vector<c_Event*>& rows, int from, int to) {
  const int n = static_cast<int>(rows.size());
  if (from < 0 || from >= n || to < 0 || to >= n || !IsUserEvent(rows[static_cast<std::size_t>(from)]))
    return false;
  c_Event* ev = rows[static_cast<std::size_t>(from)];
  // `to` counts in the rows after the removal. With A B C D, from 0 and to 2, the erase leaves B C
  // D and the insert gives B C A D; Relink then starts at index 3 and links A before D.
  rows.erase(rows.begin() + from);
  rows.insert(rows.begin() + to, ev);
  Relink(store, ev, rows, static_cast<std::size_t>(to) + 1);
  return true;
}

bool StepRow(c_EventStore& store, std::vector<c_Event*>& rows, int at, bool up) {
  const int n = static_cast<int>(rows.size());
  const int other = up ? at - 1 : at + 1;
  if (at < 0 || at >= n || other < 0 || other >= n) return false;
  c_Event* ev = rows[static_cast<std::size_t>(at)];
  c_Event* neighbour = rows[static_cast<std::size_t>(other)];
  if (!IsUserEvent(ev) || !IsUserEvent(neighbour)) return false;
  store.Unlink(ev);
  // Linked right against the neighbour, so events hidden by a filter are jumped too: in a chain A
  // x B with x hidden, moving B up gives B A x.
  if (up) store.InsertBefore(ev, neighbour);
  else store.InsertAfter(ev, neighbour);
  std::swap(rows[static_cast<std::size_t>(at)], rows[static_cast<std::size_t>(other)]);
  return true;
}

int DeleteEvents(c_EventStore& store, const std::vector<c_Event*>& events) {
  int deleted = 0;
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    if (!IsUserEvent(*it)) continue;
    // Propagation needs the event, so it comes before the deletion.
    store.PropagateEvent(*it, kPropagateDelete, false);
    store.DeleteEvent(*it);
    ++deleted;
  }
  return deleted;
}

bool ExportEvents(c_EventStore& user, const std::vector<c_Event*>& events, const std::string& path) {
  auto archive = std::make_unique<c_EventStore>();
  archive->SetGroupTable(user.GroupTable());
  for (const c_Event* e : events) {
    archive->AddCopy(e, false, nullptr);
    const c_EventList* list = user.FindListByGuid(&e->GetListId(), true);
    // The lookup in the archive keeps a list shared by several events from being added twice. An
    // event whose list isn't found is still exported, without a list record.
    if (list && !archive->FindListByGuid(&list->Id(), false)) archive->AddListRecord(*list);
  }
  return archive->Save(path.c_str(), true);
}

ReopenEntries CollectReopenEntries(c_EventStore& user, c_EventStore* plugins, const c_Date& today,
                                   int defaultLookahead) {
  ReopenEntries entries;
  std::vector<ReopenEntry> outside;
  const int todayNumber = today.GetDayNumber();
  for (c_EventStore* store : {&user, plugins}) {
    if (!store) continue;
    for (c_Event* e = store->GetHead(); e; e = e->GetNext()) {
      for (int back = 1; back <= kReopenPastDays; ++back) {
        const int d = todayNumber - back;
        // One entry per day, not per event: with today 1000, a daily event acknowledged through
        // 998 gives 29 entries, days 998 down to 970.
        if (e->GetPastAcknowledgedThrough() >= d && e->OccursOnDayNumber(d)) entries.past.push_back({e, d, true});
      }
      if (e->GetAcknowledgedDay() != todayNumber) continue;
      const int lookahead = e->GetLookahead() == c_Event::kDefaultLookahead ? defaultLookahead : e->GetLookahead();
      int found = 0;
      // Both ends count, so a lookahead of 0 still tests today. The first hit ends the loop, and
      // found at 0 means no occurrence.
      for (int d = todayNumber; d <= todayNumber + lookahead && !found; ++d)
        if (e->OccursOnDayNumber(d)) found = d;
      if (found) entries.upcoming.push_back({e, found, true});
      else outside.push_back({e, todayNumber, false});
    }
  }
  std::stable_sort(entries.upcoming.begin(), entries.upcoming.end(),
                   [](const ReopenEntry& a, const ReopenEntry& b) { return a.dayNumber < b.dayNumber; });
  // Joined after the sort because these entries carry today's number and would otherwise come up
  // among today's occurrences.
  entries.upcoming.insert(entries.upcoming.end(), outside.begin(), outside.end());
  std::stable_sort(entries.past.begin(), entries.past.end(),
                   [](const ReopenEntry& a, const ReopenEntry& b) { return a.dayNumber > b.dayNumber; });
  return entries;
}

// The caller's upcoming entries stay as they are; the event drops out when they are collected
// again, since 0 no longer equals today.
void ReopenUpcoming(c_Event& event) { event.SetAcknowledgedDay(0); }

void ReopenPast(c_Event& event, std::vector<ReopenEntry>& past) {
  event.SetPastAcknowledgedThrough(0);
  // A single field covers all past days of the event, so every entry of it goes, not just the one
  // chosen.
  past.erase(std::remove_if(past.begin(), past.end(), [&](const ReopenEntry& e) { return e.event == &event; }),
             past.end());
}

}  // namespace korvel::events
