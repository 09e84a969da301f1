#pragma once
// Plug-in events in the library: the occurrences of every plug-in event in one civil year,
// turned into ordinary events flagged as plug-in events, and the user's changes handed back to
// the plug-ins.
#include <string>
#include <vector>

#include "library/events/event_store.h"
#include "library/settings/packed_settings.h"
#include "plugins/common/plugin_tables.h"

namespace korvel::plugins {

// One occurrence as collected, for callers that want to know where it came from.
struct CollectedOccurrence {
  const EventPluginEntry* plugin;
  const PluginEventRecord* record;
  c_Event* event;        // in the plug-in event store (first occurrence) or the extra store
  double dayFraction;    // time of day in universal time, when timeValid
  bool timeValid;
  double instantUt;      // the occurrence's instant (Julian date, universal time), when timeValid
};

// Fills the two stores for civil year `year`: the plug-in event store gets one event per
// plug-in event record (its text the record's current name, dated at its first occurrence),
// the extra occurrence store one event per further occurrence (dated, in the record's event
// list).  Both stores are emptied first, so the plug-in event store never grows from call to
// call and each record keeps its own event even when two records share a name.  A name with
// "%LTIME%" (and no "%UTIME%") moves a timed occurrence to its local date.
void CollectPluginOccurrences(int year, EventPluginEntry* plugins, int pluginCount,
                              c_EventStore& pluginEvents, c_EventStore& extraOccurrences,
                              std::vector<CollectedOccurrence>* collected = nullptr);

// Hands Use, Lookahead (31 as -1), Group (0 as 48), Category and the name of every record back to
// its plug-in and saves each plug-in's event settings, then SaveInfoPluginState.  The caller
// writes the settings file.
void SavePluginSettings(EventPluginEntry* plugins, int pluginCount, InfoPluginEntry* infos,
                        int infoCount, PackedSettings& packed);

// The day-information part of a settings write: the standard items' positions and Use flags go
// into the packed settings (fields 97..102), every info plug-in gets its items' options and
// saves its state.  Write-all runs it just before the packed settings are written.
void SaveInfoPluginState(InfoPluginEntry* infos, int infoCount, PackedSettings& packed);

}  // namespace korvel::plugins
