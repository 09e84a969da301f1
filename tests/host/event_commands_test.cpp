// korvel event add/edit/list/show/delete/suppress, list and group, end to end in a sandbox.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/korvel_sandbox.h"

namespace {

using korvel::testing::JsonLines;
using korvel::testing::KorvelSandbox;
using korvel::testing::ShellQuote;
using nlohmann::json;

// Adds an event and returns its record as "event show" gives it.
json AddAndShow(const KorvelSandbox& box, const std::string& args, std::string* err = nullptr) {
  auto add = box.Run("event add " + args);
  // The message is handed out before the status is looked at, so a caller can still print why an
  // add was refused.
  if (err) *err = add.err;
  // A refused add gives a null record, which the caller has to test for before indexing it.
  if (add.status != 0) return json();
  // The new id is the first line of the output. If there is no line end, find gives npos and
  // substr keeps the whole output.
  std::string id = add.out.substr(0, add.out.find('\n'));
  auto rows = JsonLines(box.Run("event show " + ShellQuote(id) + " --json").out);
  return rows.size() == 1 ? rows[0] : json();
}

// Options go through the real command and the stored record is read back by its id, so one sandbox
// can serve the whole table although the events pile up in it. A field is checked because its row
// lists it; the record's other fields are not compared.
TEST(EventCommands, AddSetsTheFieldsOfTheEventDialog) {
  struct Case {
    std::string args;
    json fields;  // the record's fields these options set
  };
  // Weekdays count from Sunday as 1: 2025-03-05 is a Wednesday and gives 4, "thu" gives 5. A month
  // or year of 0 is left open by the rule; day 99 is the last day and count 6 the last such
  // weekday. The alarm is taken off the time: 10:00 less 15 minutes is 9:45, and 00:10 less 30 is
  // 23:40 with a day offset of -1. "--preceding friday" is the weekday made negative, -6. One of
  // the three suppressed dates repeats, so two are kept.
  const Case cases[] = {
      {"Once --on 2025-03-05",
       {{"month", 3}, {"day", 5}, {"year", 2025}, {"rule_kind", 0}, {"not_before", nullptr}, {"fixed_date", "2025-03-05"}}},
      // A yearly event starts on its date and counts its anniversaries from that year.
      {"'%o birthday' --yearly --on 1990-05-01",
       {{"month", 5}, {"day", 1}, {"year", 0}, {"not_before", "1990-05-01"}, {"reference_year", 1990}}},
      {"Rent --monthly --last-day --on 2025-01-15", {{"month", 0}, {"day", 99}, {"not_before", "2025-01-15"}}},
      {"Choir --weekly --on 2025-03-05", {{"weekday", 4}, {"day", 0}, {"not_before", "2025-03-05"}}},
      {"Board --monthly --nth last --weekday thu --on 2025-03-05",
       {{"rule_kind", 2}, {"count", 6}, {"weekday", 5}, {"day", 0}, {"month", 0}}},
      {"Thanks --yearly --nth 4 --weekday thursday --on 2025-11-01",
       {{"rule_kind", 2}, {"count", 4}, {"weekday", 5}, {"month", 11}, {"year", 0}}},
      {"Gym --every-weeks 2 --on 2025-03-05",
       {{"rule_kind", 3}, {"weekday", 1}, {"count", 2}, {"month", 3}, {"day", 5}, {"year", 2025},
        {"not_before", "2025-03-05"}}},
      {"Standup --daily --weekday weekdays --on 2025-03-03", {{"weekday", 9}, {"month", 0}, {"day", 0}}},
      // The record keeps the alarm's time; the event's own time goes into its text.
      {"Dentist --on 2025-03-05 --at 10:00 --alarm 15",
       {{"text", "Dentist 10:00"}, {"time_mode", 1}, {"time_hour", 9}, {"time_minute", 45}, {"time_day_offset", 0}}},
      {"Late --on 2025-03-05 --at 00:10 --alarm 30",
       {{"time_hour", 23}, {"time_minute", 40}, {"time_day_offset", -1}, {"text", "Late 00:10"}}},
      {"Talk --on 2025-03-05 --at 14:00 --until 15:30",
       {{"text", "Talk 14:00-15:30"}, {"time_hour", 14}, {"time_minute", 0}}},
      {"Shifted --yearly --on 2025-07-04 --weekend nearest --shift-days -2 --lookahead 7 --not-after 2030-12-31",
       {{"weekend_rule", 3}, {"shift_days", -2}, {"lookahead", 7}, {"not_after", "2030-12-31"}}},
      {"Moved --monthly --on 2025-03-01 --preceding friday", {{"weekday_shift", -6}}},
      {"Off --weekly --on 2025-03-05 --suppress 2025-03-12,2025-03-19 --suppress 2025-03-12",
       {{"suppressed_count", 2}, {"suppressed", {"2025-03-12", "2025-03-19"}}}},
  };
  KorvelSandbox box;
  for (const Case& c : cases) {
    std::string err;
    const json record = AddAndShow(box, c.args, &err);
    // Ends the test at the first refused add, because indexing a null const json throws and the
    // message in err would be lost.
    ASSERT_FALSE(record.is_null()) << c.args << ": " << err;
    for (const auto& [key, value] : c.fields.items()) EXPECT_EQ(record[key], value) << c.args << ": " << key;
  }
}

TEST(EventCommands, FaultyOptionsAreRefusedAndNothingIsStored) {
  struct Case {
    std::string args;
    std::string message;  // a part of the one line on standard error
  };
  // The rows mix options without their partner, values out of range, contradicting pairs and
  // unknown names. 2025-02-29 is refused because 2025 is not a leap year.
  const Case cases[] = {
      {"X --nth 2", "--nth needs --weekday"},
      {"X --until 10:00", "--until and --alarm need --at"},
      {"X --at 25:00", "--at's hour must be from 0 to 23"},
      {"X --at 10:00 --until 09:00", "--until must be later than --at"},
      {"X --yearly --daily", "give one rule"},
      {"X --weekly --last-day", "--last-day goes with"},
      {"X --list Nope", "no event list named \"Nope\" (the lists: Events)"},
      {"X --group Nope", "no event group named \"Nope\""},
      {"X --on 2025-03-10 --not-before 2025-03-10 --not-after 2025-03-01", "--not-after must not be before"},
      {"X --weekend sunday", "--weekend takes none, friday, monday or nearest"},
      {"X --every-days 0", "--every-days must be from 1"},
      {"X --on 2025-02-29", "no such date"},
      {"''", "the event's text is empty"},
  };
  KorvelSandbox box;
  // An event is stored first so that the file exists and has contents to compare with at the end.
  ASSERT_EQ(box.Run("event add Kept --on 2025-03-05").status, 0);
  const std::string before = korvel::testing::ReadAll(box.EventsFile());
  for (const Case& c : cases) {
    auto run = box.Run("event add " + c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
    // Exactly one line end is allowed, so a usage text printed after the refusal would fail here.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // Compared once, after the loop: a failure here says that some refused add wrote to the file,
  // not which one.
  EXPECT_EQ(korvel::testing::ReadAll(box.EventsFile()), before);
}

// The user's own occurrences of the days from `from`, as "date text" lines.
std::vector<std::string> Occurrences(const KorvelSandbox& box, const std::string& from, int days) {
  std::vector<std::string> lines;
  auto run = box.Run("agenda --from " + from + " --days " + std::to_string(days) + " --json");
  // Rows from other sources are dropped, so the exact comparisons below do not depend on what else
  // the agenda shows on those days. The lines keep the agenda's order, which those comparisons
  // rely on.
  for (const auto& row : JsonLines(run.out))
    if (row["source"] == "user") lines.push_back(row["date"].get<std::string>() + " " + row["text"].get<std::string>());
  return lines;
}

TEST(EventCommands, EditSuppressAndDeleteChangeOnlyTheirEvent) {
  KorvelSandbox box;
  // An id is 38 characters long with its braces; cutting there drops the line end, so the id can
  // be put into later commands.
  const std::string weekly = box.Run("event add Choir --weekly --on 2025-03-05").out.substr(0, 38);
  const std::string once = box.Run("event add Dentist --on 2025-03-06").out.substr(0, 38);
  // A refused add would leave a shorter string; stopping here keeps a broken id out of the
  // commands that follow.
  ASSERT_EQ(weekly.size(), 38u);
  // Fifteen days from 5 March reach 19 March, which takes in three Wednesdays of the weekly event.
  EXPECT_EQ(Occurrences(box, "2025-03-05", 15),
            (std::vector<std::string>{"2025-03-05 Choir", "2025-03-06 Dentist", "2025-03-12 Choir", "2025-03-19 Choir"}));

  // A short id is enough; edit keeps what it is not told.
  ASSERT_EQ(box.Run("event edit " + weekly.substr(1, 6) + " --text 'Choir practice'").status, 0);
  // substr(1, 8) skips the opening brace and passes the first eight characters of the id. The text
  // expected afterwards is still plain "Dentist", although --at is given.
  ASSERT_EQ(box.Run("event edit " + once.substr(1, 8) + " --on 2025-03-07 --at 08:30").status, 0);
  // Suppressing takes out one date of the rule: 12 March goes while 5 and 19 March stay. The
  // --remove further down brings that date back.
  ASSERT_EQ(box.Run("event suppress " + weekly + " 2025-03-12").status, 0);
  EXPECT_EQ(Occurrences(box, "2025-03-05", 15),
            (std::vector<std::string>{"2025-03-05 Choir practice", "2025-03-07 Dentist", "2025-03-19 Choir practice"}));
  ASSERT_EQ(box.Run("event suppress " + weekly + " 2025-03-12 --remove").status, 0);
  EXPECT_EQ(Occurrences(box, "2025-03-12", 1), (std::vector<std::string>{"2025-03-12 Choir practice"}));

  // Deleting asks; without a terminal to ask on nothing happens unless --yes.
  auto asked = box.Run("event delete " + once + " </dev/null");
  EXPECT_EQ(asked.status, 1);
  EXPECT_NE(asked.err.find("give --yes"), std::string::npos) << asked.err;
  EXPECT_EQ(box.Run("event delete " + once + " --yes").status, 0);
  // The three days from 5 March include the 7th, where the edit had moved Dentist, so its absence
  // shows that the delete took effect.
  EXPECT_EQ(Occurrences(box, "2025-03-05", 3), (std::vector<std::string>{"2025-03-05 Choir practice"}));

  // Faults of the id: none, and a refused edit leaves the event alone.
  EXPECT_EQ(box.Run("event show 00000000").status, 2) << "an unknown id";
  // Refused because --nth lacks its --weekday, as in the table for add. The record read next must
  // still carry the text of the earlier edit.
  EXPECT_EQ(box.Run("event edit " + weekly + " --nth 2").status, 2);
  EXPECT_EQ(JsonLines(box.Run("event show " + weekly + " --json").out)[0]["text"], "Choir practice");
}

TEST(EventCommands, ListsAndGroupsFollowTheDialogsRules) {
  KorvelSandbox box;
  struct Step {
    std::string args;
    int status;
    std::string out;  // standard output, or a part of standard error for a refusal
  };
  // The steps share one sandbox and build on each other, so their order matters: Home must exist
  // before it is renamed, Family must hold Ann before its events move to Work, and Work is the
  // last list only once Family is gone. These refusals end with status 1, not the 2 of faulty
  // event options.
  const Step steps[] = {
      {"list add Work", 0, "added the event list \"Work\"\n"},
      {"list add Work", 1, "Duplicate event list names are not allowed."},
      {"list add ''", 1, "The event list name cannot be blank."},
      {"list add Home", 0, "added the event list \"Home\"\n"},
      {"list rename Home Family", 0, "renamed the event list \"Home\" to \"Family\"\n"},
      {"group add Birthdays", 0, "added the event group \"Birthdays\"\n"},
      {"group add Birthdays", 1, "Duplicate group name found."},
      {"event add Ann --yearly --on 1990-05-01 --list Family --group Birthdays", 0, ""},
      {"event add Report --on 2025-03-05 --list Work", 0, ""},
      {"list delete Family", 1, "give --yes"},
      {"list delete Nothing --yes", 1, "no event list named \"Nothing\" (the lists: Work, Family)"},
      {"group delete Birthdays --yes", 0, "deleted the event group \"Birthdays\"\n"},
      {"list delete Family --move-to Work --yes", 0, "deleted the event list \"Family\"\n"},
      {"list delete Work --yes", 1, "There must be at least one event list."},
      {"list", 0, "Work  (default)\n"},
  };
  for (const Step& s : steps) {
    // With /dev/null as standard input, a command that wants a confirmation cannot sit waiting for
    // an answer.
    auto run = box.Run(s.args + " </dev/null");
    EXPECT_EQ(run.status, s.status) << s.args << ": " << run.err;
    // A success row without expected text is judged by its status alone, as the id that "event
    // add" prints cannot be known beforehand.
    if (s.status == 0 && !s.out.empty()) {
      EXPECT_EQ(run.out, s.out) << s.args;
    }
    if (s.status != 0) {
      EXPECT_NE(run.err.find(s.out), std::string::npos) << s.args << ": " << run.err;
    }
  }
  // Both events survived in Work, and Ann lost its group with the group.
  int inWork = 0;
  for (const auto& row : JsonLines(box.Run("event list --list Work --json").out)) {
    ++inWork;
    EXPECT_EQ(row["list"], "Work");
  }
  // The count is needed too, since the check in the loop would pass unnoticed if no rows came. The
  // two are Report, added to Work, and Ann, moved there from Family.
  EXPECT_EQ(inWork, 2);
  auto unknown = box.Run("event list --list Family");
  // An unknown list ends "event list" with status 1, whereas "event add" above refuses one with 2.
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("(the lists: Work)"), std::string::npos) << unknown.err;
}

TEST(EventCommands, NotesFromTheTerminal) {
  KorvelSandbox box;
  struct Step {
    std::string args;
    int status;
    std::string out;
  };
  // A day holds one note: a second add is refused unless --replace is given. The \n is a real line
  // feed inside the shell's quotes, and the listing shows it as a space to keep one line per note.
  // The braces, the backslash and the UTF-8 letter must come back unaltered.
  const Step steps[] = {
      {"notes list", 0, ""},  // no notes file yet: no notes
      {"notes add 2025-03-05 'Buy milk\nand bread'", 0, "added the note of 2025-03-05\n"},
      {"notes add 2025-03-05 Other", 1, ""},
      {"notes add 2025-03-06 'Caf\xC3\xA9 {x} \\'", 0, "added the note of 2025-03-06\n"},
      {"notes list", 0, "2025-03-05  Buy milk and bread\n2025-03-06  Caf\xC3\xA9 {x} \\\n"},
      {"notes add 2025-03-06 Replaced --replace", 0, "replaced the note of 2025-03-06\n"},
      {"notes delete 2025-03-05", 1, ""},
      {"notes delete 2025-03-05 --yes", 0, "deleted the note of 2025-03-05\n"},
      {"notes delete 2025-03-05 --yes", 1, ""},
      {"notes list", 0, "2025-03-06  Replaced\n"},
  };
  for (const Step& s : steps) {
    auto run = box.Run(s.args + " </dev/null");
    EXPECT_EQ(run.status, s.status) << s.args << ": " << run.err;
    // Unlike the lists test, this compares standard output for refusals as well.
    EXPECT_EQ(run.out, s.out) << s.args;
  }
}

}  // namespace
