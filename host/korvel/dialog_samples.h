#pragma once
// Dialogs that `korvel dialog NAME` opens on sample data of their own (a scratch store in a
// folder of its own) and whose result it prints as JSON.
#include <optional>
#include <string>

#include "host/korvel/output.h"
#include "platform/windows/types.h"

namespace korvel::cli {

struct SampleDialog {
  const char* name;
  // Runs the dialog; what OK handed back, or nothing on Cancel.
  std::optional<Json> (*run)(HWND owner);
};

// The sample dialog of that template name, or null.
const SampleDialog* FindSampleDialog(const std::string& name);

}  // namespace korvel::cli
