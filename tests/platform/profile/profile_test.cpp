#include "platform/profile/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <string>
#include <vector>

#include "tests/support/test_folder.h"

namespace {

using korvel::testing::ReadAll;
using korvel::testing::TestFolder;
using korvel::testing::WriteAll;

const char* const kSample =
    "; settings written by hand\n"
    "[General]\n"
    "Name = Alice  \n"
    "quoted=\"  spaced  \"\n"
    "single='x'\n"
    "half=\"open\n"
    "Empty=\n"
    "bare\n"
    "\n"
    "[general]\n"
    "Name=Second\n"
    "[Other]\n"
    "  Key  =  1\n";

std::string WithCrLf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Get(const char* section, const char* key, const char* def, const std::string& file,
                std::uint32_t size = 256) {
  std::vector<char> buffer(size + 1, '#');
  std::uint32_t n = GetPrivateProfileStringA(section, key, def, buffer.data(), size, file.c_str());
  EXPECT_EQ(n, std::string(buffer.data()).size());
  return buffer.data();
}

// Names lists as one string with "|" for each NUL, up to the double NUL.
std::string List(const std::vector<char>& buffer, std::uint32_t n) {
  std::string out;
  for (std::uint32_t i = 0; i < n; ++i) out += buffer[i] ? buffer[i] : '|';
  return out;
}

struct ReadCase {
  const char* section;
  const char* key;
  const char* def;
  const char* expected;
};

TEST(ProfileRead, ValuesAndDefaultsAlikeForBothLineEnds) {
  const ReadCase cases[] = {
      {"General", "Name", "d", "Alice"},       // blanks around key and value trimmed
      {"GENERAL", "NAME", "d", "Alice"},       // names compare without case; first section wins
      {"general", "quoted", "d", "  spaced  "}, // matching quotes go, the blanks inside stay
      {"General", "single", "d", "x"},
      {"General", "half", "d", "\"open"},      // an unmatched quote is part of the value
      {"General", "Empty", "d", ""},           // a present empty value is not the default
      {"General", "bare", "d", "d"},           // a line without "=" has no value
      {"General", "missing", "def  ", "def"},  // the default loses its trailing blanks
      {"Nowhere", "Name", "d", "d"},
      {"General", "missing", nullptr, ""},
      {"Other", "key", "d", "1"},
  };
  TestFolder folder;
  for (const std::string& text : {std::string(kSample), WithCrLf(kSample)}) {
    std::string file = folder.File("sample.ini");
    WriteAll(file, text);
    for (const auto& c : cases)
      EXPECT_EQ(Get(c.section, c.key, c.def, file), c.expected) << c.section << "/" << c.key;
  }
  EXPECT_EQ(Get("General", "Name", "fallback", folder.File("absent.ini")), "fallback");
}

TEST(ProfileRead, BufferSizeCutsValuesAndLists) {
  TestFolder folder;
  std::string file = folder.File("s.ini");
  WriteAll(file, kSample);
  EXPECT_EQ(Get("General", "Name", "", file, 3), "Al");
  EXPECT_EQ(Get("General", "Name", "", file, 1), "");
  EXPECT_EQ(Get("General", "missing", "longdefault", file, 5), "long");
  char untouched[2] = {'#', '#'};
  EXPECT_EQ(GetPrivateProfileStringA("General", "Name", "", untouched, 0, file.c_str()), 0u);
  EXPECT_EQ(untouched[0], '#');

  std::vector<char> buffer(256, '#');
  std::uint32_t n = GetPrivateProfileSectionNamesA(buffer.data(), 256, file.c_str());
  EXPECT_EQ(List(buffer, n + 1), "General|general|Other||");
  n = GetPrivateProfileStringA("General", nullptr, "", buffer.data(), 256, file.c_str());
  EXPECT_EQ(List(buffer, n + 1), "Name|quoted|single|half|Empty|bare||");

  // A list that does not fit: the last name is cut, two NULs end it, and the result is size - 2,
  // which is how callers know to grow the buffer.
  std::fill(buffer.begin(), buffer.end(), '#');
  n = GetPrivateProfileSectionNamesA(buffer.data(), 12, file.c_str());
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(List(buffer, 12), "General|ge||");
  EXPECT_EQ(buffer[12], '#');

  n = GetPrivateProfileStringA("Nowhere", nullptr, "", buffer.data(), 256, file.c_str());
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '\0');

  n = GetPrivateProfileSectionA("other", buffer.data(), 256, file.c_str());
  EXPECT_EQ(List(buffer, n + 1), "Key=1||");
}

TEST(ProfileRead, IntegersAsWindowsParsesThem) {
  const struct {
    const char* stored;  // null: no key at all
    int expected;
  } cases[] = {
      {"12", 12}, {"  -7", -7}, {"+3", 3}, {"12abc", 12}, {"abc", 0}, {"0x10", 0},
      {"4294967295", -1}, {"", 99}, {nullptr, 99}, {"\"42\"", 42},
  };
  TestFolder folder;
  std::string file = folder.File("int.ini");
  for (const auto& c : cases) {
    WriteAll(file, c.stored ? std::string("[S]\nN=") + c.stored + "\n" : "[S]\n");
    EXPECT_EQ(GetPrivateProfileIntA("s", "n", 99, file.c_str()), c.expected) << (c.stored ? c.stored : "(none)");
  }
  EXPECT_EQ(GetPrivateProfileIntA("S", "N", 5, folder.File("absent.ini").c_str()), 5);
}

struct WriteCase {
  const char* name;
  const char* before;  // null: no file
  const char* section;
  const char* key;
  const char* value;
  const char* after;  // null: still no file
};

TEST(ProfileWrite, ChangesOnlyWhatIsAsked) {
  const WriteCase cases[] = {
      {"new file", nullptr, "S", "K", "V", "[S]\r\nK=V\r\n"},
      {"new key after the last key, before blank lines",
       "; c\n[A]\nx=1\n\n[B]\ny=2\n", "a", "z", "3", "; c\n[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
      {"new key in an empty section", "[A]\r\n[B]\r\n", "A", "k", "v", "[A]\r\nk=v\r\n[B]\r\n"},
      {"replace keeps the stored key name",
       "[A]\r\n  Size = 10 ; old\r\nother=1\r\n", "a", "SIZE", "20", "[A]\r\nSize=20\r\nother=1\r\n"},
      {"new section at the end of a file without a final line end",
       "[A]\nx=1", "B", "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
      {"null value deletes the key, comments stay",
       "[A]\n;keep\nx=1\ny=2\n[B]\nx=9\n", "A", "X", nullptr, "[A]\n;keep\ny=2\n[B]\nx=9\n"},
      {"null key deletes every section of that name",
       "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n", "A", nullptr, nullptr, "[B]\ny=2\n"},
      {"deleting from a missing file creates none", nullptr, "A", nullptr, nullptr, nullptr},
      {"deleting a missing key changes nothing", "[A]\r\nx=1\r\n", "A", "y", nullptr, "[A]\r\nx=1\r\n"},
      {"a line break cannot smuggle in another section",
       "[A]\n", "A", "k", "safe\r\n[Evil]\r\nx=1", "[A]\nk=safe\n"},
  };
  TestFolder folder;
  for (const auto& c : cases) {
    std::string file = folder.File("w.ini");
    std::remove(file.c_str());
    if (c.before) WriteAll(file, c.before);
    EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, file.c_str())) << c.name;
    if (c.after) EXPECT_EQ(ReadAll(file), c.after) << c.name;
    else EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
  }
}

TEST(ProfileWrite, RefusesNamesWithLineBreaks) {
  TestFolder folder;
  std::string file = folder.File("w.ini");
  WriteAll(file, "[A]\nx=1\n");
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k\n[B]", "v", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("A]\n[B", "k", "v", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileSectionA("A\nB", "k=v\0", file.c_str()));
  EXPECT_EQ(ReadAll(file), "[A]\nx=1\n");
}

TEST(ProfileWrite, SectionReplacementAndRoundTrip) {
  TestFolder folder;
  std::string file = folder.File("sec.ini");
  WriteAll(file, "[A]\nold=1\n;gone too\nold2=2\n\n[B]\ny=2\n");
  EXPECT_TRUE(WritePrivateProfileSectionA("a", "n1=x\0n2=y\0", file.c_str()));
  EXPECT_EQ(ReadAll(file), "[A]\nn1=x\nn2=y\n\n[B]\ny=2\n");
  EXPECT_TRUE(WritePrivateProfileSectionA("C", "k=v\0", file.c_str()));
  EXPECT_EQ(ReadAll(file), "[A]\nn1=x\nn2=y\n\n[B]\ny=2\n[C]\nk=v\n");
  EXPECT_TRUE(WritePrivateProfileSectionA("B", nullptr, file.c_str()));
  EXPECT_EQ(ReadAll(file), "[A]\nn1=x\nn2=y\n\n[C]\nk=v\n");

  // What is written reads back, including values that need no care and long ones.
  const std::string longValue(5000, 'v');
  EXPECT_TRUE(WritePrivateProfileStringA("Long", "v", longValue.c_str(), file.c_str()));
  EXPECT_EQ(Get("long", "V", "", file, 6000), longValue);
  EXPECT_TRUE(WritePrivateProfileStringA("A", "n1", " padded ", file.c_str()));
  EXPECT_EQ(Get("A", "n1", "", file), "padded");
}

}  // namespace

namespace {

std::string Value(const std::string& file, const char* section = "S", const char* key = "k") {
  char buffer[64];
  GetPrivateProfileStringA(section, key, "(default)", buffer, sizeof buffer, file.c_str());
  return buffer;
}

}  // namespace

// Parsed files are kept between calls, but a change by anyone (another size, another time,
// a new file renamed in) is seen by the next read.
TEST(ProfileRead, KeptParseFollowsEveryChangeOfTheFile) {
  TestFolder folder;
  const std::string file = folder.File("s.ini");
  WriteAll(file, "[S]\nk=one\n");
  EXPECT_EQ(Value(file), "one");
  WriteAll(file, "[S]\nk=three\n");  // in place, another size
  EXPECT_EQ(Value(file), "three");
  WriteAll(file, "[S]\nk=seven\n");  // in place, the same size: only the time tells
  struct timespec times[2] = {{0, UTIME_OMIT}, {1234567, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_EQ(Value(file), "seven");
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "eight", file.c_str()));  // a new file renamed in
  EXPECT_EQ(Value(file), "eight");
  std::filesystem::remove(file);
  EXPECT_EQ(Value(file), "(default)");
}

// A file that cannot be read reads as defaults, and is never replaced by a write of one key,
// which would lose all it holds.
TEST(ProfileWrite, FileThatCannotBeReadIsNotReplaced) {
  TestFolder folder;
  const std::string fifo = folder.File("pipe.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Value(fifo), "(default)");  // and does not block
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", fifo.c_str()));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  const std::string huge = folder.File("huge.ini");
  WriteAll(huge, "[S]\nk=big\n");
  std::filesystem::resize_file(huge, (off_t{64} << 20) + 1);
  EXPECT_EQ(Value(huge), "(default)");
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", huge.c_str()));
  EXPECT_EQ(std::filesystem::file_size(huge), (std::uintmax_t{64} << 20) + 1);

  if (geteuid() != 0) {  // root reads whatever the permissions say
    const std::string locked = folder.File("locked.ini");
    WriteAll(locked, "[S]\nk=mine\n");
    chmod(locked.c_str(), 0200);
    EXPECT_EQ(Value(locked), "(default)");
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", locked.c_str()));
    chmod(locked.c_str(), 0600);
    EXPECT_EQ(ReadAll(locked), "[S]\nk=mine\n");
  }
}
