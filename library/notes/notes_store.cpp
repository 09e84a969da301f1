/*
 * Keeps day notes as rows of a Metakit view, looked up by scanning from the first row. Text is cut
 * at its first zero byte both when it is written and when it is read, so a stored note reads back
 * as the same RTF. The row numbers that the lookup and the append return are what the read and
 * write functions take.
 */
#include "library/notes/notes_store.h"

const c4_IntProp& NoteDateProp() {
  static const c4_IntProp date("date");
  return date;
}

const c4_BytesProp& NoteTextProp() {
  static const c4_BytesProp text("text");
  return text;
}

std::string NotesFileName(const std::string& settingsPath) {
  size_t dot = settingsPath.rfind('.');
  size_t separator = settingsPath.find_last_of("\\/");
  // In "C:\My.Data\Korv" the last dot comes before the last separator, so it belongs to a folder;
  // cutting there would give "C:\My.ndb".
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
    return settingsPath + ".ndb";
  return settingsPath.substr(0, dot) + ".ndb";
}

c4_View GetNotesView(c4_Storage& storage) { return storage.GetAs(kNotesViewDescription); }

bool IsEmptyNote(std::string_view value) { return value.empty() || value[0] == '\0'; }

int FindNote(const c4_View& view, int dayNumber, bool keepEmpty) {
  for (int row = 0; row < view.GetSize(); ++row) {
    if (view.GetInt(row, NoteDateProp()) != dayNumber) continue;
    if (keepEmpty || !IsEmptyNote(view.GetBytes(row, NoteTextProp()))) return row;
  }
  return -1;
}

std::string ReadNoteText(const c4_View& view, int row) {
  std::string value = view.GetBytes(row, NoteTextProp());
  return value.substr(0, value.find('\0'));
}

namespace {
std::string StoredText(std::string_view rtf) {
  std::string value(rtf.substr(0, rtf.find('\0')));
  value.push_back('\0');
  return value;
}
}  // namespace

bool WriteNoteText(c4_View& view, int row, std::string_view rtf) {
  return view.SetBytes(row, NoteTextProp(), StoredText(rtf));
}

int AddNote(c4_View& view, int dayNumber, std::string_view rtf) {
  int row = view.Add();
  if (row < 0) return -1;
  view.SetInt(row, NoteDateProp(), dayNumber);
  view.SetBytes(row, NoteTextProp(), StoredText(rtf));
  return row;
}
