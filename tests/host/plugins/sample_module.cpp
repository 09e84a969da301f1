// KVSampleModule: a plug-in module with every kind of interface the host reads -- events (one
// with a time of day), an information item and a setup window -- for the host's tests.
#include "plugins/common/plugin_object.h"
#include "plugins/common/registration.h"

namespace {

// Offers the host two events and one information item whose answers are fixed, so a test can
// predict each result. Describe() sets the order of the names, and the index the host passes back
// follows it: 0 is "Twice a year", 1 the equinox. The macro at the end joins the class with the
// registration data below.
const korvel::plugins::PluginClass kSampleClass = {
    {{0x3C2B1A09, 0x8F7E, 0x4D6C, {0x9B, 0x5A, 0x49, 0x38, 0x27, 0x16, 0x05, 0xF4}},
     {0x4D3C2B1A, 0x9F8E, 0x4E7D, {0xAC, 0x6B, 0x5A, 0x49, 0x38, 0x27, 0x16, 0x05}},
     "KVSampleModule.SamplePlugin.1",
     "KVSampleModule.SamplePlugin",
     "SamplePlugin Class",
     "KVSampleModule 1.0 Type Library"},
    "KVSampleModule"};

class SamplePlugin final : public korvel::plugins::c_PluginObject {
 public:
  SamplePlugin() : c_PluginObject(Describe()) {}
  HRESULT Setup(HWND) override { return S_OK; }

 protected:
  // Static because it runs as an argument of the base constructor, before the object exists.
  static korvel::plugins::PluginDescription Describe() {
    korvel::plugins::PluginDescription d;
    d.name = "Sample Plugin";
    d.interfaces = korvel::plugins::kEventInterface | korvel::plugins::kInfoInterface |
                   korvel::plugins::kSetupInterface;
    d.eventNames = {"Twice a year", "Equinox %UTIME%"};
    d.infoNames = {"Sample notes"};
    return d;
  }
  bool EventOccurrences(int index, int year, std::vector<korvel::plugins::Occurrence>* out)
      override {
    // The one year that reports failure; out stays untouched.
    if (year == 2001) return false;
    if (index == 0) {
      out->push_back({1, 7});
      out->push_back({12, 25});
    } else {
      out->push_back({3, 20.125});  // 03:00 UTC
    }
    return true;
  }
  // Only the equinox has a time, held in the fraction of its day: 0.125 of 24 hours is 3 hours.
  bool EventTimeIsValid(int index) const override { return index == 1; }
  bool DayInfo(int, int month, int day, int, std::u16string* text) override {
    if (month != 1 || day != 1) return false;
    *text = u"<B>New Year\tFirst day of the year";
    return true;
  }
};

}  // namespace

KORVEL_PLUGIN_MODULE(SamplePlugin, kSampleClass)
