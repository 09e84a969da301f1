#pragma once
// Sounds: PlaySoundA and sndPlaySoundA play a sound file through the current backend (the
// headless one records the request; the real one plays it on the desktop's sound service).
// One sound at a time: a new one stops the last, a null name stops it.  A file that cannot be
// played, or no sound device, gives FALSE and nothing else (no message, nothing printed).
#include "platform/windows/module.h"
#include "platform/windows/types.h"

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_FILENAME = 0x00020000;

// sound: a file's path (with or without SND_FILENAME: sounds are files here); null stops.
BOOL PlaySoundA(const char* sound, HMODULE module, DWORD flags);
BOOL sndPlaySoundA(const char* sound, UINT flags);
