/*
 * Cuts one line into fields through a single position that moves forward with each read, so
 * callers must ask for the fields in file order. Once the line's end is reached, further reads
 * give empty text or no number.
 */
#include "library/events/file_columns.h"

namespace korvel::events {

std::string WithoutLineEnd(const std::string& line) {
  size_t n = line.size();
  if (n && line[n - 1] == '\n') --n;
  if (n && line[n - 1] == '\r') --n;
  return line.substr(0, n);
}

namespace {
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}
}  // namespace

bool Columns::Number(size_t width, int base, long* out) {
  std::string field = Text(width);
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  // Only decimal columns are written with a sign ("%+03d"); a hex column never has one, and
  // reading "-9b0" as -2480 would give a value no writer can put back.
  bool negative = false;
  if (base == 10 && i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  long value = 0;
  size_t digits = 0;
  // A character outside the base ends the number without failing it: in base 10, "1a2" gives 1.
  // DigitValue's 99 stops other characters in the same way.
  for (; i < field.size() && DigitValue(field[i]) < base; ++i, ++digits) value = value * base + DigitValue(field[i]);
  if (!digits) return false;
  *out = negative ? -value : value;
  return true;
}

std::string Columns::Text(size_t length) {
  if (pos_ >= line_.size()) return {};
  std::string text = line_.substr(pos_, length);
  pos_ += text.size();
  return text;
}

void Columns::Skip(size_t length) { pos_ = pos_ + length > line_.size() ? line_.size() : pos_ + length; }

// With marker "<>" and the position at the start of "ab<>cd", this returns "ab" and leaves the
// position at 4, on the "c".
std::string Columns::Until(const std::string& marker, bool* found) {
  size_t at = pos_ >= line_.size() ? std::string::npos : line_.find(marker, pos_);
  *found = at != std::string::npos;
  std::string text = pos_ >= line_.size() ? std::string() : line_.substr(pos_, *found ? at - pos_ : std::string::npos);
  pos_ = *found ? at + marker.size() : line_.size();
  return text;
}

}  // namespace korvel::events
