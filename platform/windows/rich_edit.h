#pragma once
// The rich-edit control (ControlKind::RichEdit): a rich-text document (platform/rtf) edited by
// the messages of a rich-edit 2.0 control, with their numbers and records.  Positions count
// characters, a paragraph end as one; the caret never passes the final paragraph end.
//
// Texts in and out of the messages (WM_SETTEXT, WM_GETTEXT, EM_REPLACESEL, EM_GETSELTEXT,
// EM_FINDTEXTA, SF_TEXT streams, face names) are in the process's code page, like every window
// text; RTF streams are RTF.  WM_SETTEXT with text that starts "{\rtf" reads it as RTF.
#include <string>

#include "platform/windows/messages.h"

// Messages (WM_CUT, WM_COPY and WM_PASTE come with every edit field's, in messages.h).
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_SETMARGINS = 0x00D3;
constexpr UINT EM_GETMARGINS = 0x00D4;
constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_FINDTEXTA = WM_USER + 56;
constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_GETPARAFORMAT = WM_USER + 61;
constexpr UINT EM_GETSELTEXT = WM_USER + 62;
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_SETPARAFORMAT = WM_USER + 71;
constexpr UINT EM_STREAMIN = WM_USER + 73;
constexpr UINT EM_STREAMOUT = WM_USER + 74;

// Notifications: EN_CHANGE by WM_COMMAND, EN_SELCHANGE by WM_NOTIFY with SELCHANGE.
constexpr int EN_SELCHANGE = 0x0702;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_SELCHANGE = 0x00080000;

// EM_SETMARGINS.
constexpr WPARAM EC_LEFTMARGIN = 0x0001;
constexpr WPARAM EC_RIGHTMARGIN = 0x0002;

// Streams.
constexpr WPARAM SF_TEXT = 0x0001;
constexpr WPARAM SF_RTF = 0x0002;
constexpr WPARAM SFF_SELECTION = 0x8000;

using DWORD_PTR = std::uintptr_t;
// Called for each piece: in, fill buffer with up to cb bytes and set *pcb (0 ends the stream);
// out, take the cb bytes in buffer.  A result other than 0 stops the stream.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb);
struct EDITSTREAM {
  DWORD_PTR dwCookie = 0;
  DWORD dwError = 0;
  EDITSTREAMCALLBACK pfnCallback = nullptr;
};

struct CHARRANGE {
  LONG cpMin = 0;
  LONG cpMax = 0;
};

struct SELCHANGE {
  NMHDR nmhdr;
  CHARRANGE chrg;
  WORD seltyp = 0;
};

// EM_FINDTEXTA: wParam FR_DOWN (searching is always forward), FR_WHOLEWORD, FR_MATCHCASE.
constexpr WPARAM FR_DOWN = 0x0001;
constexpr WPARAM FR_WHOLEWORD = 0x0002;
constexpr WPARAM FR_MATCHCASE = 0x0004;
struct FINDTEXTA {
  CHARRANGE chrg;  // cpMax -1: to the end
  const char* lpstrText = nullptr;
};

// Character formats.  wParam of EM_SETCHARFORMAT / EM_GETCHARFORMAT.
constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_ALL = 0x0004;
constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_CHARSET = 0x08000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFE_BOLD = 0x00000001;
constexpr DWORD CFE_ITALIC = 0x00000002;
constexpr DWORD CFE_UNDERLINE = 0x00000004;
constexpr DWORD CFE_STRIKEOUT = 0x00000008;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;
constexpr int LF_FACESIZE = 32;

struct CHARFORMAT2A {
  UINT cbSize = sizeof(CHARFORMAT2A);
  DWORD dwMask = 0;
  DWORD dwEffects = 0;
  LONG yHeight = 0;  // twips
  LONG yOffset = 0;
  COLORREF crTextColor = 0;
  BYTE bCharSet = 0;
  BYTE bPitchAndFamily = 0;
  char szFaceName[LF_FACESIZE] = {};
  WORD wWeight = 0;
  short sSpacing = 0;
  COLORREF crBackColor = 0;
  DWORD lcid = 0;
  DWORD dwReserved = 0;
  short sStyle = 0;
  WORD wKerning = 0;
  BYTE bUnderlineType = 0;
  BYTE bAnimation = 0;
  BYTE bRevAuthor = 0;
  BYTE bReserved1 = 0;
};

// Paragraph formats.
constexpr DWORD PFM_STARTINDENT = 0x00000001;
constexpr DWORD PFM_RIGHTINDENT = 0x00000002;
constexpr DWORD PFM_OFFSET = 0x00000004;
constexpr DWORD PFM_ALIGNMENT = 0x00000008;
constexpr DWORD PFM_TABSTOPS = 0x00000010;
constexpr DWORD PFM_NUMBERING = 0x00000020;
constexpr DWORD PFM_SPACEBEFORE = 0x00000040;
constexpr DWORD PFM_SPACEAFTER = 0x00000080;
constexpr DWORD PFM_LINESPACING = 0x00000100;
constexpr DWORD PFM_OFFSETINDENT = 0x80000000;
constexpr WORD PFN_BULLET = 1;
constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;
constexpr WORD PFA_JUSTIFY = 4;
constexpr int MAX_TAB_STOPS = 32;
// bLineSpacingRule: single, one and a half, double, at least dyLineSpacing twips, exactly
// dyLineSpacing twips, dyLineSpacing / 20 lines.
constexpr BYTE kLineSingle = 0;
constexpr BYTE kLineOneAndHalf = 1;
constexpr BYTE kLineDouble = 2;
constexpr BYTE kLineAtLeast = 3;
constexpr BYTE kLineExactly = 4;
constexpr BYTE kLineMultiple = 5;

struct PARAFORMAT2A {
  UINT cbSize = sizeof(PARAFORMAT2A);
  DWORD dwMask = 0;
  WORD wNumbering = 0;
  WORD wEffects = 0;
  LONG dxStartIndent = 0;  // twips, of the first line
  LONG dxRightIndent = 0;
  LONG dxOffset = 0;       // of the other lines, from the first
  WORD wAlignment = 0;
  short cTabCount = 0;
  LONG rgxTabs[MAX_TAB_STOPS] = {};
  LONG dySpaceBefore = 0;
  LONG dySpaceAfter = 0;
  LONG dyLineSpacing = 0;
  short sStyle = 0;
  BYTE bLineSpacingRule = 0;
  BYTE bOutlineLevel = 0;
  WORD wShadingWeight = 0;
  WORD wShadingStyle = 0;
  WORD wNumberingStart = 0;
  WORD wNumberingStyle = 0;
  WORD wNumberingTab = 0;
  WORD wBorderSpace = 0;
  WORD wBorderWidth = 0;
  WORD wBorders = 0;
};

namespace korvel::win {

// Streams rtf (or plain text in the code page) into the control: the whole content, or the
// selection.  False when window is no rich-edit control.
bool StreamInRtf(HWND richEdit, const std::string& rtf, bool selection = false);
bool StreamInText(HWND richEdit, const std::string& text, bool selection = false);
// The content (or the selection) streamed out as RTF, or as plain text in the code page.
std::string StreamOutRtf(HWND richEdit, bool selection = false);
std::string StreamOutText(HWND richEdit, bool selection = false);

}  // namespace korvel::win
