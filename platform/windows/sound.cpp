/*
 * Hands sound requests to the current backend: a null name stops playback, and without SND_ASYNC
 * the backend is asked to wait.
 */
#include "platform/windows/sound.h"

#include "platform/windows/backend.h"

using namespace korvel::win;

BOOL PlaySoundA(const char* sound, HMODULE, DWORD flags) {
  if (!sound) {
    CurrentBackend().StopSound();
    return TRUE;
  }
  return CurrentBackend().PlaySoundFile(sound, !(flags & SND_ASYNC)) ? TRUE : FALSE;
}

BOOL sndPlaySoundA(const char* sound, UINT flags) { return PlaySoundA(sound, nullptr, flags); }
