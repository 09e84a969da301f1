#pragma once
// BSTR: 16-bit text with its byte length stored just before the first character and a 16-bit
// terminator after the last.  The callee allocates with SysAllocString, the caller frees with
// SysFreeString; a NULL BSTR is the empty text.  Every module's copy of this layer uses the
// same layout and the C allocator, so a text allocated in a plug-in is freed by the host.
#include <string>
#include <string_view>

#include "platform/component/component.h"

typedef OLECHAR* BSTR;

BSTR SysAllocString(const OLECHAR* text);
// length characters of text (NULL text: zeros), plus the terminator.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
// Characters, without the terminator; 0 for NULL.
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

namespace korvel::component {

// Single-byte text is Windows-1252, as the system's files store it.  Widening maps every byte
// to its character; narrowing maps characters back and writes '?' for any that Windows-1252
// lacks.  A round trip of single-byte text is exact.
std::u16string WidenText(std::string_view text);
std::string NarrowText(std::u16string_view text);

BSTR AllocBstr(std::string_view singleByte);
BSTR AllocBstr(std::u16string_view text);
// The BSTR's characters, narrowed; "" for NULL.
std::string BstrToText(BSTR text);
std::u16string BstrToWide(BSTR text);

// Owns a BSTR received from a call and frees it when it goes out of scope.
class c_Bstr {
 public:
  c_Bstr() = default;
  explicit c_Bstr(BSTR text) : text_(text) {}
  c_Bstr(const c_Bstr&) = delete;
  c_Bstr& operator=(const c_Bstr&) = delete;
  ~c_Bstr() { SysFreeString(text_); }
  BSTR get() const { return text_; }
  BSTR* out() {
    SysFreeString(text_);
    text_ = nullptr;
    return &text_;
  }
  std::string Text() const { return BstrToText(text_); }

 private:
  BSTR text_ = nullptr;
};

}  // namespace korvel::component
