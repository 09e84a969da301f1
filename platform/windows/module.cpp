/*
 * Finds the module that holds an address by asking the dynamic linker through dladdr.
 */
#include "platform/windows/module.h"

#include <dlfcn.h>

namespace korvel::win {

HINSTANCE ModuleOfAddress(const void* address) {
  Dl_info info{};
  if (!address || !dladdr(address, &info)) return nullptr;
  return static_cast<HINSTANCE>(info.dli_fbase);
}

}  // namespace korvel::win
