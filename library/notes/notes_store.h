#pragma once
// The notes store: one rich-text note per day in the view "note[date:I,text:B]" of the user's
// notes file.  "date" is the day's c_Date day number; "text" is the note's RTF followed by one zero
// byte.  Rows keep the order they were added in; two rows may share a day.
#include <string>
#include <string_view>

#include "platform/metakit/storage.h"

inline constexpr const char* kNotesViewDescription = "note[date:I,text:B]";

// The two properties of a note row.
const c4_IntProp& NoteDateProp();
const c4_BytesProp& NoteTextProp();

// The notes file beside a settings file: the settings path with its extension replaced by
// ".ndb" (C:\Data\Korv001.ini gives C:\Data\Korv001.ndb).  A name without an extension gets
// ".ndb" appended; a dot in a folder name is not taken for an extension.
std::string NotesFileName(const std::string& settingsPath);

// The notes view of a storage (created in it if the storage has none).
c4_View GetNotesView(c4_Storage& storage);

// True for a note with no text: a zero-length value, or one whose first byte is the zero byte.
bool IsEmptyNote(std::string_view value);

// The row of the note of a day, or -1.  Without keepEmpty, empty notes count as no note and the
// search goes on to a later row of the same day; with it, the day's first row is the answer.
int FindNote(const c4_View& view, int dayNumber, bool keepEmpty);

// A note's RTF, up to (not including) its zero byte.
std::string ReadNoteText(const c4_View& view, int row);
// Stores RTF as a note's text, adding the zero byte (text after an embedded zero byte, which no
// reader would see, is dropped).  False for a row the view does not have.
bool WriteNoteText(c4_View& view, int row, std::string_view rtf);
// Appends a note for a day; returns its row, or -1.
int AddNote(c4_View& view, int dayNumber, std::string_view rtf);
