#pragma once
// The plain text of a note's RTF, for lists and the command line: control words and groups that
// are not text (font and colour tables, pictures, ignorable destinations) are dropped, paragraph
// and line breaks become "\n", tabs "\t", and the escapes \'hh, \uN, \\, \{ and \} their
// characters.  The result is single-byte (Windows-1252) text, like every text of the system:
// a \uN character outside it gives the RTF's own fallback character.
#include <string>
#include <string_view>

std::string NotePlainText(std::string_view rtf);
