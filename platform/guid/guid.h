#pragma once
// GUIDs as the events file, event lists and plug-in categories use them: a 16-byte value with the
// Windows field layout, version 4 random creation and the 38-character braced registry text
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hexadecimal).
#include <cstddef>
#include <cstdint>

#ifndef KV_HRESULT_DEFINED
#define KV_HRESULT_DEFINED
// The Windows result code: 0 success, negative failure.
typedef int32_t HRESULT;
#endif
#ifndef S_OK
#define S_OK ((HRESULT)0)
#endif
#ifndef E_FAIL
#define E_FAIL ((HRESULT)0x80004005u)
#endif
#ifndef CO_E_CLASSSTRING
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3u)
#endif
#ifndef E_POINTER
#define E_POINTER ((HRESULT)0x80004003u)
#endif

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16, "GUID must keep the 16-byte Windows layout");

typedef GUID CLSID;
typedef GUID IID;

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// Characters of the braced text, without the terminator.
inline constexpr size_t kGuidTextLength = 38;

bool IsEqualGUID(const GUID& a, const GUID& b);
inline bool operator==(const GUID& a, const GUID& b) { return IsEqualGUID(a, b); }
inline bool operator!=(const GUID& a, const GUID& b) { return !IsEqualGUID(a, b); }

// A fresh random (version 4, RFC 4122 variant) id from the system's random source.
// E_FAIL (and the null id) only when the system gives no random bytes.
HRESULT CoCreateGuid(GUID* out);

// The braced registry text; `out` must hold kGuidTextLength + 1 characters (cch counts them).
// Returns the characters written including the terminator, or 0 when the buffer is too small.
int StringFromGUID2(const GUID& id, char* out, int cch);

// Parses exactly the braced text (hexadecimal digits in either case, nothing before or after).
// Malformed text gives CO_E_CLASSSTRING and leaves *out unchanged.
HRESULT CLSIDFromString(const char* text, CLSID* out);
