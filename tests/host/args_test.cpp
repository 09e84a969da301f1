/*
 * Tests how the command line is taken apart and how results are written. Dates and integers are
 * parsed strictly, and an argument list is used up piece by piece until a final check refuses
 * leftovers. Instants and Windows-1252 text are then turned into ISO strings and UTF-8.
 */
#include "host/korvel/args.h"
#include "host/korvel/output.h"

#include <gtest/gtest.h>

using namespace korvel::cli;

TEST(IsoDate, AcceptsRealDatesAndRefusesTheRest) {
  auto d = ParseIsoDate("2024-02-29");
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 29);
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "0000-01-01", "9001-01-01",
                          "2024-1-01", "2024/01/01", "20240101", "", "2024-01-01x", "1900-02-29"})
    EXPECT_THROW(ParseIsoDate(bad), UsageError) << bad;
  EXPECT_NO_THROW(ParseIsoDate("2000-02-29"));
}

// Asking for a flag removes it, so the second request is false. Option values are taken before the
// positionals, which leaves 2 and 2024 for Next.
TEST(Args, OptionsFlagsAndPositionalsInAnyOrder) {
  Args a("x", {"--json", "2", "--days", "7", "2024", "--from=2024-01-01"});
  EXPECT_TRUE(a.Flag("--json"));
  EXPECT_FALSE(a.Flag("--json"));
  EXPECT_EQ(a.Option("--days").value(), "7");
  EXPECT_EQ(a.Option("--from").value(), "2024-01-01");
  EXPECT_EQ(a.Next().value(), "2");
  EXPECT_EQ(a.Next().value(), "2024");
  EXPECT_FALSE(a.Next());
  EXPECT_NO_THROW(a.Done());
}

TEST(Args, LeftoversAreUsageErrors) {
  Args unknown("x", {"--bogus"});
  EXPECT_THROW(unknown.Done(), UsageError);
  Args extra("x", {"word"});
  EXPECT_THROW(extra.Done(), UsageError);
  Args noValue("x", {"--days"});
  EXPECT_THROW(noValue.Option("--days"), UsageError);
  EXPECT_THROW(ParseInteger("7x", 0, 10, "days"), UsageError);
  EXPECT_THROW(ParseInteger("11", 0, 10, "days"), UsageError);
  EXPECT_EQ(ParseInteger("-3", -5, 10, "days"), -3);
}

TEST(Output, UtcInstantsAndCp1252) {
  EXPECT_EQ(FormatUtcInstant(2451545.0), "2000-01-01T12:00:00Z");
  // This is 23:59:59.6 on 31 December; rounding to the nearest second has to carry into the day,
  // month and year.
  EXPECT_EQ(FormatUtcInstant(2451544.5 - 0.4 / 86400.0), "2000-01-01T00:00:00Z");
  EXPECT_EQ(FormatUtcInstant(2460389.625), "2024-03-20T03:00:00Z");
  // The literals are split after an escape because C is a hexadecimal digit and would be read as
  // part of it.
  EXPECT_EQ(Utf8("20\xB0" "C \xA7 \x80"), "20\xC2\xB0" "C \xC2\xA7 \xE2\x82\xAC");
}
