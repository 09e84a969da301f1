#pragma once
// Modules and their resources.  A resource name ("MNU_POPUP", "DLG_HELP") belongs to the
// module that registered it, as resources belong to the file they are compiled into: the
// library's "MNU_POPUP" and a plug-in's are different menus.  A module is named by its load
// address (HINSTANCE); korvel::win::ThisModule() gives the caller's own.
#include <cstdint>

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;

namespace korvel::win {

// The module (program or shared library) that contains address; null when none does.
HINSTANCE ModuleOfAddress(const void* address);

namespace module_detail {
// One per translation unit: its address lies inside the module the unit is compiled into.
[[maybe_unused]] static const char kAnchor = 0;
}  // namespace module_detail

// The module of the code that calls this.
inline HINSTANCE ThisModule() { return ModuleOfAddress(&module_detail::kAnchor); }

}  // namespace korvel::win
