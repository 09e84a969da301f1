#pragma once
// c_Event: one calendar event -- its text, its recurrence rule and modifiers, its alarm or
// launch time, bounds, list and group, acknowledgement state and identity.  Stores link events
// into a chain through next/previous; the event owns its text and suppressed-date array.
//
// The virtual operations are declared in their slot order, which the host relies on.
// Day numbers are c_Date day numbers; 0 means "none".
#include <cstdint>
#include <memory>

#include "common/date.h"
#include "library/events/event_time.h"
#include "platform/guid/guid.h"

class c_Event {
 public:
  // Suppressed-date array growth step (and initial capacity).
  static constexpr int kSuppressedStep = 10;
  // Lookahead value meaning "use the general default".
  static constexpr int kDefaultLookahead = 31;

  // Every field at its default; the id is all zero.
  c_Event();
  // The event line reader (event_line.cpp).  A line that cannot be used leaves the event at its
  // defaults with a fresh id; ReadEventLine tells the cases apart.
  c_Event(const char* line, int fileVersion);
  c_Event(const c_Event&) = delete;
  c_Event& operator=(const c_Event&) = delete;

  // --- slots 0..15
  virtual bool OccursOn(const c_Date& date);
  // Writes the event line; out must hold the text plus 125 characters and the terminator.
  // False, with nothing written, when a value does not fit its column or the text holds a
  // line break.
  virtual bool Format(char* out, bool zeroListIndex);
  virtual bool IsSameRule(const c_Event* other) const;
  virtual void CopyFrom(const c_Event* source);
  virtual void RecomputeFixedDay();
  virtual c_EventTime* GetTime() { return &time_; }
  virtual int GetObsolete() const { return obsolete_; }
  virtual bool IsObsolete(const c_Date& today);
  virtual bool HasFixedDate() const;
  virtual void AddSuppressedDate(int dayNumber);
  virtual int GetSuppressedDate(int index) const;
  virtual void RemoveSuppressedDate(int dayNumber);
  virtual void ClearSuppressedDates() { suppressedCount_ = 0; }
  virtual void SetTimestamp(uint32_t timestamp);
  virtual void SetId(const GUID* id) { id_ = *id; }
  virtual GUID* GetId(GUID* out) const { *out = id_; return out; }

  // --- slots 16..51
  virtual void SetYear(int year) { year_ = year; }
  virtual int GetYear() const { return year_; }
  virtual void SetMonth(int month) { month_ = month; }
  virtual int GetMonth() const { return month_; }
  virtual void SetDay(int day) { day_ = day; }
  virtual int GetDay() const { return day_; }
  // 0 any, 1..7 Sunday..Saturday, 9 Monday to Friday; for rule kind 3 the interval unit.
  virtual void SetWeekday(int weekday) { weekday_ = weekday; }
  virtual int GetWeekday() const { return weekday_; }
  virtual void SetReferenceYear(int year) { referenceYear_ = year; }
  virtual int GetReferenceYear() const { return referenceYear_; }
  // 0 none, 1 to Friday, 2 to Monday, 3 to the nearest weekday.
  virtual void SetWeekendRule(int rule) { weekendRule_ = rule; }
  virtual int GetWeekendRule() const { return weekendRule_; }
  virtual void SetNotBefore(int dayNumber) { notBefore_ = dayNumber; }
  virtual int GetNotBefore() const { return notBefore_; }
  virtual void SetNotAfter(int dayNumber) { notAfter_ = dayNumber; }
  virtual int GetNotAfter() const { return notAfter_; }
  virtual uint32_t GetTimestamp() const { return timestamp_; }
  virtual void SetGroupId(int id) { groupId_ = id; }
  virtual int GetGroupId() const { return groupId_; }
  virtual void SetApplication(int application) { application_ = application; }
  virtual int GetApplication() const { return application_; }
  // 0 matching fields, 1 legacy interval, 2 n-th weekday, 3 anchored interval.
  virtual void SetRuleKind(int kind) { ruleKind_ = kind; }
  virtual int GetRuleKind() const { return ruleKind_; }
  virtual void SetCount(int count) { count_ = count; }
  virtual int GetCount() const { return count_; }
  virtual void SetLookahead(int days) { lookahead_ = days; }
  virtual int GetLookahead() const { return lookahead_; }
  virtual void SetShiftDays(int days) { shiftDays_ = days; }
  virtual int GetShiftDays() const { return shiftDays_; }
  virtual void SetObsolete(int obsolete) { obsolete_ = obsolete; }
  virtual void SetDeleteWhenObsolete(int flag) { deleteWhenObsolete_ = flag; }
  virtual int GetDeleteWhenObsolete() const { return deleteWhenObsolete_; }
  virtual void SetEmailNotification(int flag) { emailNotification_ = flag; }
  virtual int GetEmailNotification() const { return emailNotification_; }
  // +w: moved to the following weekday w; -w: to the preceding one (w = 1..7).
  virtual void SetWeekdayShift(int shift) { weekdayShift_ = shift; }
  virtual int GetWeekdayShift() const { return weekdayShift_; }

  // --- slots 52..61
  virtual void SetDate(c_Date date) { date_ = date; }
  virtual c_Date GetDate() const { return date_; }
  // Never null: an event without text gives "".
  virtual const char* GetText() const { return text_ ? text_.get() : ""; }
  // A count beyond the capacity grows the array (new entries 0) so it always holds count entries.
  virtual void SetSuppressedCount(int count);
  virtual int GetSuppressedCount() const { return suppressedCount_; }
  virtual void SetText(const char* text);
  virtual void SetDateFields(const c_Date& date);
  virtual void SetFixedDayNumber(int dayNumber) { fixedDayNumber_ = dayNumber; }
  // Reallocates the array; entries beyond the new capacity are dropped.
  virtual void SetSuppressedCapacity(int capacity);
  virtual ~c_Event();

  // --- slots 62..87
  virtual void SetNext(c_Event* next) { next_ = next; }
  virtual c_Event* GetNext() const { return next_; }
  virtual void SetPrevious(c_Event* previous) { previous_ = previous; }
  virtual c_Event* GetPrevious() const { return previous_; }
  virtual void SetAcknowledgedDay(int dayNumber) { acknowledgedDay_ = dayNumber; }
  virtual int GetAcknowledgedDay() const { return acknowledgedDay_; }
  virtual void SetPastAcknowledgedThrough(int dayNumber) { pastAcknowledgedThrough_ = dayNumber; }
  virtual int GetPastAcknowledgedThrough() const { return pastAcknowledgedThrough_; }
  virtual void SetReserved(int value) { reserved_ = value; }
  virtual int GetReserved() const { return reserved_; }
  virtual int GetFixedDayNumber() const { return fixedDayNumber_; }
  virtual void SetPluginEvent(int flag) { pluginEvent_ = flag; }
  virtual int GetPluginEvent() const { return pluginEvent_; }
  virtual void SetMatch(int match) { match_ = match; }
  virtual int GetMatch() const { return match_; }
  virtual void SetReserved2(int value) { reserved2_ = value; }
  virtual int GetReserved2() const { return reserved2_; }
  virtual void SetListIndex(int index) { listIndex_ = index; }
  virtual int GetListIndex() const { return listIndex_; }
  virtual void SetRemainUntilAcknowledged(int flag) { remainUntilAcknowledged_ = flag; }
  virtual int GetRemainUntilAcknowledged() const { return remainUntilAcknowledged_; }
  virtual int GetSuppressedCapacity() const { return suppressedCapacity_; }
  virtual void SetListLetter(char letter) { listLetter_ = letter; }
  virtual char GetListLetter() const { return listLetter_; }
  virtual void SetReserved3(int value) { reserved3_ = value; }
  virtual int GetReserved3() const { return reserved3_; }

  // Not virtual: additions of this library that the host does not call.
  void SetListId(const GUID& id) { listId_ = id; }
  const GUID& GetListId() const { return listId_; }
  const GUID& Id() const { return id_; }
  const c_EventTime& Time() const { return time_; }
  // OccursOn of the date with that day number.
  bool OccursOnDayNumber(int dayNumber);
  // The rule test without suppressed dates and shifts (recurrence.cpp).
  bool RuleMatch(const c_Date& date);

  // The fields of a date the rule test reads.
  struct DayFacts {
    int dayNumber, weekday, day, month, year, daysInMonth;
  };

  // Stores the timestamp exactly, 0 included (the line reader: a store stamps such events
  // itself when it loads them).
  void StoreTimestamp(uint32_t timestamp) { timestamp_ = timestamp; }

  // Every field back to its default (the links, reserved and reserved 3 are kept).
  void ResetToDefaults();

  // Seconds since 1970-01-01 00:00 UTC, truncated.
  static uint32_t Now();

 private:
  // The normalised anchor of an anchored interval, kept for the month, day and year it was
  // built from.
  struct Anchor {
    bool valid = false;
    int month = 0, day = 0, year = 0;
    int dayNumber = 0, dateMonth = 0, dateDay = 0, dateYear = 0;
  };
  const Anchor& AnchorDate() const;
  bool Matches(const DayFacts& day);
  bool OccursWithModifiers(const DayFacts& day) __attribute__((noinline));

  char listLetter_;
  int application_;
  uint32_t timestamp_;
  int weekday_;
  int month_;
  int day_;
  int year_;
  int acknowledgedDay_;
  int pastAcknowledgedThrough_;
  int weekendRule_;
  int fixedDayNumber_;
  int referenceYear_;
  int notBefore_;
  int notAfter_;
  std::unique_ptr<int[]> suppressed_;
  int reserved_ = 0;
  int suppressedCount_;
  int suppressedCapacity_;
  int shiftDays_;
  int weekdayShift_;
  int ruleKind_;
  int count_;
  int lookahead_;
  int obsolete_;
  int deleteWhenObsolete_;
  int match_;
  int pluginEvent_;
  int emailNotification_;
  int reserved2_;
  int groupId_;
  int listIndex_;
  int remainUntilAcknowledged_;
  std::unique_ptr<char[]> text_;
  c_Date date_;
  GUID id_;
  GUID listId_;
  int reserved3_ = 0;
  c_Event* next_ = nullptr;
  c_Event* previous_ = nullptr;
  c_EventTime time_;
  mutable Anchor anchor_;
};
