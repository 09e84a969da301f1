/*
 * Draws on small in-memory images and checks the result pixel by pixel. The drawing tests fill an
 * image with one colour, draw through a Canvas bound to it, then count or box the coloured pixels
 * with the two helpers below. The image tests also write raw pixels through Row and pass pictures
 * through files in a temporary folder. The text tests compare measurements with each other or with
 * the drawn ink, because the installed fonts decide the real sizes.
 */
#include "platform/canvas/canvas.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include "tests/support/test_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kv::canvas {
namespace {

namespace fs = std::filesystem;

constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);

using TempDir = korvel::testing::TestFolder;

// Counts the pixels of one colour inside and outside a rectangle.
struct Coverage {
  int inside = 0, outside = 0;
};
// Scans the whole image, not just the rectangle, so a zero in outside proves that nothing spilled.
// Colours must match exactly: a blended edge pixel counts on neither side.
Coverage Count(const Image& img, const Rect& r, ColorRef colour) {
  Coverage c;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) {
      if (img.Pixel(x, y) != colour) continue;
      // Right and bottom are exclusive: {2, 3, 7, 5} holds x 2 to 6 and y 3 to 4, ten pixels.
      const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      (in ? c.inside : c.outside)++;
    }
  return c;
}

// Bounding box of the pixels that differ from the background.
Rect InkBox(const Image& img, ColorRef background) {
  // The box starts inside out, so the first differing pixel sets all four sides. An image with no
  // ink returns this inverted box unchanged.
  Rect box{img.Width(), img.Height(), 0, 0};
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x)
      if (img.Pixel(x, y) != background) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        // One is added because right and bottom are exclusive: a lone pixel at x = 3 gives left 3
        // and right 4.
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

TEST(CanvasImage, PixelsAreColorRefsAndOutsideReadsZero) {
  Image img(3, 2, Rgb(1, 2, 3));
  // Red sits in the lowest byte, so 1, 2, 3 reads as 0x030201.
  EXPECT_EQ(img.Pixel(0, 0), 0x030201u);
  EXPECT_EQ(img.Alpha(2, 1), 255);
  img.SetPixel(2, 1, Rgb(0x10, 0x20, 0x30));
  EXPECT_EQ(img.Pixel(2, 1), 0x302010u);
  // Blue, green, red, alpha in memory: the Windows 32-bit DIB order.
  const auto* bytes = reinterpret_cast<const unsigned char*>(img.Row(1) + 2);
  EXPECT_EQ(bytes[0], 0x30);
  EXPECT_EQ(bytes[1], 0x20);
  EXPECT_EQ(bytes[2], 0x10);
  // Column 3 is the first one past a width of 3. The zero returned there equals black, so a caller
  // can't tell the two apart by colour.
  EXPECT_EQ(img.Pixel(3, 0), 0u);
  EXPECT_EQ(img.Pixel(-1, 0), 0u);
  img.SetPixel(5, 5, kRed);  // ignored, no crash
  EXPECT_FALSE(Image(0, 5).Valid());
}

TEST(CanvasShapes, RectanglesCoverExactlyTheirPixels) {
  struct Case {
    const char* what;
    Rect r;
    int thickness;  // 0 = filled
    int expected;
  };
  // A frame's count is its box minus its hollow middle: frame 1 is 5 by 4 around 3 by 2, giving
  // 14. Frame 2 leaves 6 by 6 open, giving 64. A thickness of 5 on a 3 by 3 box must fill all 9
  // pixels and go no further.
  const Case cases[] = {
      {"filled", {2, 3, 7, 5}, 0, 10},
      {"empty", {4, 4, 4, 9}, 0, 0},
      {"frame 1", {1, 1, 6, 5}, 1, 5 * 4 - 3 * 2},
      {"frame 2", {0, 0, 10, 10}, 2, 100 - 36},
      {"frame thicker than the box", {0, 0, 3, 3}, 5, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image img(12, 12, kWhite);
    {
      // The inner block destroys the Canvas before the pixels are counted.
      Canvas cv(img);
      if (c.thickness == 0)
        cv.FillRect(c.r, kRed);
      else
        cv.FrameRect(c.r, kRed, c.thickness);
    }
    const Coverage cov = Count(img, c.r, kRed);
    EXPECT_EQ(cov.inside, c.expected);
    EXPECT_EQ(cov.outside, 0);
  }
}

TEST(CanvasShapes, AxisLinesStopBeforeTheirEndPoint) {
  Image img(10, 10, kWhite);
  {
    Canvas cv(img);
    // The end point is left out: x runs from 1 to 7, seven pixels in row 2.
    cv.Line(1, 2, 8, 2, kBlue);
    cv.Line(5, 4, 5, 9, kRed, 2);
  }
  EXPECT_EQ(Count(img, {1, 2, 8, 3}, kBlue).inside, 7);
  EXPECT_EQ(Count(img, {1, 2, 8, 3}, kBlue).outside, 0);
  // A two-pixel line is centred on its coordinate.
  const Coverage red = Count(img, {4, 4, 6, 9}, kRed);
  // Columns 4 and 5 over rows 4 to 8 make ten pixels.
  EXPECT_EQ(red.inside, 10);
  EXPECT_EQ(red.outside, 0);
}

TEST(CanvasShapes, EllipseAndPolygonStayInsideTheirBounds) {
  Image img(20, 20, kWhite);
  {
    Canvas cv(img);
    cv.FillEllipse({2, 2, 12, 12}, kRed);
    cv.FillPolygon({{14, 14}, {19, 14}, {19, 19}, {14, 19}}, kBlue);
  }
  EXPECT_EQ(img.Pixel(7, 7), kRed);
  // The ellipse has its centre at (7, 7) and a radius of 5, while the middle of this pixel lies
  // about 6.4 away.
  EXPECT_NE(img.Pixel(2, 2), kRed);  // the corner of the box is outside the ellipse
  EXPECT_EQ(Count(img, {2, 2, 12, 12}, kRed).outside, 0);
  // All 25 pixels are pure blue, so edges on whole coordinates must not be blended with the white
  // around them.
  EXPECT_EQ(Count(img, {14, 14, 19, 19}, kBlue).inside, 25);
}

TEST(CanvasClip, IntersectNarrowsUntilRestore) {
  Image img(10, 10, kWhite);
  Canvas cv(img);
  cv.Save();
  cv.IntersectClip({2, 2, 5, 5});
  cv.IntersectClip({3, 0, 10, 10});
  // The clip is the overlap of both rectangles: the larger left and top, the smaller right and
  // bottom.
  EXPECT_EQ(cv.ClipBox(), (Rect{3, 2, 5, 5}));
  cv.FillRect({0, 0, 10, 10}, kRed);
  cv.Restore();
  EXPECT_EQ(cv.ClipBox(), (Rect{0, 0, 10, 10}));
  // This pixel lies outside the narrowed clip, so it turns blue only if Restore really lifted it.
  cv.FillRect({9, 9, 10, 10}, kBlue);
  // The Canvas is still alive here, so its drawing has to reach the image without waiting for the
  // destructor. The clip of 2 by 3 leaves six red pixels.
  const Coverage red = Count(img, {3, 2, 5, 5}, kRed);
  EXPECT_EQ(red.inside, 6);
  EXPECT_EQ(red.outside, 0);
  EXPECT_EQ(img.Pixel(9, 9), kBlue);
}

TEST(CanvasImages, CopyReplacesAndDrawScalesIntoTheDestination) {
  Image src(2, 2, kRed);
  src.SetPixel(1, 1, kBlue);
  Image img(10, 10, kWhite);
  {
    Canvas cv(img);
    cv.CopyImage(src, 0, 0);
    cv.DrawImage(src, {4, 4, 8, 8}, {0, 0, 1, 1});  // top-left pixel scaled 4 times
  }
  EXPECT_EQ(img.Pixel(0, 0), kRed);
  EXPECT_EQ(img.Pixel(1, 1), kBlue);
  const Coverage scaled = Count(img, {4, 4, 8, 8}, kRed);
  // All 16 pixels must be pure red: the scaling may not mix in the blue pixel at (1, 1) or
  // anything else beyond the source rectangle.
  EXPECT_EQ(scaled.inside, 16);
  EXPECT_EQ(Count(img, {4, 4, 8, 8}, kWhite).inside, 0);
  EXPECT_EQ(img.Pixel(8, 8), kWhite);
}

TEST(CanvasImages, SavedPngLoadsBackWithItsTransparency) {
  TempDir dir;
  Image img(4, 3, kRed);
  // Clear the right half to fully transparent.
  for (int y = 0; y < 3; ++y) {
    img.Row(y)[2] = 0;
    img.Row(y)[3] = 0;
  }
  // Row gives direct access to the pixel memory, so the writes above bypass the drawing calls.
  // MarkDirty follows them, before the image is used again.
  img.MarkDirty();
  const std::string path = dir.File("half.png");
  ASSERT_TRUE(img.SavePng(path));

  Image kept = LoadImageFile(path);
  ASSERT_TRUE(kept.Valid());
  EXPECT_EQ(kept.Width(), 4);
  EXPECT_EQ(kept.Height(), 3);
  EXPECT_EQ(kept.Alpha(3, 0), 0);
  EXPECT_EQ(kept.Pixel(0, 0), kRed);

  // Loading over a colour fills the transparent part with it and leaves the result opaque, whereas
  // the plain load above keeps alpha 0.
  Image over = LoadImageFileOver(path, kBlue);
  EXPECT_EQ(over.Pixel(0, 2), kRed);
  EXPECT_EQ(over.Pixel(3, 2), kBlue);
  EXPECT_EQ(over.Alpha(3, 2), 255);

  // A save into a missing folder must report failure and create no file.
  EXPECT_FALSE(img.SavePng(dir.File("no/such/dir/x.png")));
  EXPECT_FALSE(fs::exists(dir.File("no/such/dir/x.png")));
}

TEST(CanvasImages, CompositeOverBlendsHalfTransparentPixels) {
  Image img(1, 1);
  img.Row(0)[0] = 0x80800000u;  // red at alpha 128, premultiplied
  img.MarkDirty();
  img.CompositeOver(kBlue);
  // Premultiplied red is kept as it is, 128, and the background adds the remaining share: 255 *
  // (255 - 128) / 255 = 127 of blue.
  EXPECT_EQ(RedOf(img.Pixel(0, 0)), 128);
  EXPECT_EQ(GreenOf(img.Pixel(0, 0)), 0);
  EXPECT_NEAR(BlueOf(img.Pixel(0, 0)), 127, 1);
}

TEST(CanvasImages, LoadsEveryPictureFormatOfTheSettings) {
  TempDir dir;
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 8);
  // The fill value is ordered red, green, blue, alpha, unlike ColorRef, hence the 0x20, 0x60 and
  // 0xa0 expected below.
  gdk_pixbuf_fill(pb, 0x2060a0ff);
  for (const char* type : {"png", "jpeg", "bmp", "ico"}) {
    SCOPED_TRACE(type);
    const std::string path = dir.File(std::string("pic.") + type);
    GError* err = nullptr;
    ASSERT_TRUE(gdk_pixbuf_save(pb, path.c_str(), type, &err, nullptr)) << (err ? err->message : "");
    std::string why;
    Image img = LoadImageFile(path, &why);
    ASSERT_TRUE(img.Valid()) << why;
    EXPECT_EQ(img.Width(), 16);
    EXPECT_EQ(img.Height(), 8);
    const ColorRef c = img.Pixel(8, 4);
    EXPECT_NEAR(RedOf(c), 0x20, 4);  // JPEG is lossy
    EXPECT_NEAR(GreenOf(c), 0x60, 4);
    EXPECT_NEAR(BlueOf(c), 0xa0, 4);
  }
  g_object_unref(pb);

  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(dir.File("junk.jpg")) << "not a picture";
  // One path does not exist and the other holds no picture; both must yield an invalid image and a
  // reason.
  for (const std::string& bad : {dir.File("missing.bmp"), dir.File("junk.jpg")}) {
    std::string why;
    EXPECT_FALSE(LoadImageFile(bad, &why).Valid());
    EXPECT_FALSE(why.empty());
  }
}

TEST(CanvasText, DrawsInsideItsMeasuredBoxInTheGivenColour) {
  const FontFace font{"MS Sans Serif", -13, 400};
  Image img(200, 40, kWhite);
  Size size;
  {
    Canvas cv(img);
    size = cv.MeasureText("Hello, world", font);
    cv.DrawText(10, 5, "Hello, world", font, kBlue);
  }
  ASSERT_GT(size.cx, 0);
  ASSERT_GT(size.cy, 0);
  const Rect ink = InkBox(img, kWhite);
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.right, 10 + size.cx + 1);
  EXPECT_LE(ink.bottom, 5 + size.cy);
  // With no ink at all the box stays {200, 40, 0, 0} and would pass the four bounds above, so this
  // count is what catches missing text.
  EXPECT_GT(Count(img, ink, kBlue).inside, 0);
}

TEST(CanvasText, SizesFollowHeightWeightAndLength) {
  Canvas cv(static_cast<cairo_t*>(nullptr));  // measures on a scratch surface
  const FontFace normal{"Arial", -13, 400};
  FontFace bold = normal;
  bold.weight = 700;
  FontFace big = normal;
  big.height = -26;
  const Size n = cv.MeasureText("Calendar", normal);
  EXPECT_GT(cv.MeasureText("Calendar", bold).cx, n.cx);
  EXPECT_GT(cv.MeasureText("Calendar", big).cy, n.cy);
  EXPECT_GT(cv.MeasureText("Calendar Calendar", normal).cx, n.cx);
  EXPECT_EQ(cv.MeasureText("", normal).cx, 0);

  // A positive height is the cell: ascent plus descent come out at that height.
  const TextMetrics cell = cv.Metrics(FontFace{"Arial", 20, 400});
  EXPECT_NEAR(cell.height, 20, 1);
  const TextMetrics em = cv.Metrics(normal);
  // A negative height sets the em size instead of the cell, so ascent plus descent come out above
  // 13.
  EXPECT_GT(em.height, 13);
  EXPECT_GT(em.averageCharWidth, 0);
}

TEST(CanvasText, MissingFacesFallBackToAnInstalledSimilarFace) {
  // What the generic names resolve to differs between machines, so the expected faces are looked
  // up here instead of being written down.
  const std::string sans = ResolvedFamily({"sans-serif"});
  const std::string serif = ResolvedFamily({"serif"});
  const std::string mono = ResolvedFamily({"monospace"});
  ASSERT_FALSE(sans.empty());
  EXPECT_FALSE(ResolvedFamily({"No Such Face 1234"}).empty());
  EXPECT_EQ(ResolvedFamily({"No Such Face 1234"}), sans);
  // A lacking face that names its kind falls back to that kind of face.
  if (serif != sans) {
    EXPECT_EQ(ResolvedFamily({"Qwerty Times New"}), serif);
  }
  // Where one face serves both kinds, a match would prove nothing, so the check is skipped.
  if (mono != sans) {
    EXPECT_EQ(ResolvedFamily({"Zz Courier"}), mono);
  }
}

TEST(CanvasText, Windows1252BecomesUtf8) {
  // 0x80 is the euro sign, 0xE9 is é and 0x96 is the en dash; they take three, two and three bytes
  // in UTF-8.
  EXPECT_EQ(Cp1252ToUtf8("a\x80\xe9\x96"), "a\xe2\x82\xac\xc3\xa9\xe2\x80\x93");
  // A byte without a character in the code page becomes the replacement character U+FFFD.
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xef\xbf\xbd");
}

}  // namespace
}  // namespace kv::canvas
