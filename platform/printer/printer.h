#pragma once
// Printing: the print dialog that returns a printer device context, and the GDI calls the
// system's printing makes on it.  Pages are drawn with our canvas on a Cairo PDF surface; EndDoc
// hands the document over: to the file chosen in the print dialog (written beside it and
// renamed over it, so no partial file is ever left), or to the printer through CUPS.  The
// current backend is told every finished document (the headless one records its pages).
//
// Every call on a document after AbortDoc, or after a failure, fails.
#include <string>

#include "platform/windows/types.h"
#include "platform/windows/window.h"

struct HDC__;
using HDC = HDC__*;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HFONT = HGDIOBJ;

constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;

struct PRINTDLGA {
  DWORD lStructSize = sizeof(PRINTDLGA);
  HWND hwndOwner = nullptr;
  void* hDevMode = nullptr;   // not used: the choices live in the device context
  void* hDevNames = nullptr;
  HDC hDC = nullptr;          // out, with PD_RETURNDC
  DWORD Flags = 0;
  WORD nFromPage = 0, nToPage = 0, nMinPage = 0, nMaxPage = 0;
  WORD nCopies = 1;
};

// FALSE when the user cancelled (CommDlgExtendedError then gives 0) or the dialog failed.
BOOL PrintDlgA(PRINTDLGA* request);
DWORD CommDlgExtendedError();
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;

using ABORTPROC = BOOL (*)(HDC, int);

struct DOCINFOA {
  int cbSize = sizeof(DOCINFOA);
  const char* lpszDocName = nullptr;
  const char* lpszOutput = nullptr;  // a file to print to instead of the chosen target
  const char* lpszDatatype = nullptr;
  DWORD fwType = 0;
};

constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;

// The job id (> 0), or SP_ERROR.
int StartDocA(HDC dc, const DOCINFOA* info);
int StartPage(HDC dc);
// Ends the page; the abort procedure is asked whether to go on (FALSE aborts: SP_APPABORT).
int EndPage(HDC dc);
// Hands the document over; SP_ERROR (and no file) when it cannot be.
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);
BOOL DeleteDC(HDC dc);

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
int GetDeviceCaps(HDC dc, int index);

struct LOGFONTA {
  LONG lfHeight = 0;  // negative: the character height in device pixels; positive: the cell's
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 400;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};

struct TEXTMETRICA {
  LONG tmHeight = 0;  // ascent + descent
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;  // the space the font asks for between lines
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 400;
};

struct SIZE {
  LONG cx = 0, cy = 0;
};

constexpr int DEVICE_DEFAULT_FONT = 14;
// The device's default font (DEVICE_DEFAULT_FONT); null for other stock objects.
HGDIOBJ GetStockObject(int which);
HFONT CreateFontIndirectA(const LOGFONTA* font);
// Selects a font into a printer's device context; returns the one selected before.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size);
// Text at (x, y), the top left of its line, in the selected font.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);

namespace korvel::printer {

// The device: US Letter at 300 pixels an inch.  Like a real printer it cannot print at the very
// edge of the paper: the printable area (HORZRES by VERTRES, where device coordinates start) lies
// a quarter inch inside it on every side.
constexpr int kDotsPerInch = 300;
constexpr int kPageWidth = 2550;
constexpr int kPageHeight = 3300;
constexpr int kPrintableOffset = kDotsPerInch / 4;
constexpr int kPrintableWidth = kPageWidth - 2 * kPrintableOffset;
constexpr int kPrintableHeight = kPageHeight - 2 * kPrintableOffset;

// Sends a PDF file to a CUPS printer (the default one when printer is empty); false when the
// job is refused or there is no CUPS server to take it.
bool SubmitToCups(const std::string& printer, const std::string& pdfPath, const std::string& title);

}  // namespace korvel::printer
