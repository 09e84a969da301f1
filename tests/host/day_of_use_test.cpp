// A day of real use of the korvel command, as a person types it, in a machine of its own: a
// dozen events of every kind, edits, a deletion, a suppressed date and notes, then the agenda,
// the event list, the month grid and their JSON, exactly.  The days lie in March 2030, so every
// "next occurrence" is the same whatever the day the test runs on.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/korvel_sandbox.h"

namespace {

using korvel::testing::JsonLines;
using korvel::testing::KorvelSandbox;
using korvel::testing::ShellQuote;

// Keeps one sandbox for the whole of a test, so each command works on what the earlier ones
// stored, and remembers event ids by short names for later edits.
class DayOfUse : public ::testing::Test {
 protected:
  // Runs korvel; a failure stops the test with the command and its message.
  std::string Korvel(const std::string& args, const std::string& env = "") {
    // Input comes from /dev/null, so a command that asks a question meets the end of input and
    // can't wait for an answer.
    auto run = box_.Run(args + " </dev/null", env);
    EXPECT_EQ(run.status, 0) << args << ": " << run.err;
    return run.out;
  }
  // Adds an event and keeps its id under a name.
  void Add(const std::string& name, const std::string& args) {
    std::string out = Korvel("event add " + args);
    // The output is an id of 38 characters and a newline. The length is checked before the id is
    // cut out, since later commands depend on it.
    ASSERT_EQ(out.size(), 39u) << args << ": " << out;
    ids_[name] = out.substr(0, 38);
  }
  // The event list without its first column (the ids differ from run to run).
  std::string ListWithoutIds(const std::string& args = "") {
    std::string out = Korvel("event list" + args), kept;
    size_t at = 0;
    while (at < out.size()) {
      size_t end = out.find('\n', at);
      // The first column and its gap take ten characters. Every line has to be at least that long
      // and end in a newline for the cut to work.
      kept += out.substr(at + 10, end - at - 10) + "\n";
      at = end + 1;
    }
    return kept;
  }

  KorvelSandbox box_;
  std::map<std::string, std::string> ids_;
};

TEST_F(DayOfUse, AWeekOfEventsNotesAndListsComesOutExactly) {
  // The lists come before the events that name them. Events added without a list end up in Health,
  // as the expected output shows.
  Korvel("list add Health");
  Korvel("list add Work");
  Korvel("group add Family");
  // An alarm 15 minutes ahead makes 09:45 the event's time in the agenda and the list, and the
  // real time is added to the text as "Dentist 10:00".
  Add("dentist", "Dentist --on 2030-03-05 --at 10:00 --alarm 15 --list Health");
  // The agenda replaces %o with the ordinal of the years since the reference year, 2030 − 1990 =
  // 40th, while the event list shows the text as it was typed.
  Add("ann", "'%o birthday of Ann' --yearly --on 2030-03-07 --reference-year 1990 --group Family");
  Add("standup", "Standup --daily --weekday weekdays --on 2030-03-04 --not-after 2030-03-08 --at 09:30 --list Work");
  Add("rent", "Rent --monthly --last-day --on 2030-03-01");
  Add("board", "'Board meeting' --monthly --nth last --weekday thu --on 2030-03-01 --at 14:00 --until 15:30 --list Work");
  Add("gym", "Gym --every-days 2 --on 2030-03-04");
  Add("choir", "Choir --weekly --on 2030-03-06 --at 19:00");
  // 9 March 2030 is a Saturday, so the event moves to Monday the 11th.
  Add("holiday", "'Spring holiday' --yearly --on 2030-03-09 --weekend monday");
  // 10 March is a Sunday, so the event moves back to Friday the 8th. That is earlier than its own
  // "not before" date, which therefore limits the date before the shift.
  Add("pay", "'Pay day' --monthly --on 2030-03-10 --weekend friday");
  // The rule falls on Tuesday the 5th and then moves to the next Wednesday, the 6th.
  Add("trash", "'Trash out' --weekly --on 2030-03-05 --following wednesday");
  Add("mum", "'Call Mum' --on 2030-03-08 --at 18:00 --group Family");
  Add("review", "Review --every-weeks 2 --on 2030-03-04 --list Work --lookahead 3");

  // An event can be named by the first eight characters of its id after the opening brace; the
  // next edit uses the whole id.
  Korvel("event edit " + ids_["dentist"].substr(1, 8) + " --on 2030-03-06");
  Korvel("event edit " + ids_["choir"] + " --text 'Choir rehearsal'");
  EXPECT_EQ(Korvel("event delete " + ids_["gym"] + " --yes"), "deleted " + ids_["gym"] + "\n");
  // Takes a single day out of a repeating event: the agenda below has Standup on the 4th, 5th, 7th
  // and 8th but not on the 6th.
  Korvel("event suppress " + ids_["standup"] + " 2030-03-06");
  Korvel("notes add 2030-03-06 'Bring the forms'");
  Korvel("notes add 2030-03-08 'Mum: 555 0134'");

  // The agenda of the week, day by day, each event with its time, text and list.
  std::vector<std::string> agenda;
  // Eight days from the 4th reach the 11th, the Monday to which Spring holiday was shifted. Rows
  // from plug-ins are left out because the test is about the user's own events.
  for (const auto& row : JsonLines(Korvel("agenda --from 2030-03-04 --days 8 --json"))) {
    if (row["source"] != "user") continue;
    agenda.push_back(row["date"].get<std::string>() + " " + (row["time"].is_null() ? "-----" : row["time"].get<std::string>()) +
                     " " + row["text"].get<std::string>() + " [" + row["list"].get<std::string>() + "]");
  }
  const std::vector<std::string> expected = {
      "2030-03-04 09:30 Standup [Work]",
      "2030-03-04 ----- Review [Work]",
      "2030-03-05 09:30 Standup [Work]",
      "2030-03-06 09:45 Dentist 10:00 [Health]",
      "2030-03-06 19:00 Choir rehearsal [Health]",
      "2030-03-06 ----- Trash out [Health]",
      "2030-03-07 ----- 40th birthday of Ann [Health]",
      "2030-03-07 09:30 Standup [Work]",
      "2030-03-08 09:30 Standup [Work]",
      "2030-03-08 ----- Pay day [Health]",
      "2030-03-08 18:00 Call Mum [Health]",
      "2030-03-11 ----- Spring holiday [Health]",
  };
  EXPECT_EQ(agenda, expected);

  // Store order is the order of adding, so the rows don't move when a date changes. The first
  // column left is the next occurrence after shifting, such as the 31st for Rent and the 28th, the
  // last Thursday, for the board meeting.
  EXPECT_EQ(ListWithoutIds(" --store-order"),
            "2030-03-06  09:45  Dentist 10:00  (2030--March 6th)  [Health]\n"
            "2030-03-07         %o birthday of Ann  (annual--March 7th--not before 3/7/2030)  [Health]\n"
            "2030-03-04  09:30  Standup  (annual--any month--weekdays--not before 3/4/2030--not after 3/8/2030)  [Work]\n"
            "2030-03-31         Rent  (annual--last day of any month--not before 3/1/2030)  [Health]\n"
            "2030-03-28  14:00  Board meeting 14:00-15:30  (annual--last Thursday of any month--not before 3/1/2030)  [Work]\n"
            "2030-03-06  19:00  Choir rehearsal  (annual--any month--Wednesdays--not before 3/6/2030)  [Health]\n"
            "2030-03-11         Spring holiday  (annual--March 9th--shifted off weekend to Monday--not before 3/9/2030)  [Health]\n"
            "2030-03-08         Pay day  (annual--10th of any month--shifted off weekend to Friday--not before 3/10/2030)  [Health]\n"
            "2030-03-06         Trash out  (annual--any month--Tuesdays--shifted to following Wednesday--not before 3/5/2030)  [Health]\n"
            "2030-03-08  18:00  Call Mum  (2030--March 8th)  [Health]\n"
            "2030-03-04         Review  (Every 2 weeks, anchored on March 4th, 2030)  [Work]\n");
  EXPECT_EQ(ListWithoutIds(" --list Work --store-order"),
            "2030-03-04  09:30  Standup  (annual--any month--weekdays--not before 3/4/2030--not after 3/8/2030)  [Work]\n"
            "2030-03-28  14:00  Board meeting 14:00-15:30  (annual--last Thursday of any month--not before 3/1/2030)  [Work]\n"
            "2030-03-04         Review  (Every 2 weeks, anchored on March 4th, 2030)  [Work]\n");

  auto rows = JsonLines(Korvel("event list --store-order --json"));
  ASSERT_EQ(rows.size(), 11u);
  // The whole object is compared, so a key that is added, dropped or renamed fails here. A null
  // lookahead belongs to an event added without one of its own.
  EXPECT_EQ(rows[0], nlohmann::json({{"id", ids_["dentist"]}, {"text", "Dentist 10:00"}, {"rule", "(2030--March 6th)"},
                                     {"time", "09:45"}, {"list", "Health"}, {"group", nullptr}, {"alarm", true},
                                     {"lookahead", nullptr}, {"obsolete", false}, {"plugin", false},
                                     {"next", "2030-03-06"}}));
  auto standup = JsonLines(Korvel("event show " + ids_["standup"] + " --json"));
  ASSERT_EQ(standup.size(), 1u);
  EXPECT_EQ(standup[0]["suppressed"], nlohmann::json({"2030-03-06"}));

  // A star marks a day with an event after shifting: the 9th and 10th have none, while the 11th
  // has one. The Wednesdays 13, 20 and 27 come from Choir and Trash out, the 18th from the second
  // Review, the 28th from the board meeting and the 31st from Rent.
  EXPECT_EQ(Korvel("month mar 2030 --events"),
            "        March 2030\n"
            "Su  Mo  Tu  We  Th  Fr  Sa\n"
            "                     1   2\n"
            " 3   4*  5*  6*  7*  8*  9\n"
            "10  11* 12  13* 14  15  16\n"
            "17  18* 19  20* 21  22  23\n"
            "24  25  26  27* 28* 29  30\n"
            "31*\n");
  EXPECT_EQ(Korvel("notes list"), "2030-03-06  Bring the forms\n2030-03-08  Mum: 555 0134\n");
}

// Each text is stored and read back under the same locale and must return with the same bytes.
// Some literals are split because a following e would be read as part of the hexadecimal escape.
TEST_F(DayOfUse, LocalTextsComeBackByteForByte) {
  struct Case {
    std::string locale;
    std::string event;
    std::string note;
  };
  // LOCPATH points the C library to the locales supplied for the tests, so these don't have to be
  // installed on the system.
  const std::string locales = "LOCPATH=" + ShellQuote(KORVEL_TEST_LOCALES) + " LC_ALL=";
  const Case cases[] = {
      {"de_DE.UTF-8", "Geburtstag von J\xC3\xBCrgen \xE2\x80\x93 Gr\xC3\xBC\xC3\x9F" "e", "Stra\xC3\x9F" "e 5, \xE2\x82\xAC 20"},
      {"he_IL.UTF-8", "\xD7\x99\xD7\x95\xD7\x9D \xD7\x94\xD7\x95\xD7\x9C\xD7\x93\xD7\xAA",  // יום הולדת
       "\xD7\x9C\xD7\xA7\xD7\xA0\xD7\x95\xD7\xAA \xD7\x97\xD7\x9C\xD7\x91"},              // לקנות חלב
  };
  for (const Case& c : cases) {
    const std::string env = locales + c.locale;
    Korvel("event add " + ShellQuote(c.event) + " --yearly --on 2030-03-07", env);
    // Both cases write to the same day in one sandbox. Replacing the note leaves only the current
    // one, which the exact comparison of the notes list needs.
    Korvel("notes add 2030-03-07 " + ShellQuote(c.note) + " --replace", env);
    bool found = false;
    // The event of the previous locale is still stored, so the text is searched for among all rows
    // and not expected at a fixed place.
    for (const auto& row : JsonLines(Korvel("event list --json", env))) found = found || row["text"] == c.event;
    EXPECT_TRUE(found) << c.locale;
    EXPECT_EQ(Korvel("notes list", env), "2030-03-07  " + c.note + "\n") << c.locale;
    EXPECT_NE(Korvel("agenda --from 2030-03-07 --days 1", env).find("  " + c.event), std::string::npos) << c.locale;
  }
}

}  // namespace
