/*
 * Creates the registered plug-ins as components, turns their answers into the linked event and
 * info tables the host reads, and registers or unregisters plug-in modules. Load first drops what
 * was loaded, may register the bundled modules, creates each listed plug-in and only then builds
 * the tables. The tables borrow interface pointers and records owned by the host object, so Load
 * and Unload invalidate pointers taken from them earlier. Entry 0 of the info table belongs to the
 * host and is there even with no plug-in loaded.
 */
#include "host/plugins/plugin_host.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/component/server.h"
#include "platform/registry/registry.h"
#include "plugins/common/plugin_settings.h"

namespace korvel::host {

using component::c_Bstr;
using component::SafeRelease;
using plugins::EventPluginEntry;
using plugins::InfoItemRecord;
using plugins::InfoPluginEntry;
using plugins::PluginEventRecord;
using registry::c_RegKey;

namespace {

// The standard items of entry 0 are the host's own day information.
const char* const kStandardItems[3] = {"Sunrise and sunset", "Moonrise and moonset",
                                       "Moon phase"};

// Cuts the text to what fits with its ending null: in a 4-byte field "Easter" becomes "Eas". The
// cut counts bytes, not characters.
template <size_t N>
void CopyName(char (&field)[N], const std::string& text) {
  size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// The bytes are compared as unsigned char because std::tolower is undefined for the negative
// values a signed char would give above 127.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::string Text(HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  return buf;
}

std::string GuidText(const GUID& id) {
  char text[kGuidTextLength + 1];
  StringFromGUID2(id, text, sizeof text);
  return text;
}

// The default string of a classes-root key, "" when absent.
std::string ClassesDefault(const std::string& key) {
  c_RegKey k;
  std::string value;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, k.out()) != ERROR_SUCCESS ||
      !registry::ReadString(k.get(), nullptr, &value))
    return "";
  return value;
}

// A successful QueryInterface hands over a reference, which Load stores and Unload releases; a
// refused interface comes back as null.
template <class I>
I* Query(IUnknown* object, REFIID iid) {
  void* p = nullptr;
  return SUCCEEDED(object->QueryInterface(iid, &p)) ? static_cast<I*>(p) : nullptr;
}

}  // namespace

// Gives the info table its entry 0 before the first Load, since SetStandardItem reads that entry
// without checking for it.
c_PluginHost::c_PluginHost() { BuildTables(); }

c_PluginHost::~c_PluginHost() { Unload(); }

const LoadedPlugin* c_PluginHost::Find(const std::string& name) const {
  for (const auto& p : plugins_)
    if (SameName(p->name, name)) return p.get();
  return nullptr;
}

std::vector<std::string> c_PluginHost::Load(const PluginLoadOptions& options) {
  Unload();
  std::vector<std::string> problems;
  // Has to come before the list is read below, so that modules registered here are created in this
  // same Load.
  if (options.registerBundled) problems = RegisterBundledPluginsOnFirstRun();
  for (const auto& row : plugins::RegisteredPlugins()) {
    auto p = std::make_unique<LoadedPlugin>();
    p->name = row.name;
    p->progId = row.progId;
    HRESULT hr = component::CreateByProgId(row.progId, IID_IKorvelPluginBase,
                                           reinterpret_cast<void**>(&p->base));
    if (FAILED(hr)) {
      problems.push_back("plug-in " + row.name + " (" + row.progId +
                         ") could not be created: " + Text(hr));
      continue;
    }
    c_Bstr name;
    if (SUCCEEDED(p->base->GetPluginName(name.out()))) p->displayName = name.Text();
    p->events = Query<IKorvelEventPluginBase>(p->base, IID_IKorvelEventPluginBase);
    p->info = Query<IKorvelInfoPluginBase>(p->base, IID_IKorvelInfoPluginBase);
    p->delayed = Query<IKorvelDelayedPluginBase>(p->base, IID_IKorvelDelayedPluginBase);
    p->setup = Query<IKorvelPluginSetupBase>(p->base, IID_IKorvelPluginSetupBase);
    // Initialisation comes before BuildTables, which asks the plug-in for its counts, names and
    // options.
    if (p->events) p->events->InitializeEvents();
    if (p->info) p->info->InitializeInfo();
    plugins_.push_back(std::move(p));
  }
  BuildTables();
  return problems;
}

void c_PluginHost::Unload() {
  for (auto& p : plugins_) {
    SafeRelease(p->setup);
    SafeRelease(p->delayed);
    SafeRelease(p->info);
    SafeRelease(p->events);
    SafeRelease(p->base);
  }
  const bool hadPlugins = !plugins_.empty();
  plugins_.clear();
  // With plugins_ empty this removes the table entries that still point to the interfaces released
  // above, leaving only the standard entry.
  BuildTables();
  if (hadPlugins) CoFreeUnusedLibraries();
}

// Each record is allocated on its own and held by unique_ptr, so its address stays the same while
// the vectors grow and the links between records hold. The standard items go back to use 1 and
// positions 0 to 2, so what SetStandardItem changed lasts only until the next Load or Unload.
void c_PluginHost::BuildTables() {
  eventTable_.clear();
  infoTable_.clear();
  eventRecords_.clear();
  infoRecords_.clear();

  InfoPluginEntry standard{};
  standard.itemCount = 3;
  CopyName(standard.name, "Standard information");
  // The slot the next record's address goes into: first the entry's firstItem, then the next field
  // of the record just added. The entry is copied into the table only once its chain is complete,
  // because this slot starts out in the local copy.
  InfoItemRecord** link = &standard.firstItem;
  for (int i = 0; i < 3; ++i) {
    auto r = std::make_unique<InfoItemRecord>();
    *r = InfoItemRecord{};
    r->use = 1;
    r->position = static_cast<uint16_t>(i);
    r->index = static_cast<int16_t>(i);
    CopyName(r->name, kStandardItems[i]);
    *link = r.get();
    link = &r->next;
    infoRecords_.push_back(std::move(r));
  }
  infoTable_.push_back(standard);

  for (size_t id = 0; id < plugins_.size(); ++id) {
    LoadedPlugin& p = *plugins_[id];
    if (p.events) {
      EventPluginEntry entry{};
      entry.events = p.events;
      entry.setup = p.setup;
      // The index into plugins_, not the row in eventTable_: when an info-only plug-in comes first
      // and an event plug-in second, the latter has row 0 but hostShort 1.
      entry.hostShort = static_cast<int16_t>(id);
      CopyName(entry.name, p.displayName);
      PluginEventRecord** next = &entry.firstEvent;
      SHORT count = 0;
      p.events->GetNumberOfEvents(&count);
      for (SHORT i = 0; i < count; ++i) {
        SHORT use = 1, lookahead = -1, group = plugins::kDefaultEventGroup, timeValid = 0;
        GUID category = GUID_NULL;
        LONG ack = 0;
        // A refused event gets no record, yet later ones keep the plug-in's own number: if event 1
        // of 3 fails, the chain holds indexes 0 and 2. Calls back to the plug-in must therefore
        // use index, not the place in the chain.
        if (FAILED(p.events->GetEventOptions(i, &use, &lookahead, &group, &category))) continue;
        p.events->GetIsEventTimeValid(i, &timeValid);
        p.events->GetAcknowledge(i, &ack);
        c_Bstr name, defaultName;
        p.events->GetEventName(i, name.out());
        p.events->GetDefaultEventName(i, defaultName.out());
        auto r = std::make_unique<PluginEventRecord>();
        *r = PluginEventRecord{};
        r->index = i;
        CopyName(r->name, name.Text());
        CopyName(r->defaultName, defaultName.Text());
        r->use = use ? 1 : 0;
        r->lookahead = lookahead == -1 ? plugins::kRecordDefaultLookahead : lookahead;
        r->hostLong = ack;
        r->group = group == plugins::kDefaultEventGroup ? plugins::kRecordNoGroup : group;
        r->category = category;
        r->timeValid = timeValid;
        *next = r.get();
        next = &r->next;
        eventRecords_.push_back(std::move(r));
      }
      eventTable_.push_back(entry);
    }
    if (p.info) {
      InfoPluginEntry entry{};
      entry.info = p.info;
      entry.hostPointer = p.delayed;
      entry.setup = p.setup;
      CopyName(entry.name, p.displayName);
      InfoItemRecord** next = &entry.firstItem;
      SHORT count = 0;
      p.info->GetNumberOfInfos(&count);
      for (SHORT i = 0; i < count; ++i) {
        SHORT use = 1, position = 0;
        if (FAILED(p.info->GetInfoOptions(i, &use, &position))) continue;
        c_Bstr name;
        p.info->GetInfoName(i, name.out());
        auto r = std::make_unique<InfoItemRecord>();
        *r = InfoItemRecord{};
        r->use = use ? 1 : 0;
        r->position = static_cast<uint16_t>(position);
        r->index = i;
        CopyName(r->name, name.Text());
        *next = r.get();
        next = &r->next;
        infoRecords_.push_back(std::move(r));
        // Counts accepted items only, so it equals the length of the chain even when
        // GetInfoOptions refused some.
        ++entry.itemCount;
      }
      infoTable_.push_back(entry);
    }
  }
}

void c_PluginHost::SetStandardItem(int item, bool use, int position) {
  InfoItemRecord* r = infoTable_[0].firstItem;
  for (int i = 0; r && i < item; ++i) r = r->next;
  // An item past the end has already walked to null. A negative one skips the loop and leaves r on
  // the first item, so it needs its own test.
  if (!r || item < 0) return;
  r->use = use ? 1 : 0;
  r->position = static_cast<uint16_t>(position);
}

bool ReadOccurrences(IKorvelEventPluginBase* events, int index, int year,
                     std::vector<plugins::Occurrence>* out, bool* timeValid) {
  // Index and year travel as 16-bit SHORTs; unchecked, a year of 40000 would wrap to -25536.
  // Whenever the function returns false, *out and *timeValid keep their old contents.
  if (!events || year < -32768 || year > 32767 || index < -32768 || index > 32767) return false;
  VARIANT months, days;
  VariantInit(&months);
  VariantInit(&days);
  SHORT valid = 0;
  if (FAILED(events->GetEventOccurrences(static_cast<SHORT>(index), static_cast<SHORT>(year),
                                         &months, &days, &valid)))
    return false;
  *out = plugins::TakeOccurrenceArrays(&months, &days);
  if (timeValid) *timeValid = valid != 0;
  return true;
}

std::string BundledPluginFolder() {
  char exe[PATH_MAX];
  // readlink writes no ending null, so one byte of the buffer is kept back for it.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  exe[n] = '\0';
  std::error_code ec;
  // canonical fails for a folder that does not exist, which yields "". A program at
  // /opt/app/bin/korvel gives /opt/app/lib.
  auto folder = std::filesystem::canonical(
      std::filesystem::path(exe).parent_path() / ".." / "lib", ec);
  return ec ? "" : folder.string();
}

std::vector<std::string> RegisterPluginsIn(const std::string& folder) {
  std::vector<std::string> modules, problems;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string file = entry.path().filename().string();
    // "KV" and "Plugin.so" take 11 characters, so a longer name has something between them:
    // "KVEasterPlugin.so" passes, "KVPlugin.so" does not.
    if (file.size() > 11 && file.compare(0, 2, "KV") == 0 &&
        file.compare(file.size() - 9, 9, "Plugin.so") == 0)
      modules.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting makes the order of registration and of the reported
  // problems repeatable.
  std::sort(modules.begin(), modules.end());
  for (const auto& m : modules) {
    std::string why = RegisterPluginModule(m);
    if (!why.empty()) problems.push_back(why);
  }
  return problems;
}

std::vector<std::string> RegisterBundledPluginsOnFirstRun() {
  // Only a registry that has never had a plug-in list: a user who unregistered every plug-in
  // keeps the (empty) list and does not get them back.
  c_RegKey list;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, plugins::kPluginListKey, 0, KEY_READ, list.out()) !=
      ERROR_FILE_NOT_FOUND)
    return {};
  std::string folder = BundledPluginFolder();
  // Returns before the list key is created, so a later Load searches again.
  if (folder.empty()) return {};
  std::vector<std::string> problems = RegisterPluginsIn(folder);
  // Even with nothing to register the list now exists, so the search is not repeated.
  c_RegKey created;
  // Opens the key if registration has already made it, keeping the entries in it.
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, plugins::kPluginListKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                  nullptr, created.out(), nullptr);
  return problems;
}

std::string RegisterPluginModule(const std::string& path) {
  std::error_code ec;
  // Normalising works on the text alone: "." and ".." are folded without resolving symbolic links.
  std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
  if (ec || !component::IsLoadablePath(absolute)) return path + ": not a module file";
  HRESULT hr = component::RegisterModule(absolute);
  if (FAILED(hr)) return path + ": registration failed (" + Text(hr) + ")";
  return "";
}

std::string UnregisterPluginByName(const std::string& name) {
  std::string listed, progId;
  for (const auto& row : plugins::RegisteredPlugins())
    if (SameName(row.name, name)) {
      listed = row.name;
      progId = row.progId;
    }
  if (listed.empty()) return "no plug-in named \"" + name + "\" is registered";
  CLSID clsid = GUID_NULL;
  bool known = SUCCEEDED(component::ClassFromProgId(progId, &clsid));
  const std::string classKey = "CLSID\\" + GuidText(clsid);
  std::string module = known ? ClassesDefault(classKey + "\\InprocServer32") : "";
  // The module's own unregistration is preferred; if it fails, control falls through to the
  // removal by hand below.
  if (component::IsLoadablePath(module) && SUCCEEDED(component::UnregisterModule(module))) {
    plugins::RemovePluginListEntry(listed);  // in case the module lists itself by another name
    return "";
  }
  // The module is gone or refuses: take its entries away without it, through the same
  // removal that leaves every key naming another class alone.
  if (known) {
    std::string versioned = ClassesDefault(progId + "\\CurVer");
    GUID typeLib = GUID_NULL;
    CLSIDFromString(ClassesDefault(classKey + "\\TypeLib").c_str(), &typeLib);
    // The class description borrows the character pointers of versioned and progId, so both
    // strings must outlive the call below.
    component::ServerClass cls{clsid, typeLib, versioned.c_str(), progId.c_str(), "", ""};
    component::UnregisterServerClass(cls);
  }
  if (!plugins::RemovePluginListEntry(listed)) return "could not change the plug-in list";
  return "";
}

}  // namespace korvel::host
