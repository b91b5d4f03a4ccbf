// sdl_sound_device.h -- the sound device on SDL2_mixer (audio subsystem only). Each sound
// buffer owns one mixer channel, so that playing restarts its sound from the first sample, a
// loop repeats until stopped, and all buffers mix; while none plays, the audio thread is held
// still instead of mixing silence. The only code that talks to SDL.
#pragma once

namespace platform {

// Installs the SDL device as the program's sound device factory. Called once at start-up.
// A machine without an audio device gets no device (silent), with no message.
void installSdlSoundDevice();

} // namespace platform
