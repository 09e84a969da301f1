#pragma once
// korvel event's verbs that work on the user's events: add and edit (with the fields of the event
// dialog as options), list, show, delete and suppress.
#include <optional>
#include <string>
#include <vector>

#include "host/korvel/args.h"
#include "host/korvel/output.h"
#include "library/events/event_store.h"

namespace korvel::cli {

int RunEventAdd(Args& args, bool json);
int RunEventEdit(Args& args, bool json);
int RunEventList(Args& args, bool json);
int RunEventShow(Args& args, bool json);
int RunEventDelete(Args& args, bool json);
int RunEventSuppress(Args& args, bool json);
int RunEventMove(Args& args, bool json);
int RunEventExport(Args& args, bool json);
int RunEventAcknowledged(Args& args, bool json);
int RunEventReopen(Args& args, bool json);

// What "event edit" changes in several events at once, as the master list's bulk changes do.
struct BulkOptions {
  std::optional<std::string> list, group;
  std::optional<int> lookahead;
  bool noGroup = false, defaultLookahead = false, yes = false;
};
// "korvel event edit ID ID... [--list NAME] [--group NAME|--no-group] [--lookahead N|
// --default-lookahead] [--yes]": asks the bulk question on a terminal unless --yes.
int RunEventBulkEdit(Args& args, bool json, const std::optional<std::string>& user, const std::vector<std::string>& ids,
                     const BulkOptions& bulk);

// The list (not deleted) or group of that name; UsageError naming the ones there are.  The
// group "none" is 0.
c_EventList* ListNamed(c_EventStore& store, const std::string& name);
int GroupNamed(c_EventGroupTable& groups, const std::string& name);

// "korvel event add --dialog [--on DATE] [--list NAME] [--user NAME]": the event definition
// dialog in a real window (KVAddSingle's work); prints the new event's id.  0 OK, 1 Cancel or
// not stored, 2 without a display.
int RunEventAddDialog(Args& args, const std::optional<std::string>& user, const std::optional<std::string>& on,
                      const std::optional<std::string>& list);

// "korvel event edit ID --dialog [--user NAME]": the event definition dialog on the user's
// event in a real window (KVEditSingle's work), saved on OK.  0 OK, 1 Cancel, 2 without a display
// or for an unknown id.
int RunEventEditDialog(Args& args, const std::optional<std::string>& user, const std::string& id);

// Every field of an event by its name, as "event line" and "event show" print it.
Json EventRecordJson(const c_Event& event);
// The record as JSON (one line) or as aligned "name value" lines with the rule's summary.
void PrintEventRecord(const Json& record, const c_Event& event, bool json);
std::string GuidText(const GUID& id);

// The options of add and edit, for the usage text.
extern const char* const kEventFieldOptions;

}  // namespace korvel::cli
