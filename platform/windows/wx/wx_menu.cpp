// Pop-up menus on the toolkit: our menu's items become a wxMenu shown at the point.
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "platform/canvas/canvas.h"
#include "platform/codepage/codepage.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_parts.h"

namespace korvel::win::wxparts {

namespace {

// Toolkit ids for our items: past the toolkit's own range, so no stock label or icon is added.
constexpr int kFirstId = wxID_HIGHEST + 1;

void Fill(wxMenu& menu, const std::vector<MenuItemState>& items, std::vector<UINT>& ids) {
  for (const MenuItemState& i : items) {
    if (i.separator) {
      menu.AppendSeparator();
      continue;
    }
    wxString text = ToWx(i.text);
    if (i.popup) {
      auto* sub = new wxMenu;
      Fill(*sub, i.items, ids);
      wxMenuItem* item = menu.AppendSubMenu(sub, text);
      item->Enable(i.enabled);
      continue;
    }
    int id = kFirstId + static_cast<int>(ids.size());
    ids.push_back(i.id);
    wxItemKind kind = i.checked ? (i.radio ? wxITEM_RADIO : wxITEM_CHECK) : wxITEM_NORMAL;
    // A radio item's group is every radio item next to it; one alone stands for its mark.
    wxMenuItem* item = menu.Append(id, text, wxEmptyString, kind == wxITEM_RADIO ? wxITEM_CHECK : kind);
    if (kind != wxITEM_NORMAL) item->Check(true);
    item->Enable(i.enabled);
  }
}

}  // namespace

wxString ToWx(const std::string& text) {
  return wxString::FromUTF8(kv::canvas::Cp1252ToUtf8(text).c_str());
}

std::string FromWx(const wxString& text) {
  std::string out;
  for (wxUniChar c : text) {
    unsigned char b;
    if (korvel::codepage::FromUnicode(c.GetValue(), &b)) out += static_cast<char>(b);
  }
  return out;
}

UINT TrackMenu(wxWindow* owner, const std::vector<MenuItemState>& items, POINT at) {
  wxMenu menu;
  std::vector<UINT> ids;
  Fill(menu, items, ids);
  // A window of ours that is not on the screen (a hidden window owning a tray menu) cannot
  // hold a menu: a borderless one-pixel window at the point holds it instead.
  wxWindow* holder = owner && owner->IsShownOnScreen() ? owner : nullptr;
  wxFrame* stand = nullptr;
  if (!holder) {
    stand = new wxFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(at.x, at.y), wxSize(1, 1),
                        wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxBORDER_NONE | wxSTAY_ON_TOP);
    stand->Show();
    stand->Raise();
    holder = stand;
  }
  wxPoint where = holder->ScreenToClient(wxPoint(at.x, at.y));
  int chosen = holder->GetPopupMenuSelectionFromUser(menu, where);
  if (stand) stand->Destroy();
  if (chosen < kFirstId || chosen >= kFirstId + static_cast<int>(ids.size())) return 0;
  return ids[static_cast<std::size_t>(chosen - kFirstId)];
}

POINT CursorPos() {
  wxPoint p = wxGetMousePosition();
  return POINT{p.x, p.y};
}

void BindContextMenu(wxWindow* widget, HWND window) {
  widget->Bind(wxEVT_CONTEXT_MENU, [window](wxContextMenuEvent& e) {
    wxPoint p = e.GetPosition();
    if (p == wxDefaultPosition) p = wxGetMousePosition();  // from the keyboard
    if (!user::ContextMenu(window, POINT{p.x, p.y})) e.Skip();
  });
}

}  // namespace korvel::win::wxparts
