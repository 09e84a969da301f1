// libFuzzer target for the events file: any bytes must load without a fault; whatever loads must
// save (one odd line may never block every later save), and a second load and save of that file
// must give the same bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "library/events/event_store.h"
#include "platform/profile/replace_file.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/kveventsfuzzXXXXXX";
    // Two saves an input: a sync of each would leave no time to explore.
    korvel::platform::SetReplacementSync(false);
    return std::string(mkdtemp(pattern));
  }();
  return folder;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string LoadAndSave(const std::string& from, const std::string& to) {
  c_EventGroupTable groups;
  c_EventStore store;
  store.SetGroupTable(&groups);
  store.Load(from.c_str(), c_EventStore::kLoadEventsFile, false, false);
  if (!store.Save(to.c_str(), true)) std::abort();
  return ReadAll(to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = Folder() + "/input.evt", first = Folder() + "/first.evt", second = Folder() + "/second.evt";
  {
    std::ofstream out(input, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string once = LoadAndSave(input, first);
  const std::string twice = LoadAndSave(first, second);
  if (once != twice) {
    std::fprintf(stderr, "first save:\n%s\nsecond save:\n%s\n", once.c_str(), twice.c_str());
    std::abort();
  }
  return 0;
}
