// Sounds of the real-window backend: through libcanberra when it was built, else none.
#include "platform/windows/wx/wx_parts.h"

#ifdef KORVEL_HAVE_SOUND
#include "platform/sound/sound.h"
#endif

namespace korvel::win::wxparts {

bool PlaySoundFile(const std::string& path, bool wait) {
#ifdef KORVEL_HAVE_SOUND
  return sound::PlayFile(path, wait);
#else
  (void)path;
  (void)wait;
  return false;
#endif
}

void StopSound() {
#ifdef KORVEL_HAVE_SOUND
  sound::Stop();
#endif
}

}  // namespace korvel::win::wxparts
