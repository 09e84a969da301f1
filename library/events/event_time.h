#pragma once
// c_EventTime: the alarm or program-launch time embedded in an event.
#include <string>

class c_EventTime {
 public:
  // Characters Text writes at most, terminator included (every int value fits).
  static constexpr int kTextMax = 96;

  c_EventTime() = default;
  c_EventTime(const c_EventTime&) = default;
  c_EventTime& operator=(const c_EventTime&) = default;
  virtual ~c_EventTime() = default;

  virtual void SetAll(int dayOffset, int hour, int minute);
  // The legacy settings-file value "offset hour minute [mode]" (separators " ", ":", "_" and
  // newline).  Three numbers give mode 1, four take the mode from the fourth; with fewer the
  // mode is 0 and what was read stays stored.  Returns the mode.
  virtual int Parse(const char* text);
  // "7:05 pm", prefixed unless noPrefix with "On day of event, " or "2 days before event, ".
  // out must hold kTextMax characters.
  virtual void Text(bool noPrefix, char* out) const;
  virtual void SetMode(int mode) { mode_ = mode; }
  virtual int GetMode() const { return mode_; }
  virtual void SetHour(int hour) { hour_ = hour; }
  virtual int GetHour() const { return hour_; }
  virtual void SetMinute(int minute) { minute_ = minute; }
  virtual int GetMinute() const { return minute_; }
  virtual void SetDayOffset(int dayOffset) { dayOffset_ = dayOffset; }
  virtual int GetDayOffset() const { return dayOffset_; }

  // Text as a string, for callers without a fixed buffer.
  std::string TextString(bool noPrefix) const;

 private:
  int mode_ = 0;       // 0 event only, 1 event with alarm, 2 alarm only
  int hour_ = 0;       // 0..23
  int minute_ = 0;     // 0..59
  int dayOffset_ = 0;  // days after (positive) or before (negative) the occurrence
};

// How far the alarm is from the occurrence: "On day of event" for 0, else for example
// "1 day after event" or "3 days before event".
std::string DayOffsetLead(int dayOffset);
