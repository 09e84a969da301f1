// Feeds arbitrary replies to the observation formatter, in both unit systems, and its
// temperature to the tray icon.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plugins/weather/observation.h"
#include "plugins/weather/temperature_icon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  for (bool metric : {false, true}) {
    korvel::weather::ObservationResult result;
    korvel::weather::FormatObservation(body, "", metric, &result);
    korvel::weather::TemperatureIconStyle style;
    style.metric = metric;
    korvel::weather::DrawTemperatureIcon(result.temperature, style);
    korvel::weather::DrawTemperatureIcon(body.substr(0, 64), style);
  }
  return 0;
}
