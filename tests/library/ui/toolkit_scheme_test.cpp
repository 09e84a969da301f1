// The dialog appearance scheme: what it takes from the settings, the named schemes, and what
// its painter puts on a dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "library/settings/setting_paths.h"
#include "library/ui/appearance_scheme.h"
#include "library/ui/schemes.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"

namespace {

using namespace korvel::ui;
namespace win = korvel::win;
using kv::canvas::Rgb;

// Follows a dialog scheme from stored settings to painted pixels. The settings tests load a named
// scheme by index, or store a hand-made one, and read it back through SchemeFromSettings. The
// painter tests pass a DialogScheme straight to the paint functions, or install one with
// ApplyDialogScheme and paint through win::DialogSkin(). The program directory and the installed
// skin outlive a single call, so the order of setting and restoring them matters. This guard puts
// the directory back on scope exit, even when a failed ASSERT leaves the test early.
struct ProgramDirectoryFor {
  // Filled before the constructor body runs, so it holds the old directory and not the one being
  // set.
  std::string before = ProgramDirectory();
  explicit ProgramDirectoryFor(const std::string& dir) { SetProgramDirectory(dir); }
  ~ProgramDirectoryFor() { SetProgramDirectory(before); }
};

TEST(SchemeTest, LoadingGrayGivesATiledPictureAPlainMatteBlackTextsAndShadedButtons) {
  ProgramDirectoryFor dir("/opt/korvel/");
  SettingsGroups s(false, '/');
  // Leftovers from an earlier scheme go in first: the matte checks below then prove that loading
  // overwrites the old picture and kind instead of leaving them in place.
  s.images.Set(kSchemeMatteImageSetting, "/tmp/old.jpg");
  s.packed.Set(kSchemeMatteKindSetting, 1);
  LoadNamedScheme(0, s);
  DialogScheme d = SchemeFromSettings(s);
  EXPECT_EQ(d.background.kind, kFillTile);
  // The relative path is appended to the directory as it stands, so its backslash survives after
  // the forward slashes.
  EXPECT_EQ(d.background.image, "/opt/korvel/schemes\\bg_gray.jpg");
  EXPECT_EQ(d.matte.corners, (std::array<ColorRef, 4>{0xDCDCDC, 0xDCDCDC, 0xDCDCDC, 0xDCDCDC}));
  EXPECT_EQ(d.matte.kind, kFillColor);
  EXPECT_EQ(d.matte.image, "");
  EXPECT_EQ(d.backText, 0x000000u);
  EXPECT_EQ(d.matteText, 0x000000u);
  EXPECT_EQ(d.buttonCorners, (std::array<ColorRef, 4>{0xFFFFFF, 0xDCDCDC, 0xFFFFFF, 0xDCDCDC}));
  // The stored forms: the packed field and the image key keep the program directory off.
  EXPECT_EQ(s.packed.Get(95), 2);
  EXPECT_EQ(RelativeSettingPath(s.images.Get(1)), ".\\schemes\\bg_gray.jpg");
}

TEST(SchemeTest, EverySchemeSetsItsSevenColoursInTheirPlaces) {
  ProgramDirectoryFor dir("/opt/korvel/");
  // Sets drop duplicates, so two schemes sharing a name or a picture would bring the size below
  // 25.
  std::set<std::string> names, images;
  for (int i = 0; i < kNamedSchemeCount; ++i) {
    const NamedScheme& n = NamedSchemes()[i];
    names.insert(n.name);
    images.insert(n.image);
    // Fresh settings for each scheme, so a colour that one fails to set can't be supplied by the
    // scheme before it.
    SettingsGroups s(false, '/');
    LoadNamedScheme(i, s);
    DialogScheme d = SchemeFromSettings(s);
    // Order of the seven colours: 0 is the matte, 1 the text on the background, 2 the text on the
    // matte, 3 to 6 the button corners. Only the last matte corner is compared here.
    EXPECT_EQ(d.matte.corners[3], n.colours[0]) << n.name;
    EXPECT_EQ(d.backText, n.colours[1]) << n.name;
    EXPECT_EQ(d.matteText, n.colours[2]) << n.name;
    EXPECT_EQ(d.buttonCorners, (std::array<ColorRef, 4>{n.colours[3], n.colours[4], n.colours[5], n.colours[6]}))
        << n.name;
  }
  EXPECT_EQ(names.size(), 25u);
  EXPECT_EQ(images.size(), 25u);
  // Pins the table order, since schemes are loaded by index; 24 is the last of the 25.
  EXPECT_STREQ(NamedSchemes()[24].name, "Washers");
  EXPECT_STREQ(NamedSchemes()[21].image, "schemes\\bg_dimples.jpg");
}

TEST(SchemeTest, EverySchemePictureAndTheDefaultWindowBackgroundShipAndLoad) {
  std::string data = std::string(KORVEL_SOURCE_DIR) + "/data/";
  for (const NamedScheme& n : NamedSchemes()) {
    // The scheme's picture path contains a backslash, so Picture has to accept it as a separator
    // below the source folder.
    Picture p(data + n.image, 0);
    // Stops the test at the first picture that fails, because a width means nothing without an
    // image.
    ASSERT_TRUE(p.HasImage()) << n.image;
    EXPECT_LE(p.Width(), 256) << n.image;
  }
  EXPECT_TRUE(Picture(data + "rosewood.jpg", 0).HasImage());
}

TEST(SchemeTest, NoSchemeTakesTheButtonFaceAndKeepsTextsReadable) {
  SettingsGroups s(false, '/');
  // A real scheme is loaded first, so that -1 has something to clear.
  LoadNamedScheme(3, s);
  LoadNamedScheme(-1, s);
  DialogScheme d = SchemeFromSettings(s);
  for (ColorRef c : d.background.corners) EXPECT_EQ(c, kSystemButtonFace);
  for (ColorRef c : d.matte.corners) EXPECT_EQ(c, kSystemButtonFace);
  for (ColorRef c : d.buttonCorners) EXPECT_EQ(c, kSystemButtonFace);
  EXPECT_EQ(d.background.image, "");
  EXPECT_EQ(d.matte.image, "");
  EXPECT_EQ(d.background.kind, kFillColor);
  // Face and text in the same colour would hide every caption. The test asks only that they
  // differ, not for a given contrast.
  EXPECT_NE(d.backText, kSystemButtonFace);
  EXPECT_NE(d.matteText, kSystemButtonFace);
}

TEST(SchemeTest, StoringASchemeGivesBackTheSameScheme) {
  SettingsGroups s(false, '/');
  DialogScheme d = SchemeFromSettings(s);
  // The numbers 1 to 15 are each used once across the colour fields, so two fields swapped in
  // storing or reading would break the comparison.
  d.background = BackgroundFill{true, {1, 2, 3, 4}, kFillSingle, "/x/back.png"};
  d.matte = BackgroundFill{true, {5, 6, 7, 8}, kFillStretch, "/x/matte.jpg"};
  d.backText = 9;
  d.matteText = 10;
  d.buttonCorners = {11, 12, 13, 14};
  d.buttonText = 15;
  d.invertPressed = false;
  // By the LOGFONT convention a negative height asks for a character height, so the sign has to
  // survive the round trip too.
  d.font.lfHeight = -20;
  d.font.SetFaceName("DejaVu Serif");
  StoreScheme(d, s);
  EXPECT_EQ(SchemeFromSettings(s), d);
  EXPECT_EQ(s.fonts.Get(kDialogFont).options & FontSpec::kNoColorChoice, 0u);
}

TEST(SchemeTest, CaptionsLoseTheirAmpersandAndMarkTheUnderlinedCharacter) {
  // The underline is an index into the resulting text, not the caption, and -1 means none. For
  // "A&&B &C" the doubled ampersand becomes one character, giving "A&B C" with C at index 4. A
  // lone ampersand at the end stays as text.
  struct Case {
    const char* caption;
    const char* text;
    int underline;
  } cases[] = {
      {"&Load", "Load", 0}, {"Back &Text Color", "Back Text Color", 5}, {"OK", "OK", -1},
      {"Fish && Chips", "Fish & Chips", -1}, {"A&&B &C", "A&B C", 4}, {"End&", "End&", -1},
  };
  for (const Case& c : cases) {
    // 99 is neither -1 nor a possible index here, so a call that leaves the output unset is
    // caught.
    int underline = 99;
    EXPECT_EQ(CaptionText(c.caption, &underline), c.text) << c.caption;
    EXPECT_EQ(underline, c.underline) << c.caption;
  }
}

// A dialog with a matte panel and statics in and out of it, for the painter.
const win::DialogTemplate kPainted{
    "TEST_SCHEME_PAINT", "Painted", 100, 60,
    {
        {10, win::ControlKind::GroupBox, "Panel", 50, 4, 46, 40, kMatteFrame},
        {11, win::ControlKind::Static, "inside", 54, 14, 30, 9},
        {12, win::ControlKind::Static, "outside", 4, 14, 30, 9},
        {13, win::ControlKind::OwnerDrawButton, "&Go", 4, 44, 40, 12},
    }};
KORVEL_DIALOG_TEMPLATE(kPainted);
const win::DialogTemplate kOwner{"TEST_SCHEME_OWNER", "Owner", 30, 20, {}};
KORVEL_DIALOG_TEMPLATE(kOwner);

// FALSE tells the dialog manager that the message was not handled, so this procedure adds no
// painting or colours of its own.
INT_PTR Plain(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Red background, blue matte and different text colours, so one pixel or one returned colour tells
// which part of the scheme was used. Only the first button corner is black, which makes the
// shading's direction visible.
DialogScheme TwoToneScheme() {
  DialogScheme d = SchemeFromSettings(SettingsGroups(false, '/'));
  d.background = BackgroundFill{true, {Rgb(200, 0, 0), Rgb(200, 0, 0), Rgb(200, 0, 0), Rgb(200, 0, 0)}, 0, ""};
  d.matte = BackgroundFill{true, {Rgb(0, 0, 200), Rgb(0, 0, 200), Rgb(0, 0, 200), Rgb(0, 0, 200)}, 0, ""};
  d.backText = Rgb(1, 2, 3);
  d.matteText = Rgb(4, 5, 6);
  d.buttonCorners = {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(255, 255, 255), Rgb(255, 255, 255)};
  d.buttonText = Rgb(0, 255, 0);
  d.invertPressed = true;
  return d;
}

TEST(SchemePainterTest, PaintsTheBackgroundAndMattePanelsAndColoursTextsByWhereTheyStand) {
  win::c_HeadlessUi ui;
  HWND dialog = CreateDialogParamA("TEST_SCHEME_PAINT", nullptr, Plain, 0);
  ASSERT_NE(dialog, nullptr);
  DialogScheme d = TwoToneScheme();
  RECT client;
  GetClientRect(dialog, &client);
  // Magenta occurs nowhere in the scheme, so a pixel left unpainted can't pass for a painted one.
  kv::canvas::Image image(client.right, client.bottom, Rgb(255, 0, 255));
  kv::canvas::Canvas canvas(image);
  PaintSchemeBackground(dialog, canvas, client, d);
  RECT panel;
  // The screen rectangle is used directly as image coordinates, which relies on the dialog's
  // client area starting at the screen's origin.
  GetWindowRect(GetDlgItem(dialog, 10), &panel);
  EXPECT_EQ(image.Pixel(2, 2), Rgb(200, 0, 0));
  EXPECT_EQ(image.Pixel((panel.left + panel.right) / 2, (panel.top + panel.bottom) / 2), Rgb(0, 0, 200));
  // By the template, control 11 spans x 54 to 84 and lies within the panel's 50 to 96, while
  // control 12 ends at 34, left of it. The group box itself counts as matte.
  EXPECT_EQ(SchemeTextColour(GetDlgItem(dialog, 11), d), d.matteText);
  EXPECT_EQ(SchemeTextColour(GetDlgItem(dialog, 12), d), d.backText);
  EXPECT_EQ(SchemeTextColour(GetDlgItem(dialog, 10), d), d.matteText);
  // A hidden panel is not painted.
  ShowWindow(GetDlgItem(dialog, 10), SW_HIDE);
  // Paints over the same image, so the red background must cover the blue left by the first pass.
  PaintSchemeBackground(dialog, canvas, client, d);
  EXPECT_EQ(image.Pixel((panel.left + panel.right) / 2, (panel.top + panel.bottom) / 2), Rgb(200, 0, 0));
  DestroyWindow(dialog);
}

// A dialog owned by a smaller window paints its own background; a child dialog (a page) shows
// its parent's background under it, without a seam.
TEST(SchemePainterTest, AnOwnedDialogPaintsItsOwnBackgroundAndAChildPageItsParents) {
  win::c_HeadlessUi ui;
  ApplyDialogScheme(TwoToneScheme());
  HWND owner = CreateDialogParamA("TEST_SCHEME_OWNER", nullptr, Plain, 0);
  HWND dialog = CreateDialogParamA("TEST_SCHEME_PAINT", owner, Plain, 0);
  ASSERT_TRUE(owner && dialog);
  RECT client;
  GetClientRect(dialog, &client);
  kv::canvas::Image image(client.right, client.bottom, Rgb(255, 0, 255));
  {
    kv::canvas::Canvas canvas(image);
    ASSERT_TRUE(win::DialogSkin()->PaintBackground(dialog, canvas, client));
  }
  // The owner is far smaller: none of its painting shows, and no corner is left unpainted.
  for (POINT p : {POINT{1, 1}, POINT{client.right - 2, client.bottom - 2}, POINT{client.right - 2, 1}})
    EXPECT_EQ(image.Pixel(p.x, p.y), Rgb(200, 0, 0)) << p.x << "," << p.y;

  HWND page = win::CreateChildDialog("TEST_SCHEME_OWNER", dialog, 50, Plain, 0);
  ASSERT_NE(page, nullptr);
  RECT panel, at, pageClient;
  GetWindowRect(GetDlgItem(dialog, 10), &panel);
  // The page starts 4 pixels left of the panel. Its column 1 therefore lies over the parent's
  // background and its column 10 about 6 pixels inside the panel, so one page shows both parts.
  MoveWindow(page, panel.left - 4, panel.top, 20, 20, FALSE);
  GetWindowRect(page, &at);
  GetClientRect(page, &pageClient);
  kv::canvas::Image under(pageClient.right, pageClient.bottom, Rgb(255, 0, 255));
  {
    kv::canvas::Canvas canvas(under);
    ASSERT_TRUE(win::DialogSkin()->PaintBackground(page, canvas, pageClient));
  }
  EXPECT_EQ(under.Pixel(1, 10), Rgb(200, 0, 0)) << "the parent's background left of its panel";
  EXPECT_EQ(under.Pixel(10, 10), Rgb(0, 0, 200)) << "the parent's matte panel";
  // The owned dialog goes before its owner, since destroying an owner also destroys the windows it
  // owns and would leave this handle dead. The child page goes with the dialog.
  DestroyWindow(dialog);
  DestroyWindow(owner);
  // The skin is shared by the whole process; without this, later tests would start with the
  // two-tone one.
  win::SetDialogSkin(nullptr);
}

TEST(SchemePainterTest, ButtonsShadeFromTheirCornersAndTurnRoundWhilePressed) {
  DialogScheme d = TwoToneScheme();
  // The black corner is the top left one at rest; pressed with inverting it is the bottom right.
  struct Case {
    bool pressed, invert, darkTopLeft;
  } cases[] = {{false, true, true}, {true, true, false}, {true, false, true}};
  for (const Case& c : cases) {
    d.invertPressed = c.invert;
    kv::canvas::Image image(80, 24, Rgb(255, 0, 255));
    kv::canvas::Canvas canvas(image);
    PaintSchemeButton(canvas, RECT{0, 0, 80, 24}, "NOCAPTION", c.pressed, false, true, d);
    // Inside the frame, next to the top-left and bottom-right corners.
    int topLeft = kv::canvas::RedOf(image.Pixel(3, 3)), bottomRight = kv::canvas::RedOf(image.Pixel(76, 20));
    // A few pixels in from the corner the shading has already brightened a little, so the check is
    // for dark, not for pure black.
    EXPECT_EQ(topLeft < 60, c.darkTopLeft) << c.pressed << c.invert;
    // Exactly one of the two corners is dark in each case: pressed with inverting gives a light
    // top left and a dark bottom right.
    EXPECT_EQ(bottomRight < 60, !c.darkTopLeft) << c.pressed << c.invert;
    int green = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 80; ++x) green += image.Pixel(x, y) == Rgb(0, 255, 0);
    EXPECT_EQ(green, 0) << "NOCAPTION is not drawn";
  }
  kv::canvas::Image image(80, 24, Rgb(255, 0, 255));
  kv::canvas::Canvas canvas(image);
  PaintSchemeButton(canvas, RECT{0, 0, 80, 24}, "&Go", false, false, true, d);
  int green = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x) green += kv::canvas::GreenOf(image.Pixel(x, y)) > 200 && kv::canvas::RedOf(image.Pixel(x, y)) < 80;
  EXPECT_GT(green, 10) << "the caption is drawn in the button text colour";
}

TEST(SchemePainterTest, AMissingPictureShowsTheBackgroundCorners) {
  // The first two corners are the top edge and the last two the bottom, so the fill runs from
  // black to white down the 100 rows.
  BackgroundFill fill{true, {Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(255, 255, 255)}, kFillTile,
                      "/nowhere/bg_missing.jpg"};
  kv::canvas::Image image(10, 100, Rgb(255, 0, 255));
  kv::canvas::Canvas canvas(image);
  PaintFill(canvas, fill, kv::canvas::Rect{0, 0, 10, 100});
  EXPECT_EQ(image.Pixel(5, 0), Rgb(0, 0, 0));
  EXPECT_GT(kv::canvas::RedOf(image.Pixel(5, 99)), 240);
  // Halfway down, the shade should be near 127; a value above 100 shows a gradient and not a black
  // fill that jumps to white at the end.
  EXPECT_GT(kv::canvas::RedOf(image.Pixel(5, 50)), 100);
}

TEST(SchemePainterTest, AppliedSchemeBecomesTheLayersSkinAndPaintsOwnerDrawnButtons) {
  win::c_HeadlessUi ui;
  SettingsGroups s(false, '/');
  LoadNamedScheme(-1, s);
  ApplyDialogScheme(s);
  ASSERT_NE(win::DialogSkin(), nullptr);
  EXPECT_EQ(CurrentDialogScheme().buttonCorners[0], kSystemButtonFace);
  HWND dialog = CreateDialogParamA("TEST_SCHEME_PAINT", nullptr, Plain, 0);
  kv::canvas::Image image(40, 20, Rgb(255, 0, 255));
  kv::canvas::Canvas canvas(image);
  // The dialog's procedure paints nothing; the skin's face is the button.
  EXPECT_TRUE(win::PaintOwnerDrawn(GetDlgItem(dialog, 13), canvas, 0, 0, RECT{0, 0, 40, 20}));
  // All four button corners have the same colour, so the shading is flat and an exact match is
  // possible.
  EXPECT_EQ(image.Pixel(5, 5), kSystemButtonFace);
  kv::canvas::FontFace face;
  EXPECT_FALSE(win::DialogSkin()->DialogFont(dialog, face)) << "the system dialog font stays the toolkit's";
  DestroyWindow(dialog);
}

}  // namespace
