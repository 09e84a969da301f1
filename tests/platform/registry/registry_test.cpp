/*
 * Runs the registry calls against a real file in a temporary directory and checks both what the
 * calls return and the bytes they leave. The fixture names that file through KORVEL_REGISTRY
 * before each test, so nothing touches the user's own registry. Data goes in through key handles
 * and comes back through fresh ones, or it is planted as raw text to see how the reader treats it.
 * The later tests add forked processes that share the same file, to cover simultaneous writers and
 * writers killed halfway.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using korvel::registry::c_RegKey;
using korvel::registry::ReadNumber;
using korvel::registry::ReadString;
using korvel::registry::WriteNumber;
using korvel::registry::WriteString;

namespace {

// Each test gets its own empty directory, so no key made by one test can be seen by another.
class RegistryTest : public ::testing::Test {
 protected:
  // mkdtemp writes the finished name over the X characters, so the template must be a writable
  // array. The directory "sub" is deliberately not made here: the first registry write has to
  // create it.
  void SetUp() override {
    char tmpl[] = "/tmp/kv_registry_XXXXXX";
    dir_ = mkdtemp(tmpl);
    file_ = dir_ + "/sub/registry";
    setenv("KORVEL_REGISTRY", file_.c_str(), 1);
  }
  // The variable goes first, so that nothing afterwards is pointed at the removed directory.
  void TearDown() override {
    unsetenv("KORVEL_REGISTRY");
    fs::remove_all(dir_);
  }
  // Reads in binary mode so that line ends and NUL bytes compare exactly. A file that does not
  // exist reads as an empty string.
  std::string FileText() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Makes the parent directory, which SetUp leaves out. The stream is a temporary, so the text is
  // flushed and closed before the function returns and the next registry call sees all of it.
  void WriteFile(const std::string& text) const {
    fs::create_directories(fs::path(file_).parent_path());
    std::ofstream(file_, std::ios::binary) << text;
  }
  // Uses EXPECT because gtest's ASSERT macros work only in functions that return void. The caller
  // owns the handle and must close it, which the tests do by handing it to a c_RegKey.
  HKEY Create(HKEY root, const char* path, REGSAM sam = KEY_ALL_ACCESS) {
    HKEY k = nullptr;
    EXPECT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(root, path, 0, nullptr, 0, sam, nullptr, &k, nullptr));
    return k;
  }

  std::string dir_, file_;
};

TEST_F(RegistryTest, ValuesKeepTypeAndBytesAcrossTheFile) {
  // The length is given because the first byte is a NUL, which would otherwise end the string at
  // once. The quote, percent sign and newline are characters the text format has to escape or
  // encode.
  const std::string binary("\x00\x01\xff\"%\n", 6);
  struct Case {
    const char* name;
    DWORD type;
    std::string data;
  };
  // Lengths count the stored bytes, including any terminator: "default" with its NUL is 8.
  // "Unterminated" has none and must not gain one. The text %41 must come back as three characters
  // and not be decoded to A, and the DWORD bytes 2a 00 00 80 set the top bit.
  const std::vector<Case> cases = {
      {"Path", REG_SZ, std::string("C:\\Korvel\\Korv001.ini\0", 22)},
      {"", REG_SZ, std::string("default\0", 8)},
      {"Quote \"%\" and\ttab", REG_SZ, std::string("line1\nline2 %41 \"q\"\0", 21)},
      {"Count", REG_DWORD, std::string("\x2a\x00\x00\x80", 4)},
      {"Expand", REG_EXPAND_SZ, std::string("%HOME%\0", 7)},
      {"Unterminated", REG_SZ, std::string("abc", 3)},
      {"Blob", REG_BINARY, binary},
      {"Empty", REG_BINARY, ""},
      {"High", REG_SZ, std::string("caf\xe9 \x80\0", 7)},
  };
  {
    // The inner scope closes the writing handle, so the checks below go through a newly opened
    // one.
    c_RegKey key(Create(HKEY_LOCAL_MACHINE, "Software\\Medvane\\Korvel\\Test"));
    for (const auto& c : cases)
      ASSERT_EQ(ERROR_SUCCESS,
                RegSetValueExA(key.get(), c.name, 0, c.type,
                               reinterpret_cast<const BYTE*>(c.data.data()),
                               static_cast<DWORD>(c.data.size())))
          << c.name;
  }
  c_RegKey key;
  // The path is spelled in other cases than at creation, because key lookup ignores case.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\MEDVANE\\korvel\\test", 0,
                                         KEY_READ, key.out()));
  for (const auto& c : cases) {
    DWORD type = 0, size = 0;
    // A null data pointer asks only for the type and size; the second call then fills a buffer of
    // exactly that size.
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key.get(), c.name, nullptr, &type, nullptr, &size))
        << c.name;
    EXPECT_EQ(c.type, type) << c.name;
    // The filler makes any byte that the query leaves unwritten show up as a difference.
    std::string got(size, '?');
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key.get(), c.name, nullptr, &type,
                                              reinterpret_cast<BYTE*>(got.data()), &size));
    EXPECT_EQ(c.data, got) << c.name;
  }
  // Enumeration gives the values in the order they were first set.
  for (DWORD i = 0; i < cases.size(); ++i) {
    char name[64];
    DWORD chars = sizeof name;
    ASSERT_EQ(ERROR_SUCCESS,
              RegEnumValueA(key.get(), i, name, &chars, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ(cases[i].name, name);
    // The count goes in as the buffer size, 64, and comes back as the name's length without its
    // NUL, so the default value's empty name gives 0.
    EXPECT_EQ(std::strlen(cases[i].name), chars);
  }
  char name[8];
  DWORD chars = sizeof name;
  // One index past the last value must give this code, since enumeration loops use it to tell the
  // end from a failure.
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumValueA(key.get(), static_cast<DWORD>(cases.size()), name,
                                               &chars, nullptr, nullptr, nullptr, nullptr));
}

// Pins the exact file text, so a change to the format that would make existing files unreadable
// cannot pass unnoticed.
TEST_F(RegistryTest, FileTextIsStable) {
  {
    c_RegKey key(Create(HKEY_LOCAL_MACHINE, "Software\\Medvane\\Korvel\\Plugins"));
    ASSERT_EQ(ERROR_SUCCESS, WriteString(key.get(), "KVEasterPlugin", "KVEasterPlugin.EasterPlugin"));
    ASSERT_EQ(ERROR_SUCCESS, WriteNumber(key.get(), "N", 42));
    c_RegKey cls(Create(HKEY_CLASSES_ROOT, "KVEasterPlugin.EasterPlugin"));
    // A null name sets the key's default value, which the file writes as @.
    ASSERT_EQ(ERROR_SUCCESS, WriteString(cls.get(), nullptr, "KV EasterPlugin Class"));
  }
  // HKEY_CLASSES_ROOT comes first although its key was created last, and the untouched
  // HKEY_CURRENT_USER has no line. Keys created on the way, such as Software, get lines of their
  // own. The number 42 is written as eight hex digits, 0000002a.
  EXPECT_EQ("Korvel registry 1\n"
            "[HKEY_CLASSES_ROOT]\n"
            "[HKEY_CLASSES_ROOT\\KVEasterPlugin.EasterPlugin]\n"
            "@=sz:\"KV EasterPlugin Class\"\n"
            "[HKEY_LOCAL_MACHINE]\n"
            "[HKEY_LOCAL_MACHINE\\Software]\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Medvane]\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Medvane\\Korvel]\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Medvane\\Korvel\\Plugins]\n"
            "\"KVEasterPlugin\"=sz:\"KVEasterPlugin.EasterPlugin\"\n"
            "\"N\"=dword:0000002a\n",
            FileText());
}

TEST_F(RegistryTest, QueryBufferRules) {
  c_RegKey key(Create(HKEY_CURRENT_USER, "Q"));
  ASSERT_EQ(ERROR_SUCCESS, WriteString(key.get(), "V", "12345"));
  char buf[6];
  // The stored value takes 6 bytes, five digits and the NUL, so a size of 3 is too small.
  DWORD size = 3, type = 0;
  EXPECT_EQ(ERROR_MORE_DATA,
            RegQueryValueExA(key.get(), "V", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size));
  // The failed query reports the size needed, and the next call passes that same variable back in.
  EXPECT_EQ(6u, size);
  EXPECT_EQ(ERROR_SUCCESS,
            RegQueryValueExA(key.get(), "V", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size));
  EXPECT_STREQ("12345", buf);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExA(key.get(), "W", nullptr, &type, nullptr, &size));
  // A name that does not fit its buffer is refused rather than cut.
  char small[1];
  // A one-character buffer has room only for the NUL, while the name "V" needs two.
  DWORD chars = sizeof small;
  EXPECT_EQ(ERROR_MORE_DATA,
            RegEnumValueA(key.get(), 0, small, &chars, nullptr, nullptr, nullptr, nullptr));
  // A DWORD must be 4 bytes.
  BYTE two[2] = {1, 2};
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExA(key.get(), "D", 0, REG_DWORD, two, 2));
  DWORD n = 0;
  EXPECT_FALSE(ReadNumber(key.get(), "V", &n));  // a string is not a number
  std::string text;
  // The refused write above must not have created "D", so there is nothing to read.
  EXPECT_FALSE(ReadString(key.get(), "D", &text));
}

TEST_F(RegistryTest, KeysOpenCreateEnumerateAndDelete) {
  DWORD disposition = 0;
  HKEY raw = nullptr;
  // One call makes CLSID, {B} and InprocServer32, and the disposition tells whether the last of
  // them is new.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{B}\\InprocServer32", 0,
                                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw, &disposition));
  c_RegKey inproc(raw);
  EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
  c_RegKey again;
  // The same path in lower case must reach the existing key and not make a second one beside it.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, "clsid\\{b}\\inprocserver32", 0,
                                           nullptr, 0, KEY_ALL_ACCESS, nullptr, again.out(),
                                           &disposition));
  EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
  // Created in lower case and after {B}, so the order expected below can come neither from
  // creation nor from plain byte order, which puts B before a.
  c_RegKey a(Create(HKEY_CLASSES_ROOT, "CLSID\\{a}"));
  c_RegKey c(Create(HKEY_CLASSES_ROOT, "CLSID\\{C}"));

  c_RegKey clsid;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, clsid.out()));
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[40];
    DWORD chars = sizeof name;
    LONG rc = RegEnumKeyExA(clsid.get(), i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(ERROR_SUCCESS, rc);
    names.push_back(name);
  }
  // Subkeys are listed by name without regard to case, each in the spelling it was created with:
  // {B} keeps its capital although it was opened again as {b}.
  EXPECT_EQ((std::vector<std::string>{"{a}", "{B}", "{C}"}), names);

  c_RegKey missing;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{D}", 0, KEY_READ, missing.out()));
  // An empty name between two backslashes is a malformed path, which is reported differently from
  // a key that is merely absent.
  EXPECT_EQ(ERROR_INVALID_PARAMETER,
            RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\\\{a}", 0, KEY_READ, missing.out()));
  // A key with subkeys is not deleted by RegDeleteKey; RegDeleteTree takes it whole.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{B}"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{a}"));
  // The second delete proves the first one took effect.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{a}"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID\\{B}"));
  // Handles to deleted keys say so.
  EXPECT_EQ(ERROR_KEY_DELETED, WriteString(inproc.get(), "ThreadingModel", "Apartment"));
  EXPECT_EQ(ERROR_KEY_DELETED, WriteString(a.get(), "x", "y"));
  // The sibling {C} was not deleted, so its handle still works after both deletions around it.
  EXPECT_EQ(ERROR_SUCCESS, WriteString(c.get(), "x", "y"));
  // An empty path names the root itself, which cannot be deleted.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(HKEY_CLASSES_ROOT, ""));
  // Deleting a value.
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueA(c.get(), "X"));
  // The value was written as "x" and deleted as "X", so value names ignore case too.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueA(c.get(), "x"));
}

TEST_F(RegistryTest, HandlesAndAccessAreChecked) {
  c_RegKey readOnly;
  // The temporary closes its handle at the end of the statement, but the key stays in the file for
  // the next call to open.
  c_RegKey(Create(HKEY_LOCAL_MACHINE, "Software\\R"));
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\R", 0, KEY_READ, readOnly.out()));
  EXPECT_EQ(ERROR_ACCESS_DENIED, WriteString(readOnly.get(), "v", "x"));
  // A null path means the key behind the handle, so the handle's own access rights decide.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteTreeA(readOnly.get(), nullptr));
  // A valid address that the registry did not hand out: the calls must refuse it as a handle.
  HKEY bogus = reinterpret_cast<HKEY>(&readOnly);
  EXPECT_EQ(ERROR_INVALID_HANDLE, WriteString(bogus, "v", "x"));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(bogus));
  // The predefined roots are not opened by anyone, yet closing one succeeds.
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_LOCAL_MACHINE));
}

// For each text both a create and an open must fail and the file must stay as it was. A create
// that took a damaged file for an empty one would overwrite whatever could still be rescued from
// it.
TEST_F(RegistryTest, DamagedFileIsRefusedAndKept) {
  // Each entry breaks one rule: a dword with 2 digits where 8 are written, a hex list ending in a
  // comma, an escape with one digit, or two value names that differ only in case.
  const std::vector<std::string> damaged = {
      "not a registry\n",
      "Korvel registry 1\n\"v\"=sz:\"value before any key\"\n",
      "Korvel registry 1\n[HKEY_SOMEWHERE\\X]\n",
      "Korvel registry 1\n[HKEY_CLASSES_ROOT\\X]\n\"v\"=sz:\"unclosed\n",
      "Korvel registry 1\n[HKEY_CLASSES_ROOT\\X]\n\"v\"=dword:12\n",
      "Korvel registry 1\n[HKEY_CLASSES_ROOT\\X]\n\"v\"=hex(3):0,\n",
      "Korvel registry 1\n[HKEY_CLASSES_ROOT\\X]\n\"v\"=sz:\"%4\"\n",
      "Korvel registry 1\n[HKEY_CLASSES_ROOT\\X]\n\"v\"=sz:\"a\"\n\"V\"=sz:\"b\"\n",
      "Korvel registry 1\n[HKEY_CLASSES_ROOT\\\\X]\n",
      // Names no call can pass: a NUL (raw or escaped), a key name over 255 characters.
      "Korvel registry 1\n[HKEY_CLASSES_ROOT\\X" + std::string(1, '\0') + "Y]\n",
      "Korvel registry 1\n[HKEY_CLASSES_ROOT\\X%00Y]\n",
      "Korvel registry 1\n[HKEY_CLASSES_ROOT\\X]\n\"a%00b\"=sz:\"v\"\n",
      "Korvel registry 1\n[HKEY_CLASSES_ROOT\\" + std::string(256, 'n') + "]\n",
      // Deeper than the 512 levels any call can make.
      "Korvel registry 1\n[HKEY_CLASSES_ROOT" + [] {
        // Appends 513 names below the root, one more than the limit.
        std::string deep;
        for (int i = 0; i < 513; ++i) deep += "\\k";
        return deep;
      }() + "]\n",
  };
  for (const auto& text : damaged) {
    WriteFile(text);
    HKEY k = nullptr;
    EXPECT_EQ(ERROR_BADDB, RegCreateKeyExA(HKEY_CLASSES_ROOT, "Y", 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &k, nullptr))
        << text;
    // Several of the texts hold a well-formed X before the fault. It must not open either, since
    // the file is accepted or refused as a whole.
    EXPECT_EQ(ERROR_BADDB, RegOpenKeyExA(HKEY_CLASSES_ROOT, "X", 0, KEY_READ, &k)) << text;
    EXPECT_EQ(text, FileText());
  }
  // Windows line ends and blank lines read alike.
  WriteFile("Korvel registry 1\r\n\r\n[HKEY_CLASSES_ROOT\\X]\r\n\"v\"=sz:\"a\"\r\n");
  c_RegKey x;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, "X", 0, KEY_READ, x.out()));
  std::string v;
  EXPECT_TRUE(ReadString(x.get(), "v", &v));
  EXPECT_EQ("a", v);
}

// The small reproducer: a key name "HKEY_LOCAL_MACHINE\<NUL>" was accepted, and walking it
// overflowed the stack of the registry's fuzz target.
TEST_F(RegistryTest, StoredFileWithANulInAKeyNameIsDamaged) {
  std::ifstream in(std::string(KORVEL_SOURCE_DIR) + "/tests/fixtures/hostile/registry-nul-keyname", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // Guards the test itself: a fixture that was missing or altered would otherwise be tested as
  // some other kind of damage.
  ASSERT_EQ(bytes.str().size(), 40u);
  WriteFile(bytes.str());
  HKEY k = nullptr;
  EXPECT_EQ(ERROR_BADDB, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &k));
  EXPECT_EQ(ERROR_BADDB, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Y", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr));
  EXPECT_EQ(bytes.str(), FileText());
}

// 512 levels are made, written and read back (without recursion in the writer); a 200,000
// level key in the file is refused as damaged instead of overflowing the stack of every call.
TEST_F(RegistryTest, KeyDepthIsLimitedAndDeepKeysAreWritten) {
  std::string deepest;
  // Only the first name goes without a leading backslash, so the path is 512 names joined by 511
  // separators.
  for (int i = 0; i < 512; ++i) deepest += (i ? "\\k" : "k");
  {
    c_RegKey k;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, deepest.c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, k.out(), nullptr));
    EXPECT_EQ(ERROR_SUCCESS, WriteNumber(k.get(), "n", 7));
    c_RegKey deeper;
    // The new path has a single name, but the limit counts from the root: 512 levels above it make
    // this the 513th.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyExA(k.get(), "one-more", 0, nullptr, 0,
                                                       KEY_ALL_ACCESS, nullptr, deeper.out(), nullptr));
  }
  c_RegKey again;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, deepest.c_str(), 0, KEY_READ, again.out()));
  DWORD n = 0;
  EXPECT_TRUE(ReadNumber(again.get(), "n", &n));
  EXPECT_EQ(7u, n);

  std::string hostile = "Korvel registry 1\n[HKEY_LOCAL_MACHINE";
  for (int i = 0; i < 200000; ++i) hostile += "\\k";
  WriteFile(hostile + "]\n");
  HKEY k = nullptr;
  // Only the first level is asked for, yet the call must fail, because the excessive depth further
  // down condemns the whole file.
  EXPECT_EQ(ERROR_BADDB, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "k", 0, KEY_READ, &k));
  EXPECT_EQ(hostile + "]\n", FileText());
}

// Only a regular file is read: a FIFO in the file's place must not block the call for ever.
TEST_F(RegistryTest, SpecialFileInItsPlaceIsRefusedWithoutBlocking) {
  fs::create_directories(fs::path(file_).parent_path());
  // Nothing opens the other end of the FIFO, so an ordinary blocking open for reading would wait
  // for ever.
  ASSERT_EQ(0, mkfifo(file_.c_str(), 0600));
  HKEY k = nullptr;
  EXPECT_EQ(ERROR_BADDB, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &k));
  EXPECT_EQ(ERROR_BADDB, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Y", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr));
  // The refused create must not have put a regular file in the FIFO's place.
  EXPECT_TRUE(fs::is_fifo(file_));
}

TEST_F(RegistryTest, FileLocationFollowsTheEnvironment) {
  struct Case {
    const char* registry;
    const char* config;
    const char* home;
    std::string expected;
  };
  // A null entry unsets the variable. KORVEL_REGISTRY wins if it is not empty, then
  // XDG_CONFIG_HOME if it is an absolute path, and otherwise .config under HOME is used.
  const std::vector<Case> cases = {
      {"/x/reg", "/cfg", "/home/u", "/x/reg"},
      {nullptr, "/cfg", "/home/u", "/cfg/korvel/registry"},
      {"", "", "/home/u", "/home/u/.config/korvel/registry"},
      {nullptr, "relative", "/home/u", "/home/u/.config/korvel/registry"},
  };
  // Copied into a string because the pointer from getenv may not survive the setenv calls below.
  std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
  for (const auto& c : cases) {
    auto set = [](const char* name, const char* value) {
      if (value) setenv(name, value, 1); else unsetenv(name);
    };
    set("KORVEL_REGISTRY", c.registry);
    set("XDG_CONFIG_HOME", c.config);
    set("HOME", c.home);
    EXPECT_EQ(c.expected, korvel::registry::FilePath());
  }
  setenv("HOME", savedHome.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
}

// Several processes writing at once: every one of their values survives.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  // Six processes with 25 values each put 150 values into one key. A writer that saved a tree read
  // before another's change would drop that change.
  constexpr int kProcesses = 6, kValues = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child counts its failures and reports them through its exit status, since gtest
      // failures recorded in a child would not reach the parent.
      int failures = 0;
      for (int i = 0; i < kValues; ++i) {
        HKEY k = nullptr;
        std::string key = "Software\\Medvane\\Korvel\\Users";
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, nullptr) != ERROR_SUCCESS) {
          ++failures;
          continue;
        }
        std::string name = "user" + std::to_string(p) + "_" + std::to_string(i);
        if (WriteString(k, name.c_str(), "/home/" + name + "/Korv001.ini") != ERROR_SUCCESS)
          ++failures;
        RegCloseKey(k);
      }
      // Leaves without returning into gtest, which would otherwise run TearDown in the child and
      // delete the directory the others are using.
      _exit(failures ? 1 : 0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  c_RegKey users;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Medvane\\Korvel\\Users", 0,
                                         KEY_READ, users.out()));
  for (int p = 0; p < kProcesses; ++p)
    for (int i = 0; i < kValues; ++i) {
      std::string name = "user" + std::to_string(p) + "_" + std::to_string(i), path;
      EXPECT_TRUE(ReadString(users.get(), name.c_str(), &path)) << name;
      EXPECT_EQ("/home/" + name + "/Korv001.ini", path);
    }
}

// A writer killed at any moment leaves either the old or the new file, never a part of one.
TEST_F(RegistryTest, KilledWriterLeavesWholeFile) {
  {
    c_RegKey k(Create(HKEY_LOCAL_MACHINE, "Software\\K"));
    // Stored before any child starts, so this value must be present in every version of the file,
    // old or new.
    ASSERT_EQ(ERROR_SUCCESS, WriteString(k.get(), "seed", std::string(4000, 's')));
  }
  for (int round = 0; round < 20; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      HKEY k = nullptr;
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\K", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &k, nullptr);
      // Runs until it is killed. It cycles through 50 names with ever longer data, so the file is
      // rewritten constantly.
      for (int i = 0;; ++i)
        WriteString(k, ("v" + std::to_string(i % 50)).c_str(), std::string(1000 + i, 'x'));
    }
    // The delay grows from 2 ms to 11.5 ms over the 20 rounds, so that the kill lands at different
    // points of a write.
    usleep(2000 + round * 500);
    // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up.
    kill(pid, SIGKILL);
    // Waits until the child is really gone before the file is looked at.
    waitpid(pid, nullptr, 0);
    c_RegKey k;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\K", 0, KEY_READ, k.out()));
    std::string seed;
    ASSERT_TRUE(ReadString(k.get(), "seed", &seed)) << "round " << round;
    EXPECT_EQ(4000u, seed.size());
  }
}

}  // namespace
