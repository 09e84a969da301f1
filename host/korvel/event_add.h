#pragma once
// korvel event's verbs that work on the user's events: add and edit (with the fields of the event
// dialog as options), list, show, delete and suppress.
#include <string>

#include "host/korvel/args.h"
#include "host/korvel/output.h"
#include "library/events/event.h"

namespace korvel::cli {

int RunEventAdd(Args& args, bool json);
int RunEventEdit(Args& args, bool json);
int RunEventList(Args& args, bool json);
int RunEventShow(Args& args, bool json);
int RunEventDelete(Args& args, bool json);
int RunEventSuppress(Args& args, bool json);

// Every field of an event by its name, as "event line" and "event show" print it.
Json EventRecordJson(const c_Event& event);
// The record as JSON (one line) or as aligned "name value" lines with the rule's summary.
void PrintEventRecord(const Json& record, const c_Event& event, bool json);
std::string GuidText(const GUID& id);

// The options of add and edit, for the usage text.
extern const char* const kEventFieldOptions;

}  // namespace korvel::cli
