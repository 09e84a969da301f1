// The character map, the icon browser and help, driven on the headless backend.
#include <gtest/gtest.h>

#include "library/ui/appearance_scheme.h"
#include "library/ui/char_map.h"
#include "library/ui/fill_picker.h"
#include "library/ui/help.h"
#include "library/ui/icon_browser.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"

namespace {

using namespace korvel::ui;
namespace win = korvel::win;
using win::c_DialogDriver;

// The dialog is modal, so each case registers its script first and PickCharacter runs it before
// returning. The results are therefore checked after the call.
TEST(CharMapTest, AClickedCharacterIsChosenAndNoneChoosesNothing) {
  struct Case {
    int start;
    int click;  // 0: none
    bool none, cancel;
    bool result;
    // Expected value of the in/out argument afterwards. Cancel keeps the start value 'A', while
    // "none" returns true with 0, so a caller has to tell the two apart by the result and not by
    // the character.
    int character;
  } cases[] = {
      {0xB7, 0xA9, false, false, true, 0xA9},  // "©"
      {0, 'A', false, false, true, 'A'},
      {'A', 0, true, false, true, 0},
      {'A', 'B', false, true, false, 'A'},
      {0x81, 0x81, false, false, true, 0},  // an unused code is no character, and cannot be clicked
  };
  for (const Case& c : cases) {
    win::c_HeadlessUi ui;
    ui.ScriptDialog("DLG_CHARMAP", [&](c_DialogDriver& d) {
      // A click of 0 skips the cell click, so the case goes straight to "none", Cancel or OK with
      // the start character still in place.
      if (c.click) d.Click(kCharCellBase + c.click);
      if (c.none) d.Click(kCharNone);
      else if (c.cancel) d.Cancel();
      else d.Ok();
    });
    int character = c.start;
    EXPECT_EQ(PickCharacter(nullptr, character), c.result) << c.click;
    EXPECT_EQ(character, c.character) << c.click;
  }
}

TEST(CharMapTest, TheGridHoldsTheCodePageAndPaintsTheChosenCell) {
  win::c_HeadlessUi ui;
  int cells = 0, disabled = 0;
  std::string shown;
  ColorRef chosenCell = 0, otherCell = 0;
  ui.ScriptDialog("DLG_CHARMAP", [&](c_DialogDriver& d) {
    // The probe runs from 0 to 0x11F, past both ends of the expected range, so a grid that began
    // too early or ran beyond 0xFF would be counted and fail.
    for (int code = 0; code < 0x120; ++code) {
      if (!d.Exists(kCharCellBase + code)) continue;
      ++cells;
      disabled += !d.Enabled(kCharCellBase + code);
    }
    d.Click(kCharCellBase + 0xE9);
    shown = d.Text(kCharChosen);
    kv::canvas::Image image(20, 20);
    kv::canvas::Canvas canvas(image);
    win::PaintOwnerDrawn(d.Item(kCharCellBase + 0xE9), canvas, 0, 0, RECT{0, 0, 20, 20});
    // Read before the next paint, because the second cell is drawn over the same rectangle of the
    // same image.
    chosenCell = image.Pixel(1, 1);
    win::PaintOwnerDrawn(d.Item(kCharCellBase + 'x'), canvas, 0, 0, RECT{0, 0, 20, 20});
    otherCell = image.Pixel(1, 1);
  });
  // The script presses neither OK nor Cancel, and the result is ignored: the call serves to open
  // the dialog.
  int character = 0;
  PickCharacter(nullptr, character);
  // Codes 0x20 to 0xFF, which is 256 - 32 = 224 cells.
  EXPECT_EQ(cells, 0x100 - 0x20);
  EXPECT_EQ(disabled, 6);  // DEL and the five unassigned codes
  // The label shows the raw byte, then its hex and decimal code: 0xE9 is 14 * 16 + 9 = 233. The
  // space after \xE9 also ends the escape, which would otherwise swallow a following hex digit.
  EXPECT_EQ(shown, "Character: \xE9  (0xE9, 233)");
  EXPECT_NE(chosenCell, otherCell);
}

// The icon tests share this folder and spell out its contents and row order, so a new icon or
// subfolder in it means changing their expected lists and row numbers.
std::string IconFolder() { return std::string(KORVEL_SOURCE_DIR) + "/tests/fixtures/ui/icons"; }

TEST(IconBrowserTest, ListsSubfoldersAndIcoFilesOnly) {
  std::vector<std::string> folders, icons;
  ListIconFolder(IconFolder(), folders, icons);
  EXPECT_EQ(folders, std::vector<std::string>{"sub"});
  // "Blue.ICO" is listed beside "red.ico", so the extension matches in either case.
  EXPECT_EQ(icons, (std::vector<std::string>{"Blue.ICO", "red.ico"}));
  // The vectors still hold the first listing, so the empty checks prove that a missing folder
  // clears them and does not just add nothing.
  ListIconFolder("/nowhere/at/all", folders, icons);
  EXPECT_TRUE(folders.empty());
  EXPECT_TRUE(icons.empty());
}

TEST(IconBrowserTest, OpensAtTheCurrentIconWalksFoldersAndReturnsTheChosenPath) {
  win::c_HeadlessUi ui;
  std::vector<std::string> first, inside;
  int selected = -1;
  bool okAfterEntering = true;
  std::string caption;
  ui.ScriptDialog("DLG_ICONBROWSER", [&](c_DialogDriver& d) {
    caption = d.Caption();
    first = d.Items(kIconList);
    selected = d.Selection(kIconList);
    d.DoubleClick(kIconFolders, 1);  // "sub" after "[..]"
    inside = d.Items(kIconList);
    // Read before the Select below, since choosing a row is what gives OK something to return.
    okAfterEntering = d.Enabled(IDOK);
    d.Select(kIconList, 0);
    d.Ok();
  });
  // The path passed in picks the starting folder and row: red.ico is row 1, after Blue.ICO.
  std::string path = IconFolder() + "/red.ico";
  ASSERT_TRUE(BrowseIcon(nullptr, path));
  EXPECT_EQ(caption, "Korvel - Select Icon");
  EXPECT_EQ(first, (std::vector<std::string>{"Blue.ICO", "red.ico"}));
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(inside, std::vector<std::string>{"green.ico"});
  EXPECT_FALSE(okAfterEntering) << "nothing is chosen in a folder just opened";
  EXPECT_EQ(path, IconFolder() + "/sub/green.ico");

  // This time the script wanders through folders and cancels, to show that walking alone does not
  // write to the caller's path.
  ui.ScriptDialog("DLG_ICONBROWSER", [](c_DialogDriver& d) {
    d.DoubleClick(kIconFolders, 0);  // "[..]"
    d.DoubleClick(kIconFolders, 1);  // back into "icons" ... or whatever is second: just cancel
    d.Cancel();
  });
  path = IconFolder() + "/sub/green.ico";
  EXPECT_FALSE(BrowseIcon(nullptr, path));
  EXPECT_EQ(path, IconFolder() + "/sub/green.ico");
}

TEST(IconBrowserTest, RowsShowTheIconsPicture) {
  win::c_HeadlessUi ui;
  ColorRef iconPixel = 0;
  ui.ScriptDialog("DLG_ICONBROWSER", [&](c_DialogDriver& d) {
    // The image starts magenta, so a pixel that the row leaves unpainted cannot pass for the red
    // of the icon.
    kv::canvas::Image image(120, 18, kv::canvas::Rgb(255, 0, 255));
    kv::canvas::Canvas canvas(image);
    win::PaintOwnerDrawn(d.Item(kIconList), canvas, 1, 0, RECT{0, 0, 120, 18});  // red.ico
    iconPixel = image.Pixel(9, 9);
  });
  // Here the path names a folder instead of an icon, and the list still shows that folder's icons.
  std::string path = IconFolder();
  BrowseIcon(nullptr, path);
  EXPECT_EQ(iconPixel, kv::canvas::Rgb(255, 0, 0));
}

TEST(HelpTest, TopicsOpenTheirPagesAndUnknownOnesShowNothing) {
  win::c_HeadlessUi ui;
  EXPECT_TRUE(ShowHelp(nullptr, "Jmp_Calculator"));
  EXPECT_TRUE(ShowHelp(nullptr));
  EXPECT_FALSE(ShowHelp(nullptr, "Jmp_NoSuchTopic"));
  EXPECT_FALSE(ShowHelp(nullptr, "../../etc/passwd"));
  // Four calls but two requests: the unknown topic and the one with path separators are refused
  // before a page is asked for.
  ASSERT_EQ(ui.HelpRequests().size(), 2u);
  EXPECT_NE(ui.HelpRequests()[0].find("/Jmp_Calculator.htm"), std::string::npos);
  EXPECT_NE(ui.HelpRequests()[1].find("/index.htm"), std::string::npos);
}

TEST(HelpTest, ControlPopupsComeFromTheTextsAndSitCentredUnderTheControl) {
  // Both the dialog name and the control id have to match; an unknown one of either gives an empty
  // text.
  EXPECT_EQ(ControlHelpText("DLG_QUADGRADIENT", 111), "The colour of the top left corner.\nClick to choose it.");
  EXPECT_EQ(ControlHelpText("DLG_QUADGRADIENT", 9999), "");
  EXPECT_EQ(ControlHelpText("DLG_NONE", 111), "");

  ApplyDialogScheme(CurrentDialogScheme());
  win::c_HeadlessUi ui;
  HWND popup = nullptr;
  RECT popupRect{}, ownerRect{}, item{};
  std::string text;
  bool secondReplacesFirst = false;
  ColorRef paper = 0;
  ui.ScriptDialog("DLG_QUADGRADIENT", [&](c_DialogDriver& d) {
    EXPECT_EQ(ShowControlHelp(d.Item(IDOK)), nullptr) << "OK has no popup";
    popup = ShowControlHelp(d.Item(kFillCornerTopRight));
    // A fatal assertion inside the script leaves the lambda and not the test, so the checks after
    // PickFill would still run, on the starting values.
    ASSERT_NE(popup, nullptr);
    text = win::GetDlgItemString(popup, kHelpPopupText);
    GetWindowRect(popup, &popupRect);
    GetWindowRect(d.Dialog(), &ownerRect);
    GetWindowRect(d.Item(kFillCornerTopRight), &item);
    RECT client;
    GetClientRect(popup, &client);
    kv::canvas::Image image(client.right, client.bottom);
    kv::canvas::Canvas canvas(image);
    win::DialogSkin()->PaintBackground(popup, canvas, client);
    paper = image.Pixel(client.right / 2, client.bottom / 2);
    // Opening a second popup destroys the first, so the text, rectangles and colour of the first
    // have to be collected before this line.
    HWND next = ShowControlHelp(d.Item(kFillCopy));
    secondReplacesFirst = next && !IsWindow(popup);
    if (next) DestroyWindow(next);
  });
  BackgroundFill fill;
  PickFill(nullptr, fill, FillPickerOptions{});
  EXPECT_EQ(text, "The colour of the top right corner.\nClick to choose it.");
  // The control's rectangle counts from the dialog's corner here, so the dialog's own position is
  // added before comparing it with the popup. The tolerance of 1 below absorbs the halving of odd
  // widths.
  int itemCentre = ownerRect.left + (item.left + item.right) / 2;
  EXPECT_LE(std::abs((popupRect.left + popupRect.right) / 2 - itemCentre), 1);
  EXPECT_EQ(popupRect.top, ownerRect.top + item.bottom + 2);
  EXPECT_EQ(paper, kHelpPopupColour);
  EXPECT_TRUE(secondReplacesFirst);
}

}  // namespace
