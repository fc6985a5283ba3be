// SDL audio device: 44,100 Hz, 16-bit stereo, its callback pulls each block
// from the mixer. When it cannot be opened the engine runs silent.
#include <SDL.h>

#include "platform/audio_mix.h"

namespace {
SDL_AudioDeviceID gDevice = 0;

void Pull(void*, Uint8* stream, int len) { AUDmixOutput(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4); }
}  // namespace

int AUDbackendOpen() {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{}, have{};
  want.freq = AUDIO_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = Pull;
  gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (gDevice == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  SDL_PauseAudioDevice(gDevice, 0);
  return 1;
}

void AUDbackendClose() {
  if (gDevice != 0) SDL_CloseAudioDevice(gDevice);  // waits for a running callback
  gDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
