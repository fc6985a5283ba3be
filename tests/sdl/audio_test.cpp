// The SDL audio device on SDL's disk driver, which writes what the device
// plays into a file.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"

TEST(SdlAudio, APlayedBufferReachesTheDevice) {
  const std::string file = "/tmp/vlmr_sdl_audio_" + std::to_string(getpid()) + ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  // The mixer's frame count runs on across opens; the file starts at this one.
  const uint64_t opened = PLATaudioFramesMixed();
  ASSERT_EQ(PLATaudioOpen(), 1);
  uint8_t fmt[18] = {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0, 0, 0};
  std::vector<int16_t> lr(2 * 4410);
  for (size_t i = 0; i < lr.size(); i += 2) {
    lr[i] = 1234;
    lr[i + 1] = -4321;
  }
  uint32_t h = PLATaudioCreate(fmt, sizeof fmt, static_cast<uint32_t>(lr.size() * 2));
  ASSERT_NE(h, 0u);
  PLATaudioWrite(h, 0, lr.data(), static_cast<uint32_t>(lr.size() * 2));
  ASSERT_EQ(PLATaudioPlay(h, 1), 1);
  const uint64_t start = PLATaudioFramesMixed();
  for (int i = 0; i < 2000 && PLATaudioFramesMixed() < start + 8192; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  PLATaudioClose();
  std::ifstream in(file, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(file.c_str());
  // Frames mixed before the play are silence; the ones after hold the buffer.
  const size_t at = static_cast<size_t>(start - opened + 1024) * 4;
  ASSERT_GE(raw.size(), at + 4);
  int16_t s[2];
  std::memcpy(s, raw.data() + at, 4);
  EXPECT_EQ(s[0], 1234);
  EXPECT_EQ(s[1], -4321);
}
