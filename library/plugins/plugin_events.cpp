/*
 * Turns what the event plug-ins report for a civil year into events in two stores, and hands
 * edited record settings back to the plug-ins. Collecting walks each entry's linked record chain,
 * adds the record's own event first, then asks the plug-in for occurrences and dates them. Saving
 * runs the other way: options and names are pushed record by record, then each plug-in is told to
 * save, and the information plug-ins follow. The collected list points at entries, records and
 * events, so it is of use only while the tables and both stores stay unchanged.
 */
#include "library/plugins/plugin_events.h"

#include <cmath>
#include <cstring>

#include "common/localtime.h"
#include "platform/component/bstr.h"
#include "plugins/common/occurrences.h"

namespace korvel::plugins {

namespace {

bool Contains(const char* text, const char* token) { return std::strstr(text, token) != nullptr; }

c_Event* NewPluginEvent(c_EventStore& store, const PluginEventRecord& record) {
  c_Event* ev = store.NewEvent();
  ev->SetText(record.name);
  ev->SetPluginEvent(1);
  ev->SetListId(record.category);
  ev->SetLookahead(record.lookahead);
  ev->SetGroupId(record.group);
  return ev;
}

// A record without a name makes no event: the store refuses it and it is destroyed again.
c_Event* AddPluginEvent(c_EventStore& store, const PluginEventRecord& record) {
  c_Event* made = NewPluginEvent(store, record);
  // Add must return the very pointer it was given for the event to count as stored; with any other
  // result the new event still belongs to this function.
  c_Event* added = store.Add(made, false, nullptr);
  if (added == made) return added;
  store.DestroyEvent(made);
  return nullptr;
}

void SetDate(c_Event* ev, const c_Date& date) {
  ev->SetMonth(date.GetMonth());
  ev->SetDay(date.GetDay());
  ev->SetYear(date.GetYear());
}

// The civil date of one occurrence: the universal date, or with "%LTIME%" the local date of the
// instant.
c_Date OccurrenceDate(const PluginEventRecord& record, const Occurrence& o, int year, bool timeValid) {
  c_Date date;
  const double whole = std::floor(o.day);
  date.SetDate(o.month, static_cast<int>(whole), year);
  if (timeValid && Contains(record.name, "%LTIME%") && !Contains(record.name, "%UTIME%")) {
    // Day number minus 4.5 is the Julian date of that day's midnight, and the fraction adds the
    // time of day: for day 14.75 and day number N the instant is N - 4.5 + 0.75 = N - 3.75.
    const double instant = date.GetDayNumber() - 4.5 + (o.day - whole);
    c_Date local(date);
    UniversalToLocal(instant, local);
    return local;
  }
  return date;
}

}  // namespace

void CollectPluginOccurrences(int year, EventPluginEntry* plugins, int pluginCount,
                              c_EventStore& pluginEvents, c_EventStore& extraOccurrences,
                              std::vector<CollectedOccurrence>* collected) {
  extraOccurrences.Clear();
  pluginEvents.Clear();
  if (collected) collected->clear();
  for (int p = 0; p < pluginCount && plugins; ++p) {
    EventPluginEntry& entry = plugins[p];
    for (PluginEventRecord* record = entry.firstEvent; record; record = record->next) {
      // The record's own event: added here and dated below, never looked up by its name.
      c_Event* own = AddPluginEvent(pluginEvents, *record);
      // A record whose entry has no events interface, or whose query fails below, still keeps its
      // undated event in the plug-in store.
      if (!own || !entry.events) continue;
      VARIANT months, days;
      VariantInit(&months);
      VariantInit(&days);
      SHORT timeValid = 0;
      if (entry.events->GetEventOccurrences(record->index, static_cast<SHORT>(year), &months, &days, &timeValid) != S_OK) {
        VariantClear(&months);
        VariantClear(&days);
        continue;
      }
      const std::vector<Occurrence> occurrences = TakeOccurrenceArrays(&months, &days);
      for (size_t k = 0; k < occurrences.size(); ++k) {
        const c_Date date = OccurrenceDate(*record, occurrences[k], year, timeValid != 0);
        c_Event* ev = own;
        // With three occurrences the first dates the record's own event, and the other two become
        // new events in the extra store.
        if (k > 0) {
          ev = AddPluginEvent(extraOccurrences, *record);
          if (!ev) continue;
        }
        SetDate(ev, date);
        ev->RecomputeFixedDay();
        if (collected) {
          const double whole = std::floor(occurrences[k].day);
          // The universal date is built afresh from the occurrence, because the event's own date
          // may already have been moved to the local day.
          c_Date universal;
          universal.SetDate(occurrences[k].month, static_cast<int>(whole), year);
          const double fraction = occurrences[k].day - whole;
          collected->push_back({&entry, record, ev, fraction, timeValid != 0,
                                universal.GetDayNumber() - 4.5 + fraction});
        }
      }
    }
  }
}

void SavePluginSettings(EventPluginEntry* plugins, int pluginCount, InfoPluginEntry* infos,
                        int infoCount, PackedSettings& packed) {
  for (int p = 0; p < pluginCount && plugins; ++p) {
    EventPluginEntry& entry = plugins[p];
    if (!entry.events) continue;
    for (PluginEventRecord* r = entry.firstEvent; r; r = r->next) {
      const SHORT lookahead = static_cast<SHORT>(r->lookahead == kRecordDefaultLookahead ? -1 : r->lookahead);
      const SHORT group = static_cast<SHORT>(r->group == kRecordNoGroup ? 48 : r->group);
      entry.events->SetEventOptions(r->index, static_cast<SHORT>(r->use), lookahead, group, &r->category);
      component::c_Bstr name(component::AllocBstr(std::string_view(r->name)));
      entry.events->SetEventName(r->index, name.get());
    }
    // Saving comes after the loop, so the plug-in has received all its records' options and names
    // by then.
    entry.events->SaveEventSettings();
  }
  SaveInfoPluginState(infos, infoCount, packed);
}

void SaveInfoPluginState(InfoPluginEntry* infos, int infoCount, PackedSettings& packed) {
  if (infos && infoCount > 0) {
    // Entry 0 holds the standard items and has its state kept here instead of in a plug-in: item 0
    // uses fields 97 and 100, item 2 uses 99 and 102. The loop below therefore starts at entry 1.
    int item = 0;
    for (InfoItemRecord* r = infos[0].firstItem; r && item < 3; r = r->next, ++item) {
      packed.Set(97 + item, r->position);
      packed.Set(100 + item, r->use);
    }
  }
  for (int i = 1; i < infoCount && infos; ++i) {
    InfoPluginEntry& entry = infos[i];
    if (!entry.info) continue;
    for (InfoItemRecord* r = entry.firstItem; r; r = r->next)
      entry.info->SetInfoOptions(r->index, static_cast<SHORT>(r->use), static_cast<SHORT>(r->position));
    entry.info->SaveInfoSettings();
  }
}

}  // namespace korvel::plugins
