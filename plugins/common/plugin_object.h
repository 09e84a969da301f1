#pragma once
// c_PluginObject: the part every plug-in object shares.  It implements the five interfaces
// over the settings records and hands out through QueryInterface only those the plug-in
// declares.  A plug-in derives from it, passes its description to the constructor (which reads
// the plug-in settings file) and supplies what is its own through the hooks below: occurrences,
// day information, setup, delayed items.  Any interface method can also be overridden whole.
//
// Event methods refuse an index outside 0..count-1 with E_FAIL and leave their out-parameters
// untouched; "Set" methods change memory only; SaveEventSettings and SaveInfoSettings write the
// file and report no write failure.
#include <string>
#include <vector>

#include "plugins/common/interfaces.h"
#include "plugins/common/occurrences.h"
#include "plugins/common/plugin_settings.h"

namespace korvel::plugins {

enum PluginInterface : unsigned {
  kEventInterface = 1u << 0,    // IKorvelEventPluginBase
  kInfoInterface = 1u << 1,     // IKorvelInfoPluginBase
  kDelayedInterface = 1u << 2,  // IKorvelDelayedPluginBase
  kSetupInterface = 1u << 3,    // IKorvelPluginSetupBase
};

struct PluginDescription {
  std::string name;                     // GetPluginName, "Easter Plugin"
  unsigned interfaces = 0;              // besides IKorvelPluginBase, which every plug-in has
  std::vector<std::string> eventNames;  // default names of the built-in events (single-byte)
  std::vector<std::string> infoNames;   // names of the information items
  std::string infoSectionTitle;         // GetInfoName(-1); empty: -1 is refused
  std::string settingsPath;             // empty: the file beside the plug-in's module
};

class c_PluginObject : public IKorvelPluginBase,
                       public IKorvelEventPluginBase,
                       public IKorvelInfoPluginBase,
                       public IKorvelDelayedPluginBase,
                       public IKorvelPluginSetupBase,
                       private component::c_ModuleObject {
 public:
  c_PluginObject(const c_PluginObject&) = delete;
  c_PluginObject& operator=(const c_PluginObject&) = delete;

  // IUnknown, for all five interfaces.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IKorvelPluginBase
  HRESULT GetPluginName(BSTR* psEventName) override;

  // IKorvelEventPluginBase
  HRESULT GetNumberOfEvents(SHORT* pnNumber) override;
  HRESULT GetEventOptions(SHORT nEventNum, SHORT* pnEventUse, SHORT* pnEventLookahead,
                          SHORT* pnEventGroup, GUID* pEventCategory) override;
  HRESULT SetEventOptions(SHORT nEventNum, SHORT nEventUse, SHORT nEventLookahead,
                          SHORT nEventGroup, const GUID* pEventCategory) override;
  HRESULT GetEventName(SHORT nEventNum, BSTR* psEventName) override;
  HRESULT SetEventName(SHORT nEventNum, BSTR sEventName) override;
  HRESULT GetDefaultEventName(SHORT nEventNum, BSTR* psEventName) override;
  HRESULT GetEventOccurrences(SHORT nEventNum, SHORT nYear, VARIANT* pMonthArray,
                              VARIANT* pDateArray, SHORT* pnTimeIsValid) override;
  HRESULT GetIsEventTimeValid(SHORT nEventNum, SHORT* pbTimeIsValid) override;
  HRESULT SaveEventSettings() override;
  HRESULT InitializeEvents() override;
  HRESULT GetAcknowledge(SHORT nEventNum, LONG* pnEventAck) override;
  HRESULT SetAcknowledge(SHORT nEventNum, LONG nEventAck) override;

  // IKorvelInfoPluginBase
  HRESULT GetNumberOfInfos(SHORT* pnNumber) override;
  HRESULT GetInfoOptions(SHORT nInfoNum, SHORT* pnInfoUse, SHORT* pnInfoPosition) override;
  HRESULT SetInfoOptions(SHORT nInfoNum, SHORT nInfoUse, SHORT nInfoPosition) override;
  HRESULT GetInfoName(SHORT nInfoNum, BSTR* psName) override;
  HRESULT GetDayInfo(SHORT nInfoNum, SHORT nMonth, SHORT nDate, SHORT nYear,
                     BSTR* psInfo) override;
  HRESULT SaveInfoSettings() override;
  HRESULT InitializeInfo() override;

  // IKorvelDelayedPluginBase: E_FAIL unless the plug-in overrides them.
  HRESULT Refresh(SHORT nInfoNum) override;
  HRESULT SetNotification(LONG hWnd, LONG nMessage, SHORT nPluginID) override;
  HRESULT GetTimestamp(SHORT nInfoNum, LONG* pnTimestamp) override;

  // IKorvelPluginSetupBase: E_FAIL (nothing to set up) unless the plug-in overrides it.
  HRESULT Setup(HWND hParent) override;

 protected:
  explicit c_PluginObject(PluginDescription description);
  virtual ~c_PluginObject() = default;

  // The occurrences of event index (already checked) in the Gregorian year; false (E_FAIL)
  // when there is none or the year is outside what the plug-in computes.
  virtual bool EventOccurrences(int index, int year, std::vector<Occurrence>* out);
  virtual bool EventTimeIsValid(int index) const;
  // The day's text of information item index (already checked); false: nothing that day.
  virtual bool DayInfo(int index, int month, int day, int year, std::u16string* text);

  // The events: the built-in ones by default.  A plug-in with events of its own making
  // (beyond the built-in ones) overrides these, and saves those in SaveMoreEventSettings.
  virtual int EventCount() const;
  virtual PluginEventOptions* EventAt(int index);
  virtual std::u16string DefaultEventName(int index) const;
  virtual void SaveMoreEventSettings() {}

  const std::string& SettingsPath() const { return settingsPath_; }
  std::vector<PluginEventOptions>& BuiltInEvents() { return events_; }
  std::vector<PluginInfoOptions>& Infos() { return infos_; }
  const PluginDescription& Description() const { return description_; }

 private:
  PluginEventOptions* Event(SHORT index);
  PluginInfoOptions* Info(SHORT index);

  ULONG refs_ = 1;
  PluginDescription description_;
  std::string settingsPath_;
  std::vector<PluginEventOptions> events_;
  std::vector<PluginInfoOptions> infos_;
};

}  // namespace korvel::plugins
