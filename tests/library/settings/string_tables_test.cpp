/*
 * Checks the tables of text, e-mail, image and sound settings, and the conversion of the paths
 * stored in them. A table is filled from its defaults, by Set or CopyFrom, or from an ini file,
 * and is then examined through Get and Changed. Reading puts the program directory in front of
 * relative paths, and writing turns paths below it back into a form starting with a dot and a
 * backslash. The path tests run on a fixture that sets that directory beforehand and restores it
 * afterwards, so the expected strings can be literals.
 */
#include "library/settings/string_tables.h"

#include <gtest/gtest.h>

#include "library/settings/setting_paths.h"
#include "platform/profile/profile.h"
#include "tests/support/test_folder.h"

using korvel::testing::ReadAll;
using korvel::testing::TestFolder;
using korvel::testing::WriteAll;

namespace {

class ProgramDir : public ::testing::Test {
 protected:
  // The program directory lives outside the fixture, so the old value is saved before the
  // override. Without the restore in TearDown, later tests in the same process would resolve paths
  // against this one.
  void SetUp() override {
    saved_ = ProgramDirectory();
    SetProgramDirectory("/opt/korvel/lib");
  }
  void TearDown() override { SetProgramDirectory(saved_); }
  std::string saved_;
};

TEST(TextSettings, LocaleDecidesSomeDefaults) {
  const TextSettings us(false, '/');
  EXPECT_EQ(us.DefaultValue(TextSettings::OtherText), "2%u days from today (%n/%d) -");
  EXPECT_EQ(us.Get(TextSettings::NoteHeader), "%W, %M %D, %Y");
  const TextSettings de(true, '.');
  EXPECT_EQ(de.DefaultValue(TextSettings::OtherText), "2%u days from today (%d.%n) -");
  EXPECT_EQ(de.Get(TextSettings::OtherText), "2%u days from today (%d.%n) -");
  // Only the order of day and month follows the locale here. With day first and '.', OtherText
  // uses the dot, while PastText keeps its slash and StickyHeader keeps even its month-first
  // order.
  EXPECT_EQ(de.Get(TextSettings::PastText), "2%u days ago (%d/%n) -");
  EXPECT_EQ(de.Get(TextSettings::NoteHeader), "%W, %d %M, %Y");
  EXPECT_EQ(de.Get(TextSettings::InfoHeader), "%W, %d %M, %Y");
  EXPECT_EQ(de.Get(TextSettings::StickyHeader), "%n/%d/%y %t");

  // Both variables start at values that differ from the expected ones, so the checks fail if
  // LocaleDateOrder leaves either untouched.
  bool dayFirst = true;
  char sep = 0;
  LocaleDateOrder(dayFirst, sep);  // the tests run in the C locale
  EXPECT_FALSE(dayFirst);
  EXPECT_EQ(sep, '/');
}

TEST(TextSettings, ReadFixesHeadingCodesAndTheOldOtherHeader) {
  TestFolder dir;
  const std::string ini = dir.File("user.ini");
  WriteAll(ini,
       "[General]\n"
       "TodayText=XToday's events\n"
       "TomorrowText=\n"
       "OtherText=2%u days (%d%c%d)\n"
       "PastText=9%u days back\n"
       "CloseText=Quit\n"
       "EmptyMonthText=0Nothing\n");
  TextSettings t(false, '-');
  t.Read(ini);
  // The first character of a heading is a code, and Read overwrites it with the one belonging to
  // the entry: X becomes 0, 9 becomes 4, and an empty text ends up as the code alone. CloseText
  // has no code and stays as stored.
  EXPECT_EQ(t.Get(TextSettings::TodayText), "0Today's events");
  EXPECT_EQ(t.Get(TextSettings::TomorrowText), "1");
  // This stored text is replaced by the whole default, built from the order and separator given to
  // the constructor (month first, '-'), yet the entry counts as changed.
  EXPECT_EQ(t.Get(TextSettings::OtherText), "2%u days from today (%n-%d) -");
  EXPECT_TRUE(t.Changed(TextSettings::OtherText));
  EXPECT_EQ(t.Get(TextSettings::PastText), "4%u days back");
  EXPECT_EQ(t.Get(TextSettings::CloseText), "Quit");
  EXPECT_EQ(t.Get(TextSettings::EmptyMonthText), "7Nothing");
  EXPECT_EQ(t.Get(TextSettings::NoEventText), "7No upcoming events");
}

TEST(SettingsStringTable, KeysDefaultsSetAndBounds) {
  EmailSettings e;
  EXPECT_EQ(e.KeyName(1), "Recipients");
  // An index outside the table is tolerated, but not in one way: KeyName and DefaultValue give an
  // empty string, Set does nothing, and Get(7) below returns entry 0.
  EXPECT_EQ(e.KeyName(3), "");
  EXPECT_EQ(e.DefaultValue(-1), "");
  e.Set(5, "ignored");
  EXPECT_FALSE(e.AnyChanged());
  e.Set(0, std::string(400, 'a'));
  EXPECT_EQ(e.Get(0).size(), 299u);  // a 300-character buffer with its terminator
  EXPECT_TRUE(e.Changed(0));
  EXPECT_EQ(e.Get(7), e.Get(0));

  EmailSettings copy;
  copy.Set(2, "me@example.org");
  // Entry 2 loses its address to the empty text in e but still counts as changed, although e never
  // set it. Entry 1, untouched in both tables, does not.
  copy.CopyFrom(e);
  EXPECT_TRUE(copy.Changed(0));
  EXPECT_FALSE(copy.Changed(1));
  EXPECT_TRUE(copy.Changed(2));
  EXPECT_EQ(copy.Get(2), "");

  // A copy into a narrower table is cut to its width.
  SettingsStringTable narrow("X", {{"A", "", "", false}}, 5);
  SettingsStringTable wide("X", {{"A", "", "", false}, {"B", "", "", false}}, 50);
  wide.Set(0, "abcdefgh");
  // The copy takes over the number of entries but keeps its own width. Width 5 includes the
  // terminator, so four of the eight characters remain.
  narrow.CopyFrom(wide);
  EXPECT_EQ(narrow.Count(), 2);
  EXPECT_EQ(narrow.Get(0), "abcd");
}

TEST_F(ProgramDir, ReadMakesRelativePathsAbsolute) {
  struct Case {
    const char* stored;
    const char* read;
  };
  // A leading slash, a drive letter, a double backslash or a quote marks a value as already
  // absolute, and it passes through unchanged. Anything else that is not empty gets the directory
  // and a slash in front, with its backslashes left alone.
  const Case cases[] = {
      {"Sounds\\today.wav", "/opt/korvel/lib/Sounds\\today.wav"},
      {".\\Sounds\\today.wav", "/opt/korvel/lib/.\\Sounds\\today.wav"},
      {"", ""},  // an unset sound stays unset
      {"/home/ann/pics/sky.jpg", "/home/ann/pics/sky.jpg"},
      {"C:\\Pictures\\sky.jpg", "C:\\Pictures\\sky.jpg"},
      {"\\\\server\\share\\sky.jpg", "\\\\server\\share\\sky.jpg"},
      {"\"/home/ann/my pics/sky.jpg\"", "\"/home/ann/my pics/sky.jpg\""},
  };
  for (const Case& c : cases) EXPECT_EQ(AbsoluteSettingPath(c.stored), c.read) << c.stored;
  // Backslashes are ordinary name characters on Linux, so they must become slashes before the file
  // can be opened.
  EXPECT_EQ(OpenableSettingPath("/opt/korvel/lib/.\\Sounds\\today.wav"), "/opt/korvel/lib/./Sounds/today.wav");
}

TEST_F(ProgramDir, WriteMakesPathsUnderTheProgramDirectoryRelative) {
  struct Case {
    const char* value;
    const char* written;
  };
  // The directory is cut off and the rest is written with backslashes. A dot and backslash already
  // present after the directory is not doubled, as the third row shows.
  const Case cases[] = {
      {"/opt/korvel/lib/Sounds\\today.wav", ".\\Sounds\\today.wav"},
      {"/opt/korvel/lib/Sounds/today.wav", ".\\Sounds\\today.wav"},
      {"/opt/korvel/lib/.\\Sounds\\today.wav", ".\\Sounds\\today.wav"},
      {"/opt/korvel/lib/rosewood.jpg", ".\\rosewood.jpg"},
      {"/opt/korvel/library/x.jpg", "/opt/korvel/library/x.jpg"},  // a neighbour, not under it
      {"/opt/Korvel/lib/x.jpg", "/opt/Korvel/lib/x.jpg"},          // Linux names differ by case
      {"/home/ann/sky.jpg", "/home/ann/sky.jpg"},
      {"D:\\sky.jpg", "D:\\sky.jpg"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RelativeSettingPath(c.value), c.written) << c.value;
}

TEST_F(ProgramDir, PathTablesRoundTripAndKeepProgramLaunchEntriesAsTyped) {
  TestFolder dir;
  const std::string ini = dir.File("user.ini");
  WriteAll(ini,
       "[General]\n"
       "Bitmap=.\\Backgrounds\\oak.jpg\n"
       "LogoApp=\"notepad\" today.txt\n"
       "UserApp=calc\n"
       "EventImg=/srv/pics/e.png\n"
       "[Sounds]\n"
       "NoEvent=\n"
       "Alarm=Sounds\\bell.wav\n");
  ImageSettings images;
  images.Read(ini);
  EXPECT_EQ(images.Get(ImageSettings::Bitmap), "/opt/korvel/lib/.\\Backgrounds\\oak.jpg");
  // The launch entries hold command text, so they skip the conversion in both directions.
  // Otherwise "calc" would look like a relative path and gain the program directory.
  EXPECT_EQ(images.Get(ImageSettings::LogoApp), "\"notepad\" today.txt");
  EXPECT_EQ(images.Get(ImageSettings::UserApp), "calc");
  EXPECT_EQ(images.Get(ImageSettings::EventImg), "/srv/pics/e.png");
  // BulletIcon is absent from the file, so this is its default, which goes through the same
  // conversion as a stored path.
  EXPECT_EQ(images.Get(ImageSettings::BulletIcon), "/opt/korvel/lib/Icons\\Bullet Grey.ico");
  EXPECT_EQ(images.Get(ImageSettings::Scheme), "");
  SoundSettings sounds;
  sounds.Read(ini);
  EXPECT_EQ(sounds.Get(3), "");
  EXPECT_EQ(sounds.Get(8), "/opt/korvel/lib/Sounds\\bell.wav");

  const std::string out = dir.File("out.ini");
  ASSERT_TRUE(images.Write(out));
  // Both tables write to the same file, and the second write must leave the section of the first
  // intact.
  ASSERT_TRUE(sounds.Write(out));
  char buf[300];
  auto get = [&](const char* section, const char* key) {
    // The fallback "?" tells a missing key from one stored empty, which the NoEvent check below
    // depends on.
    GetPrivateProfileStringA(section, key, "?", buf, sizeof buf, out.c_str());
    return std::string(buf);
  };
  EXPECT_EQ(get("General", "Bitmap"), ".\\Backgrounds\\oak.jpg");
  EXPECT_EQ(get("General", "LogoApp"), "\"notepad\" today.txt");
  EXPECT_EQ(get("General", "UserApp"), "calc");
  EXPECT_EQ(get("General", "BulletIcon"), ".\\Icons\\Bullet Grey.ico");
  // The input had no leading dot and backslash, so a round trip settles on one written form and
  // need not reproduce the original text.
  EXPECT_EQ(get("Sounds", "Alarm"), ".\\Sounds\\bell.wav");
  EXPECT_EQ(get("Sounds", "NoEvent"), "");
}

TEST_F(ProgramDir, ThemeSectionsHoldOnlyTheThemeEntries) {
  TestFolder dir;
  const std::string thm = dir.File("theme.thm");
  ImageSettings images;
  images.Set(ImageSettings::Bitmap, "/opt/korvel/lib/Themes\\wood.jpg");
  images.Set(ImageSettings::UserApp, "calc");
  ASSERT_TRUE(images.WriteSection(thm, "Wood"));
  char buf[300];
  // The function returns the number of characters copied. Six is the length of the fallback
  // "absent", which shows that the key was not written.
  EXPECT_EQ(GetPrivateProfileStringA("Wood", "UserApp", "absent", buf, sizeof buf, thm.c_str()), 6u);
  GetPrivateProfileStringA("Wood", "Bitmap", "", buf, sizeof buf, thm.c_str());
  EXPECT_STREQ(buf, ".\\Themes\\wood.jpg");

  ImageSettings back;
  back.Set(ImageSettings::UserApp, "keep me");
  back.ReadSection(thm, "Wood");
  EXPECT_EQ(back.Get(ImageSettings::Bitmap), "/opt/korvel/lib/.\\Themes\\wood.jpg");
  EXPECT_TRUE(back.Changed(ImageSettings::Bitmap));
  EXPECT_EQ(back.Get(ImageSettings::UserApp), "keep me");
  // ReadSection leaves the text of a non-theme entry alone, and its changed flag is clear
  // afterwards despite the Set above.
  EXPECT_FALSE(back.Changed(ImageSettings::UserApp));
  EXPECT_EQ(back.Get(ImageSettings::EventImg), "");  // missing in the section: its default
}

}  // namespace
