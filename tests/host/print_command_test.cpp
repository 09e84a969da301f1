// korvel print end to end: each kind printed to a PDF for a small user and read back with
// pdftotext (-layout for the lines and indents, -bbox for the right margin and the pages), and
// the ways a printout does not happen.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/korvel_sandbox.h"

namespace {

using korvel::testing::KorvelRun;
using korvel::testing::KorvelSandbox;
using korvel::testing::ShellQuote;
namespace fs = std::filesystem;

// The page is US Letter (612 points wide); the printer's printable area starts a quarter inch
// in from each edge, and the printout keeps one inch of it free on the right.
constexpr double kLeftEdgePoints = 18.0;
constexpr double kRightMarginPoints = 612.0 - 18.0 - 72.0;

const char* const kLongText =
    "A very long event text that goes on and on about the parking behind the building next to the "
    "river bank and the instructions for the entrance door code";

class PrintCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two lists; events with anniversary tokens, one whose number is 0, a long one, one in the
    // other list; the bundled plug-ins add Good Friday and the start of spring.
    for (const std::string& args : {
             std::string("list add Home"),
             std::string("list add Work"),
             "event add " + ShellQuote("Ann's %o birthday") + " --yearly --on 1990-03-14 --list Home",
             "event add " + ShellQuote("Wedding %n years") + " --yearly --on 2024-03-20 --reference-year 2024 --list Home",
             "event add " + ShellQuote("Club night, %n%% off") + " --yearly --on 2014-03-20 --list Home",
             std::string("event add Dentist --on 2024-03-14 --list Work"),
             "event add " + ShellQuote(kLongText) + " --on 2024-03-07 --list Home",
         }) {
      const KorvelRun run = box_.Run(args);
      ASSERT_EQ(run.status, 0) << args << ": " << run.err;
    }
  }

  // korvel print ARGS --pdf FILE; the run.
  KorvelRun Print(const std::string& args, const std::string& file = "out.pdf") {
    return box_.Run("print " + args + " --pdf " + ShellQuote(box_.Path(file)));
  }

  std::string PdfText(const std::string& file, const char* mode = "-layout") {
    const std::string txt = box_.Path(file + ".txt");
    const std::string command = std::string("pdftotext ") + mode + " " + ShellQuote(box_.Path(file)) + " " + ShellQuote(txt);
    if (std::system(command.c_str()) != 0) return "<pdftotext failed>";
    return korvel::testing::ReadAll(txt);
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && (line.back() == ' ' || line.back() == '\f')) line.pop_back();
      if (!line.empty() && line.front() == '\f') line.erase(0, 1);
      lines.push_back(line);
    }
    return lines;
  }

  KorvelSandbox box_;
};

TEST_F(PrintCommand, EachKindPrintsItsTitleAndItsLines) {
  struct Case {
    const char* args;
    std::vector<std::string> present;  // whole lines, in this order
    std::vector<std::string> absent;   // in no line
  };
  const std::vector<Case> cases = {
      {"--kind month --from 2024-03-01 --list Home",
       {"- Korvel event list for March, 2024 -", "Thursday, March 7, 2024", "Thursday, March 14, 2024",
        "Ann's 34th birthday", "Wednesday, March 20, 2024", "Wedding years", "Club night, 10% off",
        "First Day of Spring", "Friday, March 29, 2024", "Good Friday"},
       {"Dentist", "%n", "%o", "Wedding 0"}},
      {"--kind 1 --from 2024-03-01",
       {"- Korvel event list for March, 2024 -", "Thursday, March 14, 2024", "Ann's 34th birthday", "Dentist"},
       {}},
      {"--kind month --from 2024-03-01 --list Work",
       {"- Korvel event list for March, 2024 -", "Thursday, March 14, 2024", "Dentist"},
       {"Ann's 34th birthday", "Good Friday"}},
      {"--kind day --from 2024-03-14 --days 7 --list Home",
       {"- Korvel event list for Thursday, March 14, 2024 -", "Ann's 34th birthday", "Wedding years"},
       {"Dentist"}},
      {"--kind info --from 2024-03-20",
       {"- Korvel information for Wednesday, March 20, 2024 -", "Wednesday, March 20th, 2024",
        "First day of Spring"},
       {"<B>", "<F>", "<BF>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    fs::remove(box_.Path("out.pdf"));
    const KorvelRun run = Print(c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(PdfText("out.pdf"));
    std::size_t at = 0;
    for (const std::string& want : c.present) {
      while (at < lines.size() && lines[at] != want) ++at;
      ASSERT_LT(at, lines.size()) << "no line \"" << want << "\" (in order) in:\n" << PdfText("out.pdf");
    }
    for (const std::string& line : lines)
      for (const std::string& unwanted : c.absent) EXPECT_EQ(line.find(unwanted), std::string::npos) << line;
  }
}

TEST_F(PrintCommand, AYearStartsEveryMonthWithItsCapitalNameAndAnEmptyLine) {
  const KorvelRun run = Print("--kind year --from 2024-06-01 --list Home");
  ASSERT_EQ(run.status, 0) << run.err;
  // The words with their pages and tops, in order.
  struct Word {
    int page;
    double top;
    std::string text;
  };
  std::vector<Word> words;
  const std::string bbox = PdfText("out.pdf", "-bbox");
  const std::regex word("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
  int page = 0;
  std::istringstream in(bbox);
  for (std::string line; std::getline(in, line);) {
    if (line.find("<page ") != std::string::npos) ++page;
    std::smatch m;
    if (std::regex_search(line, m, word)) words.push_back(Word{page, std::stod(m[1]), m[2]});
  }
  ASSERT_GE(words.size(), 2u);
  EXPECT_EQ(words[0].text, "-");
  // The title's first line and the body's first line (January) are one line height apart.
  std::size_t january = 0;
  while (january < words.size() && words[january].text != "JANUARY") ++january;
  ASSERT_LT(january, words.size());
  const double lineHeight = words[january].top - words[0].top;
  ASSERT_GT(lineHeight, 5.0);
  const char* const months[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  std::size_t at = 0;
  for (const char* month : months) {
    SCOPED_TRACE(month);
    while (at < words.size() && words[at].text != month) ++at;
    ASSERT_LT(at, words.size());
    if (at + 1 == words.size() || words[at + 1].page != words[at].page) continue;
    // An empty line after the name: what follows starts two lines down, or further.
    EXPECT_GE(words[at + 1].top - words[at].top, 2 * lineHeight - 0.5) << words[at + 1].text;
  }
}

TEST_F(PrintCommand, LongLinesWrapWithIndentsWithinTheMarginOverSeveralPages) {
  // A year of every list and the plug-ins' events runs over a page.
  const KorvelRun run = Print("--kind year --from 2024-01-01");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(PdfText("out.pdf"));
  std::size_t first = 0;
  while (first < lines.size() && lines[first].rfind("A very long event text", 0) != 0) ++first;
  ASSERT_LT(first + 1, lines.size());
  std::string joined = lines[first];
  for (std::size_t i = first + 1; i < lines.size() && lines[i].rfind(std::string(12, ' '), 0) == 0; ++i) {
    EXPECT_NE(lines[i][12], ' ') << "a continuation is indented by exactly twelve blanks: " << lines[i];
    joined += " " + lines[i].substr(12);
  }
  EXPECT_EQ(joined, kLongText);
  EXPECT_GT(joined.size(), lines[first].size());

  const std::string bbox = PdfText("out.pdf", "-bbox");
  const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"");
  int words = 0;
  for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), word); it != std::sregex_iterator(); ++it, ++words) {
    EXPECT_GE(std::stod((*it)[1]), kLeftEdgePoints - 0.01) << (*it).str();
    EXPECT_LE(std::stod((*it)[2]), kRightMarginPoints) << (*it).str();
  }
  EXPECT_GT(words, 100);
  std::size_t pages = 0;
  for (std::size_t p = bbox.find("<page "); p != std::string::npos; p = bbox.find("<page ", p + 1)) ++pages;
  EXPECT_GE(pages, 2u) << "a year of Home, Work and plug-in events runs over a page";
}

TEST_F(PrintCommand, NothingToPrintAFailedStartAndUsageErrorsWriteNoFile) {
  struct Case {
    const char* args;
    std::string file;
    int status;
    const char* err;  // part of standard error
  };
  const std::vector<Case> cases = {
      {"--kind day --from 2031-02-03 --days 1 --list Work", "out.pdf", 1, "korvel print: No events to print."},
      {"--kind info --from 2031-02-03", "out.pdf", 1, "korvel print: No note to print."},
      {"--kind month --from 2024-03-01", "no folder/out.pdf", 1, "could not be written"},
      {"--kind week", "out.pdf", 2, "--kind"},
      {"--from 2024-03-01", "out.pdf", 2, "--kind"},
      {"--kind month --list Nowhere", "out.pdf", 2, "Nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const KorvelRun run = Print(c.args, c.file);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(box_.Path(c.file)));
  }
  // Nothing else was left beside the files, temporary ones included.
  for (const auto& e : fs::directory_iterator(box_.Path("")))
    EXPECT_EQ(e.path().extension(), "") << e.path();
}

TEST_F(PrintCommand, WithoutADisplayTheDialogIsRefused) {
  const KorvelRun run = box_.Run("print --kind month --from 2024-03-01", "DISPLAY= WAYLAND_DISPLAY=");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}

}  // namespace
