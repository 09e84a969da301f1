#pragma once
// The alarms of the calendar window: the user's events whose alarm time of today has come, each
// told once (a desktop notification and the alarm sound), and acknowledged from the notification.
// Program launches are never run from here: an alarm tells, it starts nothing.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/date.h"
#include "platform/guid/guid.h"

namespace korvel::host {

class ReferenceHost;

struct DueAlarm {
  GUID event = GUID_NULL;
  int day = 0;       // the day number it is due on
  int minute = 0;    // minutes after midnight
  std::string text;  // the event's text for the day, single-byte
  std::string time;  // as the user's locale writes it
};

// Which alarms were told already (event and day), so each is told once.
class c_AlarmLog {
 public:
  bool Told(const DueAlarm& alarm) const { return told_.count(Key(alarm)) != 0; }
  void Mark(const DueAlarm& alarm) { told_.insert(Key(alarm)); }

 private:
  static std::string Key(const DueAlarm& alarm);
  std::set<std::string> told_;
};

// Today's alarms of the user's events (time modes "Event+Alarm" and "Alarm"), in time order,
// leaving out events acknowledged today.
std::vector<DueAlarm> TodaysAlarms(ReferenceHost& host, const c_Date& today);
// Those of them due by nowMinute and not told yet.
std::vector<DueAlarm> DueAlarms(ReferenceHost& host, const c_Date& today, int nowMinute, const c_AlarmLog& log);

// Where alarms are told.  The desktop one shows a notification with an "Acknowledge" action.
class c_AlarmNotifier {
 public:
  virtual ~c_AlarmNotifier() = default;
  // acknowledge: called (on the interface's thread) when the user acknowledges the alarm.
  virtual void Notify(const DueAlarm& alarm, std::function<void()> acknowledge) = 0;
};

// The desktop's notifications (libnotify) when the program was built with them, else null.
c_AlarmNotifier* DesktopNotifier();

}  // namespace korvel::host
