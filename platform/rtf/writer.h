#pragma once
// Writes a Document as a rich-edit 2.0 control streams RTF out: "\rtf1\ansi\ansicpg1252\deff0
// \deflang1033", the fonts and colours the text uses, "\viewkind4\uc1", then the paragraphs,
// each from "\pard" when its format changes and each ending in "\par".  Characters of the
// run's font code page are written as \'xx, others as \uN?.  Pictures and objects are written
// back as they were read.  Reading the output gives the same document, and writing that
// gives the same bytes.
#include <string>

#include "platform/rtf/document.h"

namespace korvel::rtf {

std::string WriteRtf(const Document& document);

}  // namespace korvel::rtf
