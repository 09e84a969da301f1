/*
 * Runs the about box without a desktop. A scripted driver clicks the links and OK as a user would,
 * while the headless UI records the dialogs, message boxes and opened addresses for the checks
 * afterwards. The script has to be registered before ShowAboutBox is called, because it runs while
 * that dialog is up. The bitmap test needs no dialog and draws each resource picture directly.
 */
#include "library/ui/about_box.h"

#include <gtest/gtest.h>

#include "library/ui/bitmaps.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"

namespace {

using namespace korvel::ui;
using korvel::win::c_DialogDriver;

TEST(AboutBoxTest, ShowsTheVersionOpensItsLinksAndPaintsItsOkButton) {
  korvel::win::c_HeadlessUi ui;
  int painted = 0;
  ui.ScriptDialog("DLG_ABOUT", [&](c_DialogDriver& d) {
    EXPECT_EQ(d.Caption(), "Korvel 3.0");
    d.Click(kAboutWebLink);
    d.Click(kAboutMailLink);
    // The OK button is the dialog's to paint: the check mark sits in its middle.
    kv::canvas::Image image(60, 30, kv::canvas::Rgb(255, 0, 255));
    kv::canvas::Canvas canvas(image);
    ASSERT_TRUE(korvel::win::PaintOwnerDrawn(d.Item(IDOK), canvas, 0, 0, RECT{0, 0, 60, 30}));
    // Counts the pixels in the exact green of the check mark; the total is checked after the
    // dialog has closed.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x) painted += image.Pixel(x, y) == kv::canvas::Rgb(40, 170, 40);
    // The image started out magenta, so a changed pixel near the corner shows that the button's
    // face was painted too, not just the mark.
    EXPECT_NE(image.Pixel(1, 1), kv::canvas::Rgb(255, 0, 255));
    d.Ok();
  });
  ShowAboutBox(nullptr);
  EXPECT_GT(painted, 20);
  EXPECT_EQ(ui.ModalDialogs(), std::vector<std::string>{"DLG_ABOUT"});
  EXPECT_EQ(ui.OpenedAddresses(),
            (std::vector<std::string>{kAboutWebAddress, std::string("mailto:") + kAboutMailAddress}));
}

TEST(AboutBoxTest, ALinkNothingCanOpenSaysSo) {
  korvel::win::c_HeadlessUi ui;
  // With this off the headless desktop opens no addresses either, so the click ends in a message
  // box.
  ui.SetHelpAvailable(false);
  ui.ScriptDialog("DLG_ABOUT", [&](c_DialogDriver& d) {
    d.Click(kAboutWebLink);
    d.Ok();
  });
  ShowAboutBox(nullptr);
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, std::string("Nothing on this desktop could open ") + kAboutWebAddress +
                                           ": no web browser or mail program is set up.");
}

TEST(AboutBoxTest, OurBitmapsAreDrawnWithTransparentSurroundings) {
  for (const auto& name : ResourceBitmapNames()) {
    kv::canvas::Image image = DrawResourceBitmap(name);
    ASSERT_TRUE(image.Valid()) << name;
    EXPECT_EQ(image.Alpha(0, 0), 0) << name;
    EXPECT_EQ(image.Alpha(image.Width() / 2, image.Height() / 2), 255) << name;
  }
  // An unknown name gives an invalid image rather than a blank one.
  EXPECT_FALSE(DrawResourceBitmap("BMP_NONE").Valid());
}

}  // namespace
