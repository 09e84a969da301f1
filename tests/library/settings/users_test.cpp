// The user list over the registry, with the users' files.
#include "library/settings/users.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a registry of its own, because the environment variable points into a fresh
// folder while the test runs. The same folder serves for the users' settings files.
class UsersTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("KORVEL_REGISTRY", folder_.File("registry").c_str(), 1); }
  void TearDown() override { unsetenv("KORVEL_REGISTRY"); }
  std::string Folder() const { return dir_.string(); }
  korvel::testing::TestFolder folder_;
  // Bound from folder_.path(), so folder_ has to be declared above it: members are initialised in
  // the order of their declaration.
  const fs::path& dir_ = folder_.path();
};

// A stored path may contain backslashes, which std::filesystem does not split on under Linux,
// hence the conversion first.
std::string BaseName(const std::string& path) { return fs::path(FileSystemPath(path)).filename().string(); }

}  // namespace

TEST_F(UsersTest, FileNumbersAreTheLowestFreeOnes) {
  std::string first, second, third;
  ASSERT_TRUE(CreateUser("Ann", Folder(), &first).ok);
  ASSERT_TRUE(CreateUser("Bob", Folder(), &second).ok);
  EXPECT_EQ(BaseName(first), "Korv001.ini");
  EXPECT_EQ(BaseName(second), "Korv002.ini");
  // The second argument names the current user, who cannot be deleted. Removing Ann frees number
  // 1, so Cid gets Korv001.ini while Bob keeps Korv002.ini.
  ASSERT_TRUE(DeleteUser("Ann", "Bob").ok);
  ASSERT_TRUE(CreateUser("Cid", Folder(), &third).ok);
  EXPECT_EQ(BaseName(third), "Korv001.ini");

  std::vector<UserRecord> users;
  ASSERT_TRUE(ListUsers(&users).ok);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].name, "Bob");
  EXPECT_EQ(users[1].name, "Cid");
  EXPECT_EQ(FindUser("cid"), third);
}

TEST_F(UsersTest, NewSettingsFileNamesItsUser) {
  std::string file;
  ASSERT_TRUE(CreateUser("Ann", Folder() + "/", &file).ok);
  EXPECT_EQ(file, Folder() + "/Korv001.ini");  // no doubled separator
  char buf[64];
  GetPrivateProfileStringA("General", "IniFormat", "", buf, sizeof buf, file.c_str());
  EXPECT_STREQ(buf, "5");
  GetPrivateProfileStringA("General", "User", "", buf, sizeof buf, file.c_str());
  EXPECT_STREQ(buf, "Ann");
}

TEST_F(UsersTest, RefusalsCarryTheirMessages) {
  std::string file;
  UserResult blank = CreateUser("", Folder(), &file);
  EXPECT_FALSE(blank.ok);
  EXPECT_EQ(blank.message, "User name cannot be blank");
  EXPECT_EQ(blank.caption, "Korvel Error");

  ASSERT_TRUE(CreateUser("Ann", Folder(), &file).ok);
  // Names are compared without regard to letter case, so "ANN" is recognised as the current user
  // "ann" and the file stays.
  UserResult current = DeleteUser("ANN", "ann");
  EXPECT_FALSE(current.ok);
  EXPECT_EQ(current.message, "Cannot delete the current user.");
  EXPECT_TRUE(fs::exists(FileSystemPath(file)));

  // An existing name, in any letter case, keeps its file: the value is not pointed elsewhere.
  std::string other;
  UserResult twice = CreateUser("aNN", Folder(), &other);
  EXPECT_FALSE(twice.ok);
  // The message quotes the name as it is registered, not as it was typed.
  EXPECT_EQ(twice.message, "A user named \"Ann\" already exists.");
  EXPECT_EQ(FindUser("ann"), file);
  // Number 2 would have been the next free one, so its absence shows that the refusal left no file
  // behind.
  EXPECT_FALSE(fs::exists(dir_ / "Korv002.ini"));

  UserResult none = DeleteUser("", "ann");
  EXPECT_EQ(none.message, "No user selected.");
  EXPECT_FALSE(DeleteUser("Nobody", "ann").ok);
}

TEST_F(UsersTest, DeletingRemovesSettingsAndEventsButKeepsNotes) {
  std::string file;
  ASSERT_TRUE(CreateUser("Ann", Folder(), &file).ok);
  // The companion files share the base name of the settings file and differ only in the extension.
  // The test creates both itself, so that the checks below have something to find or miss.
  const std::string evt = FileSystemPath(ReplaceExtension(file, ".evt"));
  const std::string ndb = FileSystemPath(ReplaceExtension(file, ".ndb"));
  std::ofstream(evt) << "<05>\n";
  std::ofstream(ndb) << "x";
  ASSERT_TRUE(DeleteUser("Ann", "Bob").ok);
  EXPECT_FALSE(fs::exists(FileSystemPath(file)));
  EXPECT_FALSE(fs::exists(evt));
  EXPECT_TRUE(fs::exists(ndb));
  EXPECT_TRUE(FindUser("Ann").empty());
}

TEST_F(UsersTest, WindowsFolderGetsABackslash) {
  // A folder in the stored Windows form is completed with a backslash, as typed paths were.
  std::string file;
  fs::create_directories(dir_ / "win");
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  UserResult r = CreateUser("Ann", "win", &file);
  // The working directory is restored before the first assertion. ASSERT_TRUE returns from the
  // test when it fails, and later tests would otherwise run inside a folder that is being removed.
  fs::current_path(cwd);
  ASSERT_TRUE(r.ok) << r.message;
  // The returned path keeps the Windows form even on Linux, while the file itself lies at
  // win/Korv001.ini.
  EXPECT_EQ(file, "win\\Korv001.ini");
  EXPECT_TRUE(fs::exists(dir_ / "win" / "Korv001.ini"));
}

TEST(UserPaths, ExtensionsAndStoredForms) {
  EXPECT_EQ(ReplaceExtension("/a/b/Korv001.ini", ".evt"), "/a/b/Korv001.evt");
  // Only a dot after the last separator starts an extension. The one in "a.b" belongs to a folder,
  // so the new extension is appended instead of cutting the path there.
  EXPECT_EQ(ReplaceExtension("C:\\a.b\\Korv001", ".evt"), "C:\\a.b\\Korv001.evt");
  EXPECT_EQ(ReplaceExtension("x.tar.ini", ".ndb"), "x.tar.ndb");
  EXPECT_EQ(FileSystemPath("a\\b\\c.ini"), "a/b/c.ini");
}

// Listing is a read: it neither creates the registry nor rewrites it.
TEST_F(UsersTest, ListingNeverWritesTheRegistry) {
  std::vector<UserRecord> users;
  ASSERT_TRUE(ListUsers(&users).ok);
  EXPECT_TRUE(users.empty());
  EXPECT_FALSE(fs::exists(folder_.File("registry")));
  std::string file;
  ASSERT_TRUE(CreateUser("Ann", Folder(), &file).ok);
  struct stat before {};
  ASSERT_EQ(stat(folder_.File("registry").c_str(), &before), 0);
  ASSERT_TRUE(ListUsers(&users).ok);
  ASSERT_EQ(users.size(), 1u);
  struct stat after {};
  ASSERT_EQ(stat(folder_.File("registry").c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);  // a rewrite renames a new file in
}

// A value naming a file CreateUser did not make loses its entry alone; the file stays.
TEST_F(UsersTest, DeletingLeavesFilesItDidNotMake) {
  const std::string precious = (dir_ / "thesis.txt").string();
  std::ofstream(precious) << "years of work";
  std::ofstream((dir_ / "thesis.evt").string()) << "also kept";
  HKEY key = nullptr;
  // The value is written straight into the registry, because CreateUser would only give a file
  // name of its own pattern.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUsersKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(korvel::registry::WriteString(key, "Mallory", precious), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_TRUE(DeleteUser("Mallory", "Ann").ok);
  EXPECT_TRUE(fs::exists(precious));
  EXPECT_TRUE(fs::exists(dir_ / "thesis.evt"));
  EXPECT_TRUE(FindUser("Mallory").empty());

  // The accepted form is Korv, exactly three digits and .ini, in any letter case and after a path
  // with either separator. Since DeleteUser removes files, a near miss such as four digits or a
  // longer prefix has to be refused.
  for (const char* name : {"Korv001.ini", "/a/korv999.INI", "C:\\x\\Korv042.ini"})
    EXPECT_TRUE(IsUserSettingsFileName(name)) << name;
  for (const char* name : {"Korv1.ini", "Korv0012.ini", "Korvabc.ini", "Korv001.ini.bak", "MyKorv001.ini", ""})
    EXPECT_FALSE(IsUserSettingsFileName(name)) << name;
}

// A folder that cannot hold the settings file gets no registry value.
TEST_F(UsersTest, AnUnwritableFolderAddsNoUser) {
  std::string file;
  // Neither folder exists and CreateUser does not supply them, so the settings file cannot be
  // made.
  EXPECT_FALSE(CreateUser("Ann", (dir_ / "missing" / "deeper").string(), &file).ok);
  EXPECT_TRUE(FindUser("Ann").empty());
}
