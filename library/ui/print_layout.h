#pragma once
// Where the lines of a printed event list go: the page geometry from the device's measures, the
// breaking of a line too wide for the page, and the placing of entries line by line with their
// spacing and page breaks.  Plain arithmetic over a text-measuring function, so that it runs
// without a printer; the print job draws what it gives.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::ui {

// What an entry of a printout is, by its spacing code.
enum PrintSpacing : int {
  kPrintEnd = 0,            // no more entries
  kPrintLine = 1,           // an ordinary line
  kPrintHeadingAfter = 2,   // a heading with one empty line before it
  kPrintHeadingBefore = 3,  // a heading with one empty line after it
};

struct PrintEntry {
  std::string text;
  int spacing = kPrintLine;
};

// The continuation of a broken line starts with this many blanks.
inline constexpr int kContinuationIndent = 12;

struct PageGeometry {
  int lineHeight = 0;    // font height plus external leading
  int usableWidth = 0;   // printable width less one inch
  int usableHeight = 0;  // printable height less one inch
  int TitleTop() const { return lineHeight; }
  int BodyTop() const { return 2 * lineHeight; }
};

// fontHeight and externalLeading from the selected font's metrics; the printable size and the
// pixels per inch from the device.
PageGeometry MakePageGeometry(int fontHeight, int externalLeading, int printableWidth, int printableHeight,
                              int pixelsPerInchX, int pixelsPerInchY);

// The width of a text in device pixels, in the selected font.
using TextWidth = std::function<int(std::string_view)>;

// The printed lines of one text: broken at the last blank that keeps the line within width,
// each continuation indented by kContinuationIndent blanks.  A blank of the indent is no place
// to break; with no blank that fits the line breaks at the width itself, and every line takes at
// least one character of the text, so the breaking always ends.
std::vector<std::string> WrapPrintText(const std::string& text, int width, const TextWidth& measure);

struct PlacedLine {
  int page = 0;  // from 0
  int y = 0;     // top of the line
  std::string text;
};

// Places entries on the pages, keeping where the next line goes.  A new page begins, at its
// top, whenever the next line to print would start below the usable height, so a long wrapped
// entry goes on over the page break.
class c_PageCursor {
 public:
  c_PageCursor(const PageGeometry& geometry, const TextWidth& measure)
      : geometry_(geometry), measure_(measure), y_(geometry.BodyTop()) {}

  // The lines of one entry, with their pages and positions, in order.
  std::vector<PlacedLine> Place(const PrintEntry& entry);

  int Page() const { return page_; }
  int Y() const { return y_; }

 private:
  PageGeometry geometry_;
  TextWidth measure_;
  int page_ = 0;
  int y_;
};

}  // namespace korvel::ui
