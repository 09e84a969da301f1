// Texts crossing the korvel command's edge: arguments come in as UTF-8 and are kept in the
// locale's code page, output goes back out as UTF-8, and a character the code page cannot hold
// is refused before anything is stored.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/korvel_sandbox.h"

namespace {

using korvel::testing::JsonLines;
using korvel::testing::KorvelSandbox;
using korvel::testing::ReadAll;
using korvel::testing::ShellQuote;

// Only the path is shell-quoted; the locale goes in bare, so it must hold no spaces or shell
// characters. LC_ALL outranks LANG and the single LC_ variables, so the caller's own settings for
// those do not leak in.
std::string LocaleEnv(const std::string& locale) {
  return "LOCPATH=" + ShellQuote(KORVEL_TEST_LOCALES) + " LC_ALL=" + locale;
}

// True when the test locale was compiled (the month names show it).
bool Compiled(const KorvelSandbox& box, const std::string& locale, const std::string& march) {
  // Searches the raw JSON text and ignores the exit status, so a failed run simply counts as not
  // compiled.
  return box.Run("date 2025-03-05 --json", LocaleEnv(locale)).out.find(march) != std::string::npos;
}

TEST(TextEdges, TextsComeBackByteForByteInTheirLocale) {
  struct Case {
    std::string env;
    std::string text;       // UTF-8, as typed
    // For example, the euro sign is typed as the three bytes E2 82 AC but must be stored as the
    // single byte 80.
    std::string fileBytes;  // the same in the locale's code page
  };
  // Some literals are split, as in "\x9F" "e", because e is a hex digit and would otherwise be
  // read as part of the escape.
  const Case cases[] = {
      {LocaleEnv("de_DE.UTF-8"), "Gr\xC3\xBC\xC3\x9F" "e an J\xC3\xBCrgen \xE2\x80\x93 10 \xE2\x82\xAC",
       "Gr\xFC\xDF" "e an J\xFCrgen \x96 10 \x80"},
      {LocaleEnv("he_IL.UTF-8"), "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\x93\xD7\xA0\xD7\x94",  // שלום דנה
       "\xF9\xEC\xE5\xED \xE3\xF0\xE4"},
      {"LC_ALL=C KORVEL_CODEPAGE=1251", "\xD0\x92\xD1\x81\xD1\x82\xD1\x80\xD0\xB5\xD1\x87\xD0\xB0",  // Встреча
       "\xC2\xF1\xF2\xF0\xE5\xF7\xE0"},
  };
  for (const Case& c : cases) {
    KorvelSandbox box;
    auto add = box.Run("event add " + ShellQuote(c.text) + " --on 2025-03-05", c.env);
    ASSERT_EQ(add.status, 0) << c.text << add.err;
    // Looks at the stored bytes directly: a file kept in UTF-8 would pass the round trip below but
    // fail here.
    EXPECT_NE(ReadAll(box.EventsFile()).find(c.fileBytes), std::string::npos) << c.text;
    auto agenda = box.Run("agenda --from 2025-03-05 --days 1 --json", c.env);
    ASSERT_EQ(agenda.status, 0) << agenda.err;
    bool found = false;
    // Rows from other sources may share the day, so only user rows count and one exact match is
    // enough.
    for (const auto& row : JsonLines(agenda.out))
      if (row["source"] == "user") found = found || row["text"] == c.text;
    EXPECT_TRUE(found) << c.text << "\n" << agenda.out;
    EXPECT_NE(box.Run("agenda --from 2025-03-05 --days 1", c.env).out.find(c.text), std::string::npos) << c.text;
  }
}

TEST(TextEdges, ACharacterTheCodePageCannotHoldIsRefusedAndNothingIsStored) {
  struct Case {
    std::string env;
    std::string text;
    std::string message;
  };
  const std::string page1252 = "which the code page 1252 of this locale cannot hold\n";
  // The message names the first character that does not fit: 1252 holds é, so the first case
  // complains of the cup. In the last case a lone E9 opens a three-byte UTF-8 sequence that never
  // finishes, so decoding fails before any code page matters.
  const Case cases[] = {
      {"LC_ALL=C", "Caf\xC3\xA9 \xE2\x98\x95", "korvel event: \"Caf\xC3\xA9 \xE2\x98\x95\" holds \xE2\x98\x95, " + page1252},
      {LocaleEnv("de_DE.UTF-8"), "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
       "korvel event: \"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\" holds \xD7\xA9, " + page1252},
      {LocaleEnv("he_IL.UTF-8"), "Caf\xC3\xA9",
       "korvel event: \"Caf\xC3\xA9\" holds \xC3\xA9, which the code page 1255 of this locale cannot hold\n"},
      {"LC_ALL=C", "Caf\xE9", "korvel event: an argument is not UTF-8 text\n"},
  };
  for (const Case& c : cases) {
    KorvelSandbox box;
    // Gives the file content to lose, so the comparison at the end also catches a refusal that
    // truncates or rewrites it.
    ASSERT_EQ(box.Run("event add Existing --on 2025-03-05").status, 0);
    const std::string before = ReadAll(box.EventsFile());
    auto add = box.Run("event add " + ShellQuote(c.text) + " --on 2025-03-05", c.env);
    EXPECT_EQ(add.status, 2) << c.text;
    EXPECT_EQ(add.err, c.message);
    EXPECT_EQ(add.out, "");
    EXPECT_EQ(ReadAll(box.EventsFile()), before) << c.text;
  }
}

TEST(TextEdges, LocalNamesShowInTheLocalesLetters) {
  struct Case {
    std::string locale;
    std::string march;     // the month's name
    std::string longDate;  // 2025-03-05 in the long form
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "M\xC3\xA4rz", "Mittwoch, 5 M\xC3\xA4rz 2025"},
      {"he_IL.UTF-8", "\xD7\x9E\xD7\xA8\xD7\xA5",  // מרץ
       "\xD7\xA8\xD7\x91\xD7\x99\xD7\xA2\xD7\x99, 5 \xD7\x9E\xD7\xA8\xD7\xA5 2025"},
  };
  for (const Case& c : cases) {
    KorvelSandbox box;
    if (!Compiled(box, c.locale, c.march)) {
      // A missing locale fails the test instead of skipping it, and the loop still goes on to the
      // next one.
      ADD_FAILURE() << c.locale << " was not compiled for the tests";
      continue;
    }
    auto date = JsonLines(box.Run("date 2025-03-05 --json", LocaleEnv(c.locale)).out);
    // Must stop the test here, since date[0] is read next.
    ASSERT_EQ(date.size(), 1u);
    EXPECT_EQ(date[0]["long"], c.longDate);
    auto grid = box.Run("month 3 2025", LocaleEnv(c.locale));
    EXPECT_EQ(grid.status, 0);
    EXPECT_NE(grid.out.find(c.march + " 2025"), std::string::npos) << grid.out;
    // A question mark is the usual substitute for a letter lost in conversion.
    EXPECT_EQ(grid.out.find('?'), std::string::npos) << grid.out;
  }
}

}  // namespace
