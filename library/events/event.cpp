/*
 * Holds an event's rule fields, text, dates and suppressed days, and keeps the values derived from
 * them in step. Construction goes through ResetToDefaults, which also allocates the array of
 * suppressed days that the later methods rely on. That array has a separate count and capacity and
 * grows in steps of kSuppressedStep. fixedDayNumber_ is derived from the date fields, so it has to
 * be recomputed after they change, as SetDateFields does.
 */
#include "library/events/event.h"

#include <algorithm>
#include <cstring>
#include <ctime>

uint32_t c_Event::Now() { return static_cast<uint32_t>(std::time(nullptr)); }

namespace {

// Field by field, so that a zero date stays zero (a c_Date copy would normalise it).
void CopyDateFields(c_Date& to, const c_Date& from) {
  to.SetWeekday(from.GetWeekday());
  to.SetMonth(from.GetMonth());
  to.SetDay(from.GetDay());
  to.SetYear(from.GetYear());
  to.SetDayNumber(from.GetDayNumber());
  to.SetDaysInMonth(from.GetDaysInMonth());
  to.SetNewWeek(from.GetNewWeek());
  to.SetNewMonth(from.GetNewMonth());
  to.SetNewYear(from.GetNewYear());
}

}  // namespace

c_Event::c_Event() { ResetToDefaults(); }

c_Event::~c_Event() = default;

void c_Event::ResetToDefaults() {
  listLetter_ = 0;
  id_ = GUID_NULL;
  listId_ = GUID_NULL;
  timestamp_ = Now();
  application_ = weekday_ = month_ = day_ = year_ = ruleKind_ = pluginEvent_ = count_ = 0;
  shiftDays_ = acknowledgedDay_ = pastAcknowledgedThrough_ = weekendRule_ = weekdayShift_ = 0;
  obsolete_ = deleteWhenObsolete_ = fixedDayNumber_ = referenceYear_ = notBefore_ = notAfter_ = 0;
  reserved2_ = groupId_ = emailNotification_ = match_ = remainUntilAcknowledged_ = 0;
  listIndex_ = 0;
  lookahead_ = kDefaultLookahead;
  text_.reset();
  CopyDateFields(date_, c_Date());
  time_ = c_EventTime();
  suppressedCount_ = 0;
  suppressedCapacity_ = kSuppressedStep;
  suppressed_ = std::make_unique<int[]>(suppressedCapacity_);
}

// Compares the fields of the rule and the text only. Events that differ just in id, list, time,
// lookahead, acknowledgement or suppressed days still count as the same rule.
bool c_Event::IsSameRule(const c_Event* o) const {
  return application_ == o->application_ && weekday_ == o->weekday_ && month_ == o->month_ &&
         day_ == o->day_ && year_ == o->year_ && ruleKind_ == o->ruleKind_ &&
         count_ == o->count_ && shiftDays_ == o->shiftDays_ &&
         weekdayShift_ == o->weekdayShift_ && weekendRule_ == o->weekendRule_ &&
         referenceYear_ == o->referenceYear_ && notBefore_ == o->notBefore_ &&
         notAfter_ == o->notAfter_ && pluginEvent_ == o->pluginEvent_ &&
         std::strcmp(GetText(), o->GetText()) == 0;
}

void c_Event::CopyFrom(const c_Event* s) {
  // Without this test, copying an event to itself would replace the suppressed array before its
  // entries were read.
  if (s == this) return;
  application_ = s->application_;
  // Goes through SetTimestamp, so a source timestamp of 0 becomes the current time instead of
  // being copied.
  SetTimestamp(s->timestamp_);
  weekday_ = s->weekday_;
  month_ = s->month_;
  day_ = s->day_;
  year_ = s->year_;
  acknowledgedDay_ = s->acknowledgedDay_;
  pastAcknowledgedThrough_ = s->pastAcknowledgedThrough_;
  weekendRule_ = s->weekendRule_;
  fixedDayNumber_ = s->fixedDayNumber_;
  referenceYear_ = s->referenceYear_;
  notBefore_ = s->notBefore_;
  notAfter_ = s->notAfter_;
  suppressedCapacity_ = s->suppressedCapacity_;
  suppressedCount_ = s->suppressedCount_;
  suppressed_ = std::make_unique<int[]>(suppressedCapacity_);
  std::copy(s->suppressed_.get(), s->suppressed_.get() + suppressedCount_, suppressed_.get());
  shiftDays_ = s->shiftDays_;
  weekdayShift_ = s->weekdayShift_;
  ruleKind_ = s->ruleKind_;
  count_ = s->count_;
  lookahead_ = s->lookahead_;
  obsolete_ = s->obsolete_;
  deleteWhenObsolete_ = s->deleteWhenObsolete_;
  match_ = s->match_;
  pluginEvent_ = s->pluginEvent_;
  emailNotification_ = s->emailNotification_;
  reserved2_ = s->reserved2_;
  groupId_ = s->groupId_;
  remainUntilAcknowledged_ = s->remainUntilAcknowledged_;
  SetText(s->text_ ? s->text_.get() : nullptr);
  CopyDateFields(date_, s->date_);
  // The copy takes over the source's identity as well; listLetter_ and listIndex_ keep the values
  // they had.
  id_ = s->id_;
  listId_ = s->listId_;
  time_ = s->time_;
}

// A result of 0 means the event has no single fixed day. A set weekday_, a day_ of 99 or a
// ruleKind_ of 3 gives 0 even when month, day and year are all filled in.
void c_Event::RecomputeFixedDay() {
  if (month_ != 0 && day_ != 0 && year_ != 0 && day_ != 99 && ruleKind_ != 3 && weekday_ == 0 &&
      month_ >= 1 && month_ <= 12)
    fixedDayNumber_ = c_Date(month_, day_, year_).GetDayNumber();
  else
    fixedDayNumber_ = 0;
}

// Looser than RecomputeFixedDay: weekday_, a day_ of 99 and the month's range are not looked at,
// so true does not imply a nonzero fixedDayNumber_.
bool c_Event::HasFixedDate() const {
  return month_ != 0 && day_ != 0 && year_ != 0 && ruleKind_ != 3;
}

void c_Event::SetSuppressedCapacity(int capacity) {
  capacity = std::max(capacity, 0);
  auto grown = std::make_unique<int[]>(capacity);
  // Shrinking drops entries from the end, and the count must be cut before the copy so that it
  // fits the new array.
  suppressedCount_ = std::min(suppressedCount_, capacity);
  std::copy(suppressed_.get(), suppressed_.get() + suppressedCount_, grown.get());
  suppressed_ = std::move(grown);
  suppressedCapacity_ = capacity;
}

void c_Event::SetSuppressedCount(int count) {
  count = std::max(count, 0);
  if (count > suppressedCapacity_) {
    int keep = suppressedCount_;
    SetSuppressedCapacity((count + kSuppressedStep - 1) / kSuppressedStep * kSuppressedStep);
    std::fill(suppressed_.get() + keep, suppressed_.get() + count, 0);
  }
  suppressedCount_ = count;
}

// Duplicates are not looked for: a day added twice is stored twice, and RemoveSuppressedDate takes
// out only the first.
void c_Event::AddSuppressedDate(int dayNumber) {
  if (suppressedCount_ >= suppressedCapacity_)
    SetSuppressedCapacity(suppressedCapacity_ + kSuppressedStep);
  suppressed_[suppressedCount_++] = dayNumber;
}

int c_Event::GetSuppressedDate(int index) const {
  if (index < 0 || index >= suppressedCount_) return 0;
  return suppressed_[index];
}

void c_Event::RemoveSuppressedDate(int dayNumber) {
  int* begin = suppressed_.get();
  int* end = begin + suppressedCount_;
  int* at = std::find(begin, end, dayNumber);
  if (at == end) return;
  // Later entries move down one place, so the order is kept; the capacity does not shrink.
  std::copy(at + 1, end, at);
  --suppressedCount_;
}

void c_Event::SetTimestamp(uint32_t timestamp) { timestamp_ = timestamp == 0 ? Now() : timestamp; }

void c_Event::SetText(const char* text) {
  if (text == nullptr) {
    text_.reset();
    return;
  }
  size_t n = std::strlen(text);
  // The new copy is complete before the old text is released, so text may point into the event's
  // current text. Null removes the text, while "" is stored as an empty one.
  auto copy = std::make_unique<char[]>(n + 1);
  std::memcpy(copy.get(), text, n + 1);
  text_ = std::move(copy);
}

void c_Event::SetDateFields(const c_Date& date) {
  month_ = date.GetMonth();
  day_ = date.GetDay();
  year_ = date.GetYear();
  RecomputeFixedDay();
}
