// KorvelAstro exports the Astro* functions and FindTwilightZone and nothing else: AstroSetup and
// AstroSolarDeclination under their plain names, the others under their C++ names.
#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

const char* const kLibrary = KORVEL_BINARY_DIR "/lib/libKorvelAstro.so";

TEST(Exports, OnlyTheAstronomyFunctionsLeaveTheLibrary) {
  // RTLD_NOW resolves every undefined function at load, so an unmet dependency fails here.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // The mangled names encode the parameter types, so a changed signature fails too: "dRdS_i" is
  // (double, double&, double&, int).
  for (const char* name : {"AstroSetup", "AstroSolarDeclination",
                           "_Z19AstroCalcRiseAndSetdRdS_i", "_Z16FindTwilightZoneddRdS_",
                           "_Z12AstroCalcDaydPdS_S_S_S_S_", "_Z14AstroCalcMonthdPdS_S_S_S_S_P6HWND__"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  dlclose(library);

  const std::string command = std::string("nm -D --defined-only --demangle ") + kLibrary;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[512];
  std::set<std::string> others;
  int functions = 0;
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    // In "0000000000001139 T AstroSetup" the first space is at 16, so the name starts at 19 and
    // ends before "(" or the newline.
    const size_t type = text.find(' ');
    if (type == std::string::npos || text.size() < type + 3) continue;
    const std::string name = text.substr(type + 3, text.find_first_of("(\n", type + 3) - type - 3);
    ++functions;
    if (name.rfind("Astro", 0) != 0 && name != "FindTwilightZone") others.insert(name);
  }
  pclose(pipe);
  // popen succeeds even if nm cannot run; without this count, empty output would pass.
  EXPECT_GE(functions, 6);
  // The streamed message is evaluated only on failure, so begin() is never dereferenced on an
  // empty set.
  EXPECT_TRUE(others.empty()) << *others.begin();
}

}  // namespace
