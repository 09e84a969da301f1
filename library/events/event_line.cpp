#include "library/events/event_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The format of the line; the reader's columns below follow it.
constexpr char kLineFormat[] =
    "%1u%02u%02u%04u%01u%01u%06x%02u%04x%+03d%1u%06x%+03d%02u%02u%1u%02x%s"
    "%04u%1d%06x%06x%c%1u%04x%04d%08x%38s%+02d%1d%6x";

// Legacy rule kind 1 (every other week) keeps the anchor's day number in the count.
constexpr int kLegacyIntervalKind = 1;
constexpr int kAnchoredKind = 3;
constexpr int kFirstDayNumber = 1721430;  // 1 January 1
constexpr int kLastDayNumber = 5008611;   // 31 December 9000

enum class Column { Unsigned, Signed, Hex };

// A fixed-width column of a line: [pos, pos + width) must lie inside the line; leading blanks
// are allowed inside the column (the space-padded last column), then a sign for signed columns,
// then digits to the column's end.  No blank, sign or "0x" outside those rules is accepted.
class LineColumns {
 public:
  LineColumns(const char* line, size_t length) : line_(line), length_(length) {}

  size_t length() const { return length_; }

  bool Read(size_t pos, int width, Column kind, long long* value) const {
    if (pos > length_ || static_cast<size_t>(width) > length_ - pos) return false;
    const char* p = line_ + pos;
    const char* end = p + width;
    while (p < end && *p == ' ') ++p;
    bool negative = false;
    if (kind == Column::Signed && p < end && (*p == '+' || *p == '-')) {
      negative = *p == '-';
      ++p;
    }
    if (p == end) return false;
    long long v = 0;
    for (; p < end; ++p) {
      int digit = Digit(*p, kind == Column::Hex);
      if (digit < 0) return false;
      v = v * (kind == Column::Hex ? 16 : 10) + digit;
    }
    *value = negative ? -v : v;
    return true;
  }

  bool ReadInt(size_t pos, int width, Column kind, int* out) const {
    long long v;
    if (!Read(pos, width, kind, &v)) return false;
    *out = static_cast<int>(v);  // at most 8 digits: always fits
    return true;
  }

  bool ReadChar(size_t pos, char* out) const {
    if (pos >= length_) return false;
    *out = line_[pos];
    return true;
  }

  const char* At(size_t pos) const { return line_ + pos; }

 private:
  static int Digit(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  const char* line_;
  size_t length_;
};

struct Prefix {
  int application, month, day, year, weekday, ruleKind, count, lookahead, groupId, shiftDays;
  int weekendRule, acknowledgedDay, dayOffset, hour, minute, mode, textLength;
  size_t length;  // characters read
};

bool ReadPrefix(const LineColumns& c, int fileVersion, Prefix* p) {
  size_t pos = 0;
  auto next = [&](int width, Column kind, int* out) {
    bool ok = c.ReadInt(pos, width, kind, out);
    pos += width;
    return ok;
  };
  const Column U = Column::Unsigned, S = Column::Signed, X = Column::Hex;
  if (!(next(1, U, &p->application) && next(2, U, &p->month) && next(2, U, &p->day) &&
        next(4, U, &p->year) && next(1, U, &p->weekday) && next(1, U, &p->ruleKind) &&
        next(6, X, &p->count) && next(2, U, &p->lookahead)))
    return false;
  if (fileVersion >= kEventLineGroupColumnVersion) {
    if (!next(4, X, &p->groupId)) return false;
  } else {
    // One character: "0" none, a letter counts from "A" = 1.
    char letter;
    if (!c.ReadChar(pos, &letter)) return false;
    ++pos;
    unsigned char u = static_cast<unsigned char>(letter);
    p->groupId = u > 64 ? u - 64 : 0;
  }
  if (!(next(3, S, &p->shiftDays) && next(1, U, &p->weekendRule) &&
        next(6, X, &p->acknowledgedDay) && next(3, S, &p->dayOffset) && next(2, U, &p->hour) &&
        next(2, U, &p->minute) && next(1, U, &p->mode) && next(2, X, &p->textLength)))
    return false;
  p->length = pos;
  return true;
}

void ApplyPrefix(const Prefix& p, c_Event& e) {
  e.SetApplication(p.application);
  e.SetMonth(p.month);
  e.SetDay(p.day);
  e.SetYear(p.year);
  e.SetWeekday(p.weekday);
  e.SetRuleKind(p.ruleKind);
  e.SetCount(p.count);
  e.SetLookahead(p.lookahead);
  e.SetGroupId(p.groupId);
  e.SetShiftDays(p.shiftDays);
  e.SetWeekendRule(p.weekendRule);
  e.SetAcknowledgedDay(p.acknowledgedDay);
  e.GetTime()->SetAll(p.dayOffset, p.hour, p.minute);
  e.GetTime()->SetMode(p.mode);
}

void ConvertLegacyInterval(c_Event& e) {
  c_Date anchor(std::clamp(e.GetCount(), kFirstDayNumber, kLastDayNumber));
  e.SetMonth(anchor.GetMonth());
  e.SetDay(anchor.GetDay());
  e.SetYear(anchor.GetYear());
  e.SetRuleKind(kAnchoredKind);
  e.SetWeekday(1);  // weeks
  e.SetCount(2);
}

// Reads the suffix column by column; false at the first column that is missing or malformed.
bool ReadSuffix(const LineColumns& c, size_t base, c_Event& e, std::string* idText) {
  const Column U = Column::Unsigned, S = Column::Signed, X = Column::Hex;
  int v = 0, w = 0;
  if (!c.ReadInt(base + 0, 4, U, &v)) return false;
  e.SetReferenceYear(v);
  if (!c.ReadInt(base + 4, 1, S, &v)) return false;
  e.SetDeleteWhenObsolete(v);
  if (!c.ReadInt(base + 5, 6, X, &v) || !c.ReadInt(base + 11, 6, X, &w)) return false;
  e.SetNotBefore(v);
  e.SetNotAfter(w);
  char letter;
  if (!c.ReadChar(base + 17, &letter)) return false;
  e.SetListLetter(letter);
  // Old lines end about here and name their list by letter; current ones overwrite it below.
  e.SetListIndex(static_cast<unsigned char>(letter) - 65);
  if (!c.ReadInt(base + 18, 1, S, &v)) return false;
  e.SetEmailNotification(v);
  if (!c.ReadInt(base + 19, 4, X, &v)) return false;
  e.SetSuppressedCount(v);
  if (!c.ReadInt(base + 23, 4, S, &v)) return false;
  e.SetListIndex(v);
  long long stamp;
  if (!c.Read(base + 27, 8, X, &stamp)) return false;
  e.StoreTimestamp(static_cast<uint32_t>(stamp));
  size_t idPos = base + 35;
  if (idPos > c.length() || c.length() - idPos < kGuidTextLength) return false;
  idText->assign(c.At(idPos), kGuidTextLength);
  if (idText->find(' ') != std::string::npos) return false;
  if (!c.ReadInt(base + 73, 2, S, &v)) return false;
  e.SetWeekdayShift(v);
  if (!c.ReadInt(base + 75, 1, S, &v)) return false;
  e.SetRemainUntilAcknowledged(v);
  if (!c.ReadInt(base + 76, 6, X, &v)) return false;
  e.SetPastAcknowledgedThrough(v);
  return true;
}

void GiveNewId(c_Event& e) {
  GUID id;
  if (CoCreateGuid(&id) == S_OK) e.SetId(&id);
}

EventLineRead Refuse(c_Event& e) {
  e.ResetToDefaults();
  GiveNewId(e);
  return EventLineRead::Refused;
}

}  // namespace

EventLineRead ReadEventLine(const char* line, int fileVersion, c_Event& e) {
  e.ResetToDefaults();
  if (line == nullptr) line = "";
  const char* newline = std::strchr(line, '\n');
  LineColumns columns(line, newline ? static_cast<size_t>(newline - line) : std::strlen(line));

  Prefix p;
  if (!ReadPrefix(columns, fileVersion, &p)) {
    GiveNewId(e);
    return EventLineRead::Short;
  }
  // Values that would index past the month tables or the weekday names.
  if (p.month > 12 || static_cast<size_t>(p.textLength) > columns.length() - p.length)
    return Refuse(e);
  ApplyPrefix(p, e);
  e.SetText(std::string(columns.At(p.length), p.textLength).c_str());
  if (e.GetRuleKind() == kLegacyIntervalKind) ConvertLegacyInterval(e);
  if (e.GetRuleKind() == kAnchoredKind && e.GetMonth() == 0) return Refuse(e);
  e.RecomputeFixedDay();

  std::string idText;
  bool complete = ReadSuffix(columns, p.length + p.textLength, e, &idText);
  if (e.GetWeekdayShift() < -7 || e.GetWeekdayShift() > 7) return Refuse(e);
  if (!complete) {
    GiveNewId(e);
    return EventLineRead::Partial;
  }
  GUID id;
  if (CLSIDFromString(idText.c_str(), &id) == S_OK)
    e.SetId(&id);
  else
    GiveNewId(e);
  return EventLineRead::Complete;
}

std::unique_ptr<c_Event> NewEventFromLine(const char* line, int fileVersion) {
  auto event = std::make_unique<c_Event>();
  if (ReadEventLine(line, fileVersion, *event) == EventLineRead::Refused) return nullptr;
  return event;
}

c_Event::c_Event(const char* line, int fileVersion) { ReadEventLine(line, fileVersion, *this); }

bool c_Event::Format(char* out, bool zeroListIndex) {
  const char* text = GetText();
  if (std::strpbrk(text, "\r\n") != nullptr) return false;
  size_t textLength = std::strlen(text);
  if (textLength > static_cast<size_t>(kEventLineMaxText)) return false;
  char idText[kGuidTextLength + 1];
  StringFromGUID2(Id(), idText, sizeof idText);
  // Every conversion writes at least its column width, so the line has exactly the fixed
  // length only when no value is too wide for its column.  It is built aside first, so a
  // refused line writes nothing.
  char line[2 * kEventLineBuffer];
  const c_EventTime& t = *GetTime();
  int n = std::snprintf(
      line, sizeof line, kLineFormat, GetApplication(), GetMonth(), GetDay(), GetYear(),
      GetWeekday(), GetRuleKind(), GetCount(), GetLookahead(), GetGroupId(), GetShiftDays(),
      GetWeekendRule(), GetAcknowledgedDay(), t.GetDayOffset(), t.GetHour(), t.GetMinute(),
      t.GetMode(), static_cast<unsigned>(textLength), text, GetReferenceYear(),
      GetDeleteWhenObsolete(), GetNotBefore(), GetNotAfter(), '0', GetEmailNotification(),
      GetSuppressedCount(), zeroListIndex ? 0 : GetListIndex(), GetTimestamp(), idText,
      GetWeekdayShift(), GetRemainUntilAcknowledged(), GetPastAcknowledgedThrough());
  if (n != static_cast<int>(textLength) + kEventLineFixed) return false;
  std::memcpy(out, line, static_cast<size_t>(n) + 1);
  return true;
}
