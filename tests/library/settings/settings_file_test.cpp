/*
 * Checks how the settings groups are written to and read from an ini file, and from a section of a
 * theme file. WriteAllSettings and ReadSettingsFile handle whole files; the section functions
 * handle the subset that a theme carries. The tests compare raw keys and whole file contents, as
 * the host program keeps its own keys in the same file and a rewrite must not disturb them. Stored
 * paths depend on the program directory, a process-wide value that the fixture fixes for each test
 * and then restores. Failed and interrupted writes must leave a complete file behind.
 */
#include "library/settings/settings_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "library/settings/setting_paths.h"
#include "platform/profile/profile.h"
#include "tests/support/test_folder.h"

using korvel::testing::ReadAll;
using korvel::testing::TestFolder;
using korvel::testing::WriteAll;

namespace {

// The default text tells a key that is absent from one that is present but empty, a difference
// several tests rely on. The buffer has room for the longest value read here, the 588 characters
// of the main colours.
std::string Get(const std::string& file, const char* section, const char* key, const char* def = "<missing>") {
  char buf[1024];
  GetPrivateProfileStringA(section, key, def, buf, sizeof buf, file.c_str());
  return buf;
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ProgramDirectory();
    // A fixed directory makes the expected paths the same on every machine.
    SetProgramDirectory("/opt/korvel/lib");
  }
  void TearDown() override { SetProgramDirectory(saved_); }
  TestFolder dir_;
  std::string saved_;
};

TEST_F(SettingsFile, DefaultsWriteTheKnownStrings) {
  const std::string ini = dir_.File("new.ini");
  SettingsGroups g(false, '/');
  ASSERT_TRUE(WriteAllSettings(ini, g));
  const std::string packed = Get(ini, "General", "Settings");
  EXPECT_EQ(packed.size(), 204u);
  EXPECT_EQ(packed.substr(0, 6), "00072d");
  const std::string floats = Get(ini, "General", "Floats");
  // Fourteen reals at 16 hex digits each, the eight bytes of a double, make 224.
  EXPECT_EQ(floats.size(), 224u);
  EXPECT_EQ(floats.substr(0, 32), "00000000f069f8c000000000f069f8c0");
  EXPECT_EQ(Get(ini, "General", "IniFormat"), "5");
  EXPECT_EQ(Get(ini, "General", "Position"), "-1 0");
  EXPECT_EQ(Get(ini, "General", "User"), "<missing>");
  EXPECT_EQ(Get(ini, "General", "AstroPosition"), "-1 0");  // its default is not empty
  // An empty result here means the key was written with no value; a missing key would give
  // "<missing>", as User does above.
  EXPECT_EQ(Get(ini, "General", "CurrentTheme"), "");
  EXPECT_EQ(Get(ini, "General", "OtherText"), "2%u days from today (%n/%d) -");
  EXPECT_EQ(Get(ini, "General", "Bitmap"), "rosewood.jpg");
  // The path is stored relative to the program directory, without the "/opt/korvel/lib/" that the
  // setting has in memory.
  EXPECT_EQ(Get(ini, "Sounds", "TodayEvent"), "Sounds\\today.wav");
  // 98 colours at six hex digits each; the 16 custom colours below make 96 in the same way.
  EXPECT_EQ(Get(ini, "Colors", "Main").size(), 588u);
  EXPECT_EQ(Get(ini, "Colors", "Custom"), std::string(96, 'f'));
  EXPECT_EQ(Get(ini, "Fonts", "Events"), "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+00+00+00+000+000");
  EXPECT_EQ(Get(ini, "Fonts", "Dialog"), "");
  EXPECT_EQ(Get(ini, "Email", "Server"), "");
  // "Settings" is the last key written.
  const std::string text = ReadAll(ini);
  EXPECT_NE(text.find("Settings=" + packed), std::string::npos);
}

// The old file mixes host keys, empty host keys, keys that no longer exist and whole old sections.
// Position and LastRun stay, while User and AstroPosition, present but empty, are removed. An
// empty AstroPosition is not replaced by the "-1 0" that a new file gets.
TEST_F(SettingsFile, WriteAllKeepsHostKeysAndDropsOldSections) {
  const std::string ini = dir_.File("old.ini");
  WriteAll(ini,
       "[General]\r\n"
       "Position=120 44\r\n"
       "User=\r\n"
       "LastRun=2026-12-01\r\n"
       "AstroPosition=\r\n"
       "Obsolete=1\r\n"
       "[Custom Colors]\r\nC0=ffffff\r\n"
       "[DayColors]\r\nD0=ffffff\r\n"
       "[Colors]\r\nMain=000000\r\nStray=1\r\n"
       "[Hosts own]\r\nKeep=yes\r\n");
  SettingsGroups g(false, '/');
  ASSERT_TRUE(WriteAllSettings(ini, g));
  EXPECT_EQ(Get(ini, "General", "Position"), "120 44");
  EXPECT_EQ(Get(ini, "General", "LastRun"), "2026-12-01");
  EXPECT_EQ(Get(ini, "General", "User"), "<missing>");
  EXPECT_EQ(Get(ini, "General", "AstroPosition"), "<missing>");
  EXPECT_EQ(Get(ini, "General", "LastStart"), "<missing>");
  EXPECT_EQ(Get(ini, "General", "Obsolete"), "<missing>");
  EXPECT_EQ(Get(ini, "Custom Colors", "C0"), "<missing>");
  EXPECT_EQ(Get(ini, "DayColors", "D0"), "<missing>");
  // A stray key inside a section that is still in use goes as well, so [Colors] holds nothing
  // beyond what the writer puts there.
  EXPECT_EQ(Get(ini, "Colors", "Stray"), "<missing>");
  EXPECT_EQ(Get(ini, "Hosts own", "Keep"), "yes");
  // The first line feed must directly follow the first carriage return. Without any "\r\n" the
  // right side would wrap round to 0, which does not match either.
  EXPECT_EQ(ReadAll(ini).find('\n') , ReadAll(ini).find("\r\n") + 1);  // the file keeps its line ends
}

TEST_F(SettingsFile, AWholeFileReadsAndWritesBackByteForByte) {
  // A file as a long-used calendar leaves it: every group away from its defaults.
  const std::string ini = dir_.File("user.ini");
  SettingsGroups g(false, '/');
  for (int i = 0; i < PackedSettings::kCount; ++i)
    g.packed.Put(i, PackedSettings::FieldInfo(i).defaultValue == 0 ? 1 : 0);
  // Puts the default back after the loop, so that "no selection" also passes through a file in its
  // "9" form.
  g.packed.Put(PackedSettings::ButtonBackground, -1);
  g.reals.Put(RealSettings::Latitude, 48.8566);
  g.reals.Put(RealSettings::Longitude, 2.3522);
  g.texts.Set(TextSettings::TodayText, "0Aujourd'hui -");
  g.images.Set(ImageSettings::Bitmap, "/opt/korvel/lib/Backgrounds\\oak.jpg");
  g.images.Set(ImageSettings::LogoApp, "\"/usr/bin/gedit\" --new-window");
  g.images.Set(ImageSettings::EventImg, "/home/ann/e.png");
  g.themeName.Set(0, "Autumn");
  g.sounds.Set(3, "/home/ann/silence.wav");
  // The largest product is 97 * 0x020305 = 12788965, still below 0xffffff, so each colour fits its
  // six hex digits.
  for (int i = 0; i < ColorSettings::kCount; ++i) g.colors.Put(i, static_cast<ColorRef>(i * 0x020305));
  g.customColors.Put(3, 0x123456);
  g.weekdayColors.Put(27, 0xabcdef);
  FontSpec f = g.fonts.Get(FontSettings::Events);
  f.SetFaceName("Verdana");
  f.offsetX = -5;
  f.shadow = -2;
  g.fonts.Set(FontSettings::Events, f);
  // Dialog is empty by default, so giving it a font checks that a filled one is stored and read as
  // well.
  g.fonts.Set(FontSettings::Dialog, f);
  g.email.Set(EmailSettings::Server, "smtp.example.org");
  // The host's keys are in the file beforehand, so that the comparison of the whole file covers
  // them too.
  WriteAll(ini, "[General]\nPosition=10 10\nUser=ann\nLastStart=x\nAstroPosition=3 4\n");
  ASSERT_TRUE(WriteAllSettings(ini, g));
  {
    // One read and rewrite brings it to the form the calendar keeps it in: default paths
    // relative to the program directory, [General] and [Colors] after the other sections.
    SettingsGroups settle(false, '/');
    ReadSettingsFile(ini, settle);
    ASSERT_TRUE(WriteAllSettings(ini, settle));
  }
  const std::string first = ReadAll(ini);

  SettingsGroups back(false, '/');
  ReadSettingsFile(ini, back);
  // Reading a settings file leaves no changed flags up, although Parse on its own raises them.
  EXPECT_FALSE(back.AnyChanged());
  EXPECT_EQ(back.packed.Format(), g.packed.Format());
  EXPECT_EQ(back.reals.Get(RealSettings::Latitude), 48.8566);
  // A path under the program directory comes back with ".\" after the directory, while the quoted
  // command line for LogoApp is returned as it was set.
  EXPECT_EQ(back.images.Get(ImageSettings::Bitmap), "/opt/korvel/lib/.\\Backgrounds\\oak.jpg");
  EXPECT_EQ(back.images.Get(ImageSettings::LogoApp), "\"/usr/bin/gedit\" --new-window");
  EXPECT_EQ(back.themeName.Get(0), "Autumn");
  EXPECT_EQ(back.colors.Format(), g.colors.Format());
  EXPECT_EQ(back.customColors.Get(3), 0x123456u);
  EXPECT_EQ(back.weekdayColors.Get(27), 0xabcdefu);
  EXPECT_EQ(back.fonts.Get(FontSettings::Events), f);
  EXPECT_EQ(back.fonts.Get(FontSettings::Dialog), f);
  EXPECT_EQ(back.email.Get(EmailSettings::Server), "smtp.example.org");
  ASSERT_TRUE(WriteAllSettings(ini, back));
  // Reading and writing again must give the same bytes, or a file would drift a little with each
  // save.
  EXPECT_EQ(ReadAll(ini), first);
}

// Files may grow only so far while it lives: a full disk, even for root.
class FileSizeLimit {
 public:
  // Lowers the soft limit and keeps the hard one, so the destructor may raise it again without
  // special rights. SIGXFSZ has to be ignored first: by default it ends the process, whereas when
  // ignored the write fails with an error that the code under test can report. The limit applies
  // to the whole process, so the object should live no longer than the call it is meant for.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit r = saved_;
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  // The limit goes back before the signal handler, so there is no moment when the low limit is in
  // force with the default action.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

TEST_F(SettingsFile, AUsersFileWithWindowsLineEndsWritesBackUnchanged) {
  // The test works on a copy, so the rewrite does not touch the fixture. The fixture must already
  // be in the form WriteAllSettings produces, since the last line compares every byte; a change
  // made to it by hand has to keep that form.
  const std::string fixture = ReadAll(std::string(KORVEL_SOURCE_DIR) + "/tests/fixtures/settings/user.ini");
  // An empty result would mean the fixture was not read, and the comparison at the end would then
  // say nothing useful.
  ASSERT_FALSE(fixture.empty());
  const std::string ini = dir_.File("user.ini");
  WriteAll(ini, fixture);
  SettingsGroups g(false, '/');
  ReadSettingsFile(ini, g);
  EXPECT_EQ(g.themeName.Get(0), "Autumn");
  EXPECT_EQ(g.packed.Get(PackedSettings::ButtonBackground), 1);
  EXPECT_EQ(g.packed.Get(PackedSettings::EventsFill), 2);
  EXPECT_EQ(g.colors.Get(ColorSettings::EventBack), 0xd0f0ffu);
  EXPECT_EQ(g.reals.Get(RealSettings::Latitude), 52.37);
  EXPECT_EQ(g.fonts.Get(FontSettings::Events).FaceName(), "Verdana");
  EXPECT_EQ(g.images.Get(ImageSettings::LogoApp), "\"/usr/bin/gedit\" --new-window");
  // The fixture's relative path is expanded with the program directory set in SetUp.
  EXPECT_EQ(g.sounds.Get(0), "/opt/korvel/lib/.\\Sounds\\today.wav");
  ASSERT_TRUE(WriteAllSettings(ini, g));
  EXPECT_EQ(ReadAll(ini), fixture);
}

TEST_F(SettingsFile, AFailedWriteIsReportedAndLeavesTheOldFile) {
  const std::string ini = dir_.File("user.ini");
  const std::string old = "[General]\nPosition=1 2\nSettings=short\n[Fonts]\nEvents=x\n";
  WriteAll(ini, old);
  SettingsGroups g(false, '/');
  // The limits stop the write at three different depths. Each must stay below the size of a full
  // file, or the write would succeed.
  for (rlim_t limit : {rlim_t{200}, rlim_t{1500}, rlim_t{3000}}) {
    SCOPED_TRACE(limit);
    bool ok;
    {
      // The inner block ends the limit before the checks, so reading files and printing failures
      // run without it.
      FileSizeLimit full(limit);
      ok = WriteAllSettings(ini, g);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadAll(ini), old);
    int files = 0;
    // Counting regular files shows that a partly written new file has been removed from the
    // folder.
    for (auto& e : std::filesystem::directory_iterator(dir_.path().string())) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << "nothing is left behind beside it";
  }
  {
    // A directory that cannot take the new file.
    EXPECT_FALSE(WriteAllSettings(dir_.File("no/such/dir/user.ini"), g));
  }
}

TEST_F(SettingsFile, KilledWhileWritingLeavesTheOldOrTheNewFile) {
  const std::string ini = dir_.File("user.ini");
  SettingsGroups a(false, '/'), b(false, '/');
  b.texts.Set(TextSettings::CloseText, "Quit");
  b.colors.Put(5, 0x010203);
  // The order of sections can depend on what the file held before. Both forms are therefore
  // recorded after one has been written over the other, which is the state the child produces when
  // it alternates them.
  ASSERT_TRUE(WriteAllSettings(ini, a));
  ASSERT_TRUE(WriteAllSettings(ini, b));
  ASSERT_TRUE(WriteAllSettings(ini, a));
  const std::string formA = ReadAll(ini);
  ASSERT_TRUE(WriteAllSettings(ini, b));
  const std::string formB = ReadAll(ini);
  ASSERT_NE(formA, formB);
  // The writer is killed at a different moment each round, while it alternates the two forms.
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child loops until it is killed, so it does not return into the test framework. It
      // starts with a, because the file holds b's form at first.
      for (int i = 0;; ++i) WriteAllSettings(ini, i % 2 ? b : a);
    }
    // The delay grows from 1 ms in round 0 to 45 ms in round 11.
    usleep(static_cast<useconds_t>(1000 + 4000 * round));
    kill(child, SIGKILL);
    // Waiting for the child makes sure that it has ended before the file is read, and leaves no
    // zombie process.
    waitpid(child, nullptr, 0);
    const std::string now = ReadAll(ini);
    // Nothing in between is accepted: a shorter, empty or mixed file would equal neither form.
    EXPECT_TRUE(now == formA || now == formB) << now.size() << " bytes";
  }
}

TEST_F(SettingsFile, MissingFileAndMalformedStringsGiveDefaults) {
  const std::string ini = dir_.File("bad.ini");
  WriteAll(ini,
       "[General]\nSettings=0014zz\nFloats=0000\n[Colors]\nMain=ff0000zz\nWeekdays=00000g\n"
       "[Fonts]\nEvents=garbage\n");
  SettingsGroups g(false, '/');
  ReadSettingsFile(ini, g);
  // In "0014zz" the columns 2 and 3 give LookAhead 14. "zz" is not hex, so BulletChar falls back
  // to its default 0x2d, which is 45.
  EXPECT_EQ(g.packed.Get(PackedSettings::LookAhead), 14);
  EXPECT_EQ(g.packed.Get(PackedSettings::BulletChar), 45);
  // Four digits are fewer than the 16 of a single real, so even the first one stays unset.
  EXPECT_EQ(g.reals.Get(RealSettings::Latitude), RealSettings::kNotSet);
  // The first six digits are a whole colour and are kept; "zz" spoils the second, which takes its
  // default.
  EXPECT_EQ(g.colors.Get(0), 0xff0000u);
  EXPECT_EQ(g.colors.Get(1), 0u);
  EXPECT_EQ(g.colors.Get(90), g.colors.Get(1));
  EXPECT_EQ(g.weekdayColors.Get(0), 0xffffffu);

  SettingsGroups none(false, '/');
  ReadSettingsFile(dir_.File("absent.ini"), none);
  SettingsGroups defaults(false, '/');
  EXPECT_EQ(none.packed.Format(), defaults.packed.Format());
  EXPECT_EQ(none.fonts.FormatFont(FontSettings::MonthName), defaults.fonts.FormatFont(FontSettings::MonthName));
  // A default path has no ".\" after the directory, unlike the paths read from a file in the tests
  // above.
  EXPECT_EQ(none.sounds.Get(0), "/opt/korvel/lib/Sounds\\today.wav");
  EXPECT_EQ(none.colors.Format(), defaults.colors.Format());
}

TEST_F(SettingsFile, ThemeSectionsRoundTripTheirSubsets) {
  const std::string thm = dir_.File("autumn.thm");
  SettingsGroups g(false, '/');
  for (int i = 0; i < PackedSettings::kCount; ++i)
    if (PackedSettings::FieldInfo(i).theme) g.packed.Put(i, 1);
  // The factor stays within 0 to 14, so the greatest colour is 0xeeeeee and fits six digits.
  for (int i = 0; i < ColorSettings::kCount; ++i) g.colors.Put(i, 0x111111u * static_cast<ColorRef>(i % 15));
  for (int i = 0; i < WeekdayColors::kCount; ++i) g.weekdayColors.Put(i, static_cast<ColorRef>(i));
  FontSpec f = g.fonts.Get(FontSettings::TabText);
  f.textColor = 0x00ff00;
  g.fonts.Put(FontSettings::TabText, f);
  // This font is altered too, so its absence from the section shows that the writer chooses by
  // font and not by whether the value differs.
  g.fonts.Put(FontSettings::MonthName, f);  // not a theme font
  ASSERT_TRUE(WritePackedSection(thm, "Autumn", g.packed));
  ASSERT_TRUE(WriteColorsSection(thm, "Autumn", g.colors));
  ASSERT_TRUE(WriteExtraColorsSection(thm, "Autumn", "DayColors", g.weekdayColors));
  ASSERT_TRUE(WriteFontsSection(thm, "Autumn", g.fonts));
  EXPECT_EQ(Get(thm, "Autumn", "MonthName"), "<missing>");
  EXPECT_EQ(Get(thm, "Autumn", "Settings"), g.packed.FormatTheme());

  SettingsGroups t(false, '/');
  // A value outside the theme is set before reading, to show that a theme does not overwrite it.
  t.packed.Put(PackedSettings::LookAhead, 21);
  ReadPackedSection(thm, "Autumn", t.packed);
  ReadColorsSection(thm, "Autumn", t.colors);
  ReadExtraColorsSection(thm, "Autumn", "DayColors", t.weekdayColors);
  ReadFontsSection(thm, "Autumn", t.fonts);
  EXPECT_EQ(t.packed.FormatTheme(), g.packed.FormatTheme());
  EXPECT_EQ(t.packed.Get(PackedSettings::LookAhead), 21);
  EXPECT_EQ(t.colors.FormatTheme(), g.colors.FormatTheme());
  EXPECT_EQ(t.weekdayColors.Format(), g.weekdayColors.Format());
  EXPECT_EQ(t.fonts.Get(FontSettings::TabText), f);
  EXPECT_FALSE(t.fonts.Changed(FontSettings::MonthName));
  // The section reader flags what it reads, so a caller can see which fonts the theme touched;
  // MonthName, which it did not supply, stays unflagged.
  EXPECT_TRUE(t.fonts.Changed(FontSettings::TabText));

  // A theme font stored without its "X" part keeps the face it names.
  WritePrivateProfileStringA("Autumn", "Events", "-13,0,0,0,400,0,0,0,0,1,2,2,34,Gill Sans", thm.c_str());
  ReadFontsSection(thm, "Autumn", t.fonts);
  EXPECT_EQ(t.fonts.Get(FontSettings::Events).FaceName(), "Gill Sans");
  // With no "X" part to supply it, the text colour is 0.
  EXPECT_EQ(t.fonts.Get(FontSettings::Events).textColor, 0u);
}

TEST_F(SettingsFile, CopyFromFlagsWhatDiffers) {
  SettingsGroups host(false, '/'), lib(false, '/');
  host.colors.Put(5, 1);
  host.email.Set(0, "smtp");
  lib.CopyFrom(host);
  EXPECT_TRUE(lib.colors.Changed(5));
  EXPECT_FALSE(lib.colors.Changed(4));
  EXPECT_TRUE(lib.email.Changed(0));
  EXPECT_FALSE(lib.packed.AnyChanged());
  // Flags are lowered between the copies, so the second result depends on that copy alone: both
  // sides now hold equal values and nothing is flagged.
  lib.ClearChanged();
  lib.CopyFrom(host);
  EXPECT_FALSE(lib.AnyChanged());
}

}  // namespace
