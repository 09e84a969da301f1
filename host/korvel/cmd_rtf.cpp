// korvel rtf: a rich-text file (a note's RTF) as its plain text, its document model, or rewritten
// in the form a rich-edit control writes.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "platform/profile/replace_file.h"
#include "platform/rtf/reader.h"
#include "platform/rtf/writer.h"

namespace korvel::cli {
namespace {

using namespace korvel::rtf;

// Reads the whole input into memory, parses it into a document of paragraphs made of runs, and
// writes that document in one of three ways. The verb is checked before the input is read. Text
// and dump only print; rewrite turns the document back into RTF and replaces the file it came
// from, or writes to standard output for "-".
const char kUsage[] =
    "usage: korvel rtf text FILE\n"
    "       korvel rtf dump FILE\n"
    "       korvel rtf rewrite FILE\n"
    "\n"
    "  text     the plain text (UTF-8): paragraphs and line breaks as new lines\n"
    "  dump     the document as JSON Lines: one record a paragraph, one a run\n"
    "  rewrite  writes the file again as a rich-edit control writes RTF (FILE \"-\": standard\n"
    "           input to standard output); the file is replaced whole, never half written\n"
    "\n"
    "  FILE \"-\" reads standard input.\n";

// Returns false only when the file cannot be opened; an empty input is a success with no bytes.
// The file is closed again on return, before a rewrite replaces the same path. Binary mode keeps
// the bytes unchanged.
bool ReadInput(const std::string& path, std::string& bytes) {
  if (path == "-") {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return true;
}

const char* AlignmentName(Alignment a) {
  switch (a) {
    case Alignment::Left: return "left";
    case Alignment::Center: return "center";
    case Alignment::Right: return "right";
    case Alignment::Justify: return "justify";
  }
  // Reached only by a value outside the enumeration.
  return "left";
}

// The red part is in the lowest byte, so the bytes are printed from low to high: 0x0000FF becomes
// "#FF0000". The buffer holds exactly "#", six digits and the closing zero. A missing colour is
// "auto", which differs from black, "#000000".
std::string ColorText(const std::optional<std::uint32_t>& c) {
  if (!c) return "auto";
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", *c & 0xFF, (*c >> 8) & 0xFF, (*c >> 16) & 0xFF);
  return buf;
}

// Serves both runs and paragraph marks, so the two have the same fields. The size is given as
// stored, without conversion.
Json FormatJson(const CharFormat& f) {
  return Json{{"font", f.font.face},   {"charset", f.font.charset}, {"size", f.size},
              {"bold", f.bold},        {"italic", f.italic},        {"underline", f.underline},
              {"strike", f.strike},    {"color", ColorText(f.color)}};
}

Json ParaJson(const ParaFormat& p) {
  return Json{{"first_indent", p.firstIndent}, {"left_indent", p.leftIndent},
              {"right_indent", p.rightIndent}, {"space_before", p.spaceBefore},
              {"space_after", p.spaceAfter},   {"line_spacing", p.lineSpacing},
              {"line_multiple", p.lineMultiple}, {"tabs", p.tabs},
              {"alignment", AlignmentName(p.alignment)}, {"bullet", p.bullet}};
}

// The first word of an opaque group: "pict", "object".
std::string OpaqueKind(const std::string& raw) {
  // Skips the opening braces, backslashes and asterisks, then takes the lower-case letters:
  // "{\pict\wmetafile8" gives "pict", from position 2 up to 6. If nothing follows the skipped
  // characters the result is empty, and if the word runs to the end substr stops there.
  std::size_t at = raw.find_first_not_of("{\\*", 0);
  std::size_t end = raw.find_first_not_of("abcdefghijklmnopqrstuvwxyz", at);
  return at == std::string::npos ? "" : raw.substr(at, end - at);
}

// Each paragraph record comes before its runs, which name it by the same index, counted from 0. A
// paragraph without runs still gets its own record.
void Dump(const Document& d) {
  for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
    const Paragraph& p = d.paragraphs[i];
    PrintJsonLine(Json{{"paragraph", i}, {"format", ParaJson(p.format)}, {"mark", FormatJson(p.mark)}});
    for (std::size_t k = 0; k < p.runs.size(); ++k) {
      const Run& r = p.runs[k];
      Json run{{"paragraph", i}, {"run", k}};
      // An opaque run is described by its kind and length only, so a large embedded picture does
      // not flood the output. A run record has either these two fields or "text".
      if (r.IsOpaque()) {
        run["opaque"] = OpaqueKind(r.opaque);
        run["bytes"] = r.opaque.size();
      } else {
        run["text"] = ToUtf8(r.text);
      }
      run["format"] = FormatJson(r.format);
      PrintJsonLine(run);
    }
  }
}

int RunRtf(Args& args) {
  std::string verb = args.Required("a verb (text, dump or rewrite)");
  // Needed before any work, because the code at the end rewrites the file for every verb that is
  // not text or dump.
  if (verb != "text" && verb != "dump" && verb != "rewrite")
    throw UsageError("unknown verb \"" + verb + "\" (text, dump or rewrite)");
  std::string path = args.RequiredPath("a file (or - for standard input)");
  args.Done();
  std::string bytes;
  if (!ReadInput(path, bytes)) {
    std::cerr << "korvel rtf: cannot read " << path << '\n';
    return 1;
  }
  Document d = ReadRtf(bytes);
  if (verb == "text") {
    std::u32string text;
    // Objects have no readable text, so the character that stands for them is dropped.
    for (char32_t c : VisibleText(d))
      if (c != kObjectCharacter) text.push_back(c);
    std::cout << ToUtf8(text) << '\n';
    return 0;
  }
  if (verb == "dump") {
    Dump(d);
    return 0;
  }
  std::string written = WriteRtf(d);
  if (path == "-") {
    std::cout << written;
    return std::cout ? 0 : 1;
  }
  korvel::platform::ReplacementFile out;
  // The order matters: each step runs only if the one before it succeeded, so a short write or a
  // failed close never reaches Commit, the step that puts the new file in place.
  bool ok = out.Open(path, ".korvel-rtf-", ".tmp") &&
            std::fwrite(written.data(), 1, written.size(), out.stream()) == written.size() &&
            out.Close() && out.Commit();
  if (!ok) {
    std::cerr << "korvel rtf: cannot write " << path << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

KORVEL_COMMAND("rtf", "a rich-text file's plain text, its document, or its rewrite", kUsage, RunRtf);

}  // namespace korvel::cli
