// The Ogg decoder on arbitrary bytes: opened over memory and, when it opens
// with a modest length, decoded whole into a channel.
#include <cstdint>
#include <cstring>

#include "fs/fs.h"
#include "sound/ogg.h"
#include "sound/ogg_decoder.h"
#include "sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int ready = DSLcreate(0x800) && OGGsysInit();
  if (!ready || size > (1u << 24)) return 0;
  auto* block = static_cast<uint8_t*>(MEMrealloc(nullptr, 0, static_cast<uint32_t>(size), MEM_ZERO));
  if (!block) return 0;
  std::memcpy(block, data, size);
  OggDecoder decoder;
  if (!decoder.OpenImage(block, static_cast<uint32_t>(size))) return 0;
  if (ov_pcm_total(&decoder.vf, -1) <= (1 << 20)) decoder.DecodeAllTo(0);
  return 0;
}
