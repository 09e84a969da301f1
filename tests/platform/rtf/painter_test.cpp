// The painter: where ink lands for each kind of format, on an image of our canvas.
#include "platform/rtf/painter.h"

#include <gtest/gtest.h>

#include "platform/rtf/reader.h"

namespace {

using namespace korvel::rtf;
using kv::canvas::Image;
using kv::canvas::Rect;
using kv::canvas::Rgb;

constexpr int kWidth = 400, kHeight = 200;
const kv::canvas::ColorRef kWhite = Rgb(255, 255, 255);

// The box is inclusive and starts inside out, so the first inked pixel sets all four sides. A
// right of -1 means nothing was drawn.
struct Ink {
  int left = kWidth, right = -1, top = kHeight, bottom = -1;
  bool red = false;
};

// The box of what is not white, and whether any of it is red.
Ink InkOf(const Image& image, int fromY = 0, int toY = kHeight) {
  Ink ink;
  for (int y = fromY; y < toY; ++y)
    for (int x = 0; x < image.Width(); ++x) {
      auto c = image.Pixel(x, y);
      if (c == kWhite) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      // The limits let slightly blended red through but not pale edges: half red on white has a
      // green of about 128.
      if (kv::canvas::RedOf(c) > 150 && kv::canvas::GreenOf(c) < 80 && kv::canvas::BlueOf(c) < 80) ink.red = true;
    }
  return ink;
}

// The width narrows only the layout; the image stays 400 pixels wide.
Ink Paint(const std::string& rtf, int* height = nullptr, int width = kWidth) {
  Image image(kWidth, kHeight, kWhite);
  kv::canvas::Canvas canvas(image);
  int h = PaintDocument(canvas, ReadRtf(rtf), Rect{0, 0, width, kHeight});
  if (height) *height = h;
  return InkOf(image);
}

TEST(RtfPainter, FormatsPlaceTheirInk) {
  // The colour table's first entry is empty, meaning automatic, so \cf1 selects the red one.
  const char* head = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\\f0\\fs20 ";
  auto doc = [&](const std::string& body) { return std::string(head) + body + "}"; };
  Ink left = Paint(doc("Sample"));
  Ink centred = Paint(doc("\\qc Sample"));
  Ink right = Paint(doc("\\qr Sample"));
  Ink indented = Paint(doc("\\li1440 Sample"));
  Ink bullet = Paint(doc("{\\*\\pn\\pnlvlblt}\\fi-360\\li720 Sample"));
  Ink red = Paint(doc("\\cf1 Sample"));
  Ink big = Paint(doc("\\fs48 Sample"));
  ASSERT_GE(left.right, 0) << "nothing drawn";
  EXPECT_LT(left.left, 5);
  EXPECT_NEAR((centred.left + centred.right) / 2, kWidth / 2, 4);
  EXPECT_GT(right.right, kWidth - 5);
  EXPECT_NEAR(indented.left, 96, 3) << "an inch at 96 dpi";
  EXPECT_NEAR(bullet.left, 24, 3) << "the bullet at the first line's indent, a quarter inch";
  EXPECT_TRUE(red.red);
  EXPECT_FALSE(left.red);
  // 24 points against 10 is 2.4 times the height; asking for twice, less 4 pixels, leaves room for
  // rounding.
  EXPECT_GT(big.bottom - big.top, 2 * (left.bottom - left.top) - 4);
}

TEST(RtfPainter, HeightGrowsWithParagraphsSpacingAndWrapping) {
  int one = 0, two = 0, spaced = 0, wrapped = 0;
  Paint("{\\rtf1 one}", &one);
  Paint("{\\rtf1 one\\par two}", &two);
  Paint("{\\rtf1\\sa720 one\\par two}", &spaced);
  // At 40 pixels wide the seven words must wrap onto several lines.
  Paint("{\\rtf1 one two three four five six seven}", &wrapped, 40);
  EXPECT_GT(one, 5);
  EXPECT_NEAR(two, 2 * one, 2);
  // 720 twips are 48 pixels at 96 dpi. The spacing counts twice because \par carries the paragraph
  // format on to the second paragraph.
  EXPECT_NEAR(spaced, two + 2 * 48, 3) << "half an inch after each paragraph";
  EXPECT_GT(wrapped, 3 * one);
}

}  // namespace
