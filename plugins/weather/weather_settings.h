#pragma once
// The weather plug-in's own settings, kept in section "General" of its settings file (the
// "DayInfo<n>" sections belong to the shared plug-in records).
#include <string>

#include "platform/canvas/image.h"

namespace korvel::weather {

// Where the decoded observation reports are: the report of station X is <base>X.TXT.
inline constexpr const char* kDefaultObservationServer =
    "https://tgftp.nws.noaa.gov/data/observations/metar/decoded/";
inline constexpr int kMinUpdateMinutes = 1;
inline constexpr int kMaxUpdateMinutes = 1440;

struct WeatherSettings {
  std::string include = std::string(99, '1');      // "Include": observation lines
  std::string foreInclude = std::string(99, '1');  // "ForeInclude": forecast lines
  int updateInterval = 5;                          // minutes, kept within 1..1440
  bool metric = false;
  bool sysTray = true;
  bool ageBar = true;
  int redTimeout = 2;  // half hours; 0 never ages
  bool transparent = false;
  kv::canvas::ColorRef textColor = 0;
  kv::canvas::ColorRef agedText = 255;
  int imageStyle = 1;
  kv::canvas::ColorRef corners[4];  // "ColorTL", "ColorTR", "ColorBL", "ColorBR"
  int xPos = -1, yPos = -1;
  std::string locationCode;  // 4 characters at most
  std::string forecastLocCode, forecastState, forecastLocation;
  std::string font = "-13,0,0,0,700,255,0,0,0,3,2,1,18,Times New Roman,X808000ffffff+01+00+00+000+000";
  std::string imageFile;
  std::string observationServer = kDefaultObservationServer;  // "ObservationServer"

  WeatherSettings();
};

// The settings in file (defaults for what is missing); imageFile defaults to "Clouds.jpg"
// beside the file.
WeatherSettings LoadWeatherSettings(const std::string& file);
// Writes every key but "xPos" and "yPos" (the weather window writes those when it moves).
void SaveWeatherSettings(const WeatherSettings& settings, const std::string& file);
// Writes "xPos" and "yPos".
void SaveWeatherWindowPosition(const WeatherSettings& settings, const std::string& file);

}  // namespace korvel::weather
