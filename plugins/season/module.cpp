// KVSeasonPlugin: the class SeasonPlugin, the starts of the four seasons as yearly events with a
// time of day, and one day-information item with the instant in universal time.
#include <mutex>

#include "plugins/common/plugin_object.h"
#include "plugins/common/registration.h"
#include "plugins/season/season.h"
#include "plugins/season/season_plugin.h"

namespace korvel::season {
namespace {

const plugins::PluginClass kSeasonPluginClass = {
    {{0xB3BCC28A, 0x4C0B, 0x4DB1, {0x94, 0xD5, 0xC9, 0x58, 0x6C, 0xAA, 0xC4, 0x07}},
     {0xDA8BD475, 0x8E35, 0x4645, {0xBC, 0x00, 0x3D, 0x36, 0xF4, 0x78, 0x46, 0x32}},
     "KVSeasonPlugin.SeasonPlugin.1",
     "KVSeasonPlugin.SeasonPlugin",
     "SeasonPlugin Class",
     "KVSeasonPlugin 1.0 Type Library"},
    "KVSeasonPlugin"};

// The series store of this module: "vsop87d.dat" beside the module file, read at the first
// computation of an instant and kept (a failed read is not tried again) until the module is
// unloaded.
const c_EarthSeries& ModuleSeries() {
  static c_EarthSeries earth;
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    std::string path = component::ModuleFileName();
    const size_t slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/vsop87d.dat";
    earth.Load(path);
  });
  return earth;
}

class SeasonPlugin final : public plugins::c_PluginObject {
 public:
  SeasonPlugin() : c_PluginObject(Describe()) {}

 protected:
  static plugins::PluginDescription Describe() {
    plugins::PluginDescription d;
    d.name = "Season Starts Plugin";
    d.interfaces = plugins::kEventInterface | plugins::kInfoInterface;
    d.eventNames = {"First Day of Spring", "First Day of Summer", "First Day of Autumn",
                    "First Day of Winter"};
    d.infoNames = {"Season start dates and times"};
    d.infoSectionTitle = "Season Start Dates Plugin";
    return d;
  }

  bool EventOccurrences(int index, int year, std::vector<plugins::Occurrence>* out) override {
    std::optional<SeasonEventOccurrence> o = SeasonEvent(Instants(), index, year);
    if (!o) return false;
    out->push_back({o->month, o->day});
    return true;
  }

  bool EventTimeIsValid(int) const override { return true; }

  bool DayInfo(int, int month, int day, int year, std::u16string* text) override {
    std::optional<std::string> t = SeasonDayText(Instants(), month, day, year);
    if (!t) return false;
    *text = component::WidenText(*t);
    return true;
  }

 private:
  // Made at the first computation, so that the data file is read only when it is needed.
  c_SeasonInstants& Instants() {
    if (!instants_) instants_.emplace(ModuleSeries());
    return *instants_;
  }

  std::optional<c_SeasonInstants> instants_;
};

}  // namespace
}  // namespace korvel::season

KORVEL_PLUGIN_MODULE(korvel::season::SeasonPlugin, korvel::season::kSeasonPluginClass)
