/*
 * Finds the user's alarms for today and shows them as desktop notifications. TodaysAlarms picks
 * them from the agenda, and DueAlarms narrows them to those whose minute has come and that the log
 * does not hold. The caller then notifies and marks each one in the log; without the mark the next
 * call returns it again.
 */
#include "host/window/alarms.h"

#include <algorithm>
#include <cstdio>

#include "host/reference/agenda.h"
#include "host/reference/reference_host.h"
#include "library/events/event_store.h"
#include "platform/codepage/codepage.h"

#ifdef KORVEL_HAVE_LIBNOTIFY
#include <libnotify/notify.h>
#endif

namespace korvel::host {

namespace {

// The event time's modes that ring (1 "Event+Alarm", 2 "Alarm"; 3 launches a program).
constexpr int kModeEventAlarm = 1, kModeAlarm = 2;
constexpr int kMinutesPerHour = 60;

}  // namespace

// The minute is part of the key, so an event moved to another time on the same day is told again.
std::string c_AlarmLog::Key(const DueAlarm& alarm) {
  char id[kGuidTextLength + 1];
  StringFromGUID2(alarm.event, id, sizeof id);
  return std::string(id) + "@" + std::to_string(alarm.day) + "@" + std::to_string(alarm.minute);
}

std::vector<DueAlarm> TodaysAlarms(ReferenceHost& host, const c_Date& today) {
  std::vector<DueAlarm> alarms;
  c_EventStore& store = host.Events();
  for (const AgendaEntry& entry : BuildAgenda(host, today, 1)) {
    // The id is looked up in the user's own store, so entries from other sources are left out. A
    // time that is not five characters long, as "10:30" is, gives no alarm.
    if (entry.source != "user" || entry.time.size() != 5) continue;
    const c_Event* event = store.FindById(&entry.id);
    if (!event) continue;
    const int mode = const_cast<c_Event*>(event)->GetTime()->GetMode();
    if (mode != kModeEventAlarm && mode != kModeAlarm) continue;
    if (event->GetAcknowledgedDay() == today.GetDayNumber()) continue;
    int hour = 0, minute = 0;
    if (std::sscanf(entry.time.c_str(), "%2d:%2d", &hour, &minute) != 2) continue;
    // "10:30" gives 10 * 60 + 30 = 630.
    alarms.push_back(DueAlarm{entry.id, today.GetDayNumber(), hour * kMinutesPerHour + minute, entry.text, entry.timeText});
  }
  // Stable, so alarms of the same minute keep their agenda order.
  std::stable_sort(alarms.begin(), alarms.end(), [](const DueAlarm& a, const DueAlarm& b) { return a.minute < b.minute; });
  return alarms;
}

std::vector<DueAlarm> DueAlarms(ReferenceHost& host, const c_Date& today, int nowMinute, const c_AlarmLog& log) {
  std::vector<DueAlarm> due;
  // Earlier minutes count too: at 605 an untold alarm of 600 is still due, so one missed by a late
  // check is told the same day.
  for (const DueAlarm& alarm : TodaysAlarms(host, today))
    if (alarm.minute <= nowMinute && !log.Told(alarm)) due.push_back(alarm);
  return due;
}

#ifdef KORVEL_HAVE_LIBNOTIFY
namespace {

class c_LibnotifyNotifier : public c_AlarmNotifier {
 public:
  void Notify(const DueAlarm& alarm, std::function<void()> acknowledge) override {
    if (!notify_is_initted() && !notify_init("Korvel")) return;
    // Texts leave the program in UTF-8.
    const std::string body = korvel::codepage::ToUtf8(alarm.time + "  " + alarm.text);
    NotifyNotification* n = notify_notification_new("Korvel", body.c_str(), "korvel");
    // The action may be chosen long after Notify has returned, so the function lives on the heap;
    // the destroy function given with the action deletes it.
    auto* held = new std::function<void()>(std::move(acknowledge));
    notify_notification_add_action(
        n, "acknowledge", "Acknowledge",
        [](NotifyNotification*, char*, gpointer data) { (*static_cast<std::function<void()>*>(data))(); },
        held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    notify_notification_set_urgency(n, NOTIFY_URGENCY_CRITICAL);
    // No notification service (a bare X server): the sound still tells the alarm.
    notify_notification_show(n, nullptr);
    // The notification has to outlast this call for its action to work, so its reference is
    // dropped when it closes.
    g_signal_connect(n, "closed", G_CALLBACK(+[](NotifyNotification* self, gpointer) { g_object_unref(self); }), nullptr);
  }
};

}  // namespace

// The notifier is a static object: callers use the pointer but must not delete it.
c_AlarmNotifier* DesktopNotifier() {
  static c_LibnotifyNotifier notifier;
  return &notifier;
}
#else
// Callers have to check for null and do without notifications.
c_AlarmNotifier* DesktopNotifier() { return nullptr; }
#endif

}  // namespace korvel::host
