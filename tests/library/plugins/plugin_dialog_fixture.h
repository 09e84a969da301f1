/*
 * Builds event and info plug-in tables from short specs and supplies a plug-in that logs the
 * options, names, saves and setup calls it receives. Tables turns each spec into a heap record,
 * chains the records of a plug-in into a linked list and hands out raw pointers through Get. Code
 * under test edits those same records, so a test can look at them afterwards or compare the
 * plug-in's log. Tables must outlive every use of what Get returned, and plug-ins belong in it
 * before Get is called, because the counts are taken at that moment.
 */
#pragma once
// Plug-in tables for the dialog tests, over a plug-in that records everything it is told.
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "library/plugins/plugin_dialog.h"
#include "library/plugins/plugin_events.h"
#include "plugins/common/interfaces.h"

namespace plugtest {

using namespace korvel::plugins;

// An event and info plug-in with a setup window; every call it receives is logged in order.
class RecordingPlugin : public IKorvelEventPluginBase,
                        public IKorvelInfoPluginBase,
                        public IKorvelPluginSetupBase {
 public:
  std::vector<std::string> log;
  HRESULT setupAnswer = S_OK;

  // Reference counting does nothing here: the test owns the object, often as a local variable, so
  // Release must not delete it.
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  // The getters fail without touching their out parameters; event data reaches the dialog through
  // the records in Tables instead.
  HRESULT GetNumberOfEvents(SHORT*) override { return E_FAIL; }
  HRESULT GetEventOptions(SHORT, SHORT*, SHORT*, SHORT*, GUID*) override { return E_FAIL; }
  // Logs index, use, lookahead and group in that order, so event 0 in use with lookahead 4 and
  // group 48 becomes "options 0 1 4 48". The GUID is left out of the log.
  HRESULT SetEventOptions(SHORT i, SHORT use, SHORT lookahead, SHORT group, const GUID*) override {
    log.push_back("options " + std::to_string(i) + " " + std::to_string(use) + " " +
                  std::to_string(lookahead) + " " + std::to_string(group));
    return S_OK;
  }
  HRESULT GetEventName(SHORT, BSTR*) override { return E_FAIL; }
  HRESULT SetEventName(SHORT i, BSTR name) override {
    log.push_back("name " + std::to_string(i) + " " + korvel::component::BstrToText(name));
    return S_OK;
  }
  HRESULT GetDefaultEventName(SHORT, BSTR*) override { return E_FAIL; }
  HRESULT GetEventOccurrences(SHORT, SHORT, VARIANT*, VARIANT*, SHORT*) override { return E_FAIL; }
  HRESULT GetIsEventTimeValid(SHORT, SHORT*) override { return E_FAIL; }
  HRESULT SaveEventSettings() override { log.push_back("save events"); return S_OK; }
  // Succeeds without a log entry, so exact comparisons of the log do not show initialization.
  HRESULT InitializeEvents() override { return S_OK; }
  HRESULT GetAcknowledge(SHORT, LONG*) override { return E_FAIL; }
  HRESULT SetAcknowledge(SHORT, LONG) override { return E_FAIL; }

  HRESULT GetNumberOfInfos(SHORT*) override { return E_FAIL; }
  HRESULT GetInfoOptions(SHORT, SHORT*, SHORT*) override { return E_FAIL; }
  HRESULT SetInfoOptions(SHORT i, SHORT use, SHORT position) override {
    log.push_back("info " + std::to_string(i) + " " + std::to_string(use) + " " + std::to_string(position));
    return S_OK;
  }
  HRESULT GetInfoName(SHORT, BSTR*) override { return E_FAIL; }
  HRESULT GetDayInfo(SHORT, SHORT, SHORT, SHORT, BSTR*) override { return E_FAIL; }
  HRESULT SaveInfoSettings() override { log.push_back("save infos"); return S_OK; }
  HRESULT InitializeInfo() override { return S_OK; }

  // Opens no window and returns at once, so a test can press the setup button without a second
  // dialog to close.
  HRESULT Setup(HWND) override {
    log.push_back("setup");
    return setupAnswer;
  }
};

// The constructor's defaults let a test write {"Purim"} or {"Pesach", "", 0} and name only the
// values it cares about.
struct EventSpec {
  EventSpec(std::string d, std::string n = "", int u = 1, int l = kRecordDefaultLookahead,
            int g = kRecordNoGroup, bool t = false)
      : defaultName(std::move(d)), name(std::move(n)), use(u), lookahead(l), group(g), timeValid(t) {}
  std::string defaultName;
  std::string name;  // empty: the default name
  int use;
  int lookahead;
  int group;
  bool timeValid;
};

struct ItemSpec {
  ItemSpec(std::string n, int u = 1, int p = 0) : name(std::move(n)), use(u), position(p) {}
  std::string name;
  int use;
  int position;
};

// Fills a fixed-size field and keeps it zero-terminated: at most N - 1 characters are copied over
// zeros, so "Purim" in a field of 4 becomes "Pur".
template <std::size_t N>
void Put(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::strncpy(field, text.c_str(), N - 1);
}

// Tables the way a host builds them; records live as long as the tables.
class Tables {
 public:
  EventPluginEntry& AddEventPlugin(const std::string& name, IKorvelEventPluginBase* events,
                                   IKorvelPluginSetupBase* setup, const std::vector<EventSpec>& specs) {
    EventPluginEntry e{};
    e.events = events;
    e.setup = setup;
    Put(e.name, name);
    // Points at the pointer to fill next: first the entry's own firstEvent, then the next field of
    // the record just added. With no specs the list stays null.
    PluginEventRecord** link = &e.firstEvent;
    int index = 0;
    for (const EventSpec& spec : specs) {
      auto r = std::make_unique<PluginEventRecord>();
      *r = PluginEventRecord{};
      r->index = static_cast<int16_t>(index++);
      Put(r->defaultName, spec.defaultName);
      Put(r->name, spec.name.empty() ? spec.defaultName : spec.name);
      r->use = spec.use;
      r->lookahead = spec.lookahead;
      r->group = spec.group;
      r->timeValid = spec.timeValid ? 1 : 0;
      *link = r.get();
      link = &r->next;
      // Moving the unique_ptr leaves the record at its address, so link and the list pointers stay
      // valid even when this vector grows.
      eventRecords_.push_back(std::move(r));
    }
    // The entry is copied into the vector, so this has to follow the loop; an earlier copy would
    // still have a null firstEvent.
    events_.push_back(e);
    return events_.back();
  }

  InfoPluginEntry& AddInfoPlugin(const std::string& name, IKorvelInfoPluginBase* info,
                                 IKorvelPluginSetupBase* setup, const std::vector<ItemSpec>& specs) {
    InfoPluginEntry e{};
    e.info = info;
    e.setup = setup;
    Put(e.name, name);
    InfoItemRecord** link = &e.firstItem;
    int index = 0;
    for (const ItemSpec& spec : specs) {
      auto r = std::make_unique<InfoItemRecord>();
      *r = InfoItemRecord{};
      r->index = static_cast<int16_t>(index++);
      r->use = static_cast<uint16_t>(spec.use);
      r->position = static_cast<uint16_t>(spec.position);
      Put(r->name, spec.name);
      *link = r.get();
      link = &r->next;
      infoRecords_.push_back(std::move(r));
      // Info entries carry their own item count, which must match the length of the list.
      ++e.itemCount;
    }
    infos_.push_back(e);
    return infos_.back();
  }

  PluginTables Get() {
    PluginTables t;
    // After reserve, data() need not be null for an empty vector, so an empty table is given as
    // null explicitly.
    t.events = events_.empty() ? nullptr : events_.data();
    t.eventCount = static_cast<int>(events_.size());
    t.infos = infos_.empty() ? nullptr : infos_.data();
    t.infoCount = static_cast<int>(infos_.size());
    return t;
  }

  // An unknown plug-in number throws through at(), while an index past the end of the list returns
  // null.
  PluginEventRecord* Event(int plugin, int index) {
    PluginEventRecord* r = events_.at(static_cast<std::size_t>(plugin)).firstEvent;
    for (int i = 0; r && i < index; ++i) r = r->next;
    return r;
  }
  InfoItemRecord* Item(int plugin, int index) {
    InfoItemRecord* r = infos_.at(static_cast<std::size_t>(plugin)).firstItem;
    for (int i = 0; r && i < index; ++i) r = r->next;
    return r;
  }

  // Entries are kept in place: reserve so that references handed out stay valid.
  Tables() {
    // Room for eight plug-ins of each kind; a ninth may move the entries, leaving earlier
    // references and the pointers from Get dangling.
    events_.reserve(8);
    infos_.reserve(8);
  }

 private:
  std::vector<EventPluginEntry> events_;
  std::vector<InfoPluginEntry> infos_;
  std::vector<std::unique_ptr<PluginEventRecord>> eventRecords_;
  std::vector<std::unique_ptr<InfoItemRecord>> infoRecords_;
};

}  // namespace plugtest
