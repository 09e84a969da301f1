// The event, list and group dialogs for `korvel dialog`: each opens on sample data in a scratch
// store (its files in a folder of its own, removed afterwards) and hands back what OK gave.
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "host/korvel/dialog_samples.h"
#include "library/events/event_dialog.h"
#include "library/events/event_dialog_pages.h"
#include "library/events/event_line.h"
#include "library/events/group_dialog.h"
#include "library/events/group_rules.h"
#include "library/events/list_dialogs.h"
#include "library/events/master_dialog.h"
#include "library/events/rule_text.h"
#include "platform/guid/guid.h"

namespace korvel::cli {
namespace {

using namespace korvel::events;

// Runs one dialog at a time on made-up data and turns the outcome into JSON. FindSampleDialog
// looks a dialog's name up in kSamples, and the row it finds carries the function to call with the
// owner window. Apart from Lookahead, those functions build a Scratch of their own, open the
// dialog on it and read the answer before the Scratch goes out of scope. An empty result means the
// dialog was not confirmed; the master list and reopen dialogs have no such outcome and report the
// state they leave behind.
std::string GuidText(const GUID& id) {
  char text[kGuidTextLength + 1];
  StringFromGUID2(id, text, sizeof text);
  return text;
}

std::string Hex(uint32_t colour) {
  char text[8];
  // The mask keeps the low 24 bits, so the text has exactly six digits and fits with its
  // terminating zero: 0x010000FF becomes "0000FF".
  std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFF);
  return text;
}

// A scratch store with three lists and two groups; its files live in a folder removed at the end.
struct Scratch {
  std::filesystem::path folder;
  c_EventStore store;
  c_EventGroupTable groups;

  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-dialog-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, so pattern holds the real folder name
    // afterwards. When it fails, folder stays empty, and the destructor tests for that.
    if (mkdtemp(pattern.data())) folder = pattern;
    // The order matters: the samples below refer to these lists by position, 0 to 2.
    for (const char* name : {"Personal", "Work", "Trips"}) store.AddList(name);
    store.SetGroupTable(&groups);
    groups.push_back(NewSampleGroup("Birthdays", 1));
    groups.push_back(NewSampleGroup("Holidays", 2));
  }
  ~Scratch() {
    // Passing an error code keeps remove_all from throwing on a file error; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  std::string SettingsFile() const { return (folder / "Korv001.ini").string(); }

  // The host carries plain pointers to this Scratch's store and groups, so it must not outlive the
  // Scratch. Callers declare it after the Scratch, which destroys it first.
  EventDialogHost Host() {
    EventDialogHost host;
    host.store = &store;
    host.groups = &groups;
    host.dialogDate.SetToday();
    host.currentDate.SetToday();
    host.alarmLead = 15;
    host.settingsFile = SettingsFile();
    host.timeLocale = CurrentTimeTextLocale();
    host.themeNames = {"Winter", "Spring", "Summer", "Autumn"};
    return host;
  }
  // An id that finds no list gives an empty text rather than null, so the result can go straight
  // to Utf8.
  const char* ListName(const GUID& id) {
    c_EventList* list = store.FindListByGuid(&id, false);
    return list ? list->Name().c_str() : "";
  }
};

Json EventJson(c_Event& ev, Scratch& s) {
  char line[kEventLineBuffer] = "";
  // The return value decides whether the JSON shows the line or null, so a failed format is not
  // mistaken for an empty line.
  const bool formatted = ev.Format(line, false);
  // Made an array explicitly, so that an event without summary lines gives [] and not null.
  Json summary = Json::array();
  for (const std::string& l : RuleSummaryLines(ev))
    if (!l.empty()) summary.push_back(Utf8(l));
  char time[8];
  std::snprintf(time, sizeof time, "%02d:%02d", ev.GetTime()->GetHour(), ev.GetTime()->GetMinute());
  return Json{{"text", Utf8(ev.GetText())},
              {"application", ev.GetApplication()},
              {"time_mode", ev.GetTime()->GetMode()},
              {"time", time},
              {"time_day_offset", ev.GetTime()->GetDayOffset()},
              {"list", Utf8(s.ListName(ev.GetListId()))},
              {"group_id", ev.GetGroupId()},
              {"suppressed_count", ev.GetSuppressedCount()},
              {"description", Utf8(RuleDescription(ev))},
              {"summary", summary},
              {"line", formatted ? Json(Utf8(line)) : Json(nullptr)}};
}

Json GroupJson(const c_EventGroup& g) {
  // The four colours stay a JSON array because their list holds plain strings; a list made up of
  // pairs that start with a string becomes an object, as the outer one does.
  return Json{{"name", Utf8(g.name)},
              {"id", g.id},
              {"use_colour", g.useColour},
              {"colours", {Hex(g.colour1), Hex(g.colour2), Hex(g.colour3), Hex(g.colour4)}},
              {"use_symbol", g.useSymbol},
              {"symbol", Utf8(g.symbolText)},
              {"symbol_x", g.symbolX},
              {"symbol_y", g.symbolY},
              {"symbol_font", Utf8(g.symbolFont)},
              {"icon", Utf8(g.iconPath)},
              {"symbol_is_icon", g.symbolIsIcon},
              {"use_icon_in_list", g.useIconInList},
              {"group_alarm", g.groupAlarm}};
}

std::optional<Json> AddEvent(HWND owner) {
  Scratch s;
  EventDialogHost host = s.Host();
  c_Event* ev = s.store.NewEvent();
  ev->SetText("Our %o anniversary");
  ev->SetDateFields(host.dialogDate);
  // Clearing the year after SetDateFields leaves only month and day, which makes the event yearly.
  ev->SetYear(0);
  // Gives %o something to count from: a dialog date in 2026 sets the reference year to 2016.
  ev->SetReferenceYear(c_Date(host.dialogDate).GetYear() - 10);
  ev->SetListId(s.store.ListAt(0)->Id());
  std::optional<Json> result;
  // The JSON has to be built here, before DestroyEvent takes the event away.
  if (RunEventDialog(owner, *ev, host) == 1) result = EventJson(*ev, s);
  s.store.DestroyEvent(ev);
  return result;
}

// Serves both the temporary and the theme event, which differ only in their text. The event is a
// local object and not one from NewEvent, so there is no DestroyEvent to pair with.
std::optional<Json> RuleDialog(HWND owner, const char* text) {
  Scratch s;
  EventDialogHost host = s.Host();
  c_Event ev;
  ev.SetText(text);
  ev.SetDateFields(host.dialogDate);
  ev.SetYear(0);
  if (RunRuleDialog(owner, ev, host) != 1) return std::nullopt;
  Json j = EventJson(ev, s);
  // A bound of 0 means there is none and becomes null; otherwise the raw day number goes out, not
  // a date text.
  j["not_before"] = ev.GetNotBefore() ? Json(ev.GetNotBefore()) : Json(nullptr);
  j["not_after"] = ev.GetNotAfter() ? Json(ev.GetNotAfter()) : Json(nullptr);
  return j;
}

std::optional<Json> TemporaryEvent(HWND owner) { return RuleDialog(owner, kTemporaryEventText); }
std::optional<Json> ThemeEvent(HWND owner) { return RuleDialog(owner, "<KV-Theme-KV>Winter"); }

std::optional<Json> Group(HWND owner) {
  Scratch s;
  // The dialog edits a copy, and the answer is read from that copy, not from the table.
  c_EventGroup group = s.groups[0];
  if (!RunGroupDialog(owner, group, s.groups, GroupDialogHost{})) return std::nullopt;
  return GroupJson(group);
}

std::optional<Json> ListName(HWND owner) {
  Scratch s;
  c_EventList* list = RunListNameDialog(owner, s.store, nullptr, "All events", false);
  if (!list) return std::nullopt;
  return Json{{"list", Utf8(list->Name())}, {"id", GuidText(list->Id())}};
}

std::optional<Json> DeleteList(HWND owner) {
  Scratch s;
  // Puts two events on list 1, so that the deletion has events to deal with and the result can
  // show what became of them.
  for (const char* text : {"Meeting", "Review"}) {
    c_Event* ev = s.store.NewEvent();
    ev->SetText(text);
    ev->SetDateFields(c_Date(6, 1, 2026));
    ev->SetListId(s.store.ListAt(1)->Id());
    s.store.AddCopy(ev, false, nullptr);
    s.store.DestroyEvent(ev);
  }
  if (RunDeleteListDialog(owner, s.store, s.store.ListAt(1), false) != ListDeleteResult::Deleted) return std::nullopt;
  Json events = Json::array();
  for (c_Event* e = s.store.GetHead(); e; e = e->GetNext())
    events.push_back(Json{{"text", Utf8(e->GetText())}, {"list", Utf8(s.ListName(e->GetListId()))}});
  // Reads the name after the deletion, which relies on the deleted list keeping its position in
  // the store.
  return Json{{"deleted", Utf8(s.store.ListAt(1)->Name())}, {"events", events}};
}

std::optional<Json> AssignList(HWND owner) {
  Scratch s;
  INT_PTR result = RunAssignListDialog(owner, s.store, &s.store.ListAt(0)->Id());
  // One integer carries either -1 or a list pointer, so -1 has to be ruled out before the cast
  // below.
  if (result == -1) return std::nullopt;
  auto* list = reinterpret_cast<c_EventList*>(result);
  return Json{{"list", Utf8(list->Name())}, {"id", GuidText(list->Id())}};
}

std::optional<Json> AssignGroup(HWND owner) {
  Scratch s;
  INT_PTR choice = RunAssignGroupDialog(owner, s.groups, 1);
  if (choice < 0) return std::nullopt;
  // The choice counts from 1, with 0 for no group: 2 means s.groups[1], "Holidays".
  return Json{{"choice", choice}, {"group", choice == 0 ? Json(nullptr) : Json(Utf8(s.groups[choice - 1].name))}};
}

// The master list's sample events: an alarm (the clock), anniversary tokens, rules of every kind.
void AddMasterSamples(Scratch& s) {
  c_Date today;
  today.SetToday();
  struct Sample {
    const char* text;
    // A 0 in month, day, year or weekday leaves that part open: 6, 12, 0, 0 is 12 June of any
    // year, 0, 1, 0, 0 the first of any month, and four zeros any day. The last number is the
    // list's position.
    int month, day, year, weekday, list;
    bool alarm;
  } samples[] = {
      {"Dentist", today.GetMonth(), today.GetDay(), today.GetYear(), 0, 0, true},
      {"Our %o anniversary", 6, 12, 0, 0, 0, false},
      {"Choir practice", 0, 0, 0, 4, 0, true},
      {"Grandpa turns %n", 9, 3, 0, 0, 0, false},
      {"Pay the rent", 0, 1, 0, 0, 1, false},
      {"Team meeting", 0, 0, 0, 2, 1, true},
      {"Flight to Lisbon", 8, 20, today.GetYear() + 1, 0, 2, false},
      {"Conference", 5, 14, 2020, 0, 1, false},
      {"Water the plants", 0, 0, 0, 0, 0, false},
      {"Book club", 0, 15, 0, 0, 0, false},
  };
  for (const Sample& x : samples) {
    c_Event* ev = s.store.NewEvent();
    ev->SetText(x.text);
    ev->SetMonth(x.month);
    ev->SetDay(x.day);
    ev->SetYear(x.year);
    ev->SetWeekday(x.weekday);
    ev->SetReferenceYear(today.GetYear() - 30);
    ev->SetListId(s.store.ListAt(x.list)->Id());
    if (x.alarm) {
      ev->GetTime()->SetMode(1);
      ev->GetTime()->SetHour(9);
    }
    // Comes after the last date field is set and before the copy is stored, so the copy is taken
    // from an up-to-date event.
    ev->RecomputeFixedDay();
    if (c_Event* stored = s.store.AddCopy(ev, false, nullptr)) s.store.NewId(stored);
    s.store.DestroyEvent(ev);
  }
}

Json StoreJson(Scratch& s) {
  Json events = Json::array();
  for (c_Event* e = s.store.GetHead(); e; e = e->GetNext())
    events.push_back(Json{{"text", Utf8(e->GetText())}, {"list", Utf8(s.ListName(e->GetListId()))},
                          {"group_id", e->GetGroupId()}, {"lookahead", e->GetLookahead()}});
  return events;
}

std::optional<Json> MasterList(HWND owner) {
  Scratch s;
  AddMasterSamples(s);
  MasterListHost host;
  host.dialog = s.Host();
  // The callback holds the Scratch by reference, which works because host is declared later and so
  // destroyed earlier.
  host.storeNewEvent = [&s](HWND, const c_Event& e) {
    c_Event* stored = s.store.AddCopy(&e, false, nullptr);
    // kDuplicateEvent is a marker and not an event, so it must be filtered out before NewId. The
    // cast gives both returns the same type, which the lambda's deduced return type requires.
    if (stored == kDuplicateEvent) return static_cast<c_Event*>(nullptr);
    if (stored) s.store.NewId(stored);
    return stored;
  };
  RunMasterList(owner, host);
  return Json{{"changed", host.changed}, {"events", StoreJson(s)}};
}

std::optional<Json> Reopen(HWND owner) {
  Scratch s;
  ReopenHost host;
  host.store = &s.store;
  host.today.SetToday();
  const int today = host.today.GetDayNumber();
  host.headings = {"4%u days ago (%n/%d) -", "3Yesterday -", "0Today -", "1Tomorrow -", "2%u days from today (%n/%d) -"};
  struct Sample {
    const char* text;
    int weekday;  // 0 daily
    // Day numbers, with 0 for none. The pills sample is acknowledged for today and, for the past,
    // through yesterday.
    int acknowledged, pastThrough;
  } samples[] = {
      {"Take the pills", 0, today, today - 1},
      {"Our %o anniversary", 0, today, 0},
      {"Choir practice", 4, today, 0},
      {"Water the plants", 0, 0, today - 1},
  };
  for (const Sample& x : samples) {
    c_Event* ev = s.store.NewEvent();
    ev->SetText(x.text);
    ev->SetWeekday(x.weekday);
    // Starts the events four days back, so the daily ones have past days as well as today.
    ev->SetNotBefore(today - 4);
    ev->SetReferenceYear(host.today.GetYear() - 10);
    ev->SetRemainUntilAcknowledged(x.pastThrough ? 1 : 0);
    if (c_Event* stored = s.store.AddCopy(ev, false, nullptr)) {
      // The acknowledgements go onto the stored copy; the template destroyed below never has them.
      stored->SetAcknowledgedDay(x.acknowledged);
      stored->SetPastAcknowledgedThrough(x.pastThrough);
    }
    s.store.DestroyEvent(ev);
  }
  RunReopenDialog(owner, host);
  Json events = Json::array();
  for (c_Event* e = s.store.GetHead(); e; e = e->GetNext())
    events.push_back(Json{{"text", Utf8(e->GetText())}, {"acknowledged", e->GetAcknowledgedDay() != 0},
                          {"past_acknowledged", e->GetPastAcknowledgedThrough() != 0}});
  return Json{{"changed", host.changed}, {"events", events}};
}

std::optional<Json> Lookahead(HWND owner) {
  const int chosen = RunLookaheadDialog(owner, 7, 14);
  // Only a negative number means no choice; 0 is a valid lookahead.
  if (chosen < 0) return std::nullopt;
  return Json{{"lookahead", chosen}};
}

const SampleDialog kSamples[] = {
    {"DLG_ADDEVENT", AddEvent},         {"DLG_TEMPEVENTDEF", TemporaryEvent}, {"DLG_THEMEEVENT", ThemeEvent},
    {"DLG_GROUP", Group},               {"DLG_LISTNAME", ListName},           {"DLG_DELETELIST", DeleteList},
    {"DLG_ASSIGNCAT", AssignList},      {"DLG_ASSIGNGROUP", AssignGroup},    {"DLG_MASTER", MasterList},
    {"DLG_UNACKNOWLEDGE", Reopen},      {"DLG_LOOKAHEAD", Lookahead},
};

}  // namespace

// The result points into the static table, so it stays valid for the whole run; an unknown name
// gives null. Names must match exactly, including case.
const SampleDialog* FindSampleDialog(const std::string& name) {
  for (const SampleDialog& s : kSamples)
    if (name == s.name) return &s;
  return nullptr;
}

}  // namespace korvel::cli
