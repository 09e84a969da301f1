#pragma once
// The registry: keys holding named values under the predefined roots, kept in one file of ours
// ($KORVEL_REGISTRY, else $XDG_CONFIG_HOME/korvel/registry, else ~/.config/korvel/registry).
//
// The calls have the shape and results of the Windows registry functions the system was written
// against (ANSI forms): key and value names compare without regard to ASCII case, values keep
// the order they were first set in, a value name of NULL or "" is the key's default value.
// Every call reads the file under a lock and a changing call rewrites it atomically before it
// returns, so two processes never lose each other's writes and a crash never leaves half a file.
// A handle names a key by its path; a key deleted meanwhile answers ERROR_KEY_DELETED.
#include <cstdint>
#include <string>

typedef uint8_t BYTE;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef DWORD REGSAM;
typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;

#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)

// Results (the Windows error numbers).
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_BADDB 1009L
#define ERROR_KEY_DELETED 1018L

// Value types.
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u

// Access rights of a handle.
#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_ALL_ACCESS 0xF003Fu

#define REG_OPTION_NON_VOLATILE 0u
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

// Opens subKey below key, creating it and its missing parents.  disposition (may be NULL)
// receives REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.  An empty or NULL subKey opens key.
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                     REGSAM desired, void* security, PHKEY result, DWORD* disposition);
// Opens an existing key; ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM desired, PHKEY result);
// Closes a handle from RegCreateKeyExA or RegOpenKeyExA (closing a root is accepted).
LONG RegCloseKey(HKEY key);

// Sets a value: REG_SZ data are the bytes with their terminator, REG_DWORD exactly 4 bytes.
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
// Reads a value.  data NULL: *dataSize receives the size.  A buffer too small gives
// ERROR_MORE_DATA with the needed size in *dataSize.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
// The index-th value of the key: its name (*nameChars: buffer size in, length out, without the
// terminator), type and data as for RegQueryValueExA.  ERROR_NO_MORE_ITEMS past the last one.
LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameChars, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* dataSize);
// The index-th subkey's name, in name order.  The last four parameters are accepted and ignored
// (class and time are not kept); pass NULL.
LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameChars, DWORD* reserved,
                   char* keyClass, DWORD* classChars, void* lastWriteTime);
LONG RegDeleteValueA(HKEY key, const char* valueName);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise), with its values.
LONG RegDeleteKeyA(HKEY key, const char* subKey);
// Deletes subKey with everything below it; with an empty subKey, everything below key.
LONG RegDeleteTreeA(HKEY key, const char* subKey);

// The unsuffixed names the system's code uses.
inline constexpr auto RegCreateKeyEx = RegCreateKeyExA;
inline constexpr auto RegOpenKeyEx = RegOpenKeyExA;
inline constexpr auto RegSetValueEx = RegSetValueExA;
inline constexpr auto RegQueryValueEx = RegQueryValueExA;
inline constexpr auto RegEnumValue = RegEnumValueA;
inline constexpr auto RegEnumKeyEx = RegEnumKeyExA;
inline constexpr auto RegDeleteValue = RegDeleteValueA;
inline constexpr auto RegDeleteKey = RegDeleteKeyA;
inline constexpr auto RegDeleteTree = RegDeleteTreeA;

namespace korvel::registry {

// The file the calls work on, as chosen from the environment at the time of the call.
std::string FilePath();

// Small conveniences over the calls above for the common string and number cases.
// A string value read as REG_SZ (or REG_EXPAND_SZ) without its terminator; false when absent,
// of another type or unreadable.
bool ReadString(HKEY key, const char* valueName, std::string* text);
LONG WriteString(HKEY key, const char* valueName, const std::string& text);
bool ReadNumber(HKEY key, const char* valueName, DWORD* number);
LONG WriteNumber(HKEY key, const char* valueName, DWORD number);

// Closes the handle when it goes out of scope.
class c_RegKey {
 public:
  c_RegKey() = default;
  explicit c_RegKey(HKEY key) : key_(key) {}
  c_RegKey(const c_RegKey&) = delete;
  c_RegKey& operator=(const c_RegKey&) = delete;
  ~c_RegKey() { Close(); }
  HKEY get() const { return key_; }
  PHKEY out() { Close(); return &key_; }
  explicit operator bool() const { return key_ != nullptr; }
  void Close() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace korvel::registry
