#pragma once
// The plain text of a note's RTF, for lists and the command line: the visible text of the
// document the RTF reader reads (platform/rtf), so lists, searches and the editor agree.
// Paragraph and line breaks become "\n", tabs "\t"; pictures and trailing white space are
// dropped.  The result is single-byte (Windows-1252) text, like every text of the system: a
// character outside it becomes "?" (spaces and hyphens their plain forms).
#include <string>
#include <string_view>

std::string NotePlainText(std::string_view rtf);
