#pragma once
#include <optional>
#include <string>

#include "host/korvel/args.h"

namespace korvel::cli {
// "korvel event add TEXT [--on DATE] [--yearly|--monthly|--weekly|--daily] [--list NAME] [--user NAME]"
int RunEventAdd(Args& args);
// "korvel event add --dialog [--on DATE] [--list NAME] [--user NAME]": the event definition
// dialog in a real window (KVAddSingle's work); prints the new event's id.  0 OK, 1 Cancel or
// not stored, 2 without a display.
int RunEventAddDialog(Args& args, const std::optional<std::string>& user, const std::optional<std::string>& on,
                      const std::optional<std::string>& list);
}  // namespace korvel::cli
