#pragma once
// The interface and identifiers of the small in-process server the component tests load.
#include "platform/component/component.h"

inline constexpr CLSID CLSID_TestServerObject = {
    0x8426F3D4, 0x451D, 0x4BB5, {0xAB, 0x98, 0x0E, 0x5F, 0xCE, 0xA2, 0x0C, 0x2F}};
inline constexpr GUID LIBID_TestServer = {
    0xE57B5C01, 0x894E, 0x489E, {0x89, 0x31, 0x49, 0x9A, 0xE4, 0x1D, 0x7F, 0x64}};
inline constexpr IID IID_ITestCounter = {
    0x0B1D2C3E, 0x4F50, 0x4617, {0x88, 0x29, 0x3A, 0x4B, 0x5C, 0x6D, 0x7E, 0x8F}};

struct ITestCounter : IUnknown {
  // How many objects of the server are alive right now.
  virtual HRESULT LiveObjects(LONG* count) = 0;

 protected:
  ~ITestCounter() = default;
};
