#pragma once
// The five plug-in interfaces.  Each derives directly from IUnknown and lists its methods in
// slot order; the host and every plug-in use these interface ids.  Every method answers S_OK
// or E_FAIL (any refusal: an index out of range, a missing out-pointer, nothing for a date).
// A returned BSTR is allocated by the plug-in and freed by the caller.
#include "platform/component/bstr.h"
#include "platform/component/component.h"
#include "platform/component/variant.h"

inline constexpr IID IID_IKorvelPluginBase = {
    0x5FFBB230, 0xBDB9, 0x458D, {0x92, 0x09, 0xA1, 0x18, 0x32, 0x21, 0xCD, 0xCB}};
inline constexpr IID IID_IKorvelEventPluginBase = {
    0x802AB6A0, 0xB97B, 0x49B4, {0x92, 0x93, 0xE1, 0x17, 0xCD, 0x4B, 0x10, 0x78}};
inline constexpr IID IID_IKorvelInfoPluginBase = {
    0x3DFA103D, 0xB6E3, 0x4388, {0xB1, 0x79, 0x20, 0xB7, 0x01, 0xF3, 0x9B, 0xE1}};
inline constexpr IID IID_IKorvelDelayedPluginBase = {
    0xEFDE6174, 0x492F, 0x434B, {0x9D, 0x7F, 0xB9, 0x1E, 0x3F, 0x98, 0xEF, 0x68}};
inline constexpr IID IID_IKorvelPluginSetupBase = {
    0xE175974E, 0xF3F1, 0x4869, {0xA0, 0xDE, 0x2C, 0xAB, 0xEC, 0x0F, 0x01, 0x1B}};

struct IKorvelPluginBase : IUnknown {
  // The plug-in's display name.
  virtual HRESULT GetPluginName(BSTR* psEventName) = 0;

 protected:
  ~IKorvelPluginBase() = default;
};

struct IKorvelEventPluginBase : IUnknown {
  virtual HRESULT GetNumberOfEvents(SHORT* pnNumber) = 0;
  virtual HRESULT GetEventOptions(SHORT nEventNum, SHORT* pnEventUse, SHORT* pnEventLookahead,
                                  SHORT* pnEventGroup, GUID* pEventCategory) = 0;
  virtual HRESULT SetEventOptions(SHORT nEventNum, SHORT nEventUse, SHORT nEventLookahead,
                                  SHORT nEventGroup, const GUID* pEventCategory) = 0;
  virtual HRESULT GetEventName(SHORT nEventNum, BSTR* psEventName) = 0;
  virtual HRESULT SetEventName(SHORT nEventNum, BSTR sEventName) = 0;
  virtual HRESULT GetDefaultEventName(SHORT nEventNum, BSTR* psEventName) = 0;
  // Fills both VARIANTs with type word VT_ARRAY and a new array (months: 16-bit integers,
  // dates: doubles, lower bound 0) that the caller destroys.
  virtual HRESULT GetEventOccurrences(SHORT nEventNum, SHORT nYear, VARIANT* pMonthArray,
                                      VARIANT* pDateArray, SHORT* pnTimeIsValid) = 0;
  virtual HRESULT GetIsEventTimeValid(SHORT nEventNum, SHORT* pbTimeIsValid) = 0;
  virtual HRESULT SaveEventSettings() = 0;
  virtual HRESULT InitializeEvents() = 0;
  virtual HRESULT GetAcknowledge(SHORT nEventNum, LONG* pnEventAck) = 0;
  virtual HRESULT SetAcknowledge(SHORT nEventNum, LONG nEventAck) = 0;

 protected:
  ~IKorvelEventPluginBase() = default;
};

struct IKorvelInfoPluginBase : IUnknown {
  virtual HRESULT GetNumberOfInfos(SHORT* pnNumber) = 0;
  virtual HRESULT GetInfoOptions(SHORT nInfoNum, SHORT* pnInfoUse, SHORT* pnInfoPosition) = 0;
  virtual HRESULT SetInfoOptions(SHORT nInfoNum, SHORT nInfoUse, SHORT nInfoPosition) = 0;
  virtual HRESULT GetInfoName(SHORT nInfoNum, BSTR* psName) = 0;
  virtual HRESULT GetDayInfo(SHORT nInfoNum, SHORT nMonth, SHORT nDate, SHORT nYear,
                             BSTR* psInfo) = 0;
  virtual HRESULT SaveInfoSettings() = 0;
  virtual HRESULT InitializeInfo() = 0;

 protected:
  ~IKorvelInfoPluginBase() = default;
};

struct IKorvelDelayedPluginBase : IUnknown {
  virtual HRESULT Refresh(SHORT nInfoNum) = 0;
  virtual HRESULT SetNotification(LONG hWnd, LONG nMessage, SHORT nPluginID) = 0;
  virtual HRESULT GetTimestamp(SHORT nInfoNum, LONG* pnTimestamp) = 0;

 protected:
  ~IKorvelDelayedPluginBase() = default;
};

struct IKorvelPluginSetupBase : IUnknown {
  // Modal to hParent: S_OK when the user confirmed changes, E_FAIL when cancelled.
  virtual HRESULT Setup(HWND hParent) = 0;

 protected:
  ~IKorvelPluginSetupBase() = default;
};
