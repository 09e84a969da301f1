// The weather settings file: every key written and read back, defaults and the sane interval.
#include "plugins/weather/weather_settings.h"

#include "tests/support/test_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace korvel::weather;
namespace fs = std::filesystem;

namespace {

// Checks that weather settings survive a trip through an ini file and that bad values in it are
// corrected on loading. Each test gets a new fixture, hence its own folder object, and passes the
// same path to the save and load calls. The tests either leave the file absent, write it through
// the save functions, or write raw text to reach values a normal save might not produce.
class WeatherSettingsFile : public ::testing::Test {
 protected:
  // Must stay declared first: members are initialised in declaration order, and the two below are
  // built from it.
  korvel::testing::TestFolder folder_;
  const fs::path& dir_ = folder_.path();
  const std::string file_ = folder_.File("KVWeatherPlugin.ini");
};

}  // namespace

TEST_F(WeatherSettingsFile, MissingFileGivesTheDefaults) {
  const WeatherSettings s = LoadWeatherSettings(file_);
  EXPECT_EQ(s.include, std::string(99, '1'));
  EXPECT_EQ(s.updateInterval, 5);
  EXPECT_TRUE(s.sysTray);
  EXPECT_FALSE(s.metric);
  EXPECT_EQ(s.agedText, 255u);
  // The default picture is looked for in the test's folder, not at a fixed path.
  EXPECT_EQ(s.imageFile, (dir_ / "Clouds.jpg").string());
  EXPECT_EQ(s.observationServer, kDefaultObservationServer);
  EXPECT_EQ(s.xPos, -1);
}

TEST_F(WeatherSettingsFile, EveryKeyRoundTrips) {
  WeatherSettings s;
  s.include = std::string(99, '0');
  // Two characters plus 97 make 99, the same length as include.
  s.foreInclude = "10" + std::string(97, '1');
  s.updateInterval = 30;
  s.metric = true;
  s.sysTray = false;
  s.ageBar = false;
  s.redTimeout = 6;
  s.transparent = true;
  s.textColor = 0x00FF8800;
  s.agedText = 0x000000FF;
  s.imageStyle = 3;
  // Four different values, 0x00102030 to 0x00102033, so corners stored in the wrong order would
  // show.
  for (int i = 0; i < 4; ++i) s.corners[i] = 0x00102030u + static_cast<unsigned>(i);
  s.locationCode = "KBOS";
  s.forecastLocCode = "MAZ015";
  s.forecastState = "ma";
  s.forecastLocation = "Boston";
  s.font = "-11,0,0,0,400,0,0,0,0,3,2,1,34,Arial,X000000ffffff+01+00+00+000+000";
  s.imageFile = "/pictures/sky.png";
  s.observationServer = "http://127.0.0.1:8080/data/";
  s.xPos = 40;
  s.yPos = 50;
  SaveWeatherSettings(s, file_);
  // Runs second on the same file, so it must leave the keys written just before intact.
  SaveWeatherWindowPosition(s, file_);

  const WeatherSettings back = LoadWeatherSettings(file_);
  EXPECT_EQ(back.include, s.include);
  EXPECT_EQ(back.foreInclude, s.foreInclude);
  EXPECT_EQ(back.updateInterval, 30);
  EXPECT_TRUE(back.metric);
  EXPECT_FALSE(back.sysTray);
  EXPECT_FALSE(back.ageBar);
  EXPECT_EQ(back.redTimeout, 6);
  EXPECT_TRUE(back.transparent);
  EXPECT_EQ(back.textColor, s.textColor);
  EXPECT_EQ(back.agedText, s.agedText);
  EXPECT_EQ(back.imageStyle, 3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back.corners[i], s.corners[i]) << i;
  EXPECT_EQ(back.locationCode, "KBOS");
  EXPECT_EQ(back.forecastLocCode, "MAZ015");
  EXPECT_EQ(back.forecastState, "ma");
  EXPECT_EQ(back.forecastLocation, "Boston");
  EXPECT_EQ(back.font, s.font);
  EXPECT_EQ(back.imageFile, s.imageFile);
  EXPECT_EQ(back.observationServer, s.observationServer);
  EXPECT_EQ(back.xPos, 40);
  EXPECT_EQ(back.yPos, 50);
}

TEST_F(WeatherSettingsFile, IntervalIsKeptSaneAndCodesAreBounded) {
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // loading.
  std::ofstream(file_) << "[General]\nUpdateInterval=0\nLocationCode=KBOSX\n";
  WeatherSettings s = LoadWeatherSettings(file_);
  EXPECT_EQ(s.updateInterval, kMinUpdateMinutes);
  // Five characters are cut to the first four.
  EXPECT_EQ(s.locationCode, "KBOS");
  // Opening truncates the file, so the earlier keys are gone.
  std::ofstream(file_) << "[General]\nUpdateInterval=999999\n";
  s = LoadWeatherSettings(file_);
  EXPECT_EQ(s.updateInterval, kMaxUpdateMinutes);
}
