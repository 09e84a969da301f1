// KVEasterPlugin: the class EasterPlugin, two yearly events (Easter Sunday and Good Friday).
#include "plugins/common/plugin_object.h"
#include "plugins/common/registration.h"
#include "plugins/easter/computus.h"

namespace korvel::easter {
namespace {

constexpr int kEaster = 0;
constexpr int kGoodFriday = 1;

const plugins::PluginClass kEasterPluginClass = {
    {{0x89ED8322, 0x9580, 0x4CC0, {0xAE, 0x93, 0x1A, 0x35, 0x87, 0x3C, 0xC3, 0x8E}},
     {0x79B1F19E, 0x2A3D, 0x4FF7, {0xA2, 0x1B, 0x7D, 0xA1, 0x2A, 0x96, 0x58, 0x88}},
     "KVEasterPlugin.EasterPlugin.1",
     "KVEasterPlugin.EasterPlugin",
     "KV EasterPlugin Class",
     "KVEasterPlugin 1.0 Type Library"},
    "KVEasterPlugin"};

class EasterPlugin final : public plugins::c_PluginObject {
 public:
  EasterPlugin() : c_PluginObject(Describe()) {}

 protected:
  static plugins::PluginDescription Describe() {
    plugins::PluginDescription d;
    d.name = "Easter Plugin";
    d.interfaces = plugins::kEventInterface;
    d.eventNames = {"Easter", "Good Friday"};
    return d;
  }

  bool EventOccurrences(int index, int year, std::vector<plugins::Occurrence>* out) override {
    // A year c_Date cannot hold would be computed for a clamped year; refuse it instead.
    if (year < kFirstYear || year > kLastYear) return false;
    c_Date date;
    date.SetDate(1, 1, year);
    EasterSunday(date);
    if (index == kGoodFriday) date.SubtractDays(2);
    out->push_back({date.GetMonth(), static_cast<double>(date.GetDay())});
    return true;
  }
};

}  // namespace
}  // namespace korvel::easter

KORVEL_PLUGIN_MODULE(korvel::easter::EasterPlugin, korvel::easter::kEasterPluginClass)
