/*
 * Lets the user walk through folders and pick an .ico file. BrowseIcon works out the starting
 * folder and runs a modal dialog on a Browser that lives on its stack. Fill is the single way into
 * a folder: it reloads the name vectors, both list boxes and the picture cache together. Rows of
 * the icon list match the indices of Browser::icons, and painting, preview and Choose depend on
 * that. The caller's path changes only when the dialog ends with IDOK.
 */
#include "library/ui/icon_browser.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "library/settings/setting_paths.h"
#include "library/ui/appearance_scheme.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/image.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"

namespace korvel::ui {

namespace win = korvel::win;
namespace fs = std::filesystem;
using win::ControlKind;

namespace {

const win::DialogTemplate kIconBrowser{
    "DLG_ICONBROWSER", "Korvel - Select Icon", 280, 190,
    {
        {kIconFolderPath, ControlKind::Static, "", 8, 6, 264, 9},
        {-1, ControlKind::Static, "&Folders:", 8, 18, 100, 9},
        {kIconFolders, ControlKind::ListBox, "", 8, 28, 110, 132, WS_TABSTOP | LBS_NOTIFY},
        {-1, ControlKind::Static, "&Icons:", 126, 18, 100, 9},
        {kIconList, ControlKind::ListBox, "", 126, 28, 146, 132, WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED},
        {kIconPreview, ControlKind::OwnerDrawButton, "NOCAPTION", 8, 166, 24, 18},
        {IDOK, ControlKind::OwnerDrawButton, "OK", 166, 168, 50, 16, WS_TABSTOP},
        {IDCANCEL, ControlKind::OwnerDrawButton, "Cancel", 222, 168, 50, 16, WS_TABSTOP},
    }};

struct Browser {
  std::string folder;
  // Both sorted by ListIconFolder. Row i of the icon list is icons[i]; the folder list may start
  // with a parent row, so its rows do not match folders.
  std::vector<std::string> folders, icons;
  std::map<std::string, kv::canvas::Image> pictures;  // of the folder shown
  // On opening, the file to preselect; after Choose, the result.
  std::string chosen;
};

Browser* Of(HWND dialog) { return reinterpret_cast<Browser*>(GetWindowLongPtrA(dialog, GWLP_USERDATA)); }

bool HasIcoExtension(const fs::path& p) {
  std::string e = p.extension().string();
  // The parameter is unsigned char because tolower is undefined for negative values, which plain
  // char can give for non-ASCII bytes.
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e == ".ico";
}

// Shows a folder and replaces everything kept about the last one. It runs once on opening and
// again for each folder entered.
void Fill(HWND dialog, Browser& b, const std::string& folder) {
  std::error_code ec;
  b.folder = fs::weakly_canonical(folder, ec).string();
  if (ec || b.folder.empty()) b.folder = folder;
  ListIconFolder(b.folder, b.folders, b.icons);
  // Pictures are keyed by file name alone, so a file of the same name in the last folder would
  // otherwise show its picture here.
  b.pictures.clear();
  SetDlgItemTextA(dialog, kIconFolderPath, b.folder.c_str());
  SendDlgItemMessageA(dialog, kIconFolders, LB_RESETCONTENT, 0, 0);
  // A root has nothing above it, so it gets no parent row.
  if (fs::path(b.folder).has_parent_path() && fs::path(b.folder) != fs::path(b.folder).root_path())
    SendDlgItemMessageA(dialog, kIconFolders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kIconParent));
  for (const std::string& f : b.folders)
    SendDlgItemMessageA(dialog, kIconFolders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  SendDlgItemMessageA(dialog, kIconList, LB_RESETCONTENT, 0, 0);
  for (const std::string& i : b.icons)
    SendDlgItemMessageA(dialog, kIconList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(i.c_str()));
  // The refilled list has no selection, so there is nothing to accept until a row is picked.
  EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
  InvalidateRect(GetDlgItem(dialog, kIconPreview), nullptr, TRUE);
}

// Loads a picture the first time it is needed and then serves it from the map, so repainting does
// not read the file again. The returned reference is good until Fill clears the map.
const kv::canvas::Image& PictureOf(Browser& b, const std::string& name) {
  auto it = b.pictures.find(name);
  if (it == b.pictures.end())
    it = b.pictures.emplace(name, kv::canvas::LoadImageFile((fs::path(b.folder) / name).string())).first;
  return it->second;
}

void DrawIcon(kv::canvas::Canvas& canvas, const kv::canvas::Image& picture, const kv::canvas::Rect& box) {
  if (!picture.Valid()) return;
  // The icon is drawn as the largest square that fits, centred in the box. In a box of 40 by 30
  // the side is 30 and the left edge moves in by 5.
  int side = std::min(box.Width(), box.Height());
  kv::canvas::Rect to{box.left + (box.Width() - side) / 2, box.top + (box.Height() - side) / 2, 0, 0};
  to.right = to.left + side;
  to.bottom = to.top + side;
  canvas.DrawImage(picture, to);
}

void PaintRow(const DRAWITEMSTRUCT& item, Browser& b) {
  kv::canvas::Canvas* canvas = win::CanvasOf(item.hDC);
  // itemID is unsigned, so the -1 sent for an empty list turns into a huge number and is caught by
  // the same test as a row past the end.
  if (!canvas || item.itemID >= b.icons.size()) return;
  const RECT& r = item.rcItem;
  bool selected = item.itemState & ODS_SELECTED;
  canvas->FillRect(kv::canvas::Rect{r.left, r.top, r.right, r.bottom},
                   selected ? kv::canvas::Rgb(0, 84, 166) : kv::canvas::Rgb(255, 255, 255));
  const std::string& name = b.icons[item.itemID];
  int h = r.bottom - r.top;
  DrawIcon(*canvas, PictureOf(b, name), kv::canvas::Rect{r.left + 2, r.top + 1, r.left + h, r.bottom - 1});
  kv::canvas::FontFace face = ToFontFace(CurrentDialogScheme().font);
  kv::canvas::Size size = canvas->MeasureText(name, face);
  canvas->DrawText(r.left + h + 4, r.top + (h - size.cy) / 2, name, face,
                   selected ? kv::canvas::Rgb(255, 255, 255) : kv::canvas::Rgb(0, 0, 0));
}

void Choose(HWND dialog, Browser& b) {
  auto i = static_cast<int>(SendDlgItemMessageA(dialog, kIconList, LB_GETCURSEL, 0, 0));
  // OK and a double-click both end here, and LB_GETCURSEL gives a negative value when no row is
  // selected.
  if (i < 0 || static_cast<size_t>(i) >= b.icons.size()) return;
  b.chosen = (fs::path(b.folder) / b.icons[i]).string();
  EndDialog(dialog, IDOK);
}

void Enter(HWND dialog, Browser& b, int index) {
  std::string name = win::GetDlgItemString(dialog, kIconFolders);
  auto count = static_cast<int>(SendDlgItemMessageA(dialog, kIconFolders, LB_GETCOUNT, 0, 0));
  // A double-click with no row selected arrives here as -1.
  if (index < 0 || index >= count) return;
  char text[512] = {};
  // The buffer holds 512 bytes with the terminator, and LB_GETTEXT takes no size, so a longer name
  // has to be refused before it is copied.
  if (SendDlgItemMessageA(dialog, kIconFolders, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) >= 511) return;
  SendDlgItemMessageA(dialog, kIconFolders, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  name = text;
  // The row text decides, not the index, because the parent row shifts the others. From /a/b the
  // parent row leads to /a, and the row "c" to /a/b/c.
  Fill(dialog, b, name == kIconParent ? fs::path(b.folder).parent_path().string() : (fs::path(b.folder) / name).string());
}

INT_PTR IconBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Browser* b = Of(dialog);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      // Of ran before the pointer was stored, so b has to be set again here.
      b = reinterpret_cast<Browser*>(lParam);
      SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>("ICO_KORVEL"));
      Fill(dialog, *b, b->folder);
      if (!b->chosen.empty()) {
        std::string name = fs::path(b->chosen).filename().string();
        // The list must be filled by now, as the position found in icons is used as the row
        // number. A file that is not listed, such as one without the .ico extension, is not
        // preselected.
        auto at = std::find(b->icons.begin(), b->icons.end(), name);
        if (at != b->icons.end()) {
          SendDlgItemMessageA(dialog, kIconList, LB_SETCURSEL, static_cast<WPARAM>(at - b->icons.begin()), 0);
          // LB_SETCURSEL sends no LBN_SELCHANGE, so the button is enabled by hand.
          EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
        }
      }
      return TRUE;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!b) return FALSE;
      if (item->CtlID == static_cast<UINT>(kIconList)) {
        PaintRow(*item, *b);
        return TRUE;
      }
      if (item->CtlID == static_cast<UINT>(kIconPreview)) {
        auto i = static_cast<int>(SendDlgItemMessageA(dialog, kIconList, LB_GETCURSEL, 0, 0));
        kv::canvas::Canvas* canvas = win::CanvasOf(item->hDC);
        if (canvas && i >= 0 && static_cast<size_t>(i) < b->icons.size()) {
          const RECT& r = item->rcItem;
          DrawIcon(*canvas, PictureOf(*b, b->icons[i]), kv::canvas::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
        }
        // Answered as handled even when nothing is selected; the preview then just stays empty.
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND: {
      if (!b) return FALSE;
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kIconFolders && code == LBN_DBLCLK) {
        Enter(dialog, *b, static_cast<int>(SendDlgItemMessageA(dialog, kIconFolders, LB_GETCURSEL, 0, 0)));
        return TRUE;
      }
      if (id == kIconList && code == LBN_SELCHANGE) {
        EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
        InvalidateRect(GetDlgItem(dialog, kIconPreview), nullptr, TRUE);
        return TRUE;
      }
      if (id == kIconList && code == LBN_DBLCLK) {
        Choose(dialog, *b);
        return TRUE;
      }
      if (code != BN_CLICKED) return FALSE;
      if (id == IDOK) {
        Choose(dialog, *b);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

void OpenForTrying(HWND owner) {
  std::string path;
  if (BrowseIcon(owner, path)) win::ReportDialogResult("\"icon\": " + win::JsonQuoted(path));
}

KORVEL_DIALOG_TEMPLATE(kIconBrowser, OpenForTrying);

}  // namespace

// Names only, without the folder. An error, on opening or part way through, ends the loop without
// throwing, and the names gathered so far are still sorted and returned. Entries starting with a
// dot are left out.
void ListIconFolder(const std::string& folder, std::vector<std::string>& folders, std::vector<std::string>& icons) {
  folders.clear();
  icons.clear();
  std::error_code ec;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code kind;
    if (it->is_directory(kind))
      folders.push_back(name);
    else if (it->is_regular_file(kind) && HasIcoExtension(it->path()))
      icons.push_back(name);
  }
  // Sorts by character value, so "Zoo" comes before "apple".
  std::sort(folders.begin(), folders.end());
  std::sort(icons.begin(), icons.end());
}

// Starts where the current setting points: in the folder of an existing file, which is also
// preselected, or in the folder itself if the path names one. Otherwise it starts in the program's
// Icons folder, or in the program folder when that does not exist.
bool BrowseIcon(HWND owner, std::string& path) {
  Browser b;
  std::error_code ec;
  std::string current = OpenableSettingPath(path);
  if (!current.empty() && fs::is_regular_file(current, ec)) {
    b.folder = fs::path(current).parent_path().string();
    b.chosen = current;
  } else if (!current.empty() && fs::is_directory(current, ec)) {
    b.folder = current;
  } else {
    std::string icons = ProgramDirectory() + "Icons";
    b.folder = fs::is_directory(icons, ec) ? icons : ProgramDirectory();
  }
  // The dialog is modal, so b outlives it. Any result but IDOK leaves path untouched.
  if (DialogBoxParamA("DLG_ICONBROWSER", owner, IconBrowserProc, reinterpret_cast<LPARAM>(&b)) != IDOK) return false;
  path = b.chosen;
  return true;
}

}  // namespace korvel::ui
