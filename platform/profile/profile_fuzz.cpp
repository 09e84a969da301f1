// libFuzzer target for private-profile files: any bytes must read without a fault, and a write
// of one key must leave every other section's values as they read before.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/profile/profile.h"
#include "platform/profile/replace_file.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/kvprofilefuzzXXXXXX";
    // Thousands of files a second: a sync of each would leave no time to explore.
    korvel::platform::SetReplacementSync(false);
    return std::string(mkdtemp(pattern));
  }();
  return folder;
}

// A new name for every input, so that the parse cache (keyed by name, size and time, which two
// inputs written in the same clock tick may share) never hands back the previous input.
std::string NextFile() {
  static unsigned long count = 0;
  static std::string previous;
  if (!previous.empty()) std::remove(previous.c_str());
  previous = Folder() + "/fuzz" + std::to_string(count++) + ".ini";
  return previous;
}

std::vector<std::string> Split(const std::vector<char>& list, uint32_t n) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < n;) {
    std::string item(&list[i]);
    i += static_cast<uint32_t>(item.size()) + 1;
    out.push_back(item);
  }
  return out;
}

// section -> key -> value, as the reading functions see the file.
std::vector<std::string> Snapshot(const char* file, const char* skipSection) {
  std::vector<char> buffer(1 << 16);
  std::vector<std::string> seen;
  uint32_t n = GetPrivateProfileSectionNamesA(buffer.data(), static_cast<uint32_t>(buffer.size()), file);
  for (const auto& section : Split(buffer, n)) {
    std::string lowered;
    for (char c : section) lowered += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lowered == skipSection) continue;
    std::vector<char> keys(1 << 16);
    uint32_t k = GetPrivateProfileStringA(section.c_str(), nullptr, "", keys.data(), static_cast<uint32_t>(keys.size()), file);
    for (const auto& key : Split(keys, k)) {
      std::vector<char> value(1 << 16);
      GetPrivateProfileStringA(section.c_str(), key.c_str(), "(none)", value.data(), static_cast<uint32_t>(value.size()), file);
      seen.push_back(section + "\n" + key + "\n" + value.data());
    }
  }
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 60000) return 0;
  const std::string file = NextFile();
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const auto before = Snapshot(file.c_str(), "fuzzed");
  if (!WritePrivateProfileStringA("Fuzzed", "Key", "value", file.c_str())) std::abort();
  char value[16];
  GetPrivateProfileStringA("fuzzed", "key", "", value, sizeof value, file.c_str());
  if (std::string(value) != "value") std::abort();
  if (Snapshot(file.c_str(), "fuzzed") != before) std::abort();
  return 0;
}
