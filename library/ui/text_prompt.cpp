/*
 * Asks for one line of text in a modal dialog. PromptText copies the caller's string and hands a
 * PromptState to PromptProc, which fills the dialog and, on OK, reads the field back into the
 * copy. The caller's string is replaced only after that, so cancelling leaves it alone.
 */
#include "library/ui/text_prompt.h"

#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"

namespace korvel::ui {

namespace win = korvel::win;
using win::ControlKind;

namespace {

const win::DialogTemplate kPrompt{
    "DLG_PICKTEXT", "Enter Text", 200, 62,
    {
        {kPromptLabel, ControlKind::Static, "Enter text:", 8, 8, 184, 9},
        {kPromptEdit, ControlKind::Edit, "", 8, 20, 184, 13, WS_TABSTOP | ES_AUTOHSCROLL},
        {IDOK, ControlKind::DefaultButton, "OK", 88, 42, 50, 14, WS_TABSTOP},
        {IDCANCEL, ControlKind::Button, "Cancel", 142, 42, 50, 14, WS_TABSTOP},
    }};

// Borrowed pointers: they hold because DialogBoxParamA returns before PromptText's locals go.
struct PromptState {
  const std::string* title;
  const std::string* prompt;
  std::string* text;
  int maxLength;
};

INT_PTR PromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<PromptState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<PromptState*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      if (!state->title->empty()) SetWindowTextA(dialog, state->title->c_str());
      if (!state->prompt->empty()) SetDlgItemTextA(dialog, kPromptLabel, state->prompt->c_str());
      // EM_LIMITTEXT holds back typing but does not cut text set by the program, hence the substr
      // for the initial text.
      SendDlgItemMessageA(dialog, kPromptEdit, EM_LIMITTEXT, static_cast<WPARAM>(state->maxLength), 0);
      SetDlgItemTextA(dialog, kPromptEdit, state->text->substr(0, state->maxLength).c_str());
      SendDlgItemMessageA(dialog, kPromptEdit, EM_SETSEL, 0, -1);
      SetFocus(GetDlgItem(dialog, kPromptEdit));
      // FALSE keeps the focus set above; TRUE would let the dialog manager choose it.
      return FALSE;
    }
    case WM_COMMAND:
      // Enter and Escape arrive with a zero high word, which equals BN_CLICKED, so they pass too.
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (LOWORD(wParam) == IDOK) {
        *state->text = win::GetDlgItemString(dialog, kPromptEdit).substr(0, state->maxLength);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

void OpenForTrying(HWND owner) {
  std::string text = "Notes";
  if (PromptText(owner, "Korvel - Tab Text", "Enter 'note' tab text:", text))
    win::ReportDialogResult("\"text\": " + win::JsonQuoted(text));
}

KORVEL_DIALOG_TEMPLATE(kPrompt, OpenForTrying);

}  // namespace

bool PromptText(HWND owner, const std::string& title, const std::string& prompt, std::string& text,
                int maxLength) {
  std::string edited = text;
  // A limit of 0 would mean the edit control's own maximum, so values below 1 become 1.
  PromptState state{&title, &prompt, &edited, maxLength < 1 ? 1 : maxLength};
  if (DialogBoxParamA("DLG_PICKTEXT", owner, PromptProc, reinterpret_cast<LPARAM>(&state)) != IDOK)
    return false;
  text = edited;
  return true;
}

}  // namespace korvel::ui
