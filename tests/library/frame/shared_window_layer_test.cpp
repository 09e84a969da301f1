// The Korvel library loaded by a host shares the host's window layer: the script the host made
// current answers the library's file chooser and message boxes, and records them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "library/events/event_store.h"
#include "library/frame/host_context.h"
#include "library/settings/settings_file.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "tests/library/frame/test_host.h"

namespace fs = std::filesystem;

namespace {

// Loads the library as a host does and checks that its file chooser and message boxes are served
// by the headless script created in the test program. An exported function is called, the script
// answers from its queue, and the recorded requests are compared with what was expected. The files
// that result, or their absence, are checked in a folder of the test's own. The script object must
// exist, with its answers queued, before the exported function runs.
const char kLibrary[] = KORVEL_BINARY_DIR "/lib/libKorvel.so";

class SharedWindowLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW binds all symbols at once, so an unresolved one fails here with a dlerror text and
    // not in the middle of a test.
    lib_ = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << ::dlerror();
    // The process id keeps test programs that run side by side apart. Removing the folder first
    // clears anything left by an earlier process with the same id.
    dir_ = fs::temp_directory_path() / ("korvel-shared-ui-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when the handle may be null.
    if (lib_) ::dlclose(lib_);
    fs::remove_all(dir_);
  }
  template <typename F>
  F* Entry(const char* name) {
    // F is a function type, so the caller writes the signature once and gets a pointer to it. An
    // unknown name gives null, which each test asserts against.
    return reinterpret_cast<F*>(::dlsym(lib_, name));
  }

  void* lib_ = nullptr;
  fs::path dir_;
};

std::string ReadAll(const fs::path& p) {
  // Binary mode returns the bytes exactly as they were written, line ends included.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(SharedWindowLayer, ExportEventsAsksTheHostsScriptAndWritesTheChosenFile) {
  auto exportEvents = Entry<void(HWND, c_EventStore*)>("KVExportEvents");
  ASSERT_NE(exportEvents, nullptr);
  TestHost host;
  // The store has no list yet, so AddEvent creates "Personal" first.
  host.AddEvent("Dentist", c_Date(3, 5, 2025));
  ASSERT_EQ(host.events.GetEventCount(), 1);
  c_EventStore& events = host.events;

  korvel::win::c_HeadlessUi ui;
  // No extension typed: the chooser adds the archive's own.
  ui.AnswerFileDialogs({(dir_ / "backup").string(), std::nullopt});
  exportEvents(nullptr, &events);

  const auto requests = ui.FileRequests();
  ASSERT_EQ(requests.size(), 1u) << "the library's chooser did not reach the host's script";
  EXPECT_EQ(requests[0].title, "Korvel - Events file name");
  ASSERT_EQ(requests[0].filters.size(), 1u);
  EXPECT_EQ(requests[0].filters[0].description, "Events archives (*.evt)");
  EXPECT_EQ(requests[0].filters[0].patterns, "*.evt");
  EXPECT_TRUE(requests[0].save);
  EXPECT_TRUE(requests[0].confirmOverwrite);
  const std::string written = ReadAll(dir_ / "backup.evt");
  EXPECT_NE(written.find("Dentist"), std::string::npos) << written;

  // Cancelled: nothing more is written.
  fs::remove(dir_ / "backup.evt");
  exportEvents(nullptr, &events);
  // Requests add up over the life of the script. The second one shows that the chooser did open
  // and was cancelled.
  EXPECT_EQ(ui.FileRequests().size(), 2u);
  EXPECT_FALSE(fs::exists(dir_ / "backup.evt"));
}

TEST_F(SharedWindowLayer, ASettingsFileThatCannotBeWrittenIsReportedToTheHostsScript) {
  auto writeIni = Entry<void(HostContext*)>("KVWriteIniFile");
  ASSERT_NE(writeIni, nullptr);
  // The folder does not exist, so neither file can be written.
  const std::string ini = (dir_ / "missing" / "Korv001.ini").string();
  TestHost host;
  // Must come before Context(), which stores a pointer to this string's characters. A later
  // assignment could leave the record pointing at the old text.
  host.settingsFile = ini;
  HostContext& c = *host.Context();

  korvel::win::c_HeadlessUi ui;
  ui.AnswerMessageBoxes({IDOK});
  writeIni(&c);

  const auto boxes = ui.MessageBoxes();
  // Asserted before boxes[0] is read. It asks for at least one box and leaves further ones open.
  ASSERT_FALSE(boxes.empty()) << "the library's message box did not reach the host's script";
  EXPECT_EQ(boxes[0].text, "ERROR: could not write the settings file " + ini + ".");
  EXPECT_EQ(boxes[0].caption, "Korvel Error");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(boxes[0].answer, IDOK);
  EXPECT_FALSE(fs::exists(ini));
}

}  // namespace
