// korvel: the reference host's command line.  "korvel help" lists the subcommands;
// "korvel CMD --help" prints one's usage.  Usage faults print one line and exit 2.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>

#include "host/korvel/args.h"
#include "host/korvel/command.h"

namespace korvel::cli {

namespace {
// A static inside a function is built on first use. KORVEL_COMMAND rows are added while the
// statics of other source files are being initialised, in no fixed order between files, so a plain
// global table might not exist yet when the first row arrives.
std::vector<Command>& Table() {
  static std::vector<Command> table;
  return table;
}
}  // namespace

const std::vector<Command>& Commands() { return Table(); }

// Inserts at the sorted place, so the table is in name order whatever order the files register in.
// The result is always true; it exists so that KORVEL_COMMAND can run the call as the initialiser
// of a static bool.
bool AddCommand(const Command& command) {
  auto& t = Table();
  auto at = std::lower_bound(t.begin(), t.end(), command, [](const Command& a, const Command& b) {
    return std::strcmp(a.name, b.name) < 0;
  });
  t.insert(at, command);
  return true;
}

}  // namespace korvel::cli

namespace {

void PrintHelp(std::ostream& out) {
  out << "usage: korvel COMMAND [ARGS...]\n\ncommands:\n";
  for (const auto& c : korvel::cli::Commands()) {
    out << "  " << c.name;
    // Pads names to 12 columns: "user" gets 8 spaces, while a name of 12 or more characters gets
    // none.
    for (size_t i = std::strlen(c.name); i < 12; ++i) out << ' ';
    out << c.summary << '\n';
  }
  out << "\n\"korvel COMMAND --help\" describes one command; \"korvel --version\" prints the version.\n"
         "Texts are read and written in UTF-8 and kept in the code page of the locale\n"
         "(KORVEL_CODEPAGE overrides it); a character that code page cannot hold is refused.\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvel::cli;
  if (argc < 2) {
    // A missing command is a usage fault, so the help goes to standard error with status 2; help
    // that was asked for goes to standard output with 0.
    PrintHelp(std::cerr);
    return 2;
  }
  std::string name = argv[1];
  if (name == "--version" || name == "-V") {
    std::cout << "korvel " << KORVEL_VERSION << '\n';
    return 0;
  }
  if (name == "help" || name == "--help" || name == "-h") {
    if (argc > 2) name = argv[2]; else { PrintHelp(std::cout); return 0; }
    // "korvel help user" is rewritten as "korvel user --help" and takes the ordinary path below.
    // name already holds its own copy of the word, so overwriting argv[2] does not change it.
    argv[2] = const_cast<char*>("--help");
  }
  const auto& table = Commands();
  auto it = std::find_if(table.begin(), table.end(),
                         [&](const Command& c) { return name == c.name; });
  if (it == table.end()) {
    std::cerr << "korvel: unknown command \"" << name << "\" (try \"korvel help\")\n";
    return 2;
  }
  std::vector<std::string> words(argv + 2, argv + argc);
  // --help wins wherever it stands among the words, before any other argument is examined.
  if (std::find(words.begin(), words.end(), "--help") != words.end()) {
    std::cout << it->usage;
    return 0;
  }
  Args args(name, std::move(words));
  try {
    // The handlers below run from the specific to the general, as the first match is taken: usage
    // faults exit with 2, everything else with 1.
    return it->run(args);
  } catch (const UsageError& e) {
    std::cerr << "korvel " << name << ": " << e.what() << '\n';
    return 2;
  } catch (const InputError& e) {
    std::cerr << "korvel " << name << ": " << e.what() << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    std::cerr << "korvel " << name << ": out of memory\n";
    return 1;
  } catch (const std::exception& e) {
    // Whatever a command did not foresee ends it with one line, never with an abort.
    std::cerr << "korvel " << name << ": " << e.what() << '\n';
    return 1;
  } catch (...) {
    std::cerr << "korvel " << name << ": failed\n";
    return 1;
  }
}
