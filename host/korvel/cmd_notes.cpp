// korvel notes: the notes of a notes file (".ndb"), listed, shown by day, or exported.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "common/date.h"
#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/reference/reference_host.h"
#include "library/settings/users.h"
#include "host/korvel/output.h"
#include "host/korvel/terminal.h"
#include "host/korvel/user_files.h"
#include "library/notes/note_text.h"
#include "library/notes/notes_export.h"
#include "library/notes/notes_import.h"
#include "library/notes/notes_store.h"
#include "platform/codepage/codepage.h"
#include "platform/profile/replace_file.h"
#include "platform/rtf/reader.h"
#include "platform/rtf/writer.h"

#ifdef KORVEL_HAVE_WX_BACKEND
#include "platform/windows/wx/wx_backend.h"
#endif

namespace korvel::cli {
namespace {

// The verbs are spelled here, in the dispatch of RunNotes and in its two messages; a new verb has
// to go into all of them.
const char kUsage[] =
    "usage: korvel notes list [--file PATH | --user NAME] [--json]\n"
    "       korvel notes show DATE [--file PATH | --user NAME] [--rtf] [--json]\n"
    "       korvel notes add DATE (TEXT | --rtf FILE) [--append | --replace] [--user NAME] [--json]\n"
    "       korvel notes delete DATE [--yes] [--user NAME]\n"
    "       korvel notes export FILE [--from DATE] [--to DATE] [--text] [--file PATH | --user NAME] [--json]\n"
    "       korvel notes import FILE [--mode N] [--user NAME] [--json]\n"
    "\n"
    "  list    every note, by date: the day and its plain text (RTF control words removed);\n"
    "          a user without a notes file has none\n"
    "  show    the note of one day; --rtf prints its stored RTF instead\n"
    "  add     writes TEXT as the note of DATE (a line break in TEXT starts a paragraph), or\n"
    "          the RTF of FILE (refused when it is no RTF); a day with a note keeps it unless\n"
    "          --append (the new note goes below the old one, formats kept) or --replace\n"
    "  delete  removes the note of DATE; it asks first on a terminal, --yes answers yes\n"
    "  export  copies the notes file (a Metakit notes archive) to FILE; with --from/--to,\n"
    "          writes a new notes archive holding the notes of those days only, in date order;\n"
    "          --text writes the notes as readable text instead, one day after another\n"
    "  import  merges the notes of the notes archive FILE into the user's notes: a day without a\n"
    "          note takes the archive's; a day with one follows --mode: 0 (the default) asks in\n"
    "          the duplicate dialog, in a window; 1 puts the imported note above the old one,\n"
    "          2 below it, 3 replaces the old one, 4 keeps the old one.  Prints the counts of\n"
    "          notes added, merged, replaced and kept.  The archive is only read\n"
    "\n"
    "  DATE    YYYY-MM-DD, today, tomorrow, yesterday, +3d, -2w, monday or next monday\n"
    "\n"
    "  --file PATH  the notes file to read (default: the default user's notes file, beside\n"
    "               the user's settings file, $XDG_DATA_HOME/korvel/Korv001.ndb on a fresh machine)\n"
    "  --user NAME  a user's notes file, from the user list\n";

// A user's notes file: beside the settings file the user list names.  Without a name, the
// default user the agenda opens ($KORVEL_USER, else the first user), else the first run's file.
std::string NotesFileOf(Args& args, bool* named = nullptr) {
  // Both options are read before the test, so giving the two together is an error rather than one
  // silently winning.
  auto file = args.OptionPath("--file");
  auto user = args.Option("--user");
  if (file && user) throw UsageError("give --file or --user, not both");
  // True for --file alone. A file reached through --user counts as not named, which lets RunList
  // treat its absence as having no notes.
  if (named) *named = file.has_value();
  if (file) return *file;
  std::string name = user.value_or("");
  // An empty --user counts as none given, and an empty KORVEL_USER is passed over as if it were
  // unset.
  if (name.empty())
    if (const char* env = std::getenv("KORVEL_USER"); env && *env) name = env;
  std::string settings;
  if (!name.empty()) {
    settings = FindUser(name);
    // A name taken from KORVEL_USER is checked in the same way, so an unknown one stops the
    // command instead of falling back to the first user.
    if (settings.empty()) throw UsageError("no user named \"" + Utf8(name) + "\" (korvel user list shows the users)");
  } else if (const auto first = DefaultUser()) {
    settings = first->settingsFile;
  }
  // Reached with no settings file when no name was given and there is no default user yet.
  if (settings.empty()) return korvel::host::DataFolder() + "/Korv001.ndb";
  return FileSystemPath(NotesFileName(settings));
}

// Notes are keyed by this number, so dates from the command line go through here before they are
// compared with stored rows.
int DayNumberOf(const IsoDate& d) { return c_Date(d.month, d.day, d.year).GetDayNumber(); }

// "YYYY-MM-DD", or empty for a day number outside the calendar's years 1 to 9000.
std::string IsoOfDay(int dayNumber) {
  // The bounds are worked out on the first call and kept, as this runs for each note listed.
  static const int first = c_Date(1, 1, 1).GetDayNumber();
  static const int last = c_Date(12, 31, 9000).GetDayNumber();
  // The number may come straight from a notes file, so it is checked before a date is made from
  // it.
  if (dayNumber < first || dayNumber > last) return "";
  c_Date d(dayNumber);
  return FormatIsoDate(d.GetYear(), d.GetMonth(), d.GetDay());
}

// The JSON form of a day outside the calendar is null; RunList prints day_number beside it, so the
// note can still be identified.
Json DateJson(int dayNumber) {
  std::string iso = IsoOfDay(dayNumber);
  return iso.empty() ? Json(nullptr) : Json(iso);
}

// The text form falls back to the number itself, as in "day 12", so the line never begins with an
// empty date.
std::string DateText(int dayNumber) {
  std::string iso = IsoOfDay(dayNumber);
  return iso.empty() ? "day " + std::to_string(dayNumber) : iso;
}

// Folds each run of spaces, tabs and line breaks into one space and drops those at either end:
// "Milk", two line breaks, then " eggs " becomes "Milk eggs".
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    bool space = c == '\n' || c == '\t' || c == ' ';
    if (space && (line.empty() || line.back() == ' ')) continue;
    line.push_back(space ? ' ' : c);
  }
  // One space at most can be left at the end, since the loop adds none after another, so a single
  // pop_back is enough.
  if (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Opens a notes file for reading; prints why and returns false when it cannot be read.
bool OpenNotes(const std::string& path, c4_Storage& storage) {
  storage = c4_Storage(path, 0);
  // A note view holding what cannot be read refuses the storage when it is asked for.
  if (storage.IsOpen()) GetNotesView(storage);
  // Catches both failures at once: a file that did not open, and one that GetNotesView refused
  // just above.
  if (!storage.IsOpen()) {
    std::cerr << "korvel notes: " << storage.Error() << '\n';
    return false;
  }
  // A warning, not a failure: the caller still gets its notes. It goes to standard error so that
  // it does not mix with the listing or the JSON.
  if (storage.Recovered())
    std::cerr << "korvel notes: " << path
              << ": its last commit was interrupted; these are the notes of the commit before it\n";
  return true;
}

// The non-empty notes of a view in date order (rows of one day in stored order).
std::vector<int> RowsByDate(const c4_View& view, int from, int to) {
  // These are row indexes into the view, so they hold only as long as no row is added or removed.
  std::vector<int> rows;
  for (int row = 0; row < view.GetSize(); ++row) {
    int day = view.GetInt(row, NoteDateProp());
    // Both ends are included, so equal bounds select a single day.
    if (day >= from && day <= to && !IsEmptyNote(view.GetBytes(row, NoteTextProp()))) rows.push_back(row);
  }
  // Stable, because a day can have several rows and those must keep their stored order.
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    return view.GetInt(a, NoteDateProp()) < view.GetInt(b, NoteDateProp());
  });
  return rows;
}

int RunList(Args& args, bool json) {
  bool named = false;
  std::string path = NotesFileOf(args, &named);
  args.Done();
  // A user who never wrote a note has no notes file yet: no notes, not a failure.  A file the
  // command was given must be there.
  if (!named && !std::filesystem::exists(path)) return 0;
  c4_Storage storage;
  if (!OpenNotes(path, storage)) return 1;
  c4_View view = GetNotesView(storage);
  // The widest bounds also let through days outside the calendar, which DateJson and DateText
  // handle.
  for (int row : RowsByDate(view, INT32_MIN, INT32_MAX)) {
    int day = view.GetInt(row, NoteDateProp());
    std::string text = Utf8(NotePlainText(ReadNoteText(view, row)));
    // JSON keeps the note's line breaks; the plain listing folds them with OneLine so that each
    // note takes one line.
    if (json) PrintJsonLine(Json{{"date", DateJson(day)}, {"day_number", day}, {"row", row}, {"text", text}});
    else std::cout << DateText(day) << "  " << OneLine(text) << '\n';
  }
  return 0;
}

// Gives ParseDate its base, so "tomorrow" or +3d counts from the computer's current day.
IsoDate Today() {
  c_Date today;
  today.SetToday();
  return IsoDate{today.GetYear(), today.GetMonth(), today.GetDay()};
}

int RunShow(Args& args, bool json) {
  IsoDate date = ParseDate(args.Required("a date"), Today());
  bool rtf = args.Flag("--rtf");
  std::string path = NotesFileOf(args);
  args.Done();
  c4_Storage storage;
  if (!OpenNotes(path, storage)) return 1;
  c4_View view = GetNotesView(storage);
  int day = DayNumberOf(date);
  // The false passes over rows with an empty note; RunDelete gives true to reach those as well.
  int row = FindNote(view, day, false);
  std::string iso = FormatIsoDate(date.year, date.month, date.day);
  if (row < 0) {
    std::cerr << "korvel notes: no note on " << iso << '\n';
    return 1;
  }
  std::string stored = ReadNoteText(view, row);
  std::string text = Utf8(NotePlainText(stored));
  if (json) {
    // JSON carries the plain text and the RTF together, so --rtf makes no difference to it.
    PrintJsonLine(Json{{"date", iso}, {"day_number", day}, {"row", row}, {"text", text},
                       {"rtf", Utf8(stored)}});
  } else {
    // The stored RTF goes out byte for byte, while the plain text has been converted to UTF-8.
    std::cout << (rtf ? stored : text) << '\n';
  }
  return 0;
}

// Takes one of three ways: --text writes readable text, with or without dates; --from or --to
// builds a new archive from the chosen rows; neither copies the file as it is.
int RunExport(Args& args, bool json) {
  std::string target = args.RequiredPath("the file to export to");
  auto from = args.Option("--from");
  auto to = args.Option("--to");
  const bool text = args.Flag("--text");
  std::string path = NotesFileOf(args);
  args.Done();
  int notes = 0;
  // A missing bound becomes the lowest or highest int, so one comparison serves open and closed
  // ranges alike.
  const int first = from ? DayNumberOf(ParseDate(*from, Today())) : INT32_MIN;
  const int last = to ? DayNumberOf(ParseDate(*to, Today())) : INT32_MAX;
  if (first > last) throw UsageError("--from is after --to");
  if (text) {
    c4_Storage storage;
    if (!OpenNotes(path, storage)) return 1;
    c4_View view = GetNotesView(storage);
    std::string out;
    for (int row : RowsByDate(view, first, last)) {
      // The count before the increment is 0 for the first note, so a blank line goes between notes
      // but not before the first.
      out += (notes++ ? "\n" : "") + DateText(view.GetInt(row, NoteDateProp())) + "\n" +
             Utf8(NotePlainText(ReadNoteText(view, row))) + "\n";
    }
    // The whole text is gathered first and written in one call. A range without notes still writes
    // an empty file and reports 0, where the archive export below reports an error.
    if (!korvel::platform::ReplaceFileContents(target, out)) {
      std::cerr << "korvel notes: cannot write " << target << WriteFailureReason() << '\n';
      return 1;
    }
    if (json) PrintJsonLine(Json{{"file", target}, {"notes", notes}, {"format", "text"}});
    else std::cout << "wrote " << notes << (notes == 1 ? " note" : " notes") << " as text to " << target << '\n';
    return 0;
  }
  if (from || to) {
    c4_Storage storage;
    if (!OpenNotes(path, storage)) return 1;
    c4_View view = GetNotesView(storage);
    std::vector<int> rows = RowsByDate(view, first, last);
    // The rows are already in date order, which becomes the order of the new archive. The source
    // path goes along so that an export onto the notes file itself can be refused.
    switch (ExportSelectedNotes(view, rows, target, path)) {
      case NoteExport::kOk: break;
      case NoteExport::kNothingSelected:
        std::cerr << "korvel notes: no notes in those days; nothing exported\n";
        return 1;
      case NoteExport::kTargetIsLiveFile:
        std::cerr << "korvel notes: " << target << " is the notes file itself\n";
        return 1;
      default:
        std::cerr << "korvel notes: cannot write " << target << WriteFailureReason() << '\n';
        return 1;
    }
    notes = int(rows.size());
  } else {
    c4_Storage storage;
    if (!OpenNotes(path, storage)) return 1;
    // The file is opened here to make sure it can be read and to count its rows. The count takes
    // in rows with an empty note, which RowsByDate leaves out, because the copy holds them too.
    notes = GetNotesView(storage).GetSize();
    if (!ExportAllNotes(path, target)) {
      std::cerr << "korvel notes: cannot copy " << path << " to " << target << WriteFailureReason() << '\n';
      return 1;
    }
  }
  if (json) PrintJsonLine(Json{{"file", target}, {"notes", notes}});
  else std::cout << "exported " << notes << (notes == 1 ? " note" : " notes") << " as a notes archive to " << target << '\n';
  return 0;
}

// Plain text as a note's RTF, as the note editor writes it: one paragraph a line.
std::string NoteRtf(const std::string& text) {
  korvel::rtf::Document document;
  // Starts with no paragraphs at all, so that their number follows from the lines of the text
  // alone.
  document.paragraphs.clear();
  std::u32string line;
  // Closes the current line as one paragraph, even an empty one: "a", two line breaks, then "b"
  // gives three paragraphs, the middle one blank.
  const auto flush = [&] {
    korvel::rtf::Paragraph paragraph;
    korvel::rtf::AppendText(paragraph.runs, korvel::rtf::CharFormat{}, line);
    document.paragraphs.push_back(std::move(paragraph));
    // Without this the next paragraph would repeat the text of the one before.
    line.clear();
  };
  // Unsigned, so that bytes above 127 reach the code page lookup as 128 to 255 and not as negative
  // values.
  for (unsigned char c : text) {
    if (c == '\n') flush();
    else if (c != '\r') line += static_cast<char32_t>(korvel::codepage::ToUnicode(c));
  }
  // The last line has no break after it and would be lost without this call. A text that ends in a
  // line break gets an empty last paragraph.
  flush();
  return korvel::rtf::WriteRtf(document);
}

// The shared last step of RunAdd and RunDelete: their changes to the view reach the file only
// through this Commit. The result is the command's exit code, and nothing is reported as done
// until the commit has succeeded.
int Committed(korvel::host::ReferenceHost& host, const std::string& done, bool json, const std::string& iso) {
  if (!host.Notes().Commit()) {
    std::cerr << "korvel notes: could not write the notes file; it is unchanged\n";
    return 1;
  }
  if (json) PrintJsonLine(Json{{"date", iso}, {"done", done}});
  else std::cout << done << " the note of " << iso << '\n';
  return 0;
}

// The RTF of a file for a note: refused (nullopt, after a line on standard error) when it cannot
// be read or is no RTF.  It is stored as our writer writes what the reader read, so a note never
// holds bytes that only the file's own program understood.
std::optional<std::string> RtfOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "korvel notes: cannot read " << path << '\n';
    return std::nullopt;
  }
  // The extra parentheses keep this from being parsed as the declaration of a function.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A read error partway ends here too, so half a file is not stored as a note.
  if (in.bad() || !korvel::rtf::LooksLikeRtf(bytes)) {
    std::cerr << "korvel notes: " << path << " is not an RTF file\n";
    return std::nullopt;
  }
  return korvel::rtf::WriteRtf(korvel::rtf::ReadRtf(bytes));
}

// Prepares the RTF in full before it opens the user's data, so a bad argument or an unreadable
// file stops the command with nothing touched.
int RunAdd(Args& args, bool json) {
  const bool replace = args.Flag("--replace");
  const bool append = args.Flag("--append");
  const auto rtfFile = args.OptionPath("--rtf");
  const auto user = args.Option("--user");
  const IsoDate date = ParseDate(args.Required("a date"), Today());
  // With --rtf the note comes from the file, and a text given as well is not taken here.
  const std::string text = rtfFile ? std::string() : args.Required("the note's text (or --rtf FILE)");
  args.Done();
  if (replace && append) throw UsageError("give --append or --replace, not both");
  if (!rtfFile && text.empty()) throw UsageError("the note's text is empty");
  std::string rtf;
  if (rtfFile) {
    const auto read = RtfOfFile(*rtfFile);
    if (!read) return 1;
    rtf = *read;
  } else {
    rtf = NoteRtf(text);
  }
  korvel::host::ReferenceHost host;
  if (!OpenUser(host, user, "notes", korvel::host::ReferenceHost::Access::kChange)) return 1;
  c4_View view = GetNotesView(host.Notes());
  const int day = DayNumberOf(date);
  const std::string iso = FormatIsoDate(date.year, date.month, date.day);
  const int row = FindNote(view, day, false);
  // Refuses only when there is a note to lose. On a day without one, --append and --replace simply
  // add.
  if (row >= 0 && !replace && !append) {
    std::cerr << "korvel notes: " << iso << " has a note already (--append adds below it, --replace writes over it)\n";
    return 1;
  }
  // The false places the new note below the old one. The merged RTF then overwrites the same row,
  // so the day still has one note.
  if (row >= 0 && append) rtf = korvel::notes::MergeNotes(ReadNoteText(view, row), rtf, false);
  // The two calls report failure differently: WriteNoteText returns false, AddNote a negative row.
  const bool ok = row >= 0 ? WriteNoteText(view, row, rtf) : AddNote(view, day, rtf) >= 0;
  if (!ok) {
    std::cerr << "korvel notes: could not store the note\n";
    return 1;
  }
  // The absence of a row is tested first, so --append on an empty day reports "added". The phrase
  // is both the start of the printed sentence and the JSON value of "done".
  return Committed(host, row < 0 ? "added" : append ? "appended to" : "replaced", json, iso);
}

// One line of a message that may hold line breaks.
std::string MessageLine(const std::string& text) {
  // Swaps each line break for one space and changes nothing else; unlike OneLine it does not fold
  // runs of spaces.
  std::string line;
  for (char c : text) line += c == '\n' ? ' ' : c;
  return line;
}

// Settles the mode and whether a window can be had first, then opens the user's notes, then the
// archive, and leaves the merging to RunImportDialog for all modes.
int RunImport(Args& args, bool json) {
  const std::string file = args.RequiredPath("the notes archive to import");
  const auto modeText = args.Option("--mode");
  const auto user = args.Option("--user");
  args.Done();
  // The upper limit comes from the number of modes, so it follows when one is added; the usage
  // text and the messages below name the numbers themselves.
  const int mode = modeText ? static_cast<int>(ParseInteger(*modeText, 0, korvel::notes::kDuplicateModeCount - 1, "--mode"))
                            : korvel::notes::kPromptForChanges;
  // Only mode 0 has questions to ask. It is also the default, so a plain import needs a window.
  const bool windowed = mode == korvel::notes::kPromptForChanges;
#ifdef KORVEL_HAVE_WX_BACKEND
  const char* display = std::getenv("DISPLAY");
  // Tested before the user's notes are opened, so the command ends here with nothing changed.
  if (windowed && (!display || !*display)) {
    std::cerr << "korvel notes: --mode 0 asks about each duplicate in a window, and there is no display "
                 "(is DISPLAY set?); --mode 1 to 4 import without asking\n";
    return 1;
  }
#else
  // Without the window backend the default mode cannot run, so such a build needs --mode on each
  // import.
  if (windowed) {
    std::cerr << "korvel notes: this korvel was built without the window backend (wxWidgets); "
                 "--mode 1 to 4 import without asking\n";
    return 1;
  }
#endif
  korvel::host::ReferenceHost host;
  if (!OpenUser(host, user, "notes", korvel::host::ReferenceHost::Access::kChange)) return 1;
  // Derived from the settings file in the same way as in NotesFileOf, so both arrive at the same
  // path for a user.
  const std::string live = FileSystemPath(NotesFileName(host.User().settingsFile));
  c4_Storage archive;
  std::string why;
  const auto opened = korvel::notes::OpenNotesArchive(file, live, archive, &why);
  if (opened != korvel::notes::ArchiveOpen::kOk) {
    std::cerr << "korvel notes: " << MessageLine(korvel::notes::ArchiveProblemText(opened, file, why)) << '\n';
    return 1;
  }
  korvel::notes::ImportCounts counts;
  if (windowed) {
#ifdef KORVEL_HAVE_WX_BACKEND
    // DISPLAY may be set and still name no display that can be opened, so starting the window
    // layer is a second test.
    if (!korvel::win::StartWindowed()) {
      std::cerr << "korvel notes: no display to open a window on (is DISPLAY set?)\n";
      return 1;
    }
    counts = korvel::notes::RunImportDialog(host.MainWindow(), host.Notes(), archive, mode);
    // Stopped as soon as the dialog returns, as the counts are all that is needed from it.
    korvel::win::StopWindowed();
#endif
  } else {
    // The import dialog's own work, on the window layer's headless backend: nothing to show.
    counts = korvel::notes::RunImportDialog(host.MainWindow(), host.Notes(), archive, mode);
  }
  // Tested before anything is printed, so counts are never shown for an import that was not saved.
  if (!counts.saved) {
    std::cerr << "korvel notes: could not write the notes file; it is unchanged\n";
    return 1;
  }
  if (json) {
    PrintJsonLine(Json{{"file", file}, {"added", counts.added}, {"merged", counts.merged},
                       {"replaced", counts.replaced}, {"kept", counts.kept}, {"removed", counts.removed}});
  } else {
    std::cout << "added " << counts.added << ", merged " << counts.merged << ", replaced " << counts.replaced
              << ", kept " << counts.kept;
    // Rows removed are mentioned in the text only when there were some; the JSON object carries
    // the count even when it is 0.
    if (counts.removed) std::cout << ", removed " << counts.removed;
    std::cout << '\n';
  }
  return 0;
}

int RunDelete(Args& args, bool json) {
  const bool yes = args.Flag("--yes");
  const auto user = args.Option("--user");
  const IsoDate date = ParseDate(args.Required("a date"), Today());
  args.Done();
  korvel::host::ReferenceHost host;
  if (!OpenUser(host, user, "notes", korvel::host::ReferenceHost::Access::kChange)) return 1;
  c4_View view = GetNotesView(host.Notes());
  const int day = DayNumberOf(date);
  const std::string iso = FormatIsoDate(date.year, date.month, date.day);
  // Looks for a note with text first: a day that has nothing but empty rows is reported as having
  // no note, and those rows stay.
  if (FindNote(view, day, false) < 0) {
    std::cerr << "korvel notes: no note on " << iso << '\n';
    return 1;
  }
  // A refusal ends with exit code 1 and no row removed, since the question comes before the first
  // change.
  if (!Confirm("notes", "Delete the note of " + iso + "?", yes)) return 1;
  // Every row of the day goes, empty ones too, so no older row shows up in its place.
  for (int row = FindNote(view, day, true); row >= 0; row = FindNote(view, day, true)) view.RemoveAt(row);
  return Committed(host, "deleted", json, iso);
}

// Takes --json once for all verbs, then the verb; the rest of the arguments stay in args for the
// chosen function, which reads them and calls Done itself.
int RunNotes(Args& args) {
  const bool json = args.Flag("--json");
  std::string verb = args.Required("a verb (list, show, add, delete, export or import)");
  if (verb == "list") return RunList(args, json);
  if (verb == "show") return RunShow(args, json);
  if (verb == "add") return RunAdd(args, json);
  if (verb == "delete") return RunDelete(args, json);
  if (verb == "export") return RunExport(args, json);
  if (verb == "import") return RunImport(args, json);
  throw UsageError("unknown verb \"" + Utf8(verb) + "\" (list, show, add, delete, export or import)");
}

}  // namespace

KORVEL_COMMAND("notes", "the notes of a user or a notes file: list, show, add, delete, export, import", kUsage, RunNotes);

}  // namespace korvel::cli
