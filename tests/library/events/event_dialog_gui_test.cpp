// The event definition dialog in a real window, driven by real input: pointer clicks and key
// presses go through the X server (xdotool's XTest), as a person's would.  Every visible label
// is checked for room for its text.  Runs under Xvfb (scripts/test); skips without a display or
// without xdotool.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "library/events/event_dialog.h"
#include "library/events/rule_text.h"
#include "library/ui/time_control.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"

using namespace korvel::events;
using namespace korvel::win;

namespace {

wxWindow* Widget(HWND h) {
  c_Window* w = WindowState(h);
  return w ? static_cast<wxWindow*>(w->backendData) : nullptr;
}

bool Run(const std::string& command) { return std::system(("xdotool " + command + " >/dev/null 2>&1").c_str()) == 0; }

// A real click at the middle of a control.
bool ClickAt(wxPoint p) { return Run("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1"); }
bool Click(HWND control) {
  wxWindow* w = Widget(control);
  if (!w || !w->IsShownOnScreen()) return false;
  wxRect r = w->GetScreenRect();
  // Check boxes and radio buttons take the click on their box, at the left.
  const bool boxed = dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w);
  return ClickAt(wxPoint(boxed ? r.x + 8 : r.x + r.width / 2, r.y + r.height / 2));
}

// The screen point of a tab's label in a notebook.
bool ClickTab(HWND tab, int page) {
  auto* book = dynamic_cast<wxNotebook*>(Widget(tab));
  if (!book) return false;
  for (int y = 2; y < 40; y += 4)
    for (int x = 2; x < book->GetSize().x; x += 4)
      if (book->HitTest(wxPoint(x, y)) == page) return ClickAt(book->ClientToScreen(wxPoint(x + 6, y + 4)));
  return false;
}

// The labels shown without room for their text, as "text (needed > width)".
int g_labelsChecked = 0;
void CollectClipped(wxWindow* parent, std::vector<std::string>& clipped) {
  for (wxWindow* w : parent->GetChildren()) {
    if (!w->IsShownOnScreen()) continue;
    CollectClipped(w, clipped);
    int need = 0;
    std::string label = w->GetLabel().utf8_string();
    if (dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w))
      need = w->GetBestSize().x;
    else if (dynamic_cast<wxButton*>(w) && !label.empty())
      need = w->GetTextExtent(w->GetLabel()).x + 6;
    else if (auto* c = dynamic_cast<wxChoice*>(w)) {
      label = c->GetStringSelection().utf8_string();
      need = label.empty() ? 0 : w->GetTextExtent(c->GetStringSelection()).x + 40;  // the arrow and the theme's padding
    }
    if (need > 0) ++g_labelsChecked;
    if (need > w->GetSize().x)
      clipped.push_back(label + " (" + std::to_string(need) + " > " + std::to_string(w->GetSize().x) + ")");
  }
}

struct Seen {
  int step = 0;
  bool done = false;
  std::string typed, afterToken, weeklySummary;
  int timeAfterAlarm = -1;
  bool remainChecked = false;
  std::vector<std::string> clipped;
};
Seen g;

HWND Dialog() {
  for (HWND w : TopLevelWindows())
    if (TemplateName(w) == "DLG_ADDEVENT" && IsWindowVisible(w)) return w;
  return nullptr;
}

// One user action a tick; the toolkit handles the input in between.
void Act(HWND timer, UINT, UINT_PTR id, DWORD) {
  HWND d = Dialog();
  if (!d || !Widget(d) || !Widget(d)->IsShownOnScreen()) return;
  HWND rule = GetDlgItem(d, kEvRulePage), settings = GetDlgItem(d, kEvSettingsPage);
  switch (g.step++) {
    case 0: break;  // let it draw
    case 1: CollectClipped(Widget(d), g.clipped); break;
    case 2: Click(GetDlgItem(d, kEvText)); break;
    case 3: Run("key End && xdotool key --repeat 9 --delay 10 BackSpace"); break;  // "New event" goes
    case 4: Run("type --delay 15 'Dinner 7:30 pm'"); break;
    case 5:
      g.typed = GetDlgItemString(d, kEvText);
      Click(GetDlgItem(d, kEvTypeAlarm));
      break;
    case 6:
      g.timeAfterAlarm = static_cast<int>(SendDlgItemMessageA(d, kEvTime, korvel::ui::KVTM_GETVALUE, 0, 0));
      Click(GetDlgItem(d, kEvWeekly));
      break;
    case 7:
      g.weeklySummary = GetDlgItemString(d, kRuleSummaryControls[0]);
      Click(GetDlgItem(d, kEvText));
      break;
    case 8: Run("key End"); break;
    case 9: Run("type --delay 15 ' #'"); break;
    case 10: Click(GetDlgItem(d, kEvTokenNumber)); break;
    case 11:
      g.afterToken = GetDlgItemString(d, kEvText);
      Click(GetDlgItem(rule, kRuleAnchored));  // every 2 days from the dialog date
      break;
    case 12: ClickTab(GetDlgItem(d, kEvTab), kTabSettings); break;
    case 13: CollectClipped(Widget(settings), g.clipped); Click(GetDlgItem(settings, kSetRemain)); break;
    case 14:
      g.remainChecked = IsDlgButtonChecked(settings, kSetRemain) == BST_CHECKED;
      Click(GetDlgItem(d, IDOK));
      break;
    default:
      if (g.step > 40) {  // the OK click did not arrive: end the dialog so the test reports it
        KillTimer(timer, id);
        EndDialog(d, 0);
      }
      break;
  }
}

}  // namespace

TEST(EventDialogGui, RealClicksAndKeysDriveTheMainPath) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  if (std::system("xdotool version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
  // The display may still be starting when the first test of a run comes.
  bool started = StartWindowed();
  for (int tries = 0; !started && tries < 10; ++tries) {
    std::system("sleep 0.3");
    started = StartWindowed();
  }
  ASSERT_TRUE(started);
  c_EventStore store;
  store.AddList("Personal");
  EventDialogHost host;
  host.store = &store;
  host.dialogDate = c_Date(3, 14, 2025);  // a Friday
  host.currentDate = c_Date(3, 1, 2025);
  host.alarmLead = 15;
  host.timeLocale = TimeTextLocale{false, false, "AM", "PM"};
  c_Event* ev = store.NewEvent();
  ev->SetText("New event");
  ev->SetDateFields(host.dialogDate);
  HWND timer = CreateWindowA("Korvel", DefWindowProcA, FALSE);
  SetTimer(timer, 1, 300, Act);
  EXPECT_EQ(RunEventDialog(timer, *ev, host), 1);
  KillTimer(timer, 1);
  EXPECT_EQ(g.typed, "Dinner 7:30 pm");
  EXPECT_EQ(g.timeAfterAlarm, 1915);  // 7:30 pm less the 15-minute lead
  EXPECT_EQ(g.afterToken, "Dinner 7:30 pm #n");
  EXPECT_TRUE(g.remainChecked);
  EXPECT_GT(g_labelsChecked, 30);  // the main dialog's labels, the "When" and "Settings" pages'
  EXPECT_TRUE(g.clipped.empty()) << ::testing::PrintToString(g.clipped);
  EXPECT_STREQ(ev->GetText(), "Dinner 7:30 pm #%n");
  EXPECT_EQ(ev->GetTime()->GetMode(), 1);
  EXPECT_EQ(ev->GetTime()->GetHour() * 100 + ev->GetTime()->GetMinute(), 1915);
  EXPECT_EQ(g.weeklySummary, "Fridays");
  EXPECT_EQ(ev->GetRuleKind(), 3);
  EXPECT_EQ(ev->GetCount(), 2);
  EXPECT_EQ(ev->GetWeekday(), 0);  // the unit: days
  EXPECT_EQ(ev->GetDay(), 14);
  EXPECT_EQ(ev->GetRemainUntilAcknowledged(), 1);
  store.DestroyEvent(ev);
  DestroyWindow(timer);
  StopWindowed();
}
