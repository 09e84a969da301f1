// libFuzzer target for the registry file: any bytes are either refused whole (ERROR_BADDB) or
// read as a tree that survives being written back and read again unchanged.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/profile/replace_file.h"
#include "platform/registry/registry.h"

namespace {

// Every key below `key` with its values, as lines, in enumeration order.
bool Walk(HKEY key, const std::string& path, std::vector<std::string>* out) {
  for (DWORD i = 0;; ++i) {
    // On the heap: keys go 512 levels deep, and 16 KB a level would overflow the stack.
    std::vector<char> buffer(16384);
    char* name = buffer.data();
    DWORD chars = static_cast<DWORD>(buffer.size()), type = 0, size = 0;
    LONG rc = RegEnumValueA(key, i, name, &chars, nullptr, &type, nullptr, &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return false;
    std::string data(size, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS)
      return false;
    out->push_back(path + "|" + std::string(name, chars) + "|" + std::to_string(type) + "|" +
                   data);
  }
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD chars = sizeof name;
    LONG rc = RegEnumKeyExA(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return false;
    HKEY sub = nullptr;
    if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) return false;
    out->push_back(path + "\\" + name);
    bool ok = Walk(sub, path + "\\" + name, out);
    RegCloseKey(sub);
    if (!ok) return false;
  }
  return true;
}

bool WalkAll(std::vector<std::string>* out) {
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    if (!Walk(root, "", out)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string file = [] {
    char dir[] = "/tmp/kv_registry_fuzz_XXXXXX";
    std::string f = std::string(mkdtemp(dir)) + "/registry";
    korvel::platform::SetReplacementSync(false);  // two rewrites an input: no sync for each
    setenv("KORVEL_REGISTRY", f.c_str(), 1);
    return f;
  }();
  FILE* out = std::fopen(file.c_str(), "wb");
  std::fwrite(data, 1, size, out);
  std::fclose(out);

  std::vector<std::string> before, after;
  if (!WalkAll(&before)) return 0;  // refused as a whole
  // A change rewrites the file from the tree; undoing it must give the same tree back.
  HKEY k = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "FuzzProbe", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                      nullptr) != ERROR_SUCCESS)
    abort();
  RegCloseKey(k);
  if (RegDeleteKeyA(HKEY_CURRENT_USER, "FuzzProbe") != ERROR_SUCCESS) abort();
  if (!WalkAll(&after) || before != after) abort();
  return 0;
}
