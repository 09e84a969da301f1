#pragma once
// The reference host: a calendar program without its window.  It owns what such a program owns
// (the user's events store and theme events store, the setting groups read from the user's
// settings file, the notes storage, the event-group table, the plug-in tables, the callback
// table and a main window with its message queue), builds the host context from them, and hands
// that to the library's entry points.
#include <memory>
#include <string>

#include "common/date.h"
#include "host/plugins/plugin_host.h"
#include "library/events/event_store.h"
#include "library/frame/host_context.h"
#include "library/settings/settings_file.h"
#include "library/settings/users.h"
#include "platform/filelock/file_lock.h"
#include "platform/metakit/storage.h"

namespace korvel::host {

// Where the default user's files go: $XDG_DATA_HOME/korvel, else ~/.local/share/korvel.
std::string DataFolder();
// Makes a folder and its missing parents; false when that fails.
bool MakeFolders(const std::string& path);

class ReferenceHost {
 public:
  ReferenceHost();
  ~ReferenceHost();
  ReferenceHost(const ReferenceHost&) = delete;
  ReferenceHost& operator=(const ReferenceHost&) = delete;

  // How a command uses the user's files.  kChange holds the user's lock (the lock file beside
  // the settings file) from before the files are read until the host goes, so that another
  // process's changes are either all read or wait until this one has saved.
  enum class Access { kRead, kChange };

  // Opens a user by name (any letter case).  An empty name opens the default user: $KORVEL_USER,
  // else the first user of the list; with no user at all, one named after the login is created
  // in DataFolder() with its settings and events files (two first runs at once make one user).
  // False, with *error, when the user does not exist or cannot be created or locked.
  bool Open(const std::string& userName, std::string* error, Access access = Access::kRead);

  const UserRecord& User() const { return user_; }
  c_EventStore& Events() { return events_; }
  c_EventStore& ThemeEvents() { return themeEvents_; }
  SettingsGroups& Settings() { return settings_; }
  c4_Storage& Notes() { return notes_; }
  c_EventGroupTable& Groups() { return groups_; }
  c_Date& Today() { return today_; }
  // The list the host shows, where new events go (the context's selected list).
  void SelectList(const GUID& id) { selectedList_ = id; }

  // The host context over this host's objects, rebuilt on each call (its pointers stay valid
  // while the host lives).
  HostContext* Context();

  // The host's main window (it receives the modeless windows' close messages).  A host with
  // a calendar window of its own puts that window here; null gives back the hidden one.
  HWND MainWindow() const { return shownWindow_ ? shownWindow_ : mainWindow_; }
  void SetMainWindow(HWND window) { shownWindow_ = window; }

  // The callback table the context points to; a host with a window points entries 0 and 4
  // (show a date, refresh the display) at its own functions.
  HostCallbacks& Callbacks() { return callbacks_; }

  // The user's files on this machine: the settings file, and the events and notes files beside it.
  std::string SettingsFile() const;
  std::string EventsFile() const;
  std::string NotesFile() const;

  // For a host that stays open while others change the files (the calendar window): waits for
  // the user's lock and gives it; the caller holds it from Reload to its save.  Not held: the
  // lock file could not be opened.
  korvel::platform::c_FileLock LockFiles() const;
  // Reads the settings, events and notes files again (the plug-ins stay), in place: the
  // context's pointers stay valid.
  void Reload();

  // Saves the events store to the user's events file, as the library does after a change.
  bool SaveEvents();

  // The registered plug-ins, created at Open (a fresh machine registers the bundled ones first).
  c_PluginHost& Plugins() { return plugins_; }
  // Creates the plug-ins again and rebuilds both tables (host callback 2, after a plug-in's
  // setup window); the context record is pointed at the new tables.
  void ReloadPlugins();
  // Lines about plug-ins that could not be created.
  const std::vector<std::string>& PluginProblems() const { return pluginProblems_; }

 private:
  // Reads the user's settings, events and notes and creates the plug-ins.
  void Load();
  void LoadPlugins();

  // Creates the default user of a fresh machine, or takes the one another first run made.
  bool CreateDefaultUser(std::string* error, bool* created);

  korvel::platform::c_FileLock lock_;  // with Access::kChange, held while the host lives
  UserRecord user_;
  std::string settingsPath_;  // the stored form; the events file is it with ".evt"
  SettingsGroups settings_;
  c_EventGroupTable groups_;
  c_EventStore events_;
  c_EventStore themeEvents_;
  c4_Storage notes_;
  c_Date today_;
  GUID selectedList_ = GUID_NULL;
  HostCallbacks callbacks_{};
  HostContext context_{};
  HWND mainWindow_ = nullptr;
  HWND shownWindow_ = nullptr;
  c_PluginHost plugins_;
  std::vector<std::string> pluginProblems_;
};

}  // namespace korvel::host
