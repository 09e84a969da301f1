// The list view in report mode: columns and cells, sorting, selection and its notifications,
// cell rectangles for owner drawing.
#include "platform/windows/list_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/windows/dialog_template.h"
#include "platform/windows/headless.h"
#include "platform/windows/window.h"

namespace {

using namespace korvel::win;

constexpr int kList = 20, kSingle = 21, kDrawn = 22;
// The lists differ in style: kList can hold several selected rows, kSingle at most one, and kDrawn
// has the owner-draw style and serves the rectangle test.
const DialogTemplate kListDialog{"DLG_LISTVIEWTEST", "Events", 300, 200,
                                 {{kList, ControlKind::ListView, "", 5, 5, 290, 80, LVS_REPORT | WS_TABSTOP},
                                  {kSingle, ControlKind::ListView, "", 5, 90, 140, 50, LVS_REPORT | LVS_SINGLESEL},
                                  {kDrawn, ControlKind::ListView, "", 150, 90, 140, 100, LVS_REPORT | LVS_OWNERDRAWFIXED}}, 0};
KORVEL_DIALOG_TEMPLATE(kListDialog);

// The days value is the sort key behind the date text: compared as text, "11/30/2025" would come
// before "3/14/2025", though it falls later in the year.
struct Row {
  const char* name;
  const char* date;
  int days;
};
// The index of a row here becomes the lParam of its list item, so CompareRows depends on this
// order. Purim and Dentist share day 73, which gives the sort a tie to keep.
const Row kRows[] = {{"Easter", "4/20/2025", 110}, {"Advent", "11/30/2025", 334}, {"Purim", "3/14/2025", 73},
                     {"Dentist", "3/14/2025", 73}, {"Birthday", "7/1/2025", 182}};

// ListProc appends to this in the order notifications arrive. It outlives each test, so clear it
// before the action whose notifications are to be compared.
std::vector<std::string> g_heard;

// Turns notifications into short texts, so a test can compare a whole sequence at once. With
// LVIS_FOCUSED as 1 and LVIS_SELECTED as 2, a first click on row 1 gives "changed 1 0>3".
INT_PTR ListProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr->code == LVN_ITEMCHANGED) {
      auto* n = reinterpret_cast<const NMLISTVIEW*>(lParam);
      g_heard.push_back("changed " + std::to_string(n->iItem) + " " + std::to_string(n->uOldState) + ">" +
                        std::to_string(n->uNewState));
    } else if (hdr->code == LVN_COLUMNCLICK) {
      g_heard.push_back("column " + std::to_string(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem));
    } else if (hdr->code == NM_DBLCLK) {
      auto* n = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
      g_heard.push_back("double " + std::to_string(n->iItem) + " data " + std::to_string(n->lParam));
    }
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

// Makes two columns, 100 and 80 wide, and one item for each entry of kRows. A failing ASSERT_EQ
// leaves only this function, so the calling test would go on with a partly filled list.
void Fill(HWND list) {
  char name[] = "Name", date[] = "Date";
  LVCOLUMNA c;
  c.mask = LVCF_TEXT | LVCF_WIDTH;
  c.pszText = name;
  c.cx = 100;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&c));
  c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  c.fmt = LVCFMT_CENTER;
  c.pszText = date;
  c.cx = 80;
  SendMessageA(list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&c));
  for (int i = 0; i < 5; ++i) {
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    std::string text = kRows[i].name;
    item.pszText = text.data();
    item.lParam = i;
    ASSERT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), i);
    std::string when = kRows[i].date;
    LVITEMA sub;
    sub.iSubItem = 1;
    sub.pszText = when.data();
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
  }
}

// lParamSort: the column (1 = by days), negative for descending.
int CompareRows(LPARAM a, LPARAM b, LPARAM sort) {
  // a and b are the items' lParam values, that is indexes into kRows and not positions in the
  // list, so they stay right while rows are moved.
  const Row& x = kRows[a];
  const Row& y = kRows[b];
  // Only 1 sorts by days; the other numbers sort by name. 0 could not carry the sign for
  // descending.
  int column = sort < 0 ? -static_cast<int>(sort) : static_cast<int>(sort);
  // The comparisons subtract to 1, 0 or -1: Easter against Purim is 110 against 73, so 1 - 0 = 1,
  // while Purim against Dentist gives 0.
  int order = column == 1 ? (x.days > y.days) - (x.days < y.days) : std::strcmp(x.name, y.name);
  // Negating leaves a tie at 0, so descending order does not turn equal rows round.
  return sort < 0 ? -order : order;
}

TEST(ListView, SortingByTheDialogsComparisonKeepsEqualRowsInOrder) {
  struct Case {
    LPARAM sort;
    std::vector<std::string> names;
  } cases[] = {
      {2, {"Advent", "Birthday", "Dentist", "Easter", "Purim"}},
      {-2, {"Purim", "Easter", "Dentist", "Birthday", "Advent"}},
      {1, {"Purim", "Dentist", "Easter", "Birthday", "Advent"}},   // Purim and Dentist tie: kept
      {-1, {"Advent", "Birthday", "Easter", "Purim", "Dentist"}},
  };
  // Each case fills a new list, so the sort starts from the order of kRows. On a list already
  // sorted, tied rows would keep the order left by the sort before.
  for (const Case& c : cases) {
    c_HeadlessUi ui;
    HWND dialog = CreateDialogParamA("DLG_LISTVIEWTEST", nullptr, ListProc, 0);
    HWND list = GetDlgItem(dialog, kList);
    Fill(list);
    c_DialogDriver d(dialog);
    EXPECT_EQ(SendMessageA(list, LVM_SORTITEMS, static_cast<WPARAM>(c.sort), reinterpret_cast<LPARAM>(&CompareRows)), TRUE);
    EXPECT_EQ(d.RowTexts(kList), c.names) << c.sort;
    // The sub-items and item data travel with their rows.
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      LVITEMA item;
      item.mask = LVIF_PARAM;
      item.iItem = static_cast<int>(i);
      SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
      EXPECT_EQ(kRows[item.lParam].name, c.names[i]);
      EXPECT_EQ(d.RowTexts(kList, 1)[i], kRows[item.lParam].date);
    }
    DestroyWindow(dialog);
  }
}

TEST(ListView, ClicksSelectAndTheDialogHearsEachChange) {
  c_HeadlessUi ui;
  HWND dialog = CreateDialogParamA("DLG_LISTVIEWTEST", nullptr, ListProc, 0);
  Fill(GetDlgItem(dialog, kList));
  Fill(GetDlgItem(dialog, kSingle));
  c_DialogDriver d(dialog);
  const UINT sel = LVIS_SELECTED, both = LVIS_SELECTED | LVIS_FOCUSED;
  // Builds the same text as ListProc; the two formats must change together.
  auto changed = [](int row, UINT from, UINT to) {
    return "changed " + std::to_string(row) + " " + std::to_string(from) + ">" + std::to_string(to);
  };
  // The steps run in order on one dialog, so each starts from the state the last one left. In the
  // third, ctrl on the selected row 1 takes the focus from row 3 (3>2) and deselects row 1 while
  // focusing it (2>1), which leaves only row 3 selected.
  struct Step {
    int id, row;
    bool ctrl;
    std::vector<int> selected;
    std::vector<std::string> heard;
  } steps[] = {
      {kList, 1, false, {1}, {changed(1, 0, both)}},
      {kList, 3, true, {1, 3}, {changed(1, both, sel), changed(3, 0, both)}},
      {kList, 1, true, {3}, {changed(3, both, sel), changed(1, sel, LVIS_FOCUSED)}},
      {kList, 4, false, {4}, {changed(3, sel, 0), changed(1, LVIS_FOCUSED, 0), changed(4, 0, both)}},
      {kSingle, 0, false, {0}, {changed(0, 0, both)}},
      // One row at most: the ctrl key changes nothing.
      {kSingle, 2, true, {2}, {changed(0, both, LVIS_FOCUSED), changed(0, LVIS_FOCUSED, 0), changed(2, 0, both)}},
  };
  for (const Step& s : steps) {
    g_heard.clear();
    EXPECT_TRUE(d.ClickRow(s.id, s.row, s.ctrl));
    EXPECT_EQ(d.SelectedRows(s.id), s.selected) << s.row;
    EXPECT_EQ(g_heard, s.heard) << s.row;
  }
  // The header click touches no selection. Row 4, left selected by the steps, then loses its
  // selection and its focus in two changes, and the double click is told after row 2 has been
  // selected. The two clicks that fail add nothing: the list has columns 0 and 1 and rows 0 to 4.
  g_heard.clear();
  EXPECT_TRUE(d.ClickHeader(kList, 1));
  EXPECT_TRUE(d.DoubleClickRow(kList, 2));
  EXPECT_FALSE(d.ClickHeader(kList, 2));
  EXPECT_FALSE(d.ClickRow(kList, 5));
  EXPECT_EQ(g_heard, (std::vector<std::string>{"column 1", changed(4, both, LVIS_FOCUSED), changed(4, LVIS_FOCUSED, 0),
                                                changed(2, 0, both), "double 2 data 2"}));
  EXPECT_EQ(SendDlgItemMessageA(dialog, kList, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(SendDlgItemMessageA(dialog, kList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
  // The program's own changes are told too.
  g_heard.clear();
  // Row -1 means all rows, and the mask covers just the selection. Row 2 therefore keeps its focus
  // (3>1), and the other rows send nothing because their state does not change.
  LVITEMA all;
  all.stateMask = LVIS_SELECTED;
  all.state = 0;
  SendDlgItemMessageA(dialog, kList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
  EXPECT_EQ(g_heard, std::vector<std::string>{changed(2, both, LVIS_FOCUSED)});
  EnableWindow(GetDlgItem(dialog, kList), FALSE);
  EXPECT_FALSE(d.ClickRow(kList, 0));
  DestroyWindow(dialog);
}

TEST(ListView, CellsHaveTheRectanglesTheRowsArePaintedIn) {
  c_HeadlessUi ui;
  HWND dialog = CreateDialogParamA("DLG_LISTVIEWTEST", nullptr, ListProc, 0);
  HWND list = GetDlgItem(dialog, kDrawn);
  Fill(list);
  // The bounds of column 0 span the whole row, 100 + 80 = 180, and its label only the first 100.
  // For column 1 the bounds are that cell alone, from 100 to 180.
  struct Case {
    int row, column;
    LONG part;
    RECT want;
  } cases[] = {
      {0, 0, LVIR_BOUNDS, {0, kListViewHeaderHeight, 180, kListViewHeaderHeight + kListViewRowHeight}},
      {0, 0, LVIR_LABEL, {0, kListViewHeaderHeight, 100, kListViewHeaderHeight + kListViewRowHeight}},
      {2, 1, LVIR_BOUNDS, {100, kListViewHeaderHeight + 2 * kListViewRowHeight, 180, kListViewHeaderHeight + 3 * kListViewRowHeight}},
  };
  for (const Case& c : cases) {
    // The rectangle carries the question in, with the part in left and the column in top. The
    // answer overwrites it, so each call needs a fresh one.
    RECT r{c.part, c.column, 0, 0};
    ASSERT_EQ(SendMessageA(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(c.row), reinterpret_cast<LPARAM>(&r)), TRUE);
    EXPECT_EQ(r, c.want) << c.row << "," << c.column;
  }
  RECT bad{LVIR_BOUNDS, 2, 0, 0};
  EXPECT_EQ(SendMessageA(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&bad)), FALSE);
  RECT noRow{LVIR_BOUNDS, 0, 0, 0};
  EXPECT_EQ(SendMessageA(list, LVM_GETSUBITEMRECT, 9, reinterpret_cast<LPARAM>(&noRow)), FALSE);

  // Automatic widths: the widest cell, or also the header, with padding either side.
  const int pad = 2 * kListViewCellPadding;
  // The expected widths are measured with the backend in use, so they do not depend on one font.
  int cellWidth = CurrentBackend().TextWidth(list, "11/30/2025");
  int headerWidth = CurrentBackend().TextWidth(list, "Date");
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE);
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), cellWidth + pad);
  // The rows go first because the header option also counts the cells, and a date wider than
  // "Date" would set the width.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER);
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), headerWidth + pad);
  char buffer[16] = {};
  LVCOLUMNA column;
  column.mask = LVCF_FMT | LVCF_TEXT;
  column.pszText = buffer;
  column.cchTextMax = sizeof buffer;
  ASSERT_EQ(SendMessageA(list, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&column)), TRUE);
  EXPECT_EQ(column.fmt, LVCFMT_CENTER);
  EXPECT_STREQ(buffer, "Date");
  DestroyWindow(dialog);
}

}  // namespace
