// Fills in the settings, the gradient rule, the draw-fill placements and text with shadows.
#include <gtest/gtest.h>

#include "library/settings/background_fill.h"
#include "library/settings/fill_drawing.h"
#include "library/settings/setting_paths.h"
#include "tests/support/test_folder.h"

using korvel::testing::ReadAll;
using korvel::testing::TestFolder;
using korvel::testing::WriteAll;

namespace {

using kv::canvas::Canvas;
using kv::canvas::Image;
using kv::canvas::Rect;
using kv::canvas::Rgb;

// Colours hold red in the lowest byte and blue in the third, the reverse of the usual RRGGBB
// notation.
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kBlue = 0xFF0000;
constexpr ColorRef kGreen = 0x00FF00;

// The bounding box of one exact colour.
Rect ColourBox(const Image& img, ColorRef colour) {
  // Starts inside out, so it stays empty if no pixel has the colour; the shadow test relies on
  // that. Right and bottom are one past the last pixel found.
  Rect box{img.Width(), img.Height(), 0, 0};
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x)
      if (img.Pixel(x, y) == colour) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

TEST(Fills, LoadAndStoreThroughTheFillGroup) {
  ColorSettings colors;
  PackedSettings packed;
  ImageSettings images;
  // Colour 11 is the first corner of its fill, and 68 to 70 are the other three in order.
  colors.Put(11, 0x111111);
  colors.Put(68, 0x222222);
  colors.Put(69, 0x333333);
  colors.Put(70, 0x444444);
  packed.Put(PackedSettings::EventsFill, kFillTile);
  images.Set(ImageSettings::EventImg, "/pics/e.png");
  const BackgroundFill f = LoadFillFromSettings(11, colors, packed, images);
  EXPECT_TRUE(f.valid);
  EXPECT_EQ(f.corners, (std::array<ColorRef, 4>{0x111111, 0x222222, 0x333333, 0x444444}));
  EXPECT_EQ(f.kind, kFillTile);
  EXPECT_EQ(f.image, "/pics/e.png");

  // A group without kind or image settings, and a colour without a group.
  const BackgroundFill button = LoadFillFromSettings(13, colors, packed, images);
  EXPECT_EQ(button.kind, kFillColor);
  EXPECT_EQ(button.image, "");
  // A colour that has no group is used for all four corners, so it can never form a gradient.
  const BackgroundFill plain = LoadFillFromSettings(7, colors, packed, images);
  EXPECT_EQ(plain.corners, (std::array<ColorRef, 4>{colors.Get(7), colors.Get(7), colors.Get(7), colors.Get(7)}));
  EXPECT_FALSE(plain.IsGradient());

  BackgroundFill g = f;
  g.corners = {1, 2, 3, 4};
  g.kind = kFillSingle;
  g.image = "/pics/other.jpg";
  // Fresh settings make sure that the values read back come from the store call and not from the
  // setup above.
  ColorSettings c2;
  PackedSettings p2;
  ImageSettings i2;
  StoreFillToSettings(11, g, c2, p2, i2);
  EXPECT_EQ(LoadFillFromSettings(11, c2, p2, i2), g);
  EXPECT_TRUE(c2.Changed(70));
  EXPECT_TRUE(p2.Changed(PackedSettings::EventsFill));

  // The automatic kind leaves the stored one alone, so the kFillSingle written before must still
  // be there.
  g.kind = kFillAuto;  // never stored
  StoreFillToSettings(11, g, c2, p2, i2);
  EXPECT_EQ(p2.Get(PackedSettings::EventsFill), kFillSingle);
  // A default fill is not valid, and storing it must write nothing: colour 11 keeps the 1 from the
  // last valid fill, not the 9.
  BackgroundFill invalid;
  invalid.corners = {9, 9, 9, 9};
  StoreFillToSettings(11, invalid, c2, p2, i2);
  EXPECT_EQ(c2.Get(11), 1u);

  WeekdayColors w;
  // The entry is chosen by corner and weekday; the values 1 to 4 reveal corners read in the wrong
  // order.
  for (int c = 0; c < 4; ++c) w.Put(WeekdayColors::Entry(c, 3), static_cast<ColorRef>(c + 1));
  EXPECT_EQ(WeekdayFill(w, 3).corners, (std::array<ColorRef, 4>{1, 2, 3, 4}));
}

TEST(Gradient, TruncatesEachQuotientTowardZero) {
  struct Case {
    const char* what;
    // The order is top left, top right, bottom left, bottom right. In the one-column case the
    // first and third corner, 10 and 40, give 10, 20 and 30 going down.
    std::array<ColorRef, 4> corners;
    int w, h;
    std::vector<ColorRef> pixels;  // row by row
  };
  // Steps are divided by the full width or height, not by one less, so the last pixel stops short
  // of the far corner: 90 over three columns gives 0, 30 and 60.
  const Case cases[] = {
      {"black top left, white elsewhere", {0x000000, kWhite, kWhite, kWhite}, 2, 2,
       {0x000000, 0x7f7f7f, 0x7f7f7f, 0xbfbfbf}},
      // Falling values: 255 + (-255)/2 is 128, not 127.
      {"white top left, black elsewhere", {kWhite, 0, 0, 0}, 2, 2, {kWhite, 0x808080, 0x808080, 0x404040}},
      {"channels apart", {Rgb(0, 0, 0), Rgb(90, 0, 0), Rgb(0, 0, 30), Rgb(0, 60, 0)}, 3, 1,
       {Rgb(0, 0, 0), Rgb(30, 0, 0), Rgb(60, 0, 0)}},
      {"one column", {Rgb(10, 10, 10), 0, Rgb(40, 40, 40), 0}, 1, 3,
       {Rgb(10, 10, 10), Rgb(20, 20, 20), Rgb(30, 30, 30)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The image is one pixel larger on each side than the area, so drawing beyond the edge would
    // spoil the green border checked below.
    Image img(c.w + 2, c.h + 2, kGreen);
    {
      Canvas cv(img);
      DrawGradient(cv, Rect{1, 1, 1 + c.w, 1 + c.h}, c.corners);
    }
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        EXPECT_EQ(img.Pixel(1 + x, 1 + y), c.pixels[static_cast<size_t>(y * c.w + x)]) << x << "," << y;
        // GradientPixel is held against the same hand-worked values, which is what allows the next
        // test to use it as the reference for large areas.
        EXPECT_EQ(GradientPixel(c.corners, c.w, c.h, x, y), c.pixels[static_cast<size_t>(y * c.w + x)]);
      }
    EXPECT_EQ(img.Pixel(0, 0), kGreen);
    EXPECT_EQ(img.Pixel(c.w + 1, c.h + 1), kGreen);
  }
  // Into a target bitmap instead of the canvas.
  Image target(2, 2, kGreen);
  Image other(4, 4, kGreen);
  Canvas cv(other);
  // With a target the area's top left corner becomes pixel 0,0 of the target, and the canvas keeps
  // its colour: its pixel 3,3 corresponds to the target's 1,1.
  DrawGradient(cv, Rect{2, 2, 4, 4}, {0, kWhite, kWhite, kWhite}, &target);
  EXPECT_EQ(target.Pixel(1, 1), 0xbfbfbfu);
  EXPECT_EQ(other.Pixel(3, 3), kGreen);
}

TEST(Gradient, EveryPixelOfLargerAreasFollowsTheRule) {
  struct Case {
    std::array<ColorRef, 4> corners;
    int w, h;
  };
  const Case cases[] = {
      {{0x000000, 0x0000ff, 0xff0000, 0xffffff}, 37, 23},
      {{0xffffff, 0x102030, 0xa0b0c0, 0x000000}, 300, 7},
      {{0x7f7f7f, 0x808080, 0x818181, 0x7e7e7e}, 5, 255},
      {{0xff00ff, 0x00ff00, 0x00ff00, 0xff00ff}, 1000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Image img(c.w, c.h);
    Canvas cv(img);
    DrawGradient(cv, Rect{0, 0, c.w, c.h}, c.corners);
    // Differences are counted, so a wrong rule gives one failure per size and not up to 2100
    // messages.
    int wrong = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) wrong += img.Pixel(x, y) != GradientPixel(c.corners, c.w, c.h, x, y);
    EXPECT_EQ(wrong, 0);
  }
}

TEST(Gradient, FillWithFourEqualCornersIsPlain) {
  BackgroundFill f;
  f.valid = true;
  f.corners = {kBlue, kBlue, kBlue, kBlue};
  EXPECT_FALSE(Picture::ForFill(f).Gradient());
  // One corner that differs is enough for a gradient. The picture is made again from the changed
  // fill, and drawing it with the plain colour kind then shows the gradient.
  f.corners[3] = kRed;
  const Picture p = Picture::ForFill(f);
  ASSERT_TRUE(p.Gradient());
  Image img(10, 10, kWhite);
  Canvas cv(img);
  DrawFill(cv, p, kFillColor, Rect{0, 0, 10, 10});
  EXPECT_EQ(img.Pixel(0, 0), kBlue);
  EXPECT_EQ(img.Pixel(9, 9), GradientPixel(f.corners, 10, 10, 9, 9));
}

class Placements : public ::testing::Test {
 protected:
  // A w x h picture, red with a green top-left pixel, saved as a PNG.
  std::string MakePicture(int w, int h, const std::string& name = "pic.png") {
    Image pic(w, h, kRed);
    // The green pixel marks where a copy of the picture starts, which lets the tile test find each
    // tile's origin.
    pic.SetPixel(0, 0, kGreen);
    const std::string path = dir_.File(name);
    EXPECT_TRUE(pic.SavePng(path));
    return path;
  }
  static Rect RedBox(const Image& img) { return ColourBox(img, kRed); }
  TestFolder dir_;
};

TEST_F(Placements, EachPlacementPutsThePictureWhereItBelongs) {
  const Rect r{10, 10, 110, 110};
  struct Case {
    const char* what;
    // Alignment values are 0 for left or top, 1 for the centre and 2 for right or bottom.
    int w, h, kind, hAlign, vAlign;
    Rect red;  // where the picture shows
  };
  // The area is 100 by 100. A 40x20 picture fitted to its width grows to 100x50, and centred it
  // starts at 10 + (100 - 50) / 2 = 35. Unscaled and centred it starts at 40 across and 50 down.
  // Where the scaled picture is larger than the area, it is cut and the red fills all of r.
  const Case cases[] = {
      {"stretch", 40, 20, kFillStretch, 1, 1, r},
      {"tile", 40, 20, kFillTile, 1, 1, r},
      {"fit width, centred", 40, 20, kFillFitWidth, 1, 1, {10, 35, 110, 85}},
      {"fit width, top", 40, 20, kFillFitWidth, 1, 0, {10, 10, 110, 60}},
      {"fit width, bottom", 40, 20, kFillFitWidth, 1, 2, {10, 60, 110, 110}},
      {"fit width, taller than the rectangle", 20, 40, kFillFitWidth, 1, 2, r},
      {"fit height, centred", 20, 40, kFillFitHeight, 1, 1, {35, 10, 85, 110}},
      {"fit height, left", 20, 40, kFillFitHeight, 0, 1, {10, 10, 60, 110}},
      {"fit height, right", 20, 40, kFillFitHeight, 2, 1, {60, 10, 110, 110}},
      {"fit height, wider than the rectangle", 40, 20, kFillFitHeight, 2, 1, r},
      {"single, centred", 40, 20, kFillSingle, 1, 1, {40, 50, 80, 70}},
      {"single, top left", 40, 20, kFillSingle, 0, 0, {10, 10, 50, 30}},
      {"single, bottom right", 40, 20, kFillSingle, 2, 2, {70, 90, 110, 110}},
      {"single, larger than the rectangle", 150, 130, kFillSingle, 2, 2, r},
      {"auto, wide picture: fit width", 40, 20, kFillAuto, 1, 1, {10, 35, 110, 85}},
      {"auto, tall picture: fit height", 20, 40, kFillAuto, 1, 1, {35, 10, 85, 110}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Picture p(MakePicture(c.w, c.h), kBlue);
    ASSERT_EQ(p.Status(), Picture::kLoaded);
    p.hAlign = c.hAlign;
    p.vAlign = c.vAlign;
    Image img(120, 120, kWhite);
    {
      Canvas cv(img);
      DrawFill(cv, p, c.kind, r);
    }
    const Rect red = RedBox(img);
    // Scaling blends the green corner pixel into its neighbours; the red box is the picture.
    EXPECT_LE(std::abs(red.left - c.red.left) + std::abs(red.top - c.red.top), c.kind == kFillSingle ? 1 : 2);
    EXPECT_EQ(red.right, c.red.right);
    EXPECT_EQ(red.bottom, c.red.bottom);
    // Inside the rectangle and outside the picture: the fill colour; outside the rectangle: untouched.
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x) {
        const bool inR = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        const bool inPic = x >= c.red.left && x < c.red.right && y >= c.red.top && y < c.red.bottom;
        // ASSERT stops at the first wrong pixel, since a misplaced picture could otherwise report
        // thousands of the 14400 pixels.
        if (!inR) {
          ASSERT_EQ(img.Pixel(x, y), kWhite) << x << "," << y;
        } else if (!inPic) {
          ASSERT_EQ(img.Pixel(x, y), kBlue) << x << "," << y;
        }
      }
  }
}

TEST_F(Placements, TilesRepeatAtThePictureSizeAndAreCutAtTheEdge) {
  Picture p(MakePicture(40, 20), kBlue);
  Image img(120, 120, kWhite);
  const Rect r{10, 10, 110, 110};
  {
    Canvas cv(img);
    DrawFill(cv, p, kFillTile, r);
  }
  // The area holds two and a half tiles across and five down, so the third column is cut at 110
  // and still starts with its green pixel.
  for (int ty = 0; ty < 5; ++ty)
    for (int tx = 0; tx < 3; ++tx) EXPECT_EQ(img.Pixel(10 + 40 * tx, 10 + 20 * ty), kGreen) << tx << "," << ty;
  EXPECT_EQ(img.Pixel(109, 109), kRed);
  EXPECT_EQ(img.Pixel(110, 109), kWhite);

  // With an update rectangle only it is drawn.
  Image part(120, 120, kWhite);
  {
    Canvas cv(part);
    // The update area begins at 10 + 40 and 10 + 20, exactly on a tile's origin. The green pixel
    // there shows that tiles are counted from r, not from the update area.
    const Rect update{50, 30, 60, 40};
    DrawFill(cv, p, kFillTile, r, &update);
  }
  EXPECT_EQ(part.Pixel(50, 30), kGreen);
  EXPECT_EQ(part.Pixel(59, 39), kRed);
  EXPECT_EQ(part.Pixel(10, 10), kWhite);
  EXPECT_EQ(part.Pixel(60, 40), kWhite);
}

TEST_F(Placements, AutomaticPlacementFollowsTheAspectRatios) {
  Picture wide(MakePicture(400, 100), kBlue);
  // The picture is 4:1 and the area 1:1, so the width decides. With equal ratios, as for the
  // square below, the result is fit height; kinds other than automatic come back unchanged.
  EXPECT_EQ(ResolveFillKind(wide, kFillAuto, Rect{0, 0, 200, 200}), kFillFitWidth);
  Picture square(MakePicture(100, 100, "sq.png"), kBlue);
  EXPECT_EQ(ResolveFillKind(square, kFillAuto, Rect{0, 0, 200, 200}), kFillFitHeight);
  EXPECT_EQ(ResolveFillKind(square, kFillTile, Rect{0, 0, 200, 200}), kFillTile);
}

TEST_F(Placements, NoPictureOrColourKindShowsTheFillColour) {
  const std::string good = MakePicture(10, 10);
  struct Case {
    const char* what;
    std::string path;
    int kind;
    int status;
  };
  // In the first case the picture is loaded but the kind asks for colour only; in the other two
  // nothing can be loaded, and the kind must then not matter.
  for (const Case& c : {Case{"colour kind", good, kFillColor, Picture::kLoaded},
                        Case{"missing file", dir_.File("none.jpg"), kFillStretch, Picture::kFailed},
                        Case{"empty path", "", kFillTile, Picture::kFailed}}) {
    SCOPED_TRACE(c.what);
    Picture p(c.path, kBlue);
    EXPECT_EQ(p.Status(), c.status);
    Image img(20, 20, kWhite);
    Canvas cv(img);
    DrawFill(cv, p, c.kind, Rect{0, 0, 20, 20});
    EXPECT_EQ(img.Pixel(0, 0), kBlue);
    EXPECT_EQ(img.Pixel(19, 19), kBlue);
  }
}

TEST_F(Placements, PngTransparencyShowsTheFillColour) {
  Image pic(10, 10, kRed);
  for (int y = 0; y < 10; ++y)
    for (int x = 5; x < 10; ++x) pic.Row(y)[x] = 0;  // right half transparent
  // The pixels were written through the row pointer and not with SetPixel, so the image has to be
  // told of the change before it is saved.
  pic.MarkDirty();
  const std::string path = dir_.File("half.PNG");
  ASSERT_TRUE(pic.SavePng(path));
  Picture p(path, kBlue);
  EXPECT_TRUE(p.IsPng());
  Image img(10, 10, kWhite);
  {
    Canvas cv(img);
    DrawFill(cv, p, kFillSingle, Rect{0, 0, 10, 10});
  }
  EXPECT_EQ(img.Pixel(2, 5), kRed);
  EXPECT_EQ(img.Pixel(7, 5), kBlue);
  // A new fill colour loads the picture again over it.
  p.SetFillColor(kGreen);
  // The fill colour is blended in while loading, so the picture itself now holds green and is
  // fully opaque there.
  EXPECT_EQ(p.Image().Pixel(7, 5), kGreen);
  EXPECT_EQ(p.Image().Alpha(7, 5), 255);
}

TEST(Pictures, PngIsFoundByItsExtension) {
  struct Case {
    const char* path;
    bool png;
  };
  // Only the last extension counts and case does not matter. A dot in a folder name is no
  // obstacle, while a bare "png" without a dot is not an extension.
  for (const Case& c : {Case{"a.png", true}, Case{"a.PNG", true}, Case{"C:\\x.y\\b.Png", true},
                        Case{"a.png.jpg", false}, Case{"png", false}, Case{"a.pngx", false}, Case{"", false}}) {
    EXPECT_EQ(IsPngPath(c.path), c.png) << c.path;
  }
}

TEST(Pictures, StoredBackslashesOpenAsSlashes) {
  TestFolder dir;
  std::filesystem::create_directory(dir.File("Backgrounds"));
  Image pic(3, 2, kRed);
  ASSERT_TRUE(pic.SavePng(dir.File("Backgrounds/oak.png")));
  // The program directory is shared by the whole process, so it is kept and put back. The picture
  // has to be made between the two changes, because the relative path is resolved against the
  // temporary folder.
  const std::string saved = ProgramDirectory();
  SetProgramDirectory(dir.path().string());
  Picture p(AbsoluteSettingPath(".\\Backgrounds\\oak.png"), kBlue);
  SetProgramDirectory(saved);
  EXPECT_EQ(p.Status(), Picture::kLoaded);
  EXPECT_EQ(p.Width(), 3);
}

FontSpec BigFont(int shadow) {
  FontSpec f;
  ParseFontSpec("-40,0,0,0,700,0,0,0,0,1,2,2,34,Sans,X0000ffff0000+00+00+00+000+000", f);
  // Set after parsing, so it replaces whatever the spec gave. The text comes out red and its
  // shadow blue, and the tests find the two copies by these exact colours.
  f.shadow = shadow;
  return f;
}

Image Draw(const FontSpec& f) {
  Image img(160, 80, kWhite);
  Canvas cv(img);
  DrawFontText(cv, 20, 10, "HX", f);
  return img;
}

TEST(FontText, ShadowRules) {
  const Rect plain = ColourBox(Draw(BigFont(0)), kRed);
  // An empty box would make the comparisons below meaningless, so the test ends here if no red was
  // drawn.
  ASSERT_FALSE(plain.Empty());
  struct Case {
    const char* what;
    int shadow;
    int textShift;    // how far the text colour moves from the plain place
    int shadowShift;  // where the shadow copy starts, relative to the plain place; -1 none
  };
  // A positive value moves the shadow copy and leaves the text in place. A negative one keeps the
  // shadow at the plain place and moves the text by the amount, so -3 shifts the text by 3. With
  // 99 there is no second copy and no shift.
  for (const Case& c : {Case{"no shadow", 0, 0, -1}, Case{"shadow 3", 3, 0, 3}, Case{"raised 3", -3, 3, 0},
                        Case{"shadow 99 offers none", 99, 0, -1}}) {
    SCOPED_TRACE(c.what);
    const Image img = Draw(BigFont(c.shadow));
    const Rect text = ColourBox(img, kRed);
    EXPECT_EQ(text.left, plain.left + c.textShift);
    EXPECT_EQ(text.top, plain.top + c.textShift);
    EXPECT_EQ(text.right, plain.right + c.textShift);
    const Rect shadow = ColourBox(img, kBlue);
    if (c.shadowShift < 0) {
      EXPECT_TRUE(shadow.Empty());
    } else {
      EXPECT_EQ(shadow.left, plain.left + c.shadowShift);
      EXPECT_EQ(shadow.top, plain.top + c.shadowShift);
    }
  }
  // The record's offsets move both copies.
  FontSpec moved = BigFont(-3);
  moved.offsetX = 7;
  moved.offsetY = -2;
  const Image img = Draw(moved);
  // The offset adds to the shift of the raised text: 7 + 3 = 10 across and -2 + 3 = 1 down. The
  // shadow copy moves by the offset alone.
  EXPECT_EQ(ColourBox(img, kRed).left, plain.left + 10);
  EXPECT_EQ(ColourBox(img, kRed).top, plain.top + 1);
  EXPECT_EQ(ColourBox(img, kBlue).left, plain.left + 7);

  Image scratch(1, 1);
  Canvas cv(scratch);
  // The measured width includes the shift whatever its sign, so -3 adds 3 pixels, while 99 adds
  // none.
  EXPECT_EQ(MeasureFontText(cv, "HX", BigFont(-3)).cx, MeasureFontText(cv, "HX", BigFont(0)).cx + 3);
  EXPECT_EQ(MeasureFontText(cv, "HX", BigFont(99)).cx, MeasureFontText(cv, "HX", BigFont(0)).cx);
}

}  // namespace
