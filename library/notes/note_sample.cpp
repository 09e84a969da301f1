/*
 * Shows one fixed formatted note in a modal dialog, in a rich-edit control that can be typed into.
 * SampleProc fills the control when the dialog opens, and since nothing reads the control back,
 * edits are dropped on closing. The macro at the end names the template together with the function
 * that opens it.
 */
#include "library/notes/note_sample.h"

#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/rich_edit.h"
#include "platform/windows/window.h"

namespace korvel::notes {

namespace {

constexpr int kSampleEditor = kSampleNoteEditor;

const char* const kSampleName = kSampleNoteName;

const win::DialogTemplate kSample{
    kSampleName, "Korvel - Note", 260, 160,
    {
        {kSampleEditor, win::ControlKind::RichEdit, "", 7, 7, 246, 126,
         WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN},
        {IDCANCEL, win::ControlKind::DefaultButton, "Close", 203, 139, 50, 14, WS_TABSTOP},
    }};

// The only button carries IDCANCEL, so the button, Escape and the title bar's close box all arrive
// here as the same command.
INT_PTR SampleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      HWND editor = GetDlgItem(dialog, kSampleEditor);
      win::StreamInRtf(editor, kSampleNoteRtf);
      // The low word is the left margin and the high word the right one, 8 pixels each.
      SendMessageA(editor, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(8, 8));
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

// The header declares code page 1252, so the escaped bytes of the last line read as Cyrillic only
// through font 2 and its charset 204.
const char kSampleNoteRtf[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
    "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f2\\fswiss\\fcharset204 Arial;}"
    "{\\f3\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red192\\green0\\blue0;\\red0\\green96\\blue160;}\r\n"
    "\\viewkind4\\uc1\\pard\\sa120\\qc\\b\\f0\\fs28 Friday, 18 December\\b0\\fs20\\par\r\n"
    "\\pard\\sa60 Dentist at \\cf1\\b 10:30\\cf0\\b0 , then \\i lunch with Anna\\i0 .\\par\r\n"
    "\\pard{\\pntext\\f3\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf3\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li360 "
    "Bring the \\ul insurance card\\ulnone\\par\r\n"
    "{\\pntext\\f3\\'b7\\tab}\\strike Buy stamps\\strike0  (done)\\par\r\n"
    "{\\pntext\\f3\\'b7\\tab}Call \\cf2 Dr. Keller\\cf0\\tab 555-0123\\par\r\n"
    "\\pard\\sb120\\f1\\fs24 A line in Times New Roman, and one in Cyrillic:\\par\r\n"
    "\\pard\\f2\\fs20\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2, \\'ec\\'e8\\'f0!\\par\r\n}\r\n";

void ShowNoteSample(HWND owner) { DialogBoxParamA(kSampleName, owner, SampleProc, 0); }

KORVEL_DIALOG_TEMPLATE(kSample, ShowNoteSample);

}  // namespace korvel::notes
