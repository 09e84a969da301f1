/*
 * Sets up the state a calendar program would own and lends it to the library through one context
 * record. Open picks or creates the user, takes the lock where one is needed, then loads settings,
 * events, notes and plug-ins in that order. Context() must come after a successful Open to
 * describe that user's data; it fills the record with pointers to the host's own members, so the
 * host has to outlive its users. Reload refreshes the data in place, and ReloadPlugins replaces
 * the plug-in tables in the same record. The reload callback finds its host through a file-wide
 * pointer.
 */
#include "host/reference/reference_host.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "astro/moonphase.h"
#include "platform/profile/replace_file.h"
#include "platform/windows/window.h"

namespace korvel::host {

namespace {

std::string LoginName() {
  if (const char* user = std::getenv("USER"); user && *user) return user;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) return pw->pw_name;
  return "Default";
}

// Callback 1: the principal moon phase of a day as day flags (other values of what: none).
std::uint32_t MoonDayFlags(c_Date* date, int what) {
  // Indexed by the phase number: 0 and 4 are both the new moon, and 2 gives the full moon flag.
  static const std::uint32_t kFlags[5] = {kDayFlagNewMoon, kDayFlagFirstQuarter, kDayFlagFullMoon,
                                          kDayFlagLastQuarter, kDayFlagNewMoon};
  if (!date || what != 7) return 0;
  int hour = 0, minute = 0;
  int phase = AstroGetPhaseTime(*date, &hour, &minute);
  // The range check keeps a result outside 0 to 4 from reading beyond the table.
  return phase >= 0 && phase <= 4 ? kFlags[phase] : 0;
}

// Callbacks 0 and 4: this host draws no calendar, so there is no date to show and nothing to
// redraw; its commands read the stores afresh each time.
void ShowDate(c_Date) {}
ReferenceHost* g_reloading = nullptr;  // the host whose plug-ins callback 2 reloads
void ReloadHostPlugins() {
  // The callback has no parameter to carry a host, so the last host loaded is used; with none, the
  // call does nothing.
  if (g_reloading) g_reloading->ReloadPlugins();
}
void RefreshDisplay() {}

LRESULT MainWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace

bool MakeFolders(const std::string& path) {
  // Makes each prefix that ends at a slash, then the whole path: "/home/a" gives "/home" at 5 and
  // "/home/a" at 7. Starting at 1 skips the leading slash, which would give an empty name. An
  // empty path makes nothing and returns true.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    // A name that is already there counts as success, since parents often exist and another
    // process may make one in between. New folders are open to their owner alone.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

std::string DataFolder() {
  // A relative XDG_DATA_HOME is ignored, so the folder does not depend on the current directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/korvel";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
  }
  return std::string(home) + "/.local/share/korvel";
}

// The callbacks are in place before the record can be handed out, and the event store is given the
// group table it works with.
ReferenceHost::ReferenceHost() {
  callbacks_.showDate = ShowDate;
  callbacks_.dayFlags = MoonDayFlags;
  callbacks_.reloadPlugins = ReloadHostPlugins;
  callbacks_.refreshDisplay = RefreshDisplay;
  events_.SetGroupTable(&groups_);
  today_.SetToday();
  mainWindow_ = ::CreateWindowA("Korvel", MainWindowProc, false);
}

ReferenceHost::~ReferenceHost() {
  // Cleared before the plug-ins are unloaded, so that a reload request arriving meanwhile finds no
  // host. If a later host has taken the pointer over, it is left alone.
  if (g_reloading == this) g_reloading = nullptr;
  plugins_.Unload();
  if (mainWindow_) ::DestroyWindow(mainWindow_);
}

bool ReferenceHost::CreateDefaultUser(std::string* error, bool* created) {
  const std::string folder = DataFolder();
  if (!MakeFolders(folder)) {
    *error = "cannot create the folder " + folder;
    return false;
  }
  // Another first run may be making the user right now: the second one waits and takes it.
  korvel::platform::c_FileLock creating(folder + "/korvel.lock");
  std::vector<UserRecord> users;
  // The list is read again under the lock, because the caller's empty list may be out of date.
  // When a user is found, *created stays false and Open does not write that user's events file as
  // a new one.
  if (UserResult listed = ListUsers(&users); listed.ok && !users.empty()) {
    user_ = users.front();
    return true;
  }
  user_.name = LoginName().substr(0, kMaxUserName);
  UserResult made = CreateUser(user_.name, folder, &user_.settingsFile);
  if (!made.ok) {
    *error = made.message;
    return false;
  }
  *created = true;
  return true;
}

bool ReferenceHost::Open(const std::string& userName, std::string* error, Access access) {
  std::vector<UserRecord> users;
  UserResult listed = ListUsers(&users);
  if (!listed.ok) {
    *error = listed.message;
    return false;
  }
  std::string wanted = userName;
  if (wanted.empty()) {
    // A name from the environment is treated like one passed in: if it is unknown, Open fails and
    // creates no default user.
    if (const char* env = std::getenv("KORVEL_USER"); env && *env) wanted = env;
  }
  bool created = false;
  if (!wanted.empty()) {
    user_.name = wanted;
    user_.settingsFile = FindUser(wanted);
    if (user_.settingsFile.empty()) {
      *error = "no user named \"" + wanted + "\" (korvel user list shows the users)";
      return false;
    }
    // Takes the name as the user list spells it, so that "ann" becomes "Ann" when both lead to the
    // same settings file.
    for (const auto& u : users)
      if (u.settingsFile == user_.settingsFile) user_.name = u.name;
  } else if (!users.empty()) {
    user_ = users.front();
  } else if (!CreateDefaultUser(error, &created)) {
    return false;
  }
  settingsPath_ = user_.settingsFile;
  // The lock has to be held before Load reads the files. A user just created needs it for reading
  // too, because its events file is still to be written below.
  if (access == Access::kChange || created) {
    const std::string lockFile = FileSystemPath(ReplaceExtension(settingsPath_, ".lock"));
    lock_ = korvel::platform::c_FileLock(lockFile);
    if (!lock_.Held()) {
      *error = "cannot lock the user's files (" + lockFile + ")";
      return false;
    }
  }
  Load();
  if (created && !SaveEvents()) {
    *error = "cannot write the events file " + ReplaceExtension(user_.settingsFile, ".evt");
    if (const std::string& why = korvel::platform::LastReplaceFailure(); !why.empty()) *error += " (" + why + ")";
    return false;
  }
  // The first write is done, so a reading host lets others change the files.
  if (created && access == Access::kRead) lock_.Release();
  return true;
}

std::string ReferenceHost::SettingsFile() const { return FileSystemPath(settingsPath_); }
// The extension is replaced in the stored form of the path, and the result is then turned into a
// path of this machine.
std::string ReferenceHost::EventsFile() const { return FileSystemPath(ReplaceExtension(settingsPath_, ".evt")); }
std::string ReferenceHost::NotesFile() const { return FileSystemPath(ReplaceExtension(settingsPath_, ".ndb")); }

korvel::platform::c_FileLock ReferenceHost::LockFiles() const {
  // The same lock file as in Open, so this lock and the one held for changes exclude other
  // processes alike.
  return korvel::platform::c_FileLock(FileSystemPath(ReplaceExtension(settingsPath_, ".lock")));
}

void ReferenceHost::Load() {
  // Comes before the plug-ins, since LoadPlugins reads their places and Use flags from the
  // settings.
  Reload();
  LoadPlugins();
  g_reloading = this;
}

void ReferenceHost::Reload() {
  const std::string settingsFile = FileSystemPath(settingsPath_);
  // Read before the events, because one of the settings is passed to the event store's Load. The
  // members are refilled, not replaced by new objects, which keeps the context's pointers to them
  // good.
  ReadSettingsFile(settingsFile, settings_);
  events_.Clear();
  events_.Load(settingsPath_.c_str(), c_EventStore::kLoadEventsFile,
               settings_.packed.Get(14) != 0 /* AutoPurge */, false);
  // A list deleted earlier is written with the deleted-record name (the file has no mark).
  for (int i = 0; i < events_.GetListCount(); ++i)
    if (events_.ListAt(i)->Name() == kDeletedMarker) events_.ListAt(i)->SetDeleted(1);
  notes_ = c4_Storage(NotesFile(), 1);
}

void ReferenceHost::LoadPlugins() {
  pluginProblems_ = plugins_.Load();
  // The standard items take their places and Use flags from the settings (fields 97-99 and
  // 100-102, in chain order).
  for (int item = 0; item < 3; ++item)
    plugins_.SetStandardItem(item, settings_.packed.Get(100 + item) != 0, settings_.packed.Get(97 + item));
}

// Writes the new tables into the existing context record, so code that already holds the record
// sees them without calling Context() again. Table pointers copied out earlier should be fetched
// anew.
void ReferenceHost::ReloadPlugins() {
  LoadPlugins();
  context_.eventPlugins = plugins_.EventTable();
  context_.infoPlugins = plugins_.InfoTable();
  context_.eventPluginCount = plugins_.EventCount();
  context_.infoPluginCount = plugins_.InfoCount();
}

bool ReferenceHost::SaveEvents() { return events_.Save(settingsPath_.c_str(), false); }

HostContext* ReferenceHost::Context() {
  HostContext& c = context_;
  // Starts from an empty record, so a field not set below has its default value. The same record
  // is returned each time: a further call rewrites what an earlier caller still holds.
  c = HostContext{};
  // Taken at the time of the call; after SetMainWindow the record keeps the former window until
  // Context() is called again.
  c.mainWindow = MainWindow();
  c.events = &events_;
  c.themeEvents = &themeEvents_;
  c.notes = &notes_;
  c.currentDate = &today_;
  c.fonts = &settings_.fonts;
  c.groups = &groups_;
  c.colors = &settings_.colors;
  c.customColors = &settings_.customColors;
  c.weekdayColors = &settings_.weekdayColors;
  c.sounds = &settings_.sounds;
  c.general = &settings_.packed;
  c.reals = &settings_.reals;
  c.texts = &settings_.texts;
  c.images = &settings_.images;
  c.currentTheme = &settings_.themeName;
  c.email = &settings_.email;
  c.eventPlugins = plugins_.EventTable();
  c.infoPlugins = plugins_.InfoTable();
  c.eventPluginCount = plugins_.EventCount();
  c.infoPluginCount = plugins_.InfoCount();
  c.selectedList = &selectedList_;
  // Points into settingsPath_, so it holds as long as that string is not changed.
  c.settingsFile = settingsPath_.c_str();
  c.callbacks = &callbacks_;
  c.emailAvailable = 0;
  // 16,777,216, the number of colours that 24 bits can tell apart.
  c.displayColors = 1 << 24;
  return &c;
}

}  // namespace korvel::host
