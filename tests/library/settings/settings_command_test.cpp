// The korvel settings and render commands, run as a user would.
#include <gtest/gtest.h>

#include "tests/support/korvel_runner.h"
#include <sys/wait.h>

#include <cstdio>

#include "library/settings/fill_drawing.h"
#include "library/settings/settings_catalog.h"
#include "platform/profile/profile.h"
#include "tests/support/test_folder.h"

using korvel::testing::ReadAll;
using korvel::testing::TestFolder;
using korvel::testing::WriteAll;

namespace {

struct Result {
  int status;
  std::string output;  // standard output and standard error together
};

// Runs the program with one argument string and returns its exit status and output. Callers quote
// paths and free values themselves.
Result Korvel(const std::string& arguments) {
  const auto run = korvel::testing::RunKorvel(arguments, "", true);
  return Result{run.status, run.out};
}

// Nothing is escaped, so the string must not contain a single quote.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Counts line ends, so a last line without one would not be counted. The checks for one line of
// output therefore also require it to be ended.
size_t Lines(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

class SettingsCommand : public ::testing::Test {
 protected:
  // The file starts with only a host key, so settings begin at their defaults, and User shows
  // later whether a rewrite kept what is not a setting.
  void SetUp() override {
    ini_ = dir_.File("user.ini");
    WriteAll(ini_, "[General]\nUser=ann\n");
  }
  TestFolder dir_;
  std::string ini_;
};

TEST_F(SettingsCommand, ShowListsEverySettingWithItsDefault) {
  const Result all = Korvel("settings show " + Quote(ini_));
  ASSERT_EQ(all.status, 0) << all.output;
  // One line per setting and one term per group, 359 in all, which leaves no room for headings or
  // blank lines. The first two terms are the 126 packed fields and the 14 reals that the JSON
  // listing below counts again.
  EXPECT_EQ(Lines(all.output), 126u + 14 + 19 + 15 + 1 + 11 + 98 + 16 + 28 + 28 + 3);
  EXPECT_NE(all.output.find("packed.ButtonBackground = -1\n"), std::string::npos);
  EXPECT_NE(all.output.find("packed.Field51 = 9\n"), std::string::npos);
  EXPECT_NE(all.output.find("fonts.Dialog = \n"), std::string::npos);
  // Paths show their stored form; untouched defaults are not reported as changed.
  EXPECT_NE(all.output.find("sounds.TodayEvent = .\\Sounds\\today.wav\n"), std::string::npos) << all.output;
  EXPECT_EQ(all.output.find("(default"), std::string::npos);

  const Result json = Korvel("settings show " + Quote(ini_) + " reals --json");
  ASSERT_EQ(json.status, 0) << json.output;
  EXPECT_EQ(Lines(json.output), 14u);
  EXPECT_NE(json.output.find(R"({"group":"reals","name":"Latitude","index":0,"type":"real","value":-99999.0,"default":-99999.0})"),
            std::string::npos)
      << json.output;

  // A missing file, an unknown group and an unknown subcommand each give status 2 and a one-line
  // message.
  for (const std::string& bad : {"settings show " + Quote(dir_.File("none.ini")), "settings show " + Quote(ini_) + " nosuch",
                                 std::string("settings frob x")}) {
    const Result r = Korvel(bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(Lines(r.output), 1u) << r.output;
  }
}

// The cases run in order on the same file, so each command must also carry over what earlier ones
// stored. The final read checks that for several of them at once.
TEST_F(SettingsCommand, SetChangesOneSettingAndRewritesTheFile) {
  struct Case {
    const char* name;
    const char* value;
    const char* section;
    const char* key;
    // A null pointer skips the text check. ButtonBackground uses it because a lone "1" would match
    // almost anywhere in the packed string; its value is checked after the loop.
    const char* stored;  // a piece the stored value must contain
  };
  const Case cases[] = {
      {"ButtonBackground", "1", "General", "Settings", nullptr},
      {"packed.TooltipDelay", "0xffffffff", "General", "Settings", "ffffffff"},
      {"packed.TooltipDelay", "0x7d0", "General", "Settings", "000007d0"},
      {"colors.MonthName", "123abc", "Colors", "Main", "123abc"},
      {"Weekday27", "00ff00", "Colors", "Weekdays", "00ff00"},
      {"texts.CloseText", "Quit", "General", "CloseText", "Quit"},
      {"email.Server", "smtp.example.org", "Email", "Server", "smtp.example.org"},
      {"fonts.Events", "-15,0,0,0,700,0,0,0,0,1,2,2,34,Verdana,X0000ff000000+02+00+00+001+002", "Fonts", "Events",
       "Verdana,X0000ff000000+02"},
      {"Latitude", "51.5", "General", "Floats", "0000000000c04940"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Korvel("settings set " + Quote(ini_) + " " + c.name + " " + Quote(c.value));
    ASSERT_EQ(r.status, 0) << r.output;
    char buf[1024];
    // Reads the raw stored text through the profile call, so an error shared by the settings
    // reader and writer cannot hide itself.
    GetPrivateProfileStringA(c.section, c.key, "", buf, sizeof buf, ini_.c_str());
    if (c.stored) {
      EXPECT_NE(std::string(buf).find(c.stored), std::string::npos) << buf;
    }
  }
  SettingsGroups g;
  ReadSettingsFile(ini_, g);
  EXPECT_EQ(g.packed.Get(PackedSettings::ButtonBackground), 1);
  // TooltipDelay was set twice and the later value holds: 0x7d0 is 2000.
  EXPECT_EQ(g.packed.Get(PackedSettings::TooltipDelay), 2000);
  EXPECT_EQ(g.packed.Format().size(), 204u);
  EXPECT_EQ(g.colors.Get(0), 0x123abcu);
  EXPECT_EQ(g.fonts.Get(FontSettings::Events).FaceName(), "Verdana");
  EXPECT_EQ(g.reals.Get(RealSettings::Latitude), 51.5);
  char user[64];
  GetPrivateProfileStringA("General", "User", "", user, sizeof user, ini_.c_str());
  // The host's own key has survived all the rewrites.
  EXPECT_STREQ(user, "ann");
}

TEST_F(SettingsCommand, SetRefusesWhatWouldNotFitAndLeavesTheFile) {
  // A first successful set brings the file into the program's written form and gives the refused
  // commands something to damage.
  ASSERT_EQ(Korvel("settings set " + Quote(ini_) + " LookAhead 9").status, 0);
  const std::string before = ReadAll(ini_);
  // The command is stricter than PackedSettings itself, which clamps: LookAhead 100 would be
  // stored as 99 there, but here it is refused. Other rows have a wrong number of hex digits, a
  // letter outside hex, an incomplete font, or a group that does not exist.
  const char* bad[][2] = {
      {"NoSuchSetting", "1"},
      {"MonthName", "ff0000"},            // a colour and a font
      {"LookAhead", "100"},               // two characters
      {"ButtonBackground", "9"},          // "9" is the stored form of "no selection"
      {"UseSound", "-1"},
      {"MoonOffsetX", "+100"},
      {"packed.LookAhead", "seven"},
      {"colors.Grid", "fffff"},
      {"colors.Grid", "gggggg"},
      {"fonts.Events", "-13,0,Arial"},
      {"fonts.Events", ""},
      {"texts.CloseText", " padded"},
      {"nosuch.CloseText", "x"},
      {"Latitude", "north"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(std::string(b[0]) + " " + b[1]);
    const Result r = Korvel("settings set " + Quote(ini_) + " " + b[0] + " " + Quote(b[1]));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.output), 1u) << r.output;
    // Comparing the whole file shows that a refused value does not even cause a rewrite.
    EXPECT_EQ(ReadAll(ini_), before);
  }
  // 300 characters is one more than the 299 that the message has to name.
  const Result longText = Korvel("settings set " + Quote(ini_) + " texts.CloseText " + std::string(300, 'a'));
  EXPECT_EQ(longText.status, 2);
  EXPECT_NE(longText.output.find("299"), std::string::npos);
}

TEST_F(SettingsCommand, RenderFillWritesThePicture) {
  const std::string png = dir_.File("fill.png");
  const Result r = Korvel("render fill " + Quote(png) + " --size 40x30 --corners 000000,ffffff,ffffff,ffffff --json");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(R"("gradient":true)"), std::string::npos);
  const kv::canvas::Image img = kv::canvas::LoadImageFile(png);
  ASSERT_EQ(img.Width(), 40);
  ASSERT_EQ(img.Height(), 30);
  // One black corner and three white ones make the fill a gradient, in the same order as on the
  // command line.
  const std::array<ColorRef, 4> corners = {0, 0xffffff, 0xffffff, 0xffffff};
  // The samples take the first and last row and column as well as inner points, where a mistake of
  // one in the scaling would show. The expected value comes from the library's own GradientPixel,
  // so this checks that the command passes size and corners on and that the PNG keeps the pixels
  // exactly.
  for (int y : {0, 13, 29})
    for (int x : {0, 7, 39}) EXPECT_EQ(img.Pixel(x, y), GradientPixel(corners, 40, 30, x, y)) << x << "," << y;

  // From a settings file: the events background group (colour 11) as a plain colour.
  ASSERT_EQ(Korvel("settings set " + Quote(ini_) + " colors.EventBack 336699").status, 0);
  // EventBack and colours 68 to 70 are set alike, because four equal colours give a plain fill
  // whose centre pixel can be named exactly.
  ASSERT_EQ(Korvel("settings set " + Quote(ini_) + " Color68 336699").status, 0);
  ASSERT_EQ(Korvel("settings set " + Quote(ini_) + " Color69 336699").status, 0);
  ASSERT_EQ(Korvel("settings set " + Quote(ini_) + " Color70 336699").status, 0);
  const Result s = Korvel("render fill " + Quote(png) + " --settings " + Quote(ini_) + " --color 11 --size 5x5");
  ASSERT_EQ(s.status, 0) << s.output;
  EXPECT_EQ(kv::canvas::LoadImageFile(png).Pixel(2, 2), 0x336699u);

  EXPECT_EQ(Korvel("render fill " + Quote(png) + " --corners 1,2").status, 2);
  EXPECT_EQ(Korvel("render fill " + Quote(png) + " --kind 7").status, 2);
  // Bad arguments give status 2, as in the two lines above; a picture that cannot be written gives
  // 1.
  EXPECT_EQ(Korvel("render fill " + Quote(dir_.File("no/dir/x.png"))).status, 1);
}

TEST(SettingsCatalog, NamesAreFoundAcrossGroups) {
  const SettingsGroups g(false, '/');
  std::string error;
  struct Case {
    const char* name;
    const char* group;  // nullptr: not found
    int index;
  };
  // Names match without regard to case, and a group prefix narrows the search. MonthName alone
  // fails because colors and fonts both have one. Custom16 is one past the last of 16 custom
  // colours, and CloseText belongs to texts, not to packed.
  const Case cases[] = {
      {"ButtonBackground", "packed", 121}, {"field121", "packed", 121},   {"3dTiles", "packed", 34},
      {"Field34", "packed", 34},           {"colors.monthname", "colors", 0}, {"fonts.MonthName", "fonts", 18},
      {"Close", "sounds", 7},              {"CurrentTheme", "theme", 0},  {"Custom15", "custom", 15},
      {"MonthName", nullptr, 0},           {"Custom16", nullptr, 0},      {"packed.CloseText", nullptr, 0},
  };
  for (const Case& c : cases) {
    const auto found = FindSetting(g, c.name, &error);
    if (!c.group) {
      EXPECT_FALSE(found) << c.name;
      // A failed lookup must come with a message for the user.
      EXPECT_FALSE(error.empty());
      continue;
    }
    ASSERT_TRUE(found) << c.name << ": " << error;
    EXPECT_EQ(found->group, c.group);
    EXPECT_EQ(found->index, c.index);
  }
}

}  // namespace
