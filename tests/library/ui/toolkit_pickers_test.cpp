// The shared dialogs, driven by scripted clicks on the headless backend: file dialogs, the fill
// picker, the two-colour picker, the font chooser, the text prompt and "Dialog Appearance".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library/settings/setting_paths.h"
#include "library/ui/appearance_dialog.h"
#include "library/ui/appearance_scheme.h"
#include "library/ui/colour_pair_picker.h"
#include "library/ui/file_dialogs.h"
#include "library/ui/fill_picker.h"
#include "library/ui/font_chooser.h"
#include "library/ui/schemes.h"
#include "library/ui/text_prompt.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"
#include "platform/canvas/canvas.h"

namespace {

using namespace korvel::ui;
namespace win = korvel::win;
using win::c_DialogDriver;
namespace fs = std::filesystem;

// A scratch folder that lives as long as the object and is removed with its contents. Declare it
// before anything that uses its files, and create one per test: a second in the same test would
// get the same path, and the first to be destroyed would delete the folder for both.
struct TempDir {
  fs::path path;
  TempDir() {
    // The process id keeps test runs side by side apart, and the test name keeps the tests of one
    // run apart. current_test_info() is null outside a running test, so this cannot be built as a
    // global.
    path = fs::temp_directory_path() / ("kv_toolkit_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  // With create false this just forms the path and leaves the disk alone, which is how tests name
  // files that are missing or not yet written.
  std::string File(const std::string& name, bool create) const {
    std::string p = (path / name).string();
    // The stream is a temporary, closed at the end of the statement, so the one-byte file is
    // complete before the path is returned.
    if (create) std::ofstream(p) << "x";
    return p;
  }
};

// ---- File dialogs -------------------------------------------------------------------------

TEST(FileDialogTest, EachKindHasItsTitleFirstFilterAndExtension) {
  struct Case {
    int kind;
    const char* title;
    const char* firstFilter;
    const char* firstPatterns;
    const char* extension;
    size_t filters;
  } cases[] = {
      {1, "Korvel - Events file name", "Events archives (*.evt)", "*.evt", "evt", 1},
      {2, "Korvel - Background image", "All supported formats", "*.bmp;*.dib;*.ico;*.jpg;*.jpeg;*.png;*.wmf;*.emf", "bmp", 7},
      {3, "Korvel - Sound", "Sound files (*.wav)", "*.wav", "wav", 1},
      {4, "Korvel - Application to execute", "Programs", "*.exe;*.com;*.bat;*.pif", "exe", 1},
      {5, "Korvel - Notes file name", "Notes archives (*.ndb)", "*.ndb", "ndb", 1},
      {6, "Korvel - Icons", "Icons (*.ico)", "*.ico", "ico", 1},
  };
  for (const Case& c : cases) {
    // The sign picks the direction: 5 asks for the dialog that opens a notes archive, -5 for the
    // one that saves it. Title, filters and extension are the same both ways.
    for (int sign : {1, -1}) {
      win::FileRequest r = FileDialogRequest(sign * c.kind);
      EXPECT_EQ(r.save, sign < 0);
      EXPECT_EQ(r.title, c.title);
      // Fatal, because the next lines index the first filter and would read past an empty list.
      ASSERT_EQ(r.filters.size(), c.filters) << c.kind;
      EXPECT_EQ(r.filters[0].description, c.firstFilter);
      EXPECT_EQ(r.filters[0].patterns, c.firstPatterns);
      EXPECT_EQ(r.defaultExtension, c.extension);
      // The opposite of the save flag: an opened file has to exist, a saved one need not.
      EXPECT_EQ(r.mustExist, sign > 0);
    }
  }
  EXPECT_EQ(FileDialogRequest(-2).filters.back().description, "All files (*.*)");
  // A kind past the last one gives a request without a title, and ChooseFile then returns false
  // without opening a dialog or touching the path.
  EXPECT_EQ(FileDialogRequest(7).title, "");
  win::c_HeadlessUi ui;
  std::string path = "kept";
  EXPECT_FALSE(ChooseFile(nullptr, 7, path));
  EXPECT_EQ(path, "kept");
  EXPECT_TRUE(ui.FileRequests().empty());
}

TEST(FileDialogTest, TheNotesSaveDialogProposesNdbAndAsksBeforeOverwriting) {
  TempDir dir;
  std::string existing = dir.File("notes.ndb", true);
  win::c_HeadlessUi ui;
  // The user types "notes": that is notes.ndb, which exists.  "No" goes back to the dialog,
  // where a fresh name is taken.
  ui.AnswerFileDialogs({dir.File("notes", false), dir.File("other", false)});
  // One answer is enough. "notes" becomes notes.ndb, which exists and raises the question; after
  // "No" the second file answer becomes other.ndb, which does not exist, so nothing more is asked.
  ui.AnswerMessageBoxes({IDNO});
  // The path is a folder here, so it becomes the dialog's starting folder and no file name is
  // proposed from it.
  std::string path = dir.path.string();
  ASSERT_TRUE(ChooseFile(nullptr, -kNotesFile, path));
  EXPECT_EQ(path, dir.File("other.ndb", false));
  // Two requests for one ChooseFile call: the refused overwrite reopens the dialog inside the same
  // call.
  ASSERT_EQ(ui.FileRequests().size(), 2u);
  EXPECT_EQ(ui.FileRequests()[0].defaultExtension, "ndb");
  EXPECT_TRUE(ui.FileRequests()[0].save);
  EXPECT_EQ(ui.FileRequests()[0].initialFolder, dir.path.string());
  EXPECT_EQ(ui.FileRequests()[1].initialFile, "notes.ndb") << "back in the dialog at the refused name";
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, "notes.ndb already exists.\nDo you want to replace it?");
  EXPECT_EQ(ui.MessageBoxes()[0].caption, "Korvel - Notes file name");
  // The mask keeps just the button set, so the icon and default button flags in the same value do
  // not affect the check.
  EXPECT_EQ(ui.MessageBoxes()[0].type & MB_TYPEMASK, MB_YESNO);

  // "Yes" replaces it; a cancelled dialog leaves the path alone.
  ui.Clear();
  ui.AnswerFileDialogs({existing});
  ui.AnswerMessageBoxes({IDYES});
  path.clear();
  ASSERT_TRUE(ChooseFile(nullptr, -kNotesFile, path));
  EXPECT_EQ(path, existing);
  // The only scripted file answer was used by the call above, so this dialog counts as cancelled.
  path = "unchanged";
  EXPECT_FALSE(ChooseFile(nullptr, -kNotesFile, path));
  EXPECT_EQ(path, "unchanged");
}

TEST(FileDialogTest, TheOpenDialogTakesOnlyAnExistingFile) {
  TempDir dir;
  std::string sound = dir.File("ding.wav", true);
  win::c_HeadlessUi ui;
  // The first answer does not exist, so it brings up a message and the dialog again; the second is
  // accepted.
  ui.AnswerFileDialogs({dir.File("missing.wav", false), sound});
  std::string path = sound;
  ASSERT_TRUE(ChooseFile(nullptr, kSoundFile, path));
  // The path equals the sound file before and after the call, so the proof that the missing file
  // was turned down is the single message box checked next.
  EXPECT_EQ(path, sound);
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_NE(ui.MessageBoxes()[0].text.find("missing.wav"), std::string::npos);
  EXPECT_EQ(ui.FileRequests()[0].initialFile, "ding.wav") << "an existing file starts the dialog at itself";
}

// ---- Fill picker --------------------------------------------------------------------------

constexpr ColorRef kA = 0x112233, kB = 0x445566, kC = 0x778899, kD = 0xAABBCC;

// Corners run top left, top right, bottom left, bottom right. The four colours differ, so a
// swapped or lost corner shows up in the tests that start from this fill.
BackgroundFill Gradient() { return BackgroundFill{true, {kA, kB, kC, kD}, kFillColor, ""}; }

TEST(FillPickerTest, OpensOnTheKindTheFillIs) {
  struct Case {
    BackgroundFill fill;
    bool imageAllowed;
    // The number of colours of the display. At 256 the "Image" kind is dropped even though the
    // case allows images.
    long colours;
    std::vector<std::string> kinds;
    // Expected row of the kind list: 0 solid, 1 gradient, 2 image. When images are not offered,
    // the corners decide: one differing corner gives 1, four equal ones give 0.
    int shown;
  } cases[] = {
      {BackgroundFill{true, {kA, kA, kA, kA}, 0, ""}, true, 1 << 24, {"Solid color", "Gradient fill", "Image"}, 0},
      {Gradient(), true, 1 << 24, {"Solid color", "Gradient fill", "Image"}, 1},
      {BackgroundFill{true, {kA, kA, kA, kA}, kFillTile, "/x.jpg"}, true, 1 << 24, {"Solid color", "Gradient fill", "Image"}, 2},
      // Without images the picture kind shows as the colours it has.
      {BackgroundFill{true, {kA, kB, kA, kA}, kFillTile, "/x.jpg"}, false, 1 << 24, {"Solid color", "Gradient fill"}, 1},
      {BackgroundFill{true, {kA, kA, kA, kA}, kFillTile, "/x.jpg"}, true, 256, {"Solid color", "Gradient fill"}, 0},
  };
  for (const Case& c : cases) {
    win::c_HeadlessUi ui;
    std::vector<std::string> kinds;
    // Starts at a value that is neither a row nor the usual -1 for "no selection", so a script
    // that did not run cannot look like a valid answer.
    int shown = -2;
    bool placementVisible = false;
    ui.ScriptDialog("DLG_QUADGRADIENT", [&](c_DialogDriver& d) {
      EXPECT_EQ(d.Caption(), "Select Background");
      kinds = d.Items(kFillKindList);
      shown = d.Selection(kFillKindList);
      placementVisible = d.Visible(kFillPlacement);
      // The placement list is filled even while it is hidden, so this check holds for every case
      // and not just the image one.
      EXPECT_EQ(d.Items(kFillPlacement),
                (std::vector<std::string>{"Stretch", "Tile", "Fit image width", "Fit image height", "Single"}));
    });
    BackgroundFill fill = c.fill;
    // The script ends without pressing OK, and the picker then returns false as it does for
    // Cancel.
    EXPECT_FALSE(PickFill(nullptr, fill, FillPickerOptions{c.imageAllowed, c.colours, nullptr}));
    EXPECT_EQ(fill, c.fill) << "a cancelled picker changes nothing";
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(shown, c.shown);
    // The placement list belongs to the image kind, so it may be visible in row 2 alone.
    EXPECT_EQ(placementVisible, c.shown == 2);
  }
}

TEST(FillPickerTest, CornersCopyAndFlipEditTheGradient) {
  win::c_HeadlessUi ui;
  // A ColorRef keeps red in its low byte, so 0x0000FF is red and not blue.
  ui.AnswerColorDialogs({0x0000FF});
  ui.ScriptDialog("DLG_QUADGRADIENT", [](c_DialogDriver& d) {
    d.Click(kFillCornerTopRight);                 // B -> red
    d.Click(kFillFlipHorizontal);                 // red, A / D, C
    d.Click(kFillFlipVertical);                   // D, C / red, A
    d.Select(kFillCopyFrom, 2);                   // bottom left (red)
    // The target boxes are numbered like the corners, counted from kFillCopyToFirst: +1 is top
    // right and +3 is bottom right. Ticking them marks the targets; the Copy button below does the
    // copying.
    d.Click(kFillCopyToFirst + 1);                // to top right
    d.Click(kFillCopyToFirst + 3);                // and bottom right
    d.Click(kFillCopy);
    d.Ok();
  });
  BackgroundFill fill = Gradient();
  ASSERT_TRUE(PickFill(nullptr, fill, FillPickerOptions{}));
  // Traced through the script: A, B / C, D becomes A, red / C, D, then red, A / D, C, then D, C /
  // red, A. Copying the bottom left red over C and A leaves D, red / red, red.
  EXPECT_EQ(fill.corners, (std::array<ColorRef, 4>{kD, 0x0000FF, 0x0000FF, 0x0000FF}));
  EXPECT_EQ(fill.kind, kFillColor);
}

TEST(FillPickerTest, ASolidColourIsOneChoiceForAllFourCorners) {
  win::c_HeadlessUi ui;
  ui.AnswerColorDialogs({0x00FF00});
  bool copyEnabled = true;
  ui.ScriptDialog("DLG_QUADGRADIENT", [&](c_DialogDriver& d) {
    // The fill opens as a gradient, so the script has to switch to "Solid color" first. From then
    // on a click on any one corner, here the bottom right, sets all four.
    d.Select(kFillKindList, 0);
    // Read after the switch: with one colour for the four corners there is nothing to copy between
    // them. The variable starts true, so false has to come from the dialog.
    copyEnabled = d.Enabled(kFillCopy);
    d.Click(kFillCornerBottomRight);
    d.Ok();
  });
  BackgroundFill fill = Gradient();
  ASSERT_TRUE(PickFill(nullptr, fill, FillPickerOptions{}));
  EXPECT_FALSE(copyEnabled);
  EXPECT_EQ(fill.corners, (std::array<ColorRef, 4>{0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00}));
}

TEST(FillPickerTest, AnImageReturnsItsPlacementAsTheKindAndItsPath) {
  std::string picture = std::string(KORVEL_SOURCE_DIR) + "/data/rosewood.jpg";
  struct Case {
    int placement;
    int kind;
  } cases[] = {{0, kFillStretch}, {1, kFillTile}, {2, kFillFitWidth}, {3, kFillFitHeight}, {4, kFillSingle}};
  // Each placement row maps to its own fill kind, so the image choice and its layout come back in
  // the single kind field. Reordering the list would change what a row stores.
  for (const Case& c : cases) {
    win::c_HeadlessUi ui;
    ui.ScriptDialog("DLG_QUADGRADIENT", [&](c_DialogDriver& d) {
      d.Select(kFillKindList, 2);
      EXPECT_TRUE(d.Visible(kFillImagePath));
      d.Type(kFillImagePath, picture);
      // Go loads the typed path, and a failure beeps. The empty beep list checked after the call
      // is what shows that the picture was found.
      d.Click(kFillGo);
      d.Select(kFillPlacement, c.placement);
      d.Ok();
    });
    BackgroundFill fill = Gradient();
    ASSERT_TRUE(PickFill(nullptr, fill, FillPickerOptions{}));
    EXPECT_EQ(fill.kind, c.kind);
    EXPECT_EQ(fill.image, picture);
    // The corner colours survive the choice of an image, so going back to colours later does not
    // lose them.
    EXPECT_EQ(fill.corners, Gradient().corners);
    EXPECT_TRUE(ui.Beeps().empty()) << "the picture loaded";
  }
  // A picture that does not load beeps; a switch back to colours drops the picture kind.
  win::c_HeadlessUi ui;
  ui.ScriptDialog("DLG_QUADGRADIENT", [&](c_DialogDriver& d) {
    // No kind is selected first: this fill already has a picture, so the dialog opens with the
    // path field in use.
    d.Type(kFillImagePath, "/nowhere/none.jpg");
    d.Click(kFillGo);
    d.Select(kFillKindList, 1);
    d.Ok();
  });
  BackgroundFill fill{true, {kA, kB, kC, kD}, kFillTile, "/x.jpg"};
  ASSERT_TRUE(PickFill(nullptr, fill, FillPickerOptions{}));
  EXPECT_EQ(fill.kind, kFillColor);
  // One beep for the failed Go; the switch to the gradient and OK add none.
  EXPECT_EQ(ui.Beeps().size(), 1u);
}

TEST(FillPickerTest, BrowsingForAPictureUsesTheBackgroundImageDialog) {
  std::string picture = std::string(KORVEL_SOURCE_DIR) + "/data/schemes/bg_wood.jpg";
  win::c_HeadlessUi ui;
  ui.AnswerFileDialogs({picture});
  std::string shown;
  ui.ScriptDialog("DLG_QUADGRADIENT", [&](c_DialogDriver& d) {
    d.Select(kFillKindList, 2);
    d.Click(kFillBrowse);
    shown = d.Text(kFillImagePath);
    // OK follows the browse directly, without Go, so a picture picked in the file dialog is taken
    // as it stands.
    d.Ok();
  });
  BackgroundFill fill = Gradient();
  ASSERT_TRUE(PickFill(nullptr, fill, FillPickerOptions{}));
  ASSERT_EQ(ui.FileRequests().size(), 1u);
  EXPECT_EQ(ui.FileRequests()[0].title, "Korvel - Background image");
  EXPECT_FALSE(ui.FileRequests()[0].save);
  EXPECT_EQ(shown, picture);
  EXPECT_EQ(fill.image, picture);
  // The placement list was left alone, and coming from a plain gradient it yields its first entry,
  // "Stretch".
  EXPECT_EQ(fill.kind, kFillStretch);
}

TEST(FillPickerTest, OnASixteenColourDisplayThePlainChooserSetsAllCorners) {
  win::c_HeadlessUi ui;
  ui.AnswerColorDialogs({0x123456});
  BackgroundFill fill{true, {kA, kB, kC, kD}, kFillTile, "/x.jpg"};
  // With 16 colours the picker skips its own dialog and asks the system colour chooser once, which
  // is why one colour answer is scripted and no dialog script.
  ASSERT_TRUE(PickFill(nullptr, fill, FillPickerOptions{true, 16, nullptr}));
  EXPECT_TRUE(ui.ModalDialogs().empty());
  EXPECT_EQ(fill.corners, (std::array<ColorRef, 4>{0x123456, 0x123456, 0x123456, 0x123456}));
  // The fill came in as a tiled picture, so the plain chooser replaces the kind as well as the
  // corners.
  EXPECT_EQ(fill.kind, kFillColor);
}

// ---- Two-colour picker --------------------------------------------------------------------

TEST(ColourPairPickerTest, LeftAndRightColoursAreChosenApart) {
  win::c_HeadlessUi ui;
  // Answers are used in the order of the clicks: red for the left button, then an empty one, which
  // stands for a cancelled colour dialog.
  ui.AnswerColorDialogs({0x0000FF, std::nullopt});
  ui.ScriptDialog("DLG_PICKGRADIENT", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Caption(), "Select Colors");
    EXPECT_EQ(d.Text(kPairLeft), "&Left Color");
    d.Click(kPairLeft);
    d.Click(kPairRight);  // cancelled: the right colour stays
    d.Ok();
  });
  // Two different starting values, so the test can tell a right colour that was kept from one that
  // was overwritten or copied from the left.
  COLORREF left = 1, right = 2;
  ASSERT_TRUE(PickColourPair(nullptr, left, right));
  EXPECT_EQ(left, 0x0000FFu);
  EXPECT_EQ(right, 2u);
}

// ---- Font chooser -------------------------------------------------------------------------

FontSpec Font(const char* text) {
  FontSpec f;
  // The parse result is dropped, so a malformed string would not fail here but show up as odd
  // values in the test. After the X come the text colour, the shadow colour and the shadow
  // position; the last two numbers are the x and y offsets.
  ParseFontSpec(text, f);
  return f;
}

// Four equal corners make a flat background, so the sample test can count its pixels by one exact
// colour.
const BackgroundFill kDark{true, {0x202020, 0x202020, 0x202020, 0x202020}, 0, ""};

TEST(FontChooserTest, TheShadowPositionStaysWithinFifteenEitherWay) {
  struct Case {
    const char* typed;  // empty: use the arrows
    // Arrow steps from the starting shadow of 2: three up give 5, while thirty up and forty down
    // run into the limits of 15 and -15.
    int spins;
    int shadow;
  } cases[] = {{"40", 0, 15}, {"-40", 0, -15}, {"-7", 0, -7}, {"", 30, 15}, {"", -40, -15}, {"", 3, 5}};
  for (const Case& c : cases) {
    win::c_HeadlessUi ui;
    std::string shown;
    ui.ScriptDialog("DLG_CHOOSEFONT", [&](c_DialogDriver& d) {
      EXPECT_TRUE(d.Checked(kFontDropShadow));
      if (*c.typed) d.Type(kFontPosition, c.typed);
      for (int i = 0; i < std::abs(c.spins); ++i) d.Spin(kFontPositionSpin, c.spins > 0 ? 1 : -1);
      // Read before OK, so the field itself has to show the limited value, for example 15 after
      // "40" was typed, and not just the stored record.
      shown = d.Text(kFontPosition);
      d.Ok();
    });
    FontSpec font = Font("-13,0,0,0,400,0,0,0,0,1,2,2,34,Arial,X00ffff000000+02+00+00+000+000");
    ASSERT_TRUE(ChooseFontSpec(nullptr, font, kDark));
    EXPECT_EQ(font.shadow, c.shadow) << c.typed << c.spins;
    EXPECT_EQ(shown, std::to_string(c.shadow));
  }
}

TEST(FontChooserTest, OkStoresFaceSizeStyleEffectsAndColours) {
  win::c_HeadlessUi ui;
  // The first colour answers the text colour button and the second the shadow colour button, so
  // swapping those clicks in the script would swap the expected values.
  ui.AnswerColorDialogs({0x0000FF, 0x00FF00});
  ui.ScriptDialog("DLG_CHOOSEFONT", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Text(kFontFace), "Arial");
    // The record's height of 13 pixels is 13 * 72 / 96 = 9.75 points, shown as 10.
    EXPECT_EQ(d.Text(kFontSize), "10");
    EXPECT_EQ(d.Selection(kFontStyle), 0);
    EXPECT_FALSE(d.Checked(kFontDropShadow));
    EXPECT_FALSE(d.Enabled(kFontPosition));
    d.Type(kFontFace, "DejaVu Serif");
    d.Type(kFontSize, "18");
    // Row 3 of the style list is bold and italic together, hence weight 700 and the italic flag
    // below.
    d.Select(kFontStyle, 3);
    d.Click(kFontUnderline);
    d.Click(kFontColour);
    // The record starts with shadow 0, so the box is clear and the position field disabled. It has
    // to be ticked before a position can be typed.
    d.Click(kFontDropShadow);
    d.Click(kFontShadowColour);
    d.Type(kFontPosition, "-3");
    d.Ok();
  });
  FontSpec font = Font("-13,0,0,0,400,0,0,0,0,1,2,2,34,Arial,X000000000000+00+00+00+004-002");
  ASSERT_TRUE(ChooseFontSpec(nullptr, font, kDark));
  EXPECT_EQ(font.FaceName(), "DejaVu Serif");
  // 18 points are 18 * 96 / 72 = 24 pixels; the minus sign asks for character height and not cell
  // height.
  EXPECT_EQ(font.lfHeight, -24);
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfUnderline, 1);
  EXPECT_EQ(font.lfStrikeOut, 0);
  EXPECT_EQ(font.textColor, 0x0000FFu);
  EXPECT_EQ(font.shadowColor, 0x00FF00u);
  EXPECT_EQ(font.shadow, -3);
  EXPECT_EQ(font.offsetX, 4) << "the position offsets are not the chooser's";
  EXPECT_EQ(font.offsetY, -2);
}

TEST(FontChooserTest, ShadowAndColourRulesOnOk) {
  struct Case {
    const char* spec;
    bool noColour;
    bool untick;  // untick "Drop shadow"
    bool shadowControls, colourControls;
    int shadow;
    ColorRef shadowColour;
  } cases[] = {
      // Shadow 99: no shadow controls, and 99 stays.
      {"-13,0,0,0,400,0,0,0,0,1,2,2,34,Arial,X00ffff123456+99+00+00+000+000", false, false, false, true, 99, 0x123456},
      // "Drop shadow" off: shadow and its colour become 0.
      {"-13,0,0,0,400,0,0,0,0,1,2,2,34,Arial,X00ffff123456+03+00+00+000+000", false, true, true, true, 0, 0},
      {"-13,0,0,0,400,0,0,0,0,1,2,2,34,Arial,X00ffff123456+03+00+00+000+000", true, false, true, false, 3, 0x123456},
  };
  for (const Case& c : cases) {
    win::c_HeadlessUi ui;
    bool shadowControls = false, colourControls = false;
    ui.ScriptDialog("DLG_CHOOSEFONT", [&](c_DialogDriver& d) {
      // True when the three controls are visible together, so one hidden control is enough to make
      // it false.
      shadowControls = d.Visible(kFontDropShadow) && d.Visible(kFontShadowColour) && d.Visible(kFontPosition);
      colourControls = d.Visible(kFontColour);
      // A click toggles the box. It starts ticked because the record has shadow 3, so this clears
      // it, and OK then stores 0 for both the shadow and its colour.
      if (c.untick) d.Click(kFontDropShadow);
      d.Ok();
    });
    FontSpec font = Font(c.spec);
    // The flag is set on the parsed record. It hides the text colour button but leaves the shadow
    // controls in place.
    if (c.noColour) font.options |= FontSpec::kNoColorChoice;
    ASSERT_TRUE(ChooseFontSpec(nullptr, font, kDark));
    EXPECT_EQ(shadowControls, c.shadowControls) << c.spec;
    EXPECT_EQ(colourControls, c.colourControls) << c.spec;
    EXPECT_EQ(font.shadow, c.shadow) << c.spec;
    EXPECT_EQ(font.shadowColor, c.shadowColour) << c.spec;
    // Holds in every case, since no script clicks the colour button.
    EXPECT_EQ(font.textColor, 0x00FFFFu);
  }
}

TEST(FontChooserTest, TheSampleIsTheRecordsTextOverTheElementsBackground) {
  win::c_HeadlessUi ui;
  int textPixels = 0, background = 0, other = 0;
  ui.ScriptDialog("DLG_CHOOSEFONT", [&](c_DialogDriver& d) {
    // Magenta is neither the text colour nor the background, so places the sample leaves unpainted
    // are not counted as either.
    kv::canvas::Image image(240, 40, kv::canvas::Rgb(255, 0, 255));
    kv::canvas::Canvas canvas(image);
    ASSERT_TRUE(win::PaintOwnerDrawn(d.Item(kFontSample), canvas, 0, 0, RECT{0, 0, 240, 40}));
    // Skips a two-pixel border, so a frame around the sample is not counted. That leaves 236 * 36
    // = 8496 pixels.
    for (int y = 2; y < 38; ++y)
      for (int x = 2; x < 238; ++x) {
        ColorRef p = image.Pixel(x, y);
        if (p == 0x00FFFF) ++textPixels;
        else if (p == 0x202020) ++background;
        else ++other;
      }
    d.Cancel();
  });
  FontSpec font = Font("-16,0,0,0,700,0,0,0,0,1,2,2,34,DejaVu Sans,X00ffff0000ff+00+00+00+000+000");
  EXPECT_FALSE(ChooseFontSpec(nullptr, font, kDark));
  // Loose lower limits, since the exact number of text pixels depends on how the font is drawn.
  // Pure text colour is expected inside the strokes, and well over half of the area stays
  // background.
  EXPECT_GT(textPixels, 60);
  EXPECT_GT(background, 5000);
}

TEST(FontChooserTest, PointsAndHeightsConvertAtNinetySixPixelsPerInch) {
  struct Case {
    int height, points;
  } cases[] = {{-13, 10}, {-11, 8}, {-16, 12}, {-24, 18}, {-96, 72}};
  for (const Case& c : cases) {
    FontSpec f;
    f.lfHeight = c.height;
    EXPECT_EQ(FontPointSize(f), c.points) << c.height;
    // 10 and 8 points come to 13.33 and 10.67 pixels, so the way back depends on rounding and is
    // left out. The other sizes convert exactly, such as 12 * 96 / 72 = 16.
    if (c.height != -13 && c.height != -11) {
      EXPECT_EQ(FontHeightForPoints(c.points), c.height) << c.points;
    }
  }
  EXPECT_FALSE(FontFaces().empty());
}

// ---- Text prompt --------------------------------------------------------------------------

TEST(TextPromptTest, ShowsTheCallersTitleAndPromptAndReturnsTheText) {
  win::c_HeadlessUi ui;
  std::string caption, prompt;
  ui.ScriptDialog("DLG_PICKTEXT", [&](c_DialogDriver& d) {
    caption = d.Caption();
    prompt = d.Text(kPromptLabel);
    EXPECT_EQ(d.Text(kPromptEdit), "Notes");
    d.Type(kPromptEdit, "Diary of the week");
    d.Ok();
  });
  std::string text = "Notes";
  // The last argument limits the text to 10 characters: "Diary of the week" is cut after the "t"
  // of "the".
  ASSERT_TRUE(PromptText(nullptr, "Korvel - Tab Text", "Enter 'note' tab text:", text, 10));
  EXPECT_EQ(caption, "Korvel - Tab Text");
  EXPECT_EQ(prompt, "Enter 'note' tab text:");
  EXPECT_EQ(text, "Diary of t") << "the length limit holds";

  ui.ScriptDialog("DLG_PICKTEXT", [&](c_DialogDriver& d) {
    caption = d.Caption();
    prompt = d.Text(kPromptLabel);
    d.Type(kPromptEdit, "gone");
    d.Cancel();
  });
  // An empty title and prompt bring up the dialog's own wording. The text still holds the first
  // result, which Cancel must leave alone.
  EXPECT_FALSE(PromptText(nullptr, "", "", text));
  EXPECT_EQ(caption, "Enter Text");
  EXPECT_EQ(prompt, "Enter text:");
  EXPECT_EQ(text, "Diary of t");
}

// ---- Dialog Appearance --------------------------------------------------------------------

TEST(AppearanceDialogTest, LoadingANamedSchemeAndOkStoreItAndApplyIt) {
  // The program directory is shared by the whole process and goes into the picture path of a
  // loaded scheme, so the test sets a known one and puts the old one back at the end.
  std::string before = ProgramDirectory();
  SetProgramDirectory("/opt/korvel/");
  win::c_HeadlessUi ui;
  SettingsGroups settings(false, '/');
  ApplyDialogScheme(settings);
  std::vector<std::string> names;
  ColorRef shownMatte = 0;
  ui.ScriptDialog("DLG_APPEARANCE", [&](c_DialogDriver& d) {
    EXPECT_EQ(d.Caption(), "Dialog Appearance");
    names = d.Items(kAppearanceSchemes);
    d.Select(kAppearanceSchemes, 4);  // "Pebble"
    d.Click(kAppearanceLoad);
    // Read after Load and before OK: the scheme being edited is already the current one while the
    // dialog is open.
    shownMatte = CurrentDialogScheme().matte.corners[0];
    // The button toggles. The loaded scheme has inverting on, so one click leaves the 0 checked
    // below.
    d.Click(kAppearanceInvert);
    d.Ok();
  });
  ASSERT_TRUE(EditDialogAppearance(nullptr, settings, 1 << 24));
  ASSERT_EQ(names.size(), 25u);
  EXPECT_EQ(names[0], "Gray");
  EXPECT_EQ(shownMatte, 0xDFCFA6u) << "the dialog shows the scheme being edited";
  // The directory is put in front as it stands, including its closing slash, which is why both
  // kinds of slash appear.
  EXPECT_EQ(settings.images.Get(1), "/opt/korvel/schemes\\bg_pebble.jpg");
  EXPECT_EQ(settings.colors.Get(35), 0x00FFFFu);
  EXPECT_EQ(settings.packed.Get(85), 0) << "inverting was switched off";
  // OK has to leave the stored settings and the applied scheme in step, so the scheme is rebuilt
  // from the settings and compared.
  EXPECT_EQ(CurrentDialogScheme(), SchemeFromSettings(settings));
  SetProgramDirectory(before);
}

TEST(AppearanceDialogTest, LoadWithNoSchemeChosenLoadsThePlainSystemLook) {
  win::c_HeadlessUi ui;
  SettingsGroups settings(false, '/');
  // Starts from a named scheme, so that the plain values checked below have to come from Load and
  // not from untouched defaults.
  LoadNamedScheme(12, settings);
  ui.ScriptDialog("DLG_APPEARANCE", [](c_DialogDriver& d) {
    d.Click(kAppearanceLoad);
    d.Ok();
  });
  ASSERT_TRUE(EditDialogAppearance(nullptr, settings, 1 << 24));
  EXPECT_EQ(settings.images.Get(1), "");
  EXPECT_EQ(settings.colors.Get(33), kSystemButtonFace);
  EXPECT_EQ(settings.packed.Get(95), kFillColor);
}

TEST(AppearanceDialogTest, CancelLeavesTheSettingsAndTheShownScheme) {
  win::c_HeadlessUi ui;
  SettingsGroups settings(false, '/');
  ApplyDialogScheme(settings);
  // A copy taken before the dialog opens, because the edits change the current scheme while it is
  // being shown.
  DialogScheme before = CurrentDialogScheme();
  ui.AnswerColorDialogs({0x0000FF});
  ui.ScriptDialog("DLG_APPEARANCE", [&](c_DialogDriver& d) {
    d.Select(kAppearanceSchemes, 0);
    d.Click(kAppearanceLoad);
    d.Click(kAppearanceBackText);
    // Shows that the edit did take effect while the dialog was open; without this, the checks
    // after Cancel would also pass if nothing had ever changed.
    EXPECT_EQ(CurrentDialogScheme().backText, 0x0000FFu);
    d.Cancel();
  });
  EXPECT_FALSE(EditDialogAppearance(nullptr, settings, 1 << 24));
  // Cancel has two things to keep: the settings, which must not be marked as changed, and the
  // current scheme, which must return to the copy.
  EXPECT_FALSE(settings.AnyChanged());
  EXPECT_EQ(CurrentDialogScheme(), before);
}

TEST(AppearanceDialogTest, TheButtonsPickerOffersNoPicturesAndTheFontNoColourOrShadow) {
  win::c_HeadlessUi ui;
  SettingsGroups settings(false, '/');
  std::vector<std::string> buttonKinds;
  // Both start true, so the false results below have to come from the font dialog's script.
  bool fontColour = true, fontShadow = true;
  // Three scripts are registered up front and matched by dialog name. Each click here opens a
  // nested dialog that runs its own script to OK before the next click.
  ui.ScriptDialog("DLG_APPEARANCE", [&](c_DialogDriver& d) {
    d.Click(kAppearanceButtons);
    d.Click(kAppearanceFont);
    d.Ok();
  });
  ui.ScriptDialog("DLG_QUADGRADIENT", [&](c_DialogDriver& d) {
    buttonKinds = d.Items(kFillKindList);
    d.Select(kFillKindList, 0);
    d.Ok();
  });
  ui.ScriptDialog("DLG_CHOOSEFONT", [&](c_DialogDriver& d) {
    fontColour = d.Visible(kFontColour);
    fontShadow = d.Visible(kFontDropShadow);
    d.Type(kFontSize, "12");
    d.Ok();
  });
  // The display has full colour, so the missing "Image" kind comes from what the buttons' picker
  // allows and not from the colour limit.
  ASSERT_TRUE(EditDialogAppearance(nullptr, settings, 1 << 24));
  EXPECT_EQ(buttonKinds, (std::vector<std::string>{"Solid color", "Gradient fill"}));
  EXPECT_FALSE(fontColour);
  EXPECT_FALSE(fontShadow);
  // 12 points are 12 * 96 / 72 = 16 pixels.
  EXPECT_EQ(settings.fonts.Get(kDialogFont).lfHeight, -16);
  // Compared with a fresh group of defaults: the shadow controls are hidden, so OK must hand the
  // shadow back as it was.
  EXPECT_EQ(settings.fonts.Get(kDialogFont).shadow, SettingsGroups(false, '/').fonts.Get(kDialogFont).shadow);
  // The colour itself is not fixed here. What counts is that choosing "Solid color" stored the
  // same value in the four entries.
  ColorRef b = settings.colors.Get(48);
  for (int c : {49, 50, 51}) EXPECT_EQ(settings.colors.Get(c), b) << "solid buttons";
}

}  // namespace
