/*
 * Checks how list box items become clipboard text, first through the plain conversion with a table
 * of items and modes, then through a dialog built from a template and the headless clipboard. In
 * the expected texts each item ends with CR LF, even an empty one, while an empty list gives an
 * empty text.
 */
#include "library/events/copy_events.h"

#include <gtest/gtest.h>

#include "platform/windows/dialog_template.h"
#include "platform/windows/headless.h"

namespace {

using korvel::events::CopiedItemsText;
using korvel::events::CopyListItems;

TEST(CopyEventsTest, EachModeCopiesItsPartOfTheItems) {
  struct Case { std::vector<std::string> items; int mode; const char* text; };
  // Mode 0 drops the leading digit and turns an "x" after it into "*", mode 1 copies items
  // unchanged, and mode 2 drops a leading "<...>".
  const Case cases[] = {
      {{"3x Dentist", "1 Lunch"}, 0, "* Dentist\r\n Lunch\r\n"},
      {{"<12>Easter", "plain"}, 2, "Easter\r\nplain\r\n"},
      {{"<12>Easter"}, 1, "<12>Easter\r\n"},
      // Edge items copy safely: nothing, a lone marker, a "<" with no ">".
      {{}, 0, ""},
      {{""}, 0, "\r\n"},
      {{"3"}, 0, "\r\n"},
      {{""}, 2, "\r\n"},
      {{"<no end"}, 2, "<no end\r\n"},
      {{"<>x"}, 2, "x\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(CopiedItemsText(c.items, c.mode), c.text) << c.mode;
  // Items are read up to 255 characters.
  EXPECT_EQ(CopiedItemsText({std::string(300, 'a')}, 1), std::string(255, 'a') + "\r\n");
}

const korvel::win::DialogTemplate kListDialog{
    "DLG_COPYTEST", "", 100, 100, {{7, korvel::win::ControlKind::ListBox, "", 0, 0, 100, 100}}};
KORVEL_DIALOG_TEMPLATE(kListDialog);

TEST(CopyEventsTest, CopiesAListBoxThroughTheClipboard) {
  korvel::win::c_HeadlessUi ui;
  HWND dialog = CreateDialogParamA("DLG_COPYTEST", nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  // The list is still empty, yet the copy succeeds and leaves an empty text, not a missing one.
  EXPECT_TRUE(CopyListItems(dialog, 7, 0));
  EXPECT_EQ(ui.Clipboard(), std::optional<std::string>(""));
  for (const char* item : {"3x Dentist", "0 Tea"})
    SendDlgItemMessageA(dialog, 7, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  EXPECT_TRUE(CopyListItems(dialog, 7, 0));
  EXPECT_EQ(ui.Clipboard(), std::optional<std::string>("* Dentist\r\n Tea\r\n"));
  // The template has no control 8, so the copy reports false.
  EXPECT_FALSE(CopyListItems(dialog, 8, 0));
  DestroyWindow(dialog);
}

}  // namespace
