// Library start-up and shut-down: what the library makes when it is loaded, before any entry point.
#include <dlfcn.h>
#include <sys/utsname.h>

#include "common/datetext.h"
#include "library/frame/library_state.h"
#include "library/frame/startup.h"

void LibraryStartUp() {
  LibraryState& s = Library();
  Dl_info info{};
  // The address of this very function leads to the file that contains it, be it the shared library
  // or a program that links the code directly. If the lookup fails, the folder stays empty and the
  // help file is a bare name.
  if (dladdr(reinterpret_cast<void*>(&LibraryStartUp), &info) && info.dli_fname) {
    std::string path = info.dli_fname;
    size_t slash = path.find_last_of('/');
    // "/opt/kv/lib.so" gives "/opt/kv/"; a name without a slash gives "./".
    s.moduleFolder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  }
  s.helpFile = (s.moduleFolder + "korvel.chm").substr(0, 255);
  LoadLocalNames();
  struct utsname u {};
  if (uname(&u) == 0) s.osVersion = std::string(u.sysname) + " " + u.release;
  s.stock = StockObjects{};
  // Gives the current date a value until the first copy-in replaces it.
  s.currentDate.SetToday();
}

void LibraryShutDown() {
  LibraryState& s = Library();
  s.pluginEvents.Clear();
  s.extraPluginEvents.Clear();
}
