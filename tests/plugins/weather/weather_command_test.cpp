// korvel weather end to end against a local server: the report as plain lines, metric units,
// JSON, the status of a failed download, and usage errors.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/plugins/weather/weather_fixtures.h"
#include "tests/support/http_server.h"
#include "tests/support/korvel_runner.h"

namespace {

using korvel::testing::KorvelRun;
using korvel::test::WeatherFixture;

// korvel weather ARGS; standard error merged into the output when withErrors.
KorvelRun Korvel(const std::string& arguments, bool withErrors = true) {
  // Tests that parse JSON pass false for withErrors, which keeps error messages out of the text
  // they parse.
  return korvel::testing::RunKorvel("weather " + arguments, "", withErrors);
}

class WeatherCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Replies are registered by path before the command runs. KNOT gets none, and the tests count
    // on the server answering 404 Not Found for it.
    server_.Reply("/decoded/KJFK.TXT", {"200 OK", WeatherFixture("KJFK.TXT")});
    // The status is good but the body is no report, so success must depend on the content as well.
    server_.Reply("/decoded/KERR.TXT", {"200 OK", WeatherFixture("error.html")});
    // Status texts that hold "200" or "Timeout" without meaning them, and headers too large.
    server_.Reply("/decoded/KFAK.TXT", {"404 Not 200 Found", WeatherFixture("KJFK.TXT")});
    server_.Reply("/decoded/KGWT.TXT", {"504 Gateway Timeout", ""});
    // 200 << 10 is 204800, so this single header runs to about 200 KB, while the status and body
    // alone would make a good reply.
    server_.Reply("/decoded/KHDR.TXT", {"200 OK", WeatherFixture("KJFK.TXT"), "X-Padding: " + std::string(200 << 10, 'p') + "\r\n"});
  }
  // The leading space lets this be appended directly to other arguments, including an empty
  // string.
  std::string Server() { return " --server " + server_.Url("/decoded/"); }
  korvel::test::c_LocalHttpServer server_;
};

TEST_F(WeatherCommandTest, PrintsTheReportAsTheDayInformationShowsIt) {
  // The code is given in lower case, yet the server knows only /decoded/KJFK.TXT, so the command
  // has to convert it to upper case.
  KorvelRun r = Korvel("kjfk --metric" + Server());
  EXPECT_EQ(r.status, 0) << r.out;
  // Font marks are gone and the tab before the wind speed has become a space. With --metric only
  // the metric half of a pair stays: "-3.7 F (-19.8 C)" becomes "-19.8 C", and the trend keeps 1.1
  // hPa.
  EXPECT_EQ(r.out,
            "Latest Weather\n"
            "New York, Kennedy International Airport, NY, United States\n"
            "Taken at:  12/18/2026 11:30 PM\n"
            "Temperature:  -19.8 C\n"
            "Windchill:  -29 C\n"
            "Dew Point:  -24.4 C\n"
            "Wind:  from the NW (320 degrees) at: 20 km/h (11 KT) gusting to 46 km/h (25 KT)\n"
            "Sky conditions:  mostly cloudy\n"
            "Weather:  light snow\n"
            "Visibility:  16 km\n"
            "Humidity:  68%\n"
            "Pressure (alt):  769 mm Hg  (1026 hPa)\n"
            "Pressure trend:  1.1 hPa higher than 3 hour ago\n");
  // An ASSERT, because the next line indexes the first request.
  ASSERT_EQ(server_.RequestCount(), 1);
  EXPECT_NE(server_.Requests()[0].find("Pragma: no-cache"), std::string::npos);
}

TEST_F(WeatherCommandTest, JsonCarriesTheStatusAndTheObservation) {
  KorvelRun r = Korvel("KJFK --json" + Server(), false);
  ASSERT_EQ(r.status, 0);
  nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["station"], "KJFK");
  EXPECT_EQ(j["status"], "ok");
  // The time is given in UTC, whatever the local zone, and the temperature below keeps both units.
  EXPECT_EQ(j["observed_at"], "2026-12-18T23:30:00Z");
  EXPECT_EQ(j["temperature"], "-3.7 F (-19.8 C)");
  EXPECT_EQ(j["lines"][0], "New York, Kennedy International Airport, NY, United States");

  // A failed download still has to print JSON that parses; the exit status, the status field and
  // the reason carry the failure.
  r = Korvel("KNOT --json" + Server(), false);
  EXPECT_EQ(r.status, 1);
  j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["status"], "failed");
  EXPECT_EQ(j["reason"], "the server answered 404 Not Found");
  EXPECT_TRUE(j["lines"].empty());
}

TEST_F(WeatherCommandTest, FailuresShowTheStatus) {
  // Exit status 1 stands for a missing station or a failed download and comes with a heading line.
  // Status 2 stands for unusable arguments and prints the message alone. KFAK's body is a good
  // report, so that row shows that the 404 decides.
  struct Case {
    std::string arguments;
    int status;
    const char* out;
  } cases[] = {
      {"KNOT" + Server(), 1, "Latest Weather - last attempt failed\nkorvel weather: the server answered 404 Not Found\n"},
      {"KERR" + Server(), 1, "Latest Weather - last attempt failed\nkorvel weather: the reply is not an observation report\n"},
      {"KFAK" + Server(), 1, "Latest Weather - last attempt failed\nkorvel weather: the server answered 404 Not 200 Found\n"},
      {"KGWT" + Server(), 1, "Latest Weather - last attempt failed\nkorvel weather: the server answered 504 Gateway Timeout\n"},
      {"KHDR" + Server(), 1, "Latest Weather - last attempt failed\nkorvel weather: the reply's headers are too large\n"},
      {"" + Server(), 1, "Latest Weather - setup required\nkorvel weather: no station is set\n"},
      {"K/X" + Server(), 2, "korvel weather: the station must be its four-letter code (e.g. KJFK), not \"K/X\"\n"},
      {"KJFKX" + Server(), 2, "korvel weather: the station must be its four-letter code (e.g. KJFK), not \"KJFKX\"\n"},
      {"KJFK --server file:///etc/", 2, "korvel weather: --server must be an http:// or https:// address\n"},
  };
  for (const Case& c : cases) {
    // Standard error is merged here, so the expected text also fixes the order: heading first,
    // then the message.
    KorvelRun r = Korvel(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments;
    EXPECT_EQ(r.out, c.out) << c.arguments;
  }
}

}  // namespace
