#include "library/sync/sync_engine.h"

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>

#include "library/events/event_line.h"
#include "library/ical/ical_export.h"
#include "library/ical/ical_import.h"
#include "library/ical/ical_text.h"

namespace korvel::sync {
namespace {

constexpr int kWindowYearsBack = 1;
constexpr int kWindowYearsOn = 10;
constexpr int kPushesPerStateSave = 100;  // a killed sync redoes at most this many writes

struct ComponentDeleter {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

std::string IdText(const GUID& id) { return ical::GuidText(id); }

// The item URL of an event of ours: the calendar's URL and the id without its braces.
std::string ItemUrl(const CalendarState& cal, const GUID& id) {
  std::string text = IdText(id);
  text = text.substr(1, text.size() - 2);
  return cal.url + text + ".ics";
}

icalcomponent* FirstEvent(icalcomponent* root) {
  if (!root) return nullptr;
  if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) return root;
  return icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
}

bool HasRuleLine(icalcomponent* vevent) {
  for (icalproperty* p = icalcomponent_get_first_property(vevent, ICAL_X_PROPERTY); p;
       p = icalcomponent_get_next_property(vevent, ICAL_X_PROPERTY)) {
    const char* name = icalproperty_get_x_name(p);
    if (name && std::string(name) == ical::kRuleProperty) return true;
  }
  return false;
}

// The server's LAST-MODIFIED of an item (else DTSTAMP), as seconds since 1970; 0 when none.
uint32_t LastModified(icalcomponent* vevent) {
  if (!vevent) return 0;
  icalproperty* p = icalcomponent_get_first_property(vevent, ICAL_LASTMODIFIED_PROPERTY);
  icaltimetype t = p ? icalproperty_get_lastmodified(p) : icalcomponent_get_dtstamp(vevent);
  if (icaltime_is_null_time(t)) return 0;
  return static_cast<uint32_t>(icaltime_as_timet_with_zone(t, icaltimezone_get_utc_timezone()));
}

// Changes to the first VEVENT of another calendar's item, made on its text: every line this
// does not name stays byte for byte as that calendar wrote it (a round trip through a parser
// would rewrite some of them in forms of its own).
class ItemPatch {
 public:
  void Drop(const std::string& name) { drop_.insert(name); }
  // A property's text to add at the end of the VEVENT; the property is freed.
  void Add(icalproperty* p) {
    char* text = icalproperty_as_ical_string_r(p);
    if (text) added_ += text;
    std::free(text);
    icalproperty_free(p);
  }
  // Every property of a kind of another component.
  void AddAll(icalcomponent* from, icalproperty_kind kind) {
    for (icalproperty* p = icalcomponent_get_first_property(from, kind); p;
         p = icalcomponent_get_next_property(from, kind))
      Add(icalproperty_new_clone(p));
  }
  void AddRuleLine(icalcomponent* from) {
    for (icalproperty* p = icalcomponent_get_first_property(from, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(from, ICAL_X_PROPERTY)) {
      const char* name = icalproperty_get_x_name(p);
      if (name && std::string(name) == ical::kRuleProperty) Add(icalproperty_new_clone(p));
    }
  }

  std::string Apply(const std::string& original) const {
    std::vector<std::string> logical;  // each with its folded physical lines, CRLF between them
    for (size_t at = 0; at < original.size();) {
      size_t end = original.find('\n', at);
      if (end == std::string::npos) end = original.size();
      std::string line = original.substr(at, end - at);
      at = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!logical.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t'))
        logical.back() += "\r\n" + line;
      else if (!line.empty())
        logical.push_back(line);
    }
    std::string out;
    int depth = 0, events = 0;
    bool inFirst = false;
    for (const std::string& line : logical) {
      const std::string name = Name(line);
      if (name == "END" && inFirst && depth == 2) {
        out += added_;
        inFirst = false;
      }
      const bool skip = inFirst && depth == 2 && drop_.count(name);
      if (name == "BEGIN") {
        ++depth;
        if (depth == 2 && Value(line) == "VEVENT" && events++ == 0) inFirst = true;
      } else if (name == "END") {
        --depth;
      }
      if (!skip) out += line + "\r\n";
    }
    return out;
  }

 private:
  static std::string Name(const std::string& line) {
    std::string name = line.substr(0, line.find_first_of(";:"));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  }
  static std::string Value(const std::string& line) {
    const size_t colon = line.find(':');
    std::string v = colon == std::string::npos ? "" : line.substr(colon + 1);
    for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return v;
  }

  std::set<std::string> drop_;
  std::string added_;
};

// The change stamps of an item changed here: LAST-MODIFIED and DTSTAMP now, SEQUENCE one up.
void Restamp(icalcomponent* theirs, ItemPatch& patch) {
  const icaltimetype now = icaltime_from_timet_with_zone(std::time(nullptr), 0, icaltimezone_get_utc_timezone());
  patch.Drop("LAST-MODIFIED");
  patch.Drop("DTSTAMP");
  patch.Add(icalproperty_new_lastmodified(now));
  patch.Add(icalproperty_new_dtstamp(now));
  if (icalproperty* seq = icalcomponent_get_first_property(theirs, ICAL_SEQUENCE_PROPERTY)) {
    patch.Drop("SEQUENCE");
    patch.Add(icalproperty_new_sequence(icalproperty_get_sequence(seq) + 1));
  }
}

// The line with its text left out: what says the rule, the times and the flags.
std::string WithoutText(const std::string& line) {
  std::unique_ptr<c_Event> e = NewEventFromLine(line.c_str(), c_EventStore::kFileVersion);
  if (!e) return line;
  e->SetText("x");
  return AgreedLine(*e);
}

std::unique_ptr<c_Event> FromLine(const std::string& line) {
  // The agreed line carries its suppressed dates after the line itself; only the line is read.
  return NewEventFromLine(line.c_str(), c_EventStore::kFileVersion);
}

}  // namespace

std::string AgreedLine(const c_Event& event) {
  c_Event e;
  e.CopyFrom(&event);
  e.StoreTimestamp(1);
  e.SetGroupId(0);
  e.SetAcknowledgedDay(0);
  e.SetPastAcknowledgedThrough(0);
  e.SetListId(GUID_NULL);
  char line[kEventLineBuffer];
  if (!e.Format(line, true)) return "";
  std::string out = line;
  std::set<int> suppressed;
  for (int k = 0; k < event.GetSuppressedCount(); ++k) suppressed.insert(event.GetSuppressedDate(k));
  for (int d : suppressed) out += " " + std::to_string(d);
  return out;
}

c_SyncEngine::c_SyncEngine(c_CalDavClient& client, SyncState& state, c_EventStore& store, const c_Date& today,
                           SyncHooks hooks)
    : client_(client), state_(state), store_(store), hooks_(std::move(hooks)) {
  const int back = std::max(kFirstYear, today.GetYear() - kWindowYearsBack);
  const int on = std::min(kLastYear, today.GetYear() + kWindowYearsOn);
  from_ = c_Date(1, 1, back);
  to_ = c_Date(12, 31, on);
}

bool c_SyncEngine::SaveEvents(std::string* error) {
  if (!storeChanged_) return true;
  if (!hooks_.saveEvents(error)) return false;
  storeChanged_ = false;
  return true;
}

bool c_SyncEngine::SyncAll(SyncCounts* total, std::string* error) {
  *total = SyncCounts{};
  for (CalendarState& cal : state_.calendars) {
    SyncCounts counts;
    if (!SyncCalendar(cal, &counts, error)) {
      *total += counts;
      return false;
    }
    *total += counts;
    if (hooks_.progress)
      hooks_.progress(cal.name + ": " + std::to_string(counts.pulled) + " pulled, " + std::to_string(counts.pushed) +
                      " pushed, " + std::to_string(counts.conflicts) + " conflicts, " +
                      std::to_string(counts.deleted) + " deleted");
  }
  return true;
}

bool c_SyncEngine::SyncCalendar(CalendarState& cal, SyncCounts* counts, std::string* error) {
  GUID listId{};
  c_EventList* list = nullptr;
  if (CLSIDFromString(cal.list.c_str(), &listId) == S_OK) list = store_.FindListByGuid(&listId, true);
  if (!list) {
    // The list was removed here (or never made): the calendar fills a fresh one of its name.
    const std::string name = ical::FromUtf8(cal.name).value_or("Calendar");
    const int index = store_.AddList(name.empty() ? "Calendar" : name.c_str());
    list = index >= 0 ? store_.ListAt(index) : nullptr;
    if (!list) {
      *error = "no event list can be made for the calendar " + cal.name;
      return false;
    }
    cal.list = IdText(list->Id());
    cal.items.clear();
    cal.token.clear();
    cal.ctag.clear();
    store_.PropagateList(list, kPropagateAdd, false);
    storeChanged_ = true;
  }
  if (!Pull(cal, *list, counts, error)) return false;
  return Push(cal, *list, counts, error);
}

bool c_SyncEngine::Pull(CalendarState& cal, c_EventList& list, SyncCounts* counts, std::string* error) {
  std::vector<std::string> changed, removed;
  std::string newToken = cal.token, newCtag = cal.ctag;
  std::set<std::string> listed;
  bool full = false;
  auto changedItem = [&](const RemoteItem& item) {
    listed.insert(item.url);
    const auto known = cal.items.find(item.url);
    if (known == cal.items.end() || known->second.etag != item.etag || item.etag.empty()) changed.push_back(item.url);
  };
  if (cal.syncCollection) {
    RemoteChanges ch;
    full = cal.token.empty();
    if (!client_.SyncCollection(cal.url, cal.token, &ch)) {
      if (!client_.TokenRefused()) {
        *error = client_.Error();
        return false;
      }
      full = true;
      if (!client_.SyncCollection(cal.url, "", &ch)) {
        *error = client_.Error();
        return false;
      }
    }
    for (const RemoteItem& item : ch.changed) changedItem(item);
    for (const std::string& url : ch.removed)
      if (cal.items.count(url)) removed.push_back(url);
    newToken = ch.token;
  } else {
    CalendarInfo info;
    info.url = cal.url;
    if (!client_.ReadCalendar(&info)) {
      *error = client_.Error();
      return false;
    }
    newCtag = info.ctag;
    if (newCtag.empty() || newCtag != cal.ctag || cal.items.empty()) {
      std::vector<RemoteItem> items;
      if (!client_.ListItems(cal.url, &items)) {
        *error = client_.Error();
        return false;
      }
      for (const RemoteItem& item : items) changedItem(item);
      full = true;
    }
  }
  if (full)
    for (const auto& [url, item] : cal.items)
      if (!listed.count(url) && std::find(removed.begin(), removed.end(), url) == removed.end()) removed.push_back(url);

  std::vector<RemoteItem> fetched;
  if (!changed.empty() && !client_.Fetch(cal.url, changed, &fetched)) {
    *error = client_.Error();
    return false;
  }
  for (const RemoteItem& item : fetched) Incoming(cal, list, item, counts);
  for (const std::string& url : removed) Removed(cal, url, counts);
  if (!SaveEvents(error)) return false;
  cal.token = newToken;
  cal.ctag = newCtag;
  return hooks_.saveState(error);
}

c_Event* c_SyncEngine::Store(const c_Event& incoming, c_Event* replace, const c_EventList& list) {
  c_Event copy;
  copy.CopyFrom(&incoming);
  if (replace) {
    copy.SetGroupId(replace->GetGroupId());
    copy.SetAcknowledgedDay(replace->GetAcknowledgedDay());
    copy.SetPastAcknowledgedThrough(replace->GetPastAcknowledgedThrough());
  } else {
    copy.SetGroupId(0);
    copy.SetAcknowledgedDay(0);
    copy.SetPastAcknowledgedThrough(0);
  }
  c_Event* stored = store_.AddCopy(&copy, false, replace);
  if (!stored || stored == kDuplicateEvent) return nullptr;
  stored->SetListId(list.Id());
  store_.PropagateEvent(stored, replace ? kPropagateChange : kPropagateAdd, false);
  storeChanged_ = true;
  return stored;
}

void c_SyncEngine::Incoming(CalendarState& cal, c_EventList& list, const RemoteItem& item, SyncCounts* counts) {
  ItemState& st = cal.items[item.url];
  const std::map<std::string, std::string> before = st.lines;
  st.etag = item.etag;
  ical::ImportPlan plan;
  std::string why;
  if (!ical::ReadCalendar(item.data, {from_, to_}, &plan, &why)) {
    if (hooks_.progress) hooks_.progress(cal.name + ": not read: " + item.url + ": " + why);
    st.lines.clear();
    st.original = item.data;
    return;
  }
  Component root(icalparser_parse_string(item.data.c_str()));
  icalcomponent* vevent = FirstEvent(root.get());
  const uint32_t modified = LastModified(vevent);
  st.original = vevent && !HasRuleLine(vevent) ? item.data : "";
  std::map<std::string, std::string> agreed;
  for (ical::ImportedEvent& in : plan.events) {
    c_Event& incoming = *in.event;
    incoming.SetListId(list.Id());
    const GUID id = incoming.Id();
    const std::string idText = IdText(id);
    c_Event* local = store_.FindById(&id);
    const auto previous = before.find(idText);
    if (!local) {
      // New there, or deleted here while changed there: the change is kept.
      if (c_Event* stored = Store(incoming, nullptr, list)) {
        agreed[idText] = AgreedLine(*stored);
        ++counts->pulled;
      }
      continue;
    }
    const std::string here = AgreedLine(*local), there = AgreedLine(incoming);
    if (here == there) {
      agreed[idText] = here;
      continue;
    }
    if (previous != before.end() && previous->second == here) {
      if (c_Event* stored = Store(incoming, local, list)) {
        agreed[idText] = AgreedLine(*stored);
        ++counts->pulled;
      }
      continue;
    }
    // Both sides changed it: the newer stays, the other is kept as a marked copy.
    ++counts->conflicts;
    const bool localNewer = local->GetTimestamp() >= modified;
    const GUID copyId = ical::IdForUid(idText + "/conflict/" + item.etag);
    if (!store_.FindById(&copyId)) {
      c_Event copy;
      copy.CopyFrom(localNewer ? &incoming : local);
      copy.SetId(&copyId);
      std::string text = std::string(copy.GetText()) + kConflictMark;
      if (text.size() > static_cast<size_t>(kEventLineMaxText)) text.resize(kEventLineMaxText);
      copy.SetText(text.c_str());
      Store(copy, nullptr, list);
    }
    if (localNewer) {
      // What the server has is what both last agreed on; the push then sends ours over it.
      agreed[idText] = there;
    } else if (c_Event* stored = Store(incoming, local, list)) {
      agreed[idText] = AgreedLine(*stored);
    }
  }
  // Occurrences the item no longer has go, unless they were changed here.
  for (const auto& [idText, line] : before) {
    if (agreed.count(idText)) continue;
    GUID id{};
    if (CLSIDFromString(idText.c_str(), &id) != S_OK) continue;
    c_Event* local = store_.FindById(&id);
    if (local && AgreedLine(*local) == line) {
      store_.DeleteEvent(local);
      storeChanged_ = true;
      ++counts->deleted;
    }
  }
  st.lines = std::move(agreed);
}

void c_SyncEngine::Removed(CalendarState& cal, const std::string& url, SyncCounts* counts) {
  const auto it = cal.items.find(url);
  if (it == cal.items.end()) return;
  for (const auto& [idText, line] : it->second.lines) {
    GUID id{};
    if (CLSIDFromString(idText.c_str(), &id) != S_OK) continue;
    c_Event* local = store_.FindById(&id);
    // An event changed here since is kept; the push sends it again as a new item.
    if (!local || AgreedLine(*local) != line) continue;
    store_.DeleteEvent(local);
    storeChanged_ = true;
    ++counts->deleted;
  }
  cal.items.erase(it);
}

std::string c_SyncEngine::Outgoing(c_EventList& list, const c_Event& event, const ItemState* before) const {
  c_EventStore one;
  one.AddListRecord(list);
  c_Event* copy = one.AddCopy(&event, false, nullptr);
  if (copy && copy != kDuplicateEvent) copy->SetListId(list.Id());
  ical::ExportOptions options;
  options.from = from_;
  options.to = to_;
  const std::string fresh = ical::ExportCalendar(one, {}, options).text;
  if (!before || before->original.empty()) return fresh;

  // Another calendar's item: our change goes into its own text.
  Component original(icalparser_parse_string(before->original.c_str()));
  Component mine(icalparser_parse_string(fresh.c_str()));
  icalcomponent* theirs = FirstEvent(original.get());
  icalcomponent* ours = FirstEvent(mine.get());
  if (!theirs || !ours) return fresh;
  const GUID id = event.Id();
  const auto agreed = before->lines.find(IdText(id));
  const bool ruleChanged = agreed == before->lines.end() || WithoutText(agreed->second) != WithoutText(AgreedLine(event));
  ItemPatch patch;
  patch.Drop("SUMMARY");
  patch.AddAll(ours, ICAL_SUMMARY_PROPERTY);
  if (ruleChanged) {
    for (const char* name : {"DTSTART", "DTEND", "DURATION", "RRULE", "RDATE", "EXDATE", ical::kRuleProperty})
      patch.Drop(name);
    for (icalproperty_kind kind : {ICAL_DTSTART_PROPERTY, ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY,
                                   ICAL_EXDATE_PROPERTY})
      patch.AddAll(ours, kind);
    patch.AddRuleLine(ours);
  }
  Restamp(theirs, patch);
  return patch.Apply(before->original);
}

bool c_SyncEngine::Push(CalendarState& cal, c_EventList& list, SyncCounts* counts, std::string* error) {
  std::map<std::string, std::string> urlOf;  // event id text -> item URL
  for (const auto& [url, item] : cal.items)
    for (const auto& [idText, line] : item.lines) urlOf[idText] = url;
  std::set<std::string> present;
  int writes = 0, unsaved = 0;
  auto checkpoint = [&](bool force) {
    if (unsaved == 0 || (!force && unsaved < kPushesPerStateSave)) return true;
    unsaved = 0;
    return hooks_.saveState(error);
  };
  // A write the server did not take ends the push; what was written so far is recorded.
  auto failed = [&] {
    checkpoint(true);
    *error = client_.Error();
    return false;
  };
  const GUID listId = list.Id();
  for (c_Event* e = store_.GetHead(); e; e = e->GetNext()) {
    if (!(e->GetListId() == listId) || e->GetPluginEvent() || e->GetApplication()) continue;
    const std::string idText = IdText(e->Id());
    present.insert(idText);
    const std::string line = AgreedLine(*e);
    const auto known = urlOf.find(idText);
    std::string etag;
    if (known == urlOf.end()) {
      const std::string url = ItemUrl(cal, e->Id());
      const WriteOutcome w = client_.Put(url, Outgoing(list, *e, nullptr), "", &etag);
      if (w == WriteOutcome::kFailed) return failed();
      ++writes;
      if (w != WriteOutcome::kDone) continue;  // something is there already: the next pull reads it
      ItemState& st = cal.items[url];
      st.etag = etag;
      st.lines = {{idText, line}};
      st.original.clear();
      ++counts->pushed;
      ++unsaved;
    } else {
      ItemState& st = cal.items[known->second];
      const auto agreed = st.lines.find(idText);
      if (agreed != st.lines.end() && agreed->second == line) continue;
      if (st.lines.size() > 1) continue;  // one of several occurrences: see Occurrences below
      const std::string data = Outgoing(list, *e, &st);
      WriteOutcome w = client_.Put(known->second, data, st.etag, &etag);
      if (w == WriteOutcome::kGone) w = client_.Put(known->second, data, "", &etag);
      if (w == WriteOutcome::kFailed) return failed();
      ++writes;
      if (w != WriteOutcome::kDone) continue;  // changed there meanwhile: the next sync settles it
      st.etag = etag;
      st.lines[idText] = line;
      if (!st.original.empty()) st.original = data;
      ++counts->pushed;
      ++unsaved;
    }
    if (!checkpoint(false)) return false;
  }
  // Items whose events were all deleted here (or moved to another list), and items of several
  // occurrences of which some changed.
  std::vector<std::string> gone;
  for (auto& [url, item] : cal.items) {
    if (item.lines.empty()) continue;
    bool any = false;
    for (const auto& [idText, line] : item.lines) any = any || present.count(idText);
    if (!any) {
      gone.push_back(url);
      continue;
    }
    if (item.lines.size() < 2 || item.original.empty()) continue;
    bool summary = false;
    const std::string data = Occurrences(item, present, &summary);
    if (data.empty()) continue;
    std::string etag;
    const WriteOutcome w = client_.Put(url, data, item.etag, &etag);
    if (w == WriteOutcome::kFailed) return failed();
    ++writes;
    if (w != WriteOutcome::kDone) continue;  // changed there meanwhile: the next sync settles it
    item.etag = etag;
    item.original = data;
    for (auto it = item.lines.begin(); it != item.lines.end();) {
      GUID id{};
      c_Event* e = CLSIDFromString(it->first.c_str(), &id) == S_OK ? store_.FindById(&id) : nullptr;
      if (!present.count(it->first) || !e) {
        it = item.lines.erase(it);
      } else {
        // Texts changed on some dates only were not written and stay changes of this side.
        if (summary) it->second = AgreedLine(*e);
        ++it;
      }
    }
    ++counts->pushed;
    ++unsaved;
  }
  for (const std::string& url : gone) {
    const WriteOutcome w = client_.Delete(url, cal.items[url].etag);
    if (w == WriteOutcome::kFailed) return failed();
    ++writes;
    if (w == WriteOutcome::kChangedElsewhere) continue;  // changed there: the next pull brings it back
    cal.items.erase(url);
    ++counts->deleted;
    ++unsaved;
  }
  if (writes > 0) RefreshToken(cal);
  return checkpoint(true) && hooks_.saveState(error);
}

std::string c_SyncEngine::Occurrences(const ItemState& item, const std::set<std::string>& present,
                                      bool* summary) const {
  *summary = false;
  Component original(icalparser_parse_string(item.original.c_str()));
  icalcomponent* vevent = FirstEvent(original.get());
  if (!vevent) return "";
  icalproperty* start = icalcomponent_get_first_property(vevent, ICAL_DTSTART_PROPERTY);
  if (!start) return "";
  const icaltimetype dtstart = icalproperty_get_dtstart(start);
  icalparameter* tzid = icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER);
  ItemPatch patch;
  bool changed = false;
  std::set<std::string> texts;
  bool textsChanged = false;
  for (const auto& [idText, line] : item.lines) {
    GUID id{};
    const c_Event* here = CLSIDFromString(idText.c_str(), &id) == S_OK ? store_.FindById(&id) : nullptr;
    if (!present.count(idText) || !here) {
      // Gone here: the date becomes an exception, in the form (and zone) of DTSTART.
      std::unique_ptr<c_Event> was = FromLine(line);
      if (!was) continue;
      icaltimetype t = dtstart;
      t.year = was->GetYear();
      t.month = was->GetMonth();
      t.day = was->GetDay();
      icalproperty* exdate = icalproperty_new_exdate(t);
      if (tzid) icalproperty_add_parameter(exdate, icalparameter_new_clone(tzid));
      patch.Add(exdate);
      changed = true;
      continue;
    }
    texts.insert(here->GetText());
    std::unique_ptr<c_Event> was = FromLine(line);
    if (was && std::string(was->GetText()) != here->GetText()) textsChanged = true;
  }
  // One new text on every date left is the item's new summary; a text changed on some dates
  // only has no place in it and stays here.
  if (textsChanged && texts.size() == 1) {
    patch.Drop("SUMMARY");
    patch.Add(icalproperty_new_summary(ical::ToUtf8(*texts.begin()).c_str()));
    changed = *summary = true;
  }
  if (!changed) return "";
  Restamp(vevent, patch);
  return patch.Apply(item.original);
}

// After our own writes the collection has a new token; it is taken only when every change it
// reports is one of ours, so that nobody else's change is skipped.
bool c_SyncEngine::RefreshToken(CalendarState& cal) {
  if (!cal.syncCollection || cal.token.empty()) {
    cal.ctag.clear();
    return true;
  }
  RemoteChanges ch;
  if (!client_.SyncCollection(cal.url, cal.token, &ch)) return false;
  for (const RemoteItem& item : ch.changed) {
    const auto known = cal.items.find(item.url);
    if (known == cal.items.end() || known->second.etag.empty() || known->second.etag != item.etag) return false;
  }
  for (const std::string& url : ch.removed)
    if (cal.items.count(url)) return false;
  cal.token = ch.token;
  return true;
}

}  // namespace korvel::sync
