/*
 * Plays one sound file at a time through a single libcanberra context that is created on first use
 * and kept for the whole process. PlayFile stops the last sound, checks the file and the device,
 * then starts playback with a fresh generation number as the callback's userdata. Finished stores
 * that number in done, and a waiting PlayFile sleeps until it sees its own. One mutex guards the
 * context and the counters; the wait gives it up so that Finished can take it.
 */
#include "platform/sound/sound.h"

#include <canberra.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace korvel::sound {

namespace {

constexpr uint32_t kSoundId = 1;

struct Player {
  std::mutex mutex;
  ca_context* context = nullptr;
  // Sticky: after one failed open, Context returns null for good and does not try again.
  bool openFailed = false;
  // The sound waited for: its playback has finished (or failed).
  std::condition_variable finished;
  unsigned generation = 0;
  unsigned done = 0;
};

Player& P() {
  static Player player;
  return player;
}

void Finished(ca_context*, uint32_t, int, void* userdata) {
  Player& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.done = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(userdata));
  p.finished.notify_all();
}

// stat follows links, so a link to a regular file passes, while a directory or a device does not.
bool IsReadableFile(const std::string& path) {
  struct stat st{};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

// Under the lock.
ca_context* Context(Player& p) {
  if (p.context || p.openFailed) return p.context;
  if (ca_context_create(&p.context) != CA_SUCCESS ||
      ca_context_change_props(p.context, CA_PROP_APPLICATION_NAME, "Korvel", nullptr) != CA_SUCCESS ||
      ca_context_open(p.context) != CA_SUCCESS) {
    // The context is still null here when the create call itself failed.
    if (p.context) ca_context_destroy(p.context);
    p.context = nullptr;
    p.openFailed = true;
  }
  return p.context;
}

}  // namespace

bool SoundDeviceAvailable() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A server named in the environment is taken at its word; no connection is tried.
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    fs::path dir(runtime);
    if (fs::exists(dir / "pulse" / "native", ec) || fs::exists(dir / "pipewire-0", ec)) return true;
  }
  // An ALSA playback device ("pcmC0D0p").
  for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("pcmC", 0) == 0 && !name.empty() && name.back() == 'p') return true;
  }
  return false;
}

bool PlayFile(const std::string& path, bool wait) {
  // Stop takes the mutex itself and std::mutex is not recursive, so this must come before the lock
  // below.
  Stop();
  if (!IsReadableFile(path) || !SoundDeviceAvailable()) return false;
  Player& p = P();
  std::unique_lock<std::mutex> lock(p.mutex);
  ca_context* c = Context(p);
  if (!c) return false;
  ca_proplist* props = nullptr;
  if (ca_proplist_create(&props) != CA_SUCCESS) return false;
  ca_proplist_sets(props, CA_PROP_MEDIA_FILENAME, path.c_str());
  // A file of the user's, played once: not kept in the sound server's cache.
  ca_proplist_sets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
  unsigned generation = ++p.generation;
  int r = ca_context_play_full(c, kSoundId, props, Finished,
                               reinterpret_cast<void*>(static_cast<std::uintptr_t>(generation)));
  ca_proplist_destroy(props);
  if (r != CA_SUCCESS) return false;
  // The end of an earlier sound also wakes this wait, but its number differs: with generation 5, a
  // done of 4 goes back to sleep.
  if (wait) p.finished.wait(lock, [&] { return p.done == generation; });
  return true;
}

void Stop() {
  Player& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (p.context) ca_context_cancel(p.context, kSoundId);
}

}  // namespace korvel::sound
