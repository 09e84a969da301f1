// Reading and writing the weather settings.
#include "plugins/weather/weather_settings.h"

#include <algorithm>
#include <vector>

#include "platform/profile/profile.h"

namespace korvel::weather {

namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kCornerKeys[4] = {"ColorTL", "ColorTR", "ColorBL", "ColorBR"};
// The 3-D face colour of the desktop, the corners' default.
constexpr kv::canvas::ColorRef kFaceColour = kv::canvas::Rgb(240, 240, 240);

std::string ReadString(const char* key, const std::string& fallback, std::uint32_t size,
                       const std::string& file) {
  std::vector<char> buffer(size + 1);
  GetPrivateProfileStringA(kGeneral, key, fallback.c_str(), buffer.data(), size + 1, file.c_str());
  return buffer.data();
}

int ReadInt(const char* key, int fallback, const std::string& file) {
  return GetPrivateProfileIntA(kGeneral, key, fallback, file.c_str());
}

// Include strings: what the file has (up to 99 characters), filled up with '1'.
std::string ReadFlags(const char* key, const std::string& file) {
  std::string flags = ReadString(key, "", 99, file);
  flags.resize(99, '1');
  return flags;
}

void WriteString(const char* key, const std::string& value, const std::string& file) {
  WritePrivateProfileStringA(kGeneral, key, value.c_str(), file.c_str());
}

void WriteInt(const char* key, long long value, const std::string& file) {
  WriteString(key, std::to_string(static_cast<int>(value)), file);
}

std::string Folder(const std::string& file) {
  std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

WeatherSettings::WeatherSettings() { std::fill(std::begin(corners), std::end(corners), kFaceColour); }

WeatherSettings LoadWeatherSettings(const std::string& file) {
  WeatherSettings s;
  s.include = ReadFlags("Include", file);
  s.foreInclude = ReadFlags("ForeInclude", file);
  // A period of 0 would download without pause; one beyond a day is surely a slip.
  s.updateInterval =
      std::clamp(ReadInt("UpdateInterval", s.updateInterval, file), kMinUpdateMinutes, kMaxUpdateMinutes);
  s.metric = ReadInt("Metric", s.metric, file) != 0;
  s.sysTray = ReadInt("SysTray", s.sysTray, file) != 0;
  s.ageBar = ReadInt("AgeBar", s.ageBar, file) != 0;
  s.redTimeout = ReadInt("RedTimeout", s.redTimeout, file);
  s.transparent = ReadInt("Transparent", s.transparent, file) != 0;
  s.textColor = static_cast<kv::canvas::ColorRef>(ReadInt("TextColor", static_cast<int>(s.textColor), file));
  s.agedText = static_cast<kv::canvas::ColorRef>(ReadInt("AgedText", static_cast<int>(s.agedText), file));
  s.imageStyle = ReadInt("ImageStyle", s.imageStyle, file);
  for (int i = 0; i < 4; ++i)
    s.corners[i] = static_cast<kv::canvas::ColorRef>(ReadInt(kCornerKeys[i], static_cast<int>(s.corners[i]), file));
  s.xPos = ReadInt("xPos", s.xPos, file);
  s.yPos = ReadInt("yPos", s.yPos, file);
  s.locationCode = ReadString("LocationCode", "", 4, file);
  s.forecastLocCode = ReadString("ForecastLocCode", "", 99, file);
  s.forecastState = ReadString("ForecastState", "", 99, file);
  s.forecastLocation = ReadString("ForecastLocation", "", 99, file);
  s.font = ReadString("Font", s.font, 255, file);
  s.imageFile = ReadString("ImageFile", Folder(file) + "Clouds.jpg", 4096, file);
  s.observationServer = ReadString("ObservationServer", s.observationServer, 4096, file);
  return s;
}

void SaveWeatherSettings(const WeatherSettings& s, const std::string& file) {
  WriteString("Include", s.include, file);
  WriteString("ForeInclude", s.foreInclude, file);
  WriteInt("UpdateInterval", s.updateInterval, file);
  WriteInt("Metric", s.metric, file);
  WriteInt("SysTray", s.sysTray, file);
  WriteInt("AgeBar", s.ageBar, file);
  WriteInt("RedTimeout", s.redTimeout, file);
  WriteInt("Transparent", s.transparent, file);
  WriteInt("TextColor", s.textColor, file);
  WriteInt("AgedText", s.agedText, file);
  WriteInt("ImageStyle", s.imageStyle, file);
  for (int i = 0; i < 4; ++i) WriteInt(kCornerKeys[i], s.corners[i], file);
  WriteString("LocationCode", s.locationCode, file);
  WriteString("ForecastLocCode", s.forecastLocCode, file);
  WriteString("ForecastState", s.forecastState, file);
  WriteString("ForecastLocation", s.forecastLocation, file);
  WriteString("Font", s.font, file);
  WriteString("ImageFile", s.imageFile, file);
  WriteString("ObservationServer", s.observationServer, file);
}

void SaveWeatherWindowPosition(const WeatherSettings& s, const std::string& file) {
  WriteInt("xPos", s.xPos, file);
  WriteInt("yPos", s.yPos, file);
}

}  // namespace korvel::weather
