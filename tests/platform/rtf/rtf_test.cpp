// The RTF reader and writer: each fixture holds one feature; it reads to the document the table
// expects, and a fixture in the rich-edit control's own form writes back byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/rtf/reader.h"
#include "platform/rtf/writer.h"

namespace {

using namespace korvel::rtf;

// A missing fixture gives an empty string, which the caller has to check for.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(KORVEL_SOURCE_DIR) + "/tests/fixtures/rtf/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Text(const Document& d) { return ToUtf8(VisibleText(d)); }

// Matches the run's whole text exactly, spaces included. The result refers into the document, so
// the document must outlive it.
const Run& RunWith(const Document& d, const std::u32string& text) {
  for (const Paragraph& p : d.paragraphs)
    for (const Run& r : p.runs)
      if (r.text == text) return r;
  // Static, so the reference returned on failure stays valid. ADD_FAILURE records the miss and
  // lets the test go on with an empty run.
  static const Run none;
  ADD_FAILURE() << "no run " << ToUtf8(text);
  return none;
}

struct Case {
  const char* file;
  bool richEditForm;  // written back byte for byte
  std::string text;   // the visible text, UTF-8
  std::function<void(const Document&)> check;
};

TEST(RtfReader, FixturesReadToTheirDocumentsAndWriteBack) {
  const Case cases[] = {
      {"plain.rtf", true, "Dentist at 10:30",
       [](const Document& d) {
         ASSERT_EQ(d.paragraphs.size(), 1u);
         const CharFormat& f = d.paragraphs[0].runs.at(0).format;
         EXPECT_EQ(f.font.face, "Arial");
         EXPECT_EQ(f.font.family, "swiss");
         // Sizes are in half points, so 20 is 10 point.
         EXPECT_EQ(f.size, 20);
         // No colour means automatic, which is not the same as black.
         EXPECT_FALSE(f.color);
       }},
      {"empty.rtf", true, "",
       [](const Document& d) {
         ASSERT_EQ(d.paragraphs.size(), 1u);
         EXPECT_TRUE(d.paragraphs[0].runs.empty());
       }},
      {"effects.rtf", true, "plain bold italic under gone",
       [](const Document& d) {
         EXPECT_TRUE(RunWith(d, U"bold").format.bold);
         EXPECT_FALSE(RunWith(d, U"bold").format.italic);
         EXPECT_TRUE(RunWith(d, U"italic").format.italic);
         EXPECT_TRUE(RunWith(d, U"under").format.underline);
         EXPECT_TRUE(RunWith(d, U"gone").format.strike);
         // The paragraph mark has a format of its own, and strikeout that ended with the last word
         // must not spread to it.
         EXPECT_FALSE(d.paragraphs[0].mark.strike);
       }},
      {"fonts.rtf", true, "small large",
       [](const Document& d) {
         EXPECT_EQ(RunWith(d, U"large").format.font.face, "Times New Roman");
         EXPECT_EQ(RunWith(d, U"large").format.font.pitch, 2);
         EXPECT_EQ(RunWith(d, U"large").format.size, 32);
         EXPECT_EQ(d.paragraphs[0].mark.font.face, "Arial");
       }},
      {"colours.rtf", true, "auto red green",
       [](const Document& d) {
         EXPECT_FALSE(RunWith(d, U"auto ").format.color);
         // Colours hold red in the lowest byte, so pure red is 0x0000FF.
         EXPECT_EQ(RunWith(d, U"red").format.color, 0x0000FFu);
         EXPECT_EQ(RunWith(d, U" green").format.color, 0x008000u);
       }},
      {"paragraph.rtf", true, "centred\nright\njustified",
       [](const Document& d) {
         ASSERT_EQ(d.paragraphs.size(), 3u);
         const ParaFormat& p = d.paragraphs[0].format;
         // Indents, spacing and tabs are in twips, 1440 to the inch: the first line hangs a
         // quarter inch to the left of a half-inch indent.
         EXPECT_EQ(p.firstIndent, -360);
         EXPECT_EQ(p.leftIndent, 720);
         EXPECT_EQ(p.rightIndent, 360);
         EXPECT_EQ(p.spaceBefore, 120);
         EXPECT_EQ(p.spaceAfter, 240);
         // With lineMultiple set, 240 stands for a single line, so 360 is one and a half.
         EXPECT_EQ(p.lineSpacing, 360);
         EXPECT_TRUE(p.lineMultiple);
         EXPECT_EQ(p.tabs, (std::vector<int>{1440, 2880}));
         EXPECT_EQ(p.alignment, Alignment::Center);
         ParaFormat right;
         right.alignment = Alignment::Right;
         // Comparing with a default format that differs only in alignment shows that nothing of
         // the first paragraph's settings leaked into this one.
         EXPECT_EQ(d.paragraphs[1].format, right);
         // A negative value is an exact line height, here 300 twips.
         EXPECT_EQ(d.paragraphs[2].format.lineSpacing, -300);
         EXPECT_EQ(d.paragraphs[2].format.alignment, Alignment::Justify);
       }},
      {"bullets.rtf", true, "List:\none\ntwo",
       [](const Document& d) {
         ASSERT_EQ(d.paragraphs.size(), 3u);
         EXPECT_FALSE(d.paragraphs[0].format.bullet);
         EXPECT_TRUE(d.paragraphs[1].format.bullet);
         EXPECT_TRUE(d.paragraphs[2].format.bullet);
         EXPECT_EQ(d.paragraphs[2].format.leftIndent, 720);
         // The bullet's Symbol font is the writer's business, not the text's.
         EXPECT_EQ(RunWith(d, U"two").format.font.face, "Arial");
       }},
      {"breaks.rtf", true, "line 1\nline 2\tafter tab\n\nafter an empty paragraph",
       [](const Document& d) {
         ASSERT_EQ(d.paragraphs.size(), 3u);
         // A line break inside a paragraph is kept as a vertical tab in the run and becomes a
         // newline only in the visible text, so it does not start a new paragraph.
         EXPECT_EQ(d.paragraphs[0].runs.at(0).text, U"line 1\vline 2\tafter tab");
         EXPECT_TRUE(d.paragraphs[1].runs.empty());
       }},
      {"cyrillic.rtf", true, "Привет",
       [](const Document& d) { EXPECT_EQ(d.paragraphs[0].runs.at(0).format.font.charset, 204); }},
      {"unicode.rtf", true, "café שלום € 😀", nullptr},
      {"picture.rtf", true, "before \uFFFC after",
       [](const Document& d) {
         const auto& runs = d.paragraphs[0].runs;
         ASSERT_EQ(runs.size(), 3u);
         // The picture is kept as its raw RTF group, from brace to brace, so the writer can put it
         // back unchanged. The visible text shows it as U+FFFC.
         EXPECT_EQ(runs[1].opaque.substr(0, 24), "{\\pict\\wmetafile8\\picw52");
         EXPECT_EQ(runs[1].opaque.back(), '}');
       }},
      {"escapes.rtf", true, "a{b}c\\d “quoted” —", nullptr},
      {"preview_sample.rtf", false,
       "Paragraph 1 line 1\nParagraph 1 line 2\nParagraph 1 line 3\nParagraph 2",
       [](const Document& d) {
         // No header: the control's defaults.
         ASSERT_EQ(d.paragraphs.size(), 2u);
         EXPECT_EQ(d.paragraphs[1].runs.at(0).format, CharFormat{});
       }},
      {"foreign_word.rtf", false, "При\xd0\xb2\xd0\xb5\xd1\x82\n1.\tnumbered",
       [](const Document& d) {
         // \fcharset1 takes \ansicpg's page; numbering the model lacks keeps its text.
         EXPECT_TRUE(RunWith(d, U"вет").format.bold);
         EXPECT_EQ(RunWith(d, U"вет").format.font.face, "Tahoma");
         EXPECT_EQ(RunWith(d, U"вет").format.size, 22);
         EXPECT_FALSE(d.paragraphs[1].format.bullet);
       }},
      {"truncated.rtf", false, "cut short4",
       [](const Document& d) { EXPECT_TRUE(RunWith(d, U"short4").format.bold); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string rtf = Fixture(c.file);
    // Stops here if the fixture could not be read, since an empty input would make the later
    // failures misleading.
    ASSERT_FALSE(rtf.empty());
    Document d = ReadRtf(rtf);
    EXPECT_EQ(Text(d), c.text);
    if (c.check) c.check(d);
    std::string written = WriteRtf(d);
    if (c.richEditForm) {
      EXPECT_EQ(written, rtf);
    }
    // Holds for foreign forms as well: their bytes may change when written, but the document they
    // read to may not.
    EXPECT_EQ(ReadRtf(written), d) << written;
    // Writing must settle after one pass, or a text would change a little each time it was saved.
    EXPECT_EQ(WriteRtf(ReadRtf(written)), written);
  }
}

// Outside input: each case is something a hostile or broken archive could hold.
TEST(RtfReader, HostileInputReadsSafely) {
  struct Hostile {
    const char* what;
    std::string rtf;
    std::string text;
  };
  const Hostile cases[] = {
      {"deep nesting reads flat", "{\\rtf1 " + std::string(100000, '{') + "deep" + std::string(100000, '}') + "}",
       "deep"},
      {"huge parameters are clamped", "{\\rtf1\\fs99999999999999\\li-9999999999 x\\u99999999999?}", "x\uFFFD"},
      {"\\bin longer than the input", "{\\rtf1 a\\bin999999 bc}", "a"},
      {"\\bin skips its bytes", "{\\rtf1 a\\bin2 {}b}", "ab"},
      {"bad \\f and \\cf fall back", "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;}\\f7\\cf9 ok}", "ok"},
      {"a picture cut short is dropped", "{\\rtf1 a{\\pict 0102", "a"},
      {"a picture whose \\bin runs past the end", "{\\rtf1 a{\\pict\\bin50 xx}}", "a"},
      {"zero byte ends the text", std::string("{\\rtf1 a\\'00b}") + '\0' + "c", "ab"},
      {"unbalanced braces", "}}{\\rtf1 a}}}{b", "ab"},
      {"a lone surrogate", "{\\rtf1 \\u-10179?x}", "\uFFFDx"},
      {"not RTF at all", "plain words", "plain words"},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.what);
    Document d = ReadRtf(c.rtf);
    EXPECT_EQ(Text(d), c.text);
    std::string written = WriteRtf(d);
    // Whatever was salvaged from the broken input must itself be a document that survives writing
    // and reading.
    EXPECT_EQ(ReadRtf(written), d);
  }
  Document clamped = ReadRtf("{\\rtf1\\fs99999999999999\\li-9999999999 x}");
  // The text alone cannot show the clamping, so the limits are checked here on the formats.
  EXPECT_EQ(clamped.paragraphs[0].runs[0].format.size, 32767);
  EXPECT_EQ(clamped.paragraphs[0].format.leftIndent, -kMaxTwips);
}

TEST(RtfReader, CodePageComesFromTheFontThenTheDocument) {
  struct Page {
    const char* what;
    std::string rtf;
    std::string text;
  };
  // The same byte reads differently by page: e0 is a Cyrillic letter under charset 204 and an
  // accented Latin a under 1252. In Shift-JIS the two escapes 82 and a0 form one character, so the
  // reader must join them before decoding.
  const Page cases[] = {
      {"font charset 204", "{\\rtf1{\\fonttbl{\\f0\\fcharset204 A;}}\\f0 \\'e0}", "а"},
      {"font charset 161", "{\\rtf1{\\fonttbl{\\f0\\fcharset161 A;}}\\f0 \\'e1}", "α"},
      {"\\ansicpg for the default charset", "{\\rtf1\\ansicpg1250{\\fonttbl{\\f0\\fcharset1 A;}}\\f0 \\'9a}", "š"},
      {"1252 without either", "{\\rtf1 \\'e0}", "à"},
      {"double-byte Shift-JIS", "{\\rtf1{\\fonttbl{\\f0\\fcharset128 A;}}\\f0 \\'82\\'a0}", "あ"},
  };
  for (const Page& c : cases) {
    SCOPED_TRACE(c.what);
    Document d = ReadRtf(c.rtf);
    EXPECT_EQ(Text(d), c.text);
    // The writer has to record enough about the charset for the characters to come back the same.
    EXPECT_EQ(ReadRtf(WriteRtf(d)), d);
  }
}

}  // namespace
