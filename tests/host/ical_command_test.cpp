// korvel ical end to end: a user's events out to a file and into another user, on a machine of
// the test's own.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/korvel_runner.h"
#include "tests/support/test_folder.h"

namespace {

using korvel::testing::JsonLines;
using korvel::testing::ReadAll;
using korvel::testing::ShellQuote;

// GoogleTest makes a new object for each test, so the tests have separate homes, while the
// commands within one test share theirs and see each other's users and events.
class ICalCommand : public ::testing::Test {
 protected:
  korvel::testing::KorvelRun Korvel(const std::string& args) {
    // The user name, time zone and locale are fixed so that results do not vary with the machine.
    // Under LC_ALL=C the accented text still has to pass through unaltered.
    const std::string env = "HOME=" + ShellQuote(home_.path().string()) + " XDG_DATA_HOME=" + ShellQuote(home_.File("data")) +
                            " XDG_CONFIG_HOME=" + ShellQuote(home_.File("config")) +
                            " KORVEL_REGISTRY=" + ShellQuote(home_.File("registry")) + " USER=tester TZ=UTC LC_ALL=C";
    return korvel::testing::RunKorvel(args, env);
  }
  // Gives the plain path, which suits ReadAll and WriteAll; it needs ShellQuote before it goes
  // into a command.
  std::string File(const std::string& name) { return home_.File(name); }

  korvel::testing::TestFolder home_;
};

TEST_F(ICalCommand, EventsTravelToAnotherUserAndBackUnchanged) {
  ASSERT_EQ(Korvel("event add 'Anna %o birthday' --on 1985-04-12 --yearly").status, 0);
  // A text with a letter beyond ASCII, as another calendar writes it.
  korvel::testing::WriteAll(File("cafe.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:cafe\r\n"
                                              "DTSTART;VALUE=DATE:20250305\r\nSUMMARY:Caf\xC3\xA9 with Jo\r\nEND:VEVENT\r\n"
                                              "END:VCALENDAR\r\n");
  ASSERT_EQ(Korvel("ical import " + ShellQuote(File("cafe.ics"))).status, 0);
  ASSERT_EQ(Korvel("user add Bob").status, 0);

  const auto out = Korvel("ical export --from 2025-01-01 --to 2026-12-31 " + ShellQuote(File("mine.ics")));
  ASSERT_EQ(out.status, 0) << out.err;
  // The birthday falls twice within the two years but counts as one event, because it is exported
  // as a yearly rule; the imported one makes two. The count is printed on standard error.
  EXPECT_NE(out.err.find("2 events exported"), std::string::npos) << out.err;
  const std::string text = ReadAll(File("mine.ics"));
  EXPECT_NE(text.find("SUMMARY:Caf\xC3\xA9 with Jo\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("RRULE:FREQ=YEARLY"), std::string::npos);

  // The dry run reports what would be created. The real import after it must again report two
  // created, which it could not if the dry run had stored them.
  const auto dry = Korvel("ical import --user Bob --dry-run --json " + ShellQuote(File("mine.ics")));
  ASSERT_EQ(dry.status, 0) << dry.err;
  auto summary = JsonLines(dry.out).at(0);
  EXPECT_EQ(summary["created"], 2);
  EXPECT_EQ(summary["dry_run"], true);

  const auto in = Korvel("ical import --user Bob --json " + ShellQuote(File("mine.ics")));
  ASSERT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(JsonLines(in.out).at(0)["created"], 2);
  const auto occurrences = Korvel("agenda --user Bob --from 2025-03-01 --days 7 --json");
  EXPECT_NE(occurrences.out.find("Caf\xC3\xA9 with Jo"), std::string::npos) << occurrences.out;

  // Importing the same file again must recognise both events and add no second copies.
  const auto again = Korvel("ical import --user Bob --json " + ShellQuote(File("mine.ics")));
  summary = JsonLines(again.out).at(0);
  EXPECT_EQ(summary["created"], 0);
  EXPECT_EQ(summary["unchanged"], 2);
}

TEST_F(ICalCommand, ABadFileOrListChangesNothing) {
  // Gives the user an events file, so there are contents to compare after the failed imports.
  ASSERT_EQ(Korvel("event add Dentist --on 2025-03-05").status, 0);
  const std::string events = File("data") + "/korvel/Korv001.evt";
  const std::string before = ReadAll(events);
  // The first event is valid and the second has a start that is no date. The whole import must be
  // refused, so the good event may not be stored either.
  korvel::testing::WriteAll(File("bad.ics"),
                            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20250301\r\n"
                            "SUMMARY:Fine\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:b\r\nDTSTART:2025-03-XX\r\nSUMMARY:Bad\r\n"
                            "END:VEVENT\r\nEND:VCALENDAR\r\n");
  const auto bad = Korvel("ical import " + ShellQuote(File("bad.ics")));
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("nothing was imported"), std::string::npos) << bad.err;
  const auto missing = Korvel("ical import " + ShellQuote(File("none.ics")));
  EXPECT_EQ(missing.status, 1);
  const auto list = Korvel("ical import --list Holidays " + ShellQuote(File("bad.ics")));
  // The file is the bad one again, yet the status is 2 and not 1: the unknown list is reported
  // instead of the fault in the file.
  EXPECT_EQ(list.status, 2);
  EXPECT_NE(list.err.find("the lists: \"Events\""), std::string::npos) << list.err;
  // One comparison covers the three failed imports above.
  EXPECT_EQ(ReadAll(events), before);
}

}  // namespace
