// KVHebrewPlugin: the class HebrewPlugin.  Ten built-in holidays reported on their eves, the
// holidays' descriptions as day information, and the user's own Hebrew-date events after them
// (event indexes from 10 on).
#include "platform/component/bstr.h"
#include "plugins/common/plugin_object.h"
#include "plugins/common/registration.h"
#include "plugins/hebrew/extra_events.h"
#include "plugins/hebrew/holidays.h"

namespace korvel::hebrew {
namespace {

const plugins::PluginClass kHebrewPluginClass = {
    {{0x4A6F1C37, 0x8E2B, 0x4D51, {0x9C, 0x0E, 0x6B, 0x72, 0xA4, 0x13, 0xD8, 0x5F}},
     {0x0B93E4D2, 0x57A1, 0x4C6E, {0xB8, 0x2F, 0x91, 0x3D, 0x60, 0xE7, 0x4A, 0x25}},
     "KVHebrewPlugin.HebrewPlugin.1",
     "KVHebrewPlugin.HebrewPlugin",
     "KV HebrewPlugin Class",
     "KVHebrewPlugin 1.0 Type Library"},
    "KVHebrewPlugin"};

// Keeps only month and day, so 14 April becomes {4, 14.0}. The year is dropped, which is sound
// because HolidayDates and ExtraEventDates return only days inside the year asked for.
std::vector<plugins::Occurrence> ToOccurrences(const std::vector<c_Date>& dates) {
  std::vector<plugins::Occurrence> out;
  for (const c_Date& d : dates) out.push_back({d.GetMonth(), static_cast<double>(d.GetDay())});
  return out;
}

// Events 0 to 9 go to the base class, and later ones are served from two parallel vectors in which
// event index 10 + k is element k. The host's changes land in options_, while the Hebrew date and
// year limits stay in extras_; SaveMoreEventSettings brings the two together before writing the
// file.
class HebrewPlugin final : public plugins::c_PluginObject {
 public:
  HebrewPlugin() : c_PluginObject(Describe()) {
    // Both vectors are filled here in the same order and keep their size afterwards; the index
    // arithmetic in the rest of the class depends on that.
    extras_ = LoadExtraEvents(SettingsPath());
    for (const ExtraEvent& e : extras_) options_.push_back(OptionsOf(e));
  }

  HRESULT GetIsEventTimeValid(SHORT nEventNum, SHORT* pbTimeIsValid) override {
    // User-defined events have no time or acknowledge setting here, so this and the next two
    // methods answer E_FAIL for them, as they do for a negative index.
    return IsBuiltIn(nEventNum) ? c_PluginObject::GetIsEventTimeValid(nEventNum, pbTimeIsValid) : E_FAIL;
  }
  HRESULT GetAcknowledge(SHORT nEventNum, LONG* pnEventAck) override {
    return IsBuiltIn(nEventNum) ? c_PluginObject::GetAcknowledge(nEventNum, pnEventAck) : E_FAIL;
  }
  HRESULT SetAcknowledge(SHORT nEventNum, LONG nEventAck) override {
    return IsBuiltIn(nEventNum) ? c_PluginObject::SetAcknowledge(nEventNum, nEventAck) : E_FAIL;
  }
  HRESULT SetEventName(SHORT nEventNum, BSTR sEventName) override {
    HRESULT hr = c_PluginObject::SetEventName(nEventNum, sEventName);
    // A user-defined event's name is its description, which keeps at most 256 characters.
    if (SUCCEEDED(hr) && !IsBuiltIn(nEventNum)) {
      // Event 12 is element 2. The cut is made on the stored name after the base class has
      // accepted the change.
      std::u16string& name = options_[nEventNum - kHolidayCount].Name;
      if (name.size() > static_cast<size_t>(kDescriptionMax)) name.resize(kDescriptionMax);
    }
    return hr;
  }

 protected:
  static plugins::PluginDescription Describe() {
    plugins::PluginDescription d;
    d.name = "Jewish Date Plugin";
    d.interfaces = plugins::kEventInterface | plugins::kInfoInterface;
    for (int i = 0; i < kHolidayCount; ++i) d.eventNames.push_back(HolidayName(i));
    d.infoNames = {"Jewish holidays and descriptions"};
    return d;
  }

  int EventCount() const override { return kHolidayCount + static_cast<int>(options_.size()); }

  plugins::PluginEventOptions* EventAt(int index) override {
    if (index < kHolidayCount) return c_PluginObject::EventAt(index);
    const size_t k = static_cast<size_t>(index - kHolidayCount);
    // The pointer leads straight into options_, so a change made through it is seen at once by
    // this class but reaches extras_ only on saving. It stays valid because options_ does not grow
    // after construction.
    return k < options_.size() ? &options_[k] : nullptr;
  }

  std::u16string DefaultEventName(int index) const override {
    if (index < kHolidayCount) return c_PluginObject::DefaultEventName(index);
    // The default name of a user event is its current name, so a rename changes it too. The index
    // must be below EventCount(), as it is not checked here.
    return options_[static_cast<size_t>(index - kHolidayCount)].Name;
  }

  bool EventOccurrences(int index, int year, std::vector<plugins::Occurrence>* out) override {
    if (index < kHolidayCount) {
      *out = ToOccurrences(HolidayDates(index, year));
    } else {
      // Dates come from extras_ because options_ has no month, day, shift or year limits; unsaved
      // option changes therefore have no effect on them.
      ExtraEvent e = extras_[static_cast<size_t>(index - kHolidayCount)];
      *out = ToOccurrences(ExtraEventDates(e, year));
    }
    return !out->empty();
  }

  bool DayInfo(int index, int month, int day, int year, std::u16string* text) override {
    if (index != 0) return false;
    // Shown on a holiday's eve whether or not its event is in use.
    for (int i = 0; i < kHolidayCount; ++i) {
      // Dates are worked out afresh on each call, and the first holiday in table order that
      // matches supplies the text. Without a match *text is left as it was.
      const auto dates = HolidayDates(i, year);
      if (!dates.empty() && dates.front().GetMonth() == month && dates.front().GetDay() == day) {
        *text = component::WidenText(HolidayDescription(i));
        return true;
      }
    }
    return false;
  }

  void SaveMoreEventSettings() override {
    // Only the five fields the host can change are copied back; month, day, shift and the year
    // limits are written as they were loaded.
    for (size_t k = 0; k < extras_.size(); ++k) {
      const plugins::PluginEventOptions& o = options_[k];
      ExtraEvent& e = extras_[k];
      e.use = o.Use;
      e.lookahead = o.Lookahead;
      // Going through unsigned short undoes the narrowing in OptionsOf: group 65535 is held as -1
      // in the options and becomes 65535 again here, not a negative number.
      e.group = static_cast<unsigned short>(o.Group);
      e.category = o.Category;
      e.description = component::NarrowText(o.Name).substr(0, kDescriptionMax);
    }
    SaveExtraEvents(SettingsPath(), extras_);
  }

 private:
  static bool IsBuiltIn(SHORT index) { return index >= 0 && index < kHolidayCount; }

  static plugins::PluginEventOptions OptionsOf(const ExtraEvent& e) {
    plugins::PluginEventOptions o;
    o.Use = static_cast<SHORT>(e.use);
    o.Lookahead = static_cast<SHORT>(e.lookahead);
    o.Group = static_cast<SHORT>(e.group);
    o.Category = e.category;
    o.Name = component::WidenText(e.description);
    return o;
  }

  std::vector<ExtraEvent> extras_;
  std::vector<plugins::PluginEventOptions> options_;  // the host's view of each extra event
};

}  // namespace
}  // namespace korvel::hebrew

KORVEL_PLUGIN_MODULE(korvel::hebrew::HebrewPlugin, korvel::hebrew::kHebrewPluginClass)
