#pragma once
// Playing sound files on the desktop's sound service (libcanberra: PulseAudio, PipeWire or
// ALSA), never through a shell or a spawned player.  One sound at a time: a new one stops the
// last.  Without a sound device, or when the file cannot be read, nothing plays and nothing is
// printed.
#include <string>

namespace korvel::sound {

// Plays the file (wait: until it ends).  False when it cannot be played.
bool PlayFile(const std::string& path, bool wait);
// Stops the sound playing, if any.
void Stop();
// Whether a sound device or sound server is reachable (a server's socket, an ALSA playback
// device).  Asked before the sound service is opened, which would otherwise print its own
// complaints.
bool SoundDeviceAvailable();

}  // namespace korvel::sound
