// The desktop sound player on a machine without a sound device: nothing plays, nothing is said.
#include "platform/sound/sound.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(SoundPlayer, WithoutADeviceAFileIsNotPlayedAndNothingIsPrinted) {
  char pattern[] = "/tmp/kv_canberra_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  // No sound server in this session (an empty runtime folder, no server named).
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  unsetenv("PULSE_SERVER");
  if (korvel::sound::SoundDeviceAvailable()) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "this machine has a sound device";
  }
  const std::string wav = dir + "/chime.wav";
  std::ofstream(wav) << "RIFF";
  const std::string paths[] = {wav, dir + "/missing.wav", "", "/dev/null", dir};
  for (const std::string& path : paths) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(korvel::sound::PlayFile(path, false)) << path;
    EXPECT_FALSE(korvel::sound::PlayFile(path, true)) << path;  // and a wait never hangs
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << path;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << path;
  }
  korvel::sound::Stop();
  std::filesystem::remove_all(dir);
}

}  // namespace
