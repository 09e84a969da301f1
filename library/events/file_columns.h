#pragma once
// Fixed-width columns of the events file's list, group and header lines.  Lines come from files
// users exchange, so every read is bounded by the line's own length.
#include <string>

namespace korvel::events {

// The line without a trailing "\n" or "\r\n" (files written on other systems end lines so).
std::string WithoutLineEnd(const std::string& line);

class Columns {
 public:
  explicit Columns(const std::string& line) : line_(line) {}

  // Reads the next field of width characters (fewer where the line ends) as a number in base,
  // like "%<width>d" or "%<width>x": blanks, an optional sign (decimal fields only, as the
  // writers write them), then digits up to the field's end.
  // False when the field holds no digit; the position moves past the field either way.
  bool Number(size_t width, int base, long* out);
  // The next length characters, fewer where the line ends.
  std::string Text(size_t length);
  void Skip(size_t length);
  // Moves to the first occurrence of marker from here, returning the text before it; without
  // the marker, returns the rest of the line and stops at its end.
  std::string Until(const std::string& marker, bool* found);
  bool AtEnd() const { return pos_ >= line_.size(); }
  size_t position() const { return pos_; }

 private:
  const std::string& line_;
  size_t pos_ = 0;
};

}  // namespace korvel::events
