// The WAV walk on arbitrary bytes, then a mixer buffer made from what it
// found and the PCM copied in, as the channel layer does.
#include <cstdint>

#include "platform/audio.h"
#include "sound/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int open = PLATaudioOpen();
  WavInfo info{};
  if (size > 0xFFFFFFFFu || !WavParse(data, static_cast<uint32_t>(size), &info)) return 0;
  if (!open || info.dataSize > (1u << 22)) return 0;
  if (uint32_t h = PLATaudioCreate(info.format, sizeof info.format, info.dataSize)) {
    PLATaudioWrite(h, 0, data + info.dataOffset, info.dataSize);
    PLATaudioRelease(h);
  }
  return 0;
}
