#pragma once
// The reference host's plug-ins: creating every plug-in of the registry's plug-in list, the
// event and info plug-in tables built from their answers, and releasing them all again.
// Plug-ins are created by program identifier through the classes root, as any component
// client does; a plug-in that cannot be created is left out of the tables and reported.
#include <memory>
#include <string>
#include <vector>

#include "plugins/common/occurrences.h"
#include "plugins/common/plugin_tables.h"
#include "plugins/common/registration.h"

namespace korvel::host {

// One created plug-in and the interfaces it answered for (null where it has none).
struct LoadedPlugin {
  std::string name;         // its value name in the plug-in list ("KVEasterPlugin")
  std::string progId;       // "KVEasterPlugin.EasterPlugin"
  std::string displayName;  // GetPluginName
  IKorvelPluginBase* base = nullptr;
  IKorvelEventPluginBase* events = nullptr;
  IKorvelInfoPluginBase* info = nullptr;
  IKorvelDelayedPluginBase* delayed = nullptr;
  IKorvelPluginSetupBase* setup = nullptr;
};

struct PluginLoadOptions {
  // Register the plug-in modules installed beside the program first when the registry has no
  // plug-in list yet (a fresh machine).
  bool registerBundled = true;
};

class c_PluginHost {
 public:
  c_PluginHost();
  c_PluginHost(const c_PluginHost&) = delete;
  c_PluginHost& operator=(const c_PluginHost&) = delete;
  ~c_PluginHost();

  // Creates every registered plug-in and builds both tables (replacing what was loaded).
  // Returns one line per plug-in that could not be created.
  std::vector<std::string> Load(const PluginLoadOptions& options = {});
  // Releases every plug-in and frees the tables; modules nothing holds any more are unloaded.
  void Unload();

  const std::vector<std::unique_ptr<LoadedPlugin>>& Plugins() const { return plugins_; }
  // By list name, without regard to case; null when not loaded.
  const LoadedPlugin* Find(const std::string& name) const;

  // The tables for the host context: event plug-ins, and info entries (entry 0 the host's own
  // three standard items, then the info plug-ins).
  plugins::EventPluginEntry* EventTable() { return eventTable_.data(); }
  int EventCount() const { return static_cast<int>(eventTable_.size()); }
  plugins::InfoPluginEntry* InfoTable() { return infoTable_.data(); }
  int InfoCount() const { return static_cast<int>(infoTable_.size()); }

  // Use and Position of the three standard items (from the settings fields 100-102, 97-99).
  void SetStandardItem(int item, bool use, int position);

 private:
  void BuildTables();

  std::vector<std::unique_ptr<LoadedPlugin>> plugins_;
  std::vector<plugins::EventPluginEntry> eventTable_;
  std::vector<plugins::InfoPluginEntry> infoTable_;
  std::vector<std::unique_ptr<plugins::PluginEventRecord>> eventRecords_;
  std::vector<std::unique_ptr<plugins::InfoItemRecord>> infoRecords_;
};

// The occurrences of one event of a plug-in in a year, read and freed as the host reads
// them; false when the plug-in refuses the year.  *timeValid receives the time-valid flag.
bool ReadOccurrences(IKorvelEventPluginBase* events, int index, int year,
                     std::vector<plugins::Occurrence>* out, bool* timeValid);

// The folder where the program's own plug-in modules are installed (beside its libraries).
std::string BundledPluginFolder();
// Registers every plug-in module ("KV*Plugin.so") in folder; returns one line per failure.
std::vector<std::string> RegisterPluginsIn(const std::string& folder);
// RegisterPluginsIn(BundledPluginFolder()) when the registry has no plug-in list yet.
std::vector<std::string> RegisterBundledPluginsOnFirstRun();

// Registers the module at path (made absolute against the working folder); "" on success,
// else the reason.
std::string RegisterPluginModule(const std::string& path);
// Unregisters the plug-in listed under name: through its module's own DllUnregisterServer when
// the module is still there, otherwise by removing its registry entries directly.  "" on
// success, else the reason.
std::string UnregisterPluginByName(const std::string& name);

}  // namespace korvel::host
