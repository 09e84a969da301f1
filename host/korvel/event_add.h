#pragma once
#include "host/korvel/args.h"

namespace korvel::cli {
// "korvel event add TEXT [--on DATE] [--yearly|--monthly|--weekly|--daily] [--list NAME] [--user NAME]"
int RunEventAdd(Args& args);
}  // namespace korvel::cli
