// Opens each toolkit dialog in a real window, lets it draw, saves what the screen shows and
// closes it: DIR/appearance_<scheme>.png, DIR/fill_picker.png, DIR/font_chooser.png and
// DIR/message_box.png.
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "library/settings/setting_paths.h"
#include "library/ui/appearance_dialog.h"
#include "library/ui/file_dialogs.h"
#include "library/ui/appearance_scheme.h"
#include "library/ui/fill_picker.h"
#include "library/ui/font_chooser.h"
#include "library/ui/schemes.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"

namespace win = korvel::win;
using namespace korvel::ui;

namespace {

std::string g_template, g_file;
bool g_saved = false;
int g_failed = 0;

HWND FindDialog(const std::string& name) {
  for (HWND h : win::TopLevelWindows())
    if (win::TemplateName(h) == name && IsWindowVisible(h)) return h;
  return nullptr;
}

HWND g_clock = nullptr;  // a hidden window whose timer takes the pictures

void Shoot(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindDialog(g_template);
  if (!dialog) return;
  KillTimer(g_clock, id);
  win::ProcessToolkitEvents();
  g_saved = win::SaveWindowScreenshot(dialog, g_file);
  if (!g_saved) {
    std::fprintf(stderr, "kv_toolkit_screenshots: could not save %s\n", g_file.c_str());
    g_failed = 1;
  }
  EndDialog(dialog, IDCANCEL);
}


// A message box is the toolkit's own window, not one of ours: it is found among the toolkit's
// top-level windows and pictured the same way.
void ShootMessageBox(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(g_clock, id);
  win::ProcessToolkitEvents();
  for (wxWindow* top : wxTopLevelWindows) {
    auto* box = dynamic_cast<wxDialog*>(top);
    if (!box || !box->IsModal()) continue;
    wxPoint at = box->ClientToScreen(wxPoint(0, 0));
    wxSize size = box->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    g_saved = memory.Blit(0, 0, size.x, size.y, &screen, at.x, at.y);
    memory.SelectObject(wxNullBitmap);
    g_saved = g_saved && bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(g_file.c_str()), wxBITMAP_TYPE_PNG);
    box->EndModal(wxID_NO);
    return;
  }
}

// Takes the picture of the dialog the next call opens.
void Expect(const std::string& name, const std::string& file) {
  g_template = name;
  g_file = file;
  g_saved = false;
  SetTimer(g_clock, 77, 1200, Shoot);
}

// One picture, in a process of its own: a toolkit started afresh shows each dialog alone.
int Shot(const std::string& dir, int which) {
  if (!win::StartWindowed()) {
    std::fprintf(stderr, "kv_toolkit_screenshots: no display\n");
    return 1;
  }
  SetProgramDirectory(std::string(KORVEL_SOURCE_DIR) + "/data");
  g_clock = CreateWindowA("kv_toolkit_screenshots", DefWindowProcA, FALSE);
  SettingsGroups settings(false, '/');
  switch (which) {
    case 0:
    case 1: {
      const int scheme = which == 0 ? 9 : 19;  // "Green", "Droplets"
      LoadNamedScheme(scheme, settings);
      ApplyDialogScheme(settings);
      Expect("DLG_APPEARANCE", dir + (which == 0 ? "/appearance_green.png" : "/appearance_droplets.png"));
      EditDialogAppearance(nullptr, settings, 1 << 24);
      break;
    }
    case 2: {
      LoadNamedScheme(6, settings);  // "Light blue"
      ApplyDialogScheme(settings);
      BackgroundFill fill{true, {0xFFE0C0, 0xC08040, 0x80C0FF, 0x204080}, kFillColor, ""};
      Expect("DLG_QUADGRADIENT", dir + "/fill_picker.png");
      PickFill(nullptr, fill, FillPickerOptions{});
      break;
    }
    case 3: {
      LoadNamedScheme(14, settings);  // "Parchment"
      ApplyDialogScheme(settings);
      FontSpec font;
      ParseFontSpec("-21,0,0,0,700,1,0,0,0,1,2,2,34,DejaVu Serif,X00ffff000000+03+00+00+000+000", font);
      BackgroundFill back{true, {0x603020, 0x804020, 0x301810, 0x502818}, kFillColor, ""};
      Expect("DLG_CHOOSEFONT", dir + "/font_chooser.png");
      ChooseFontSpec(nullptr, font, back);
      break;
    }
    case 4: {
      LoadNamedScheme(4, settings);  // "Pebble"
      ApplyDialogScheme(settings);
      g_file = dir + "/message_box.png";
      SetTimer(g_clock, 78, 1200, ShootMessageBox);
      SchemeMessageBox(nullptr, "notes.ndb already exists.\nDo you want to replace it?", "Korvel - Notes file name",
                       MB_YESNO | MB_ICONWARNING);
      break;
    }
    default: break;
  }
  win::StopWindowed();
  return g_failed || !g_saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv_toolkit_screenshots DIR\n");
    return 2;
  }
  int failed = 0;
  for (int which = 0; which < 5; ++which) {
    pid_t child = fork();
    if (child == 0) _exit(Shot(argv[1], which));
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = 1;
  }
  return failed;
}
