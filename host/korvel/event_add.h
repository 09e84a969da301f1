#pragma once
// korvel event's verbs that work on the user's events: add and edit (with the fields of the event
// dialog as options), list, show, delete and suppress.
#include <optional>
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

// "korvel event add --dialog [--on DATE] [--list NAME] [--user NAME]": the event definition
// dialog in a real window (KVAddSingle's work); prints the new event's id.  0 OK, 1 Cancel or
// not stored, 2 without a display.
int RunEventAddDialog(Args& args, const std::optional<std::string>& user, const std::optional<std::string>& on,
                      const std::optional<std::string>& list);

// Every field of an event by its name, as "event line" and "event show" print it.
Json EventRecordJson(const c_Event& event);
// The record as JSON (one line) or as aligned "name value" lines with the rule's summary.
void PrintEventRecord(const Json& record, const c_Event& event, bool json);
std::string GuidText(const GUID& id);

// The options of add and edit, for the usage text.
extern const char* const kEventFieldOptions;

}  // namespace korvel::cli
