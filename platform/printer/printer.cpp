// The printer device context: fonts, text, pages on a Cairo PDF surface, and handing the
// document over.
#include "platform/printer/printer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/canvas/canvas.h"
#include "platform/windows/backend.h"
#include "platform/windows/common_dialogs.h"

namespace korvel::printer {

namespace {

// The device's default font: a fixed-pitch face of 12 points.
constexpr int kDefaultFontPoints = 12;
constexpr int kPointsPerInch = 72;
const char* const kDefaultFace = "Courier New";

// StartDocA leads from Ready to InDocument, StartPage and EndPage switch between InDocument and
// InPage, and EndDoc leads to Ended. Nothing leads back to Ready, so one device context carries at
// most one document.
enum class State { Ready, InDocument, InPage, Ended, Failed };

struct Font {
  kv::canvas::FontFace face;
};

// One printer device context with its document. Member order matters: measure is built on scratch,
// so it is declared after it and destroyed before it. Without a PDF, surface, cr and canvas stay
// null and only the record is filled.
struct Document {
  win::PrintSetup setup;
  State state = State::Ready;
  ABORTPROC abort = nullptr;
  HFONT font = nullptr;  // selected
  win::PrintedDocument record;
  int page = 0;
  std::string target;     // the file the PDF goes to in the end ("" for a printer)
  std::string temporary;  // where it is written meanwhile
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::unique_ptr<kv::canvas::Canvas> canvas;
  // For measuring when nothing is drawn.
  kv::canvas::Image scratch{1, 1, kv::canvas::Rgb(255, 255, 255)};
  std::unique_ptr<kv::canvas::Canvas> measure;
};

// The state the calls share, under one mutex. It is recursive because a call that holds it can
// enter another, as SelectObject does through DefaultFont and CreateFontIndirectA. The counter
// next feeds device contexts, fonts and job ids alike.
struct Printers {
  std::recursive_mutex mutex;
  std::map<HDC, std::unique_ptr<Document>> documents;
  std::map<HGDIOBJ, Font> fonts;
  std::uintptr_t next = 1;
  DWORD lastError = 0;
};

Printers& P() {
  static Printers printers;
  return printers;
}

Document* Find(HDC dc) {
  auto it = P().documents.find(dc);
  return it == P().documents.end() ? nullptr : it->second.get();
}

HGDIOBJ DefaultFont() {
  static HGDIOBJ font = [] {
    LOGFONTA lf;
    // Negative asks for the character height: -12 * 300 / 72 gives -50 pixels.
    lf.lfHeight = -kDefaultFontPoints * kDotsPerInch / kPointsPerInch;
    std::strncpy(lf.lfFaceName, kDefaultFace, sizeof lf.lfFaceName - 1);
    return CreateFontIndirectA(&lf);
  }();
  return font;
}

kv::canvas::FontFace FaceOf(const Document& d) {
  auto it = P().fonts.find(d.font ? d.font : DefaultFont());
  return it == P().fonts.end() ? kv::canvas::FontFace{} : it->second.face;
}

// Text is measured in device pixels on an image of ours, whatever the page is drawn on.
kv::canvas::Canvas& Measurer(Document& d) {
  if (!d.measure) d.measure = std::make_unique<kv::canvas::Canvas>(d.scratch);
  return *d.measure;
}

// Takes things down in the reverse of their making, since the canvas draws through the context and
// the context on the surface. The null checks let it run on a document that never opened a surface
// or has already closed it.
void CloseSurface(Document& d) {
  d.canvas.reset();
  if (d.cr) cairo_destroy(d.cr);
  d.cr = nullptr;
  if (d.surface) {
    cairo_surface_finish(d.surface);
    cairo_surface_destroy(d.surface);
  }
  d.surface = nullptr;
}

// Everything written so far goes: an aborted or failed document leaves no file.
void Discard(Document& d) {
  CloseSurface(d);
  if (!d.temporary.empty()) std::remove(d.temporary.c_str());
  d.temporary.clear();
}

int Fail(Document& d) {
  Discard(d);
  d.state = State::Failed;
  return SP_ERROR;
}

// A temporary file for the PDF: beside the target file, so the rename cannot cross file
// systems, or in the temporary folder for a printer's.
bool OpenSurface(Document& d) {
  std::string folder;
  if (!d.target.empty()) {
    std::filesystem::path t(d.target);
    folder = t.has_parent_path() ? t.parent_path().string() : ".";
  } else {
    const char* tmp = std::getenv("TMPDIR");
    folder = tmp && *tmp ? tmp : "/tmp";
  }
  std::string pattern = folder + "/.korvel-print-XXXXXX";
  // mkstemp writes the name it picked over the X's, so it needs a writable, terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  // Only the reserved name is needed, as Cairo opens the file itself by path.
  close(fd);
  d.temporary = name.data();
  // 72 / 300 is 0.24 points a pixel, so 2550 by 3300 pixels become a page of 612 by 792 points.
  constexpr double kPoints = static_cast<double>(kPointsPerInch) / kDotsPerInch;
  d.surface = cairo_pdf_surface_create(d.temporary.c_str(), kPageWidth * kPoints, kPageHeight * kPoints);
  // Cairo reports failure through an error surface, not a null pointer, so the status has to be
  // asked.
  if (cairo_surface_status(d.surface) != CAIRO_STATUS_SUCCESS) {
    Discard(d);
    return false;
  }
  d.cr = cairo_create(d.surface);
  // Scaling first makes the offset count in device pixels: 75 of them, or 18 points, put (0, 0) at
  // the corner of the printable area.
  cairo_scale(d.cr, kPoints, kPoints);
  cairo_translate(d.cr, kPrintableOffset, kPrintableOffset);
  d.canvas = std::make_unique<kv::canvas::Canvas>(d.cr);
  return true;
}

// Whether this document is written as a PDF at all (the headless backend only records a
// printer's pages).
bool WritesPdf(const Document& d) { return !d.target.empty() || win::CurrentBackend().PrintsToPrinters(); }

}  // namespace

bool SubmitToCups(const std::string& printer, const std::string& pdfPath, const std::string& title) {
  const char* destination = printer.empty() ? cupsGetDefault() : printer.c_str();
  if (!destination) return false;
  // The document is US Letter; a printer with other paper (A4) scales it into what it can print
  // rather than cutting off the edges.
  cups_option_t* options = nullptr;
  int count = cupsAddOption("fit-to-page", "true", 0, &options);
  int job = cupsPrintFile(destination, pdfPath.c_str(), title.c_str(), count, options);
  cupsFreeOptions(count, options);
  return job > 0;
}

}  // namespace korvel::printer

using namespace korvel;
using namespace korvel::printer;

// Checks the request, lets the backend ask the user, and creates a device context only when
// PD_RETURNDC is set. The error is reset before the dialog, so CommDlgExtendedError tells a cancel
// (0) from a bad request.
BOOL PrintDlgA(PRINTDLGA* request) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  if (!request || request->lStructSize != sizeof(PRINTDLGA)) {
    P().lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  P().lastError = 0;
  win::PrintSetup setup;
  setup.copies = request->nCopies ? request->nCopies : 1;
  if (!win::CurrentBackend().ChoosePrintSetup(request->hwndOwner, setup)) return FALSE;  // cancelled
  request->nCopies = static_cast<WORD>(setup.copies);
  if (request->Flags & PD_RETURNDC) {
    auto d = std::make_unique<Document>();
    d->setup = setup;
    // The handle is a made-up number that serves as a map key, not an address; with next at 1 it
    // is 0x70000010.
    HDC dc = reinterpret_cast<HDC>(0x70000000 + P().next++ * 16);
    P().documents[dc] = std::move(d);
    request->hDC = dc;
  }
  return TRUE;
}

DWORD CommDlgExtendedError() {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  return P().lastError;
}

int StartDocA(HDC dc, const DOCINFOA* info) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Document* d = Find(dc);
  if (!d || d->state != State::Ready) return SP_ERROR;
  d->record = win::PrintedDocument{};
  d->record.name = info && info->lpszDocName ? info->lpszDocName : "";
  d->record.printer = d->setup.printer;
  // lpszOutput wins over the file from the dialog; an empty result means the printer.
  d->target = info && info->lpszOutput ? info->lpszOutput : d->setup.file;
  d->record.file = d->target;
  if (WritesPdf(*d) && !OpenSurface(*d)) return Fail(*d);
  d->state = State::InDocument;
  return static_cast<int>(P().next++);
}

int StartPage(HDC dc) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Document* d = Find(dc);
  if (!d || d->state != State::InDocument) return SP_ERROR;
  ++d->page;
  ++d->record.pages;
  // The origin is the printable corner, so covering the whole sheet takes -75 to 2475 across and
  // -75 to 3225 down.
  if (d->canvas)
    d->canvas->FillRect(kv::canvas::Rect{-kPrintableOffset, -kPrintableOffset, kPageWidth - kPrintableOffset,
                                         kPageHeight - kPrintableOffset},
                        kv::canvas::Rgb(255, 255, 255));
  d->state = State::InPage;
  return 1;
}

// Finishes the page under the lock, asks the abort procedure without it, then looks the document
// up again. The procedure may have aborted or deleted the document in between, so a pointer kept
// from before could dangle.
int EndPage(HDC dc) {
  ABORTPROC abort;
  {
    std::lock_guard<std::recursive_mutex> lock(P().mutex);
    Document* d = Find(dc);
    if (!d || d->state != State::InPage) return SP_ERROR;
    if (d->cr) {
      cairo_show_page(d->cr);
      // Cairo errors stick to the context, so this also catches a failure in earlier drawing.
      if (cairo_status(d->cr) != CAIRO_STATUS_SUCCESS) return Fail(*d);
    }
    d->state = State::InDocument;
    abort = d->abort;
  }
  // Outside the lock: the procedure lets the message loop run, where Cancel may abort.
  if (abort && !abort(dc, 0)) {
    AbortDoc(dc);
    return SP_APPABORT;
  }
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Document* d = Find(dc);
  return d && d->state == State::InDocument ? 1 : SP_ERROR;
}

// Closes the PDF, delivers it, and only then marks the document Ended. A failed drawing or
// delivery goes through Fail, which removes the temporary file. The backend gets a copy of the
// record once the lock is released.
int EndDoc(HDC dc) {
  win::PrintedDocument record;
  {
    std::lock_guard<std::recursive_mutex> lock(P().mutex);
    Document* d = Find(dc);
    if (!d || (d->state != State::InDocument && d->state != State::InPage)) return SP_ERROR;
    // A page left open is finished here without asking the abort procedure.
    if (d->state == State::InPage && d->cr) cairo_show_page(d->cr);
    bool pdf = d->surface != nullptr;
    if (pdf) {
      cairo_surface_flush(d->surface);
      // The context's status must be read before the context is destroyed, the surface's after
      // cairo_surface_finish, which writes the rest of the PDF and can itself fail.
      bool drawn = cairo_status(d->cr) == CAIRO_STATUS_SUCCESS;
      d->canvas.reset();
      cairo_destroy(d->cr);
      d->cr = nullptr;
      cairo_surface_finish(d->surface);
      drawn = drawn && cairo_surface_status(d->surface) == CAIRO_STATUS_SUCCESS;
      cairo_surface_destroy(d->surface);
      d->surface = nullptr;
      if (!drawn) return Fail(*d);
    }
    bool delivered = true;
    if (!d->target.empty()) {
      // The finished file takes the target's place in one step.
      std::error_code ec;
      std::filesystem::rename(d->temporary, d->target, ec);
      delivered = !ec;
    } else if (pdf) {
      delivered = SubmitToCups(d->setup.printer, d->temporary, d->record.name);
    }
    if (!delivered) return Fail(*d);
    if (d->target.empty() && !d->temporary.empty()) std::remove(d->temporary.c_str());
    // Cleared so that a later Discard from DeleteDC has no name to remove.
    d->temporary.clear();
    d->state = State::Ended;
    record = d->record;
  }
  win::CurrentBackend().DocumentPrinted(record);
  return 1;
}

int AbortDoc(HDC dc) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Document* d = Find(dc);
  if (!d || (d->state != State::InDocument && d->state != State::InPage)) return SP_ERROR;
  Discard(*d);
  d->state = State::Failed;
  return 1;
}

// May be called before StartDocA or during the document. With a null procedure EndPage goes on
// without asking.
int SetAbortProc(HDC dc, ABORTPROC proc) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Document* d = Find(dc);
  if (!d || d->state == State::Failed || d->state == State::Ended) return SP_ERROR;
  d->abort = proc;
  return 1;
}

BOOL DeleteDC(HDC dc) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  auto it = P().documents.find(dc);
  if (it == P().documents.end()) return FALSE;
  Discard(*it->second);  // a document never ended leaves nothing behind
  P().documents.erase(it);
  return TRUE;
}

// HORZRES is 2550 - 150 = 2400 and VERTRES 3300 - 150 = 3150. An unknown index gives 0.
int GetDeviceCaps(HDC dc, int index) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Document* d = Find(dc);
  if (!d || d->state == State::Failed) return 0;
  switch (index) {
    case HORZRES: return kPrintableWidth;
    case VERTRES: return kPrintableHeight;
    case PHYSICALWIDTH: return kPageWidth;
    case PHYSICALHEIGHT: return kPageHeight;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return kPrintableOffset;
    case LOGPIXELSX:
    case LOGPIXELSY: return kDotsPerInch;
    default: return 0;
  }
}

HGDIOBJ GetStockObject(int which) { return which == DEVICE_DEFAULT_FONT ? DefaultFont() : nullptr; }

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Font f;
  // strnlen stops at the array's end, so a name may fill all 32 bytes without a terminator.
  f.face.face = std::string(font->lfFaceName, strnlen(font->lfFaceName, sizeof font->lfFaceName));
  f.face.height = font->lfHeight;
  f.face.weight = font->lfWeight ? font->lfWeight : 400;
  f.face.italic = font->lfItalic != 0;
  f.face.underline = font->lfUnderline != 0;
  f.face.strikeOut = font->lfStrikeOut != 0;
  HGDIOBJ h = reinterpret_cast<HGDIOBJ>(0x71000000 + P().next++ * 16);
  P().fonts[h] = f;
  return h;
}

// With nothing selected yet it returns the default font, not null, so a caller can select the
// returned handle back. Null means an unknown font or context, or a failed document.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Document* d = Find(dc);
  if (!d || d->state == State::Failed || !P().fonts.count(object)) return nullptr;
  HGDIOBJ old = d->font ? d->font : DefaultFont();
  d->font = object;
  return old;
}

// Refuses while a device context has the font selected, as FaceOf would otherwise find no face for
// it. An unknown handle gives FALSE.
BOOL DeleteObject(HGDIOBJ object) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  if (object == DefaultFont()) return TRUE;  // a stock object stays
  for (const auto& [dc, d] : P().documents)
    if (d->font == object) return FALSE;  // still selected
  return P().fonts.erase(object) ? TRUE : FALSE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Document* d = Find(dc);
  if (!d || !metrics || d->state == State::Failed) return FALSE;
  kv::canvas::FontFace face = FaceOf(*d);
  kv::canvas::TextMetrics m = Measurer(*d).Metrics(face);
  metrics->tmHeight = m.height;
  metrics->tmAscent = m.ascent;
  metrics->tmDescent = m.descent;
  // A negative height is the character height itself: -50 gives 50, and an external leading of 5
  // below. Otherwise the measured height stands in.
  int character = face.height < 0 ? -face.height : m.height;
  metrics->tmInternalLeading = std::max(0, m.height - character);
  // A tenth of the character height between lines, as printer fonts commonly ask for.
  constexpr int kExternalLeadingDivisor = 10;
  metrics->tmExternalLeading = std::max(1, character / kExternalLeadingDivisor);
  metrics->tmAveCharWidth = m.averageCharWidth;
  metrics->tmMaxCharWidth = Measurer(*d).MeasureText("W", face).cx;
  metrics->tmWeight = face.weight;
  return TRUE;
}

// Measures in device pixels and works in every state but Failed, so text can be laid out before
// StartDocA.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Document* d = Find(dc);
  if (!d || !size || length < 0 || (!text && length > 0) || d->state == State::Failed) return FALSE;
  kv::canvas::Size s = Measurer(*d).MeasureText(std::string_view(text ? text : "", static_cast<std::size_t>(length)), FaceOf(*d));
  size->cx = s.cx;
  size->cy = s.cy;
  return TRUE;
}

// Draws only inside a page. The text is recorded even when there is no canvas, so a document
// without a PDF still reports its content.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Document* d = Find(dc);
  if (!d || d->state != State::InPage || length < 0 || (!text && length > 0)) return FALSE;
  std::string s(text ? text : "", static_cast<std::size_t>(length));
  kv::canvas::FontFace face = FaceOf(*d);
  if (d->canvas) d->canvas->DrawText(x, y, s, face, kv::canvas::Rgb(0, 0, 0));
  d->record.texts.push_back(win::PrintedText{d->page, x, y, s, face.face, face.height});
  return TRUE;
}
