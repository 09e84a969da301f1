// Plain text of note RTF as rich-edit controls write it.
#include "library/notes/note_text.h"

#include <gtest/gtest.h>

namespace {

// Covers well-formed notes and broken ones: surplus or missing braces and cut-off escapes must
// still give the text that can be read.
TEST(NotePlainText, RichEditOutputGivesItsText) {
  struct Case {
    const char* what;
    std::string rtf;
    std::string text;
  };
  // Line breaks in the RTF source are not text; only \par makes one, and the last \par adds none.
  const std::string richEdit =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\fnil Wingdings;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
      "{\\*\\generator Riched20 5.50.99.2014;}\\viewkind4\\uc1\\pard\\f0\\fs20 Dentist at "
      "\\cf1\\b 10:30\\cf0\\b0\\par\r\nBring \\i forms\\i0 .\\par\r\n}\r\n";
  const Case cases[] = {
      {"a fixture note", std::string("{\\rtf1\\ansi Hello note\\par}") + '\0', "Hello note"},
      {"rich-edit output", richEdit, "Dentist at 10:30\nBring forms."},
      {"escapes", "{\\rtf1 a\\{b\\}c\\\\d\\tab e\\line f}", "a{b}c\\d\te\nf"},
      {"hex bytes", "{\\rtf1 caf\\'e9 \\'80 5}", "caf\xe9 \x80 5"},
      {"unicode with fallback", "{\\rtf1\\uc1 \\u233e and \\u8364\\'80 and \\u-3913?}", "\xe9 and \x80 and ?"},
      {"two-character fallback", "{\\rtf1\\uc2 \\u233ab!}", "\xe9!"},
      {"ignorable destinations and pictures", "{\\rtf1 x{\\*\\unknown y}{\\pict\\wmetafile8 0a0b}z}", "xz"},
      {"quotes and dashes", "{\\rtf1 \\lquote a\\rquote  \\endash  \\emdash }", "\x91" "a\x92 \x96 \x97"},
      {"stops at the zero byte", std::string("{\\rtf1 a}") + '\0' + "b", "a"},
      {"unbalanced and truncated", "{\\rtf1 a}}}{b\\", "ab"},
      {"trailing hex cut short", "{\\rtf1 a\\'4", "a4"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NotePlainText(c.rtf), c.text) << c.what;
}

}  // namespace
