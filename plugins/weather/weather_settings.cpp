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

namespace {

// Every key but the window position with its field, in the file's order: loading and saving
// walk the same list, so a key is spelled once.
template <typename Settings, typename Visitor>
void ForEachSetting(Settings& s, Visitor&& v) {
  v.Flags("Include", s.include);
  v.Flags("ForeInclude", s.foreInclude);
  v.Number("UpdateInterval", s.updateInterval);
  v.Number("Metric", s.metric);
  v.Number("SysTray", s.sysTray);
  v.Number("AgeBar", s.ageBar);
  v.Number("RedTimeout", s.redTimeout);
  v.Number("Transparent", s.transparent);
  v.Number("TextColor", s.textColor);
  v.Number("AgedText", s.agedText);
  v.Number("ImageStyle", s.imageStyle);
  for (int i = 0; i < 4; ++i) v.Number(kCornerKeys[i], s.corners[i]);
  v.Text("LocationCode", s.locationCode, 4);
  v.Text("ForecastLocCode", s.forecastLocCode, 99);
  v.Text("ForecastState", s.forecastState, 99);
  v.Text("ForecastLocation", s.forecastLocation, 99);
  v.Text("Font", s.font, 255);
  v.Text("ImageFile", s.imageFile, 4096);
  v.Text("ObservationServer", s.observationServer, 4096);
}

// What the file has, the field's current value where it has nothing.
struct Loader {
  const std::string& file;
  void Flags(const char* key, std::string& field) const { field = ReadFlags(key, file); }
  template <typename T>
  void Number(const char* key, T& field) const {
    field = static_cast<T>(ReadInt(key, static_cast<int>(field), file));
  }
  void Text(const char* key, std::string& field, std::uint32_t size) const {
    field = ReadString(key, field, size, file);
  }
};

struct Saver {
  const std::string& file;
  void Flags(const char* key, const std::string& field) const { WriteString(key, field, file); }
  template <typename T>
  void Number(const char* key, const T& field) const {
    WriteInt(key, static_cast<long long>(field), file);
  }
  void Text(const char* key, const std::string& field, std::uint32_t) const { WriteString(key, field, file); }
};

}  // namespace

WeatherSettings LoadWeatherSettings(const std::string& file) {
  WeatherSettings s;
  s.imageFile = Folder(file) + "Clouds.jpg";
  ForEachSetting(s, Loader{file});
  // A period of 0 would download without pause; one beyond a day is surely a slip.
  s.updateInterval = std::clamp(s.updateInterval, kMinUpdateMinutes, kMaxUpdateMinutes);
  s.xPos = ReadInt("xPos", s.xPos, file);
  s.yPos = ReadInt("yPos", s.yPos, file);
  return s;
}

void SaveWeatherSettings(const WeatherSettings& s, const std::string& file) { ForEachSetting(s, Saver{file}); }

void SaveWeatherWindowPosition(const WeatherSettings& s, const std::string& file) {
  WriteInt("xPos", s.xPos, file);
  WriteInt("yPos", s.yPos, file);
}

}  // namespace korvel::weather
