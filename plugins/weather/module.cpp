// KVWeatherPlugin: the module of the class WeatherPlugin.
#include "plugins/weather/weather_plugin.h"

KORVEL_PLUGIN_MODULE(korvel::weather::WeatherPlugin, korvel::weather::kWeatherPluginClass)
