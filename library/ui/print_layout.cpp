#include "library/ui/print_layout.h"

#include <algorithm>

namespace korvel::ui {

PageGeometry MakePageGeometry(int fontHeight, int externalLeading, int printableWidth, int printableHeight,
                              int pixelsPerInchX, int pixelsPerInchY) {
  PageGeometry g;
  g.lineHeight = std::max(1, fontHeight + externalLeading);
  g.usableWidth = printableWidth - pixelsPerInchX;
  g.usableHeight = printableHeight - pixelsPerInchY;
  return g;
}

namespace {

// The longest head of rest (at least one character) that fits after indent, cut anywhere.
std::size_t HardBreak(const std::string& indent, const std::string& rest, int width, const TextWidth& measure) {
  std::size_t low = 1, high = rest.size();  // low always taken; find the largest that fits
  while (low < high) {
    const std::size_t mid = (low + high + 1) / 2;
    if (measure(indent + rest.substr(0, mid)) <= width)
      low = mid;
    else
      high = mid - 1;
  }
  return low;
}

}  // namespace

std::vector<std::string> WrapPrintText(const std::string& text, int width, const TextWidth& measure) {
  std::vector<std::string> lines;
  const std::string continuation(kContinuationIndent, ' ');
  std::string indent;
  std::string rest = text;
  for (;;) {
    if (rest.empty() || measure(indent + rest) <= width) {
      // An entry's own empty text still prints (as an empty line); a continuation never is empty.
      if (!rest.empty() || lines.empty()) lines.push_back(indent + rest);
      return lines;
    }
    // The last blank of rest, not its first character, whose head fits.
    std::size_t cut = std::string::npos;
    for (std::size_t at = rest.rfind(' '); at != std::string::npos && at > 0; at = rest.rfind(' ', at - 1)) {
      if (measure(indent + rest.substr(0, at)) <= width) {
        cut = at;
        break;
      }
    }
    if (cut != std::string::npos) {
      lines.push_back(indent + rest.substr(0, cut));
      rest.erase(0, cut + 1);
    } else {
      const std::size_t n = HardBreak(indent, rest, width, measure);
      lines.push_back(indent + rest.substr(0, n));
      rest.erase(0, n);
    }
    indent = continuation;
    if (rest.empty()) return lines;
  }
}

std::vector<PlacedLine> c_PageCursor::Place(const PrintEntry& entry) {
  std::vector<PlacedLine> placed;
  if (entry.spacing == kPrintHeadingAfter) y_ += geometry_.lineHeight;
  for (std::string& line : WrapPrintText(entry.text, geometry_.usableWidth, measure_)) {
    if (y_ > geometry_.usableHeight) {
      ++page_;
      y_ = 0;
    }
    placed.push_back(PlacedLine{page_, y_, std::move(line)});
    y_ += geometry_.lineHeight;
  }
  if (entry.spacing == kPrintHeadingBefore) y_ += geometry_.lineHeight;
  return placed;
}

}  // namespace korvel::ui
