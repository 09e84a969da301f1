#pragma once
// The korvel command's subcommand table.  Each subcommand lives in its own file
// (cmd_<name>.cpp) and adds its row with KORVEL_COMMAND; main.cpp dispatches on the first word.
#include <string>
#include <vector>

namespace korvel::cli {

class Args;

struct Command {
  const char* name;     // first word on the command line
  const char* summary;  // one line for "korvel help"
  const char* usage;    // the full --help text
  int (*run)(Args& args);
};

// The table, ordered by name.
const std::vector<Command>& Commands();
bool AddCommand(const Command& command);

}  // namespace korvel::cli

#define KORVEL_COMMAND_CAT2(a, b) a##b
#define KORVEL_COMMAND_CAT(a, b) KORVEL_COMMAND_CAT2(a, b)
#define KORVEL_COMMAND(...)                                                                  \
  static const bool KORVEL_COMMAND_CAT(korvel_command_row_, __LINE__) =                      \
      ::korvel::cli::AddCommand(::korvel::cli::Command{__VA_ARGS__})
