#pragma once
// Command-line words of one subcommand: options ("--name" or "--name VALUE") and positionals.
// A usage fault throws UsageError, which main() turns into one line on standard error and exit 2;
// its message is UTF-8, like everything the command prints.
//
// The words arrive in UTF-8 and texts leave here in the process's code page (the form every text
// of the system has); a word the code page cannot hold is refused (TextRefused).  Paths are names
// in the file system and are handed over as they came (the ...Path accessors).
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvel::cli {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An input file that cannot be read or is not of the kind asked for ("is not an events file"):
// main() prints its one line and exits 1.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A word that is not UTF-8 or holds a character the code page has no byte for.
struct TextRefused : UsageError {
  using UsageError::UsageError;
};

// A command-line word in the code page; throws TextRefused.
std::string CodePageText(const std::string& utf8Word);

struct IsoDate {
  int year = 0, month = 0, day = 0;
};

// "YYYY-MM-DD" with a real calendar date in years 1..9000; anything else throws UsageError.
IsoDate ParseIsoDate(const std::string& text);
// A date as a person types it: "YYYY-MM-DD", "today", "tomorrow", "yesterday", "+3d", "-2w"
// (days or weeks from today), a weekday name ("monday": today or the next Monday) or "next
// monday" (the first Monday after today).  Anything else throws UsageError.
IsoDate ParseDate(const std::string& text, const IsoDate& today);
// Today in the local time zone.
IsoDate LocalToday();

// The weekday of a name ("monday", "mon", any letter case) or number 1..7, Sunday = 1; 0 when
// the text names none.
int WeekdayNumber(const std::string& text);
// Day arithmetic on calendar dates (proleptic Gregorian).
long DayCount(const IsoDate& date);
IsoDate DateOfDayCount(long dayCount);
std::string FormatIsoDate(int year, int month, int day);
// A whole number within [lo, hi]; "what" names it in the error.
long ParseInteger(const std::string& text, long lo, long hi, const std::string& what);
double ParseNumber(const std::string& text, double lo, double hi, const std::string& what);

class Args {
 public:
  Args(std::string command, std::vector<std::string> words);

  const std::string& command() const { return command_; }

  // Takes a flag "--name" wherever it stands.
  bool Flag(const std::string& name);
  // Takes "--name VALUE" (or "--name=VALUE") wherever it stands.
  std::optional<std::string> Option(const std::string& name);
  // Takes the next positional word, if any.
  std::optional<std::string> Next();
  // Takes the next positional word or throws UsageError naming it.
  std::string Required(const std::string& what);
  // The same for a file or folder name, as the file system spells it.
  std::optional<std::string> OptionPath(const std::string& name);
  std::string RequiredPath(const std::string& what);
  // All that is left is positional; throws UsageError for an unknown "--option" or extra words.
  void Done();
  bool Empty() const { return words_.empty(); }
  // Peeks at the next positional without taking it.
  std::optional<std::string> Peek() const;

 private:
  std::optional<std::string> TakeOption(const std::string& name);
  std::optional<std::string> TakeNext();

  std::string command_;
  std::vector<std::string> words_;
};

}  // namespace korvel::cli
