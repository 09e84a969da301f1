/*
 * Answers the host's calls on a plug-in from settings records held in memory. The constructor
 * settles the settings path first, then loads one record per event name and per item name from it;
 * Get and Set methods work on those records, and the two Save methods write them back under the
 * same indexes. Event indexes are resolved through virtual methods, so a derived plug-in can add
 * events of its own. Occurrences, day texts and time validity come from virtual hooks at the time
 * of the call.
 */
#include "plugins/common/plugin_object.h"

#include <utility>

#include "platform/component/server.h"

namespace korvel::plugins {

using component::AllocBstr;
using component::BstrToWide;
using component::WidenText;

namespace {
// Hands a new BSTR to an out-parameter; E_FAIL when memory runs out.
HRESULT ReturnText(const std::u16string& text, BSTR* out) {
  // A null target is refused before the allocation, so no string is created that nobody could
  // free. On success the caller owns the BSTR.
  if (!out) return E_FAIL;
  BSTR b = AllocBstr(std::u16string_view(text));
  if (!b) return E_FAIL;
  *out = b;
  return S_OK;
}
}  // namespace

c_PluginObject::c_PluginObject(PluginDescription description)
    : description_(std::move(description)) {
  settingsPath_ = description_.settingsPath.empty()
                      ? PluginSettingsPath(component::ModuleFileName())
                      : description_.settingsPath;
  // The position in eventNames is both the event index and the section number: three names use
  // Event0 to Event2. Reordering the names would attach saved settings to other events.
  for (size_t i = 0; i < description_.eventNames.size(); ++i)
    events_.push_back(LoadEventOptions(settingsPath_, static_cast<int>(i),
                                       WidenText(description_.eventNames[i])));
  for (size_t j = 0; j < description_.infoNames.size(); ++j)
    infos_.push_back(LoadInfoOptions(settingsPath_, static_cast<int>(j)));
}

HRESULT c_PluginObject::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  const unsigned has = description_.interfaces;
  void* found = nullptr;
  // Each cast selects a different base subobject, so the stored pointer must be that of the
  // interface asked for. IUnknown is always answered through IKorvelPluginBase, which gives the
  // object the single identity COM requires. With interfaces = 9 (event 1 plus setup 8), a request
  // for the info interface tests 9 & 2 = 0 and gets null and E_NOINTERFACE.
  if (riid == IID_IUnknown || riid == IID_IKorvelPluginBase)
    found = static_cast<IKorvelPluginBase*>(this);
  else if (riid == IID_IKorvelEventPluginBase && (has & kEventInterface))
    found = static_cast<IKorvelEventPluginBase*>(this);
  else if (riid == IID_IKorvelInfoPluginBase && (has & kInfoInterface))
    found = static_cast<IKorvelInfoPluginBase*>(this);
  else if (riid == IID_IKorvelDelayedPluginBase && (has & kDelayedInterface))
    found = static_cast<IKorvelDelayedPluginBase*>(this);
  else if (riid == IID_IKorvelPluginSetupBase && (has & kSetupInterface))
    found = static_cast<IKorvelPluginSetupBase*>(this);
  *object = found;
  if (!found) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG c_PluginObject::AddRef() { return ++refs_; }

ULONG c_PluginObject::Release() {
  // The count is kept in a local because no member may be read after delete. refs_ starts at 1,
  // which is the creator's reference.
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT c_PluginObject::GetPluginName(BSTR* psEventName) {
  return ReturnText(WidenText(description_.name), psEventName);
}

// ---- events ----

int c_PluginObject::EventCount() const { return static_cast<int>(events_.size()); }

// The pointer aims into events_ and goes stale if a plug-in resizes that vector through
// BuiltInEvents, so use it at once and don't store it.
PluginEventOptions* c_PluginObject::EventAt(int index) {
  return (index >= 0 && index < static_cast<int>(events_.size())) ? &events_[index] : nullptr;
}

std::u16string c_PluginObject::DefaultEventName(int index) const {
  return (index >= 0 && index < static_cast<int>(description_.eventNames.size()))
             ? WidenText(description_.eventNames[index])
             : std::u16string();
}

bool c_PluginObject::EventOccurrences(int, int, std::vector<Occurrence>*) { return false; }

bool c_PluginObject::EventTimeIsValid(int) const { return false; }

PluginEventOptions* c_PluginObject::Event(SHORT index) {
  // Both calls are virtual: a derived class that counts more events must also return their records
  // from EventAt, because callers take null to mean a refused index.
  return (index >= 0 && index < EventCount()) ? EventAt(index) : nullptr;
}

HRESULT c_PluginObject::GetNumberOfEvents(SHORT* pnNumber) {
  if (!pnNumber) return E_FAIL;
  *pnNumber = static_cast<SHORT>(EventCount());
  return S_OK;
}

HRESULT c_PluginObject::GetEventOptions(SHORT nEventNum, SHORT* pnEventUse,
                                        SHORT* pnEventLookahead, SHORT* pnEventGroup,
                                        GUID* pEventCategory) {
  PluginEventOptions* e = Event(nEventNum);
  // Every pointer is tested before the first write, so a null one can't leave the caller with half
  // a record.
  if (!e || !pnEventUse || !pnEventLookahead || !pnEventGroup || !pEventCategory) return E_FAIL;
  *pnEventUse = e->Use;
  *pnEventLookahead = e->Lookahead;
  *pnEventGroup = e->Group;
  *pEventCategory = e->Category;
  return S_OK;
}

HRESULT c_PluginObject::SetEventOptions(SHORT nEventNum, SHORT nEventUse, SHORT nEventLookahead,
                                        SHORT nEventGroup, const GUID* pEventCategory) {
  PluginEventOptions* e = Event(nEventNum);
  if (!e || !pEventCategory) return E_FAIL;
  e->Use = nEventUse;
  e->Lookahead = nEventLookahead;
  e->Group = nEventGroup;
  e->Category = *pEventCategory;
  return S_OK;
}

HRESULT c_PluginObject::GetEventName(SHORT nEventNum, BSTR* psEventName) {
  PluginEventOptions* e = Event(nEventNum);
  return e ? ReturnText(e->Name, psEventName) : E_FAIL;
}

HRESULT c_PluginObject::SetEventName(SHORT nEventNum, BSTR sEventName) {
  PluginEventOptions* e = Event(nEventNum);
  if (!e) return E_FAIL;
  // Memory keeps up to 299 characters, the settings file only 255 bytes. A name of 280 single-byte
  // characters is returned whole by GetEventName until it has been saved and loaded again, and
  // then has 255.
  std::u16string name = BstrToWide(sEventName);
  // A name longer than the host's field could hold is cut to what it can show.
  if (name.size() > kMaxEventNameLength) name.resize(kMaxEventNameLength);
  e->Name = std::move(name);
  return S_OK;
}

HRESULT c_PluginObject::GetDefaultEventName(SHORT nEventNum, BSTR* psEventName) {
  return Event(nEventNum) ? ReturnText(DefaultEventName(nEventNum), psEventName) : E_FAIL;
}

HRESULT c_PluginObject::GetEventOccurrences(SHORT nEventNum, SHORT nYear, VARIANT* pMonthArray,
                                            VARIANT* pDateArray, SHORT* pnTimeIsValid) {
  if (!Event(nEventNum) || !pMonthArray || !pDateArray || !pnTimeIsValid) return E_FAIL;
  std::vector<Occurrence> occurrences;
  // A hook that returns true with an empty list counts as a refusal, so arrays without elements
  // are never handed out.
  if (!EventOccurrences(nEventNum, nYear, &occurrences) || occurrences.empty()) return E_FAIL;
  HRESULT hr = FillOccurrenceArrays(occurrences, pMonthArray, pDateArray);
  // The flag is written only once both arrays are filled, so a failed call changes none of the
  // three out-parameters.
  if (SUCCEEDED(hr)) *pnTimeIsValid = EventTimeIsValid(nEventNum) ? 1 : 0;
  return hr;
}

HRESULT c_PluginObject::GetIsEventTimeValid(SHORT nEventNum, SHORT* pbTimeIsValid) {
  if (!Event(nEventNum) || !pbTimeIsValid) return E_FAIL;
  *pbTimeIsValid = EventTimeIsValid(nEventNum) ? 1 : 0;
  return S_OK;
}

HRESULT c_PluginObject::SaveEventSettings() {
  for (size_t i = 0; i < events_.size(); ++i)
    SaveEventOptions(settingsPath_, static_cast<int>(i), events_[i]);
  // The loop covers events_ alone; events a derived class adds through EventAt are left to this
  // hook.
  SaveMoreEventSettings();
  return S_OK;
}

HRESULT c_PluginObject::InitializeEvents() { return S_OK; }

HRESULT c_PluginObject::GetAcknowledge(SHORT nEventNum, LONG* pnEventAck) {
  PluginEventOptions* e = Event(nEventNum);
  if (!e || !pnEventAck) return E_FAIL;
  *pnEventAck = e->Acknowledge;
  return S_OK;
}

HRESULT c_PluginObject::SetAcknowledge(SHORT nEventNum, LONG nEventAck) {
  PluginEventOptions* e = Event(nEventNum);
  if (!e) return E_FAIL;
  e->Acknowledge = nEventAck;
  return S_OK;
}

// ---- information items ----

PluginInfoOptions* c_PluginObject::Info(SHORT index) {
  return (index >= 0 && index < static_cast<int>(infos_.size())) ? &infos_[index] : nullptr;
}

bool c_PluginObject::DayInfo(int, int, int, int, std::u16string*) { return false; }

HRESULT c_PluginObject::GetNumberOfInfos(SHORT* pnNumber) {
  if (!pnNumber) return E_FAIL;
  *pnNumber = static_cast<SHORT>(infos_.size());
  return S_OK;
}

HRESULT c_PluginObject::GetInfoOptions(SHORT nInfoNum, SHORT* pnInfoUse, SHORT* pnInfoPosition) {
  PluginInfoOptions* i = Info(nInfoNum);
  if (!i || !pnInfoUse || !pnInfoPosition) return E_FAIL;
  *pnInfoUse = i->Use;
  *pnInfoPosition = i->Position;
  return S_OK;
}

HRESULT c_PluginObject::SetInfoOptions(SHORT nInfoNum, SHORT nInfoUse, SHORT nInfoPosition) {
  PluginInfoOptions* i = Info(nInfoNum);
  if (!i) return E_FAIL;
  i->Use = nInfoUse;
  i->Position = nInfoPosition;
  return S_OK;
}

HRESULT c_PluginObject::GetInfoName(SHORT nInfoNum, BSTR* psName) {
  // -1 must be handled before Info, which returns null for a negative index. Without a title, -1
  // falls through and is refused there.
  if (nInfoNum == -1 && !description_.infoSectionTitle.empty())
    return ReturnText(WidenText(description_.infoSectionTitle), psName);
  if (!Info(nInfoNum)) return E_FAIL;
  // The constructor makes one record per entry of infoNames, so an index that passes Info is valid
  // here too. A plug-in must not grow infos_ beyond that through Infos.
  return ReturnText(WidenText(description_.infoNames[nInfoNum]), psName);
}

HRESULT c_PluginObject::GetDayInfo(SHORT nInfoNum, SHORT nMonth, SHORT nDate, SHORT nYear,
                                   BSTR* psInfo) {
  // psInfo is tested here as well as in ReturnText, so the hook doesn't run for a text that can't
  // be returned.
  if (!Info(nInfoNum) || !psInfo) return E_FAIL;
  std::u16string text;
  if (!DayInfo(nInfoNum, nMonth, nDate, nYear, &text)) return E_FAIL;
  return ReturnText(text, psInfo);
}

HRESULT c_PluginObject::SaveInfoSettings() {
  for (size_t j = 0; j < infos_.size(); ++j)
    SaveInfoOptions(settingsPath_, static_cast<int>(j), infos_[j]);
  return S_OK;
}

HRESULT c_PluginObject::InitializeInfo() { return S_OK; }

// ---- delayed items and setup ----

HRESULT c_PluginObject::Refresh(SHORT) { return E_FAIL; }

HRESULT c_PluginObject::SetNotification(LONG, LONG, SHORT) { return E_FAIL; }

HRESULT c_PluginObject::GetTimestamp(SHORT, LONG*) { return E_FAIL; }

HRESULT c_PluginObject::Setup(HWND) { return E_FAIL; }

}  // namespace korvel::plugins
