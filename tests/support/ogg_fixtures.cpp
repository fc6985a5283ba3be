/*
 * Generates tones as interleaved samples and decodes Ogg data held in memory, as a reference to
 * compare the engine's output with. The decode hands vorbisfile three callbacks over a vector and
 * a read position.
 */
#include "support/ogg_fixtures.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
struct Mem {
  const std::vector<uint8_t>* data;
  size_t pos;
};
size_t MemRead(void* out, size_t size, size_t count, void* src) {
  auto* m = static_cast<Mem*>(src);
  // The inner min keeps the subtraction from wrapping when a seek has gone past the end; the read
  // then gives 0 bytes.
  const size_t n = std::min(size * count, m->data->size() - std::min(m->pos, m->data->size()));
  std::memcpy(out, m->data->data() + m->pos, n);
  m->pos += n;
  return n;
}
int MemSeek(void* src, ogg_int64_t off, int whence) {
  auto* m = static_cast<Mem*>(src);
  m->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? m->pos + off : m->data->size() + off;
  return 0;
}
long MemTell(void* src) { return static_cast<long>(static_cast<Mem*>(src)->pos); }

}  // namespace

std::vector<int16_t> OggBareDecode(const std::vector<uint8_t>& file, int64_t* total) {
  Mem m{&file, 0};
  OggVorbis_File vf;
  std::vector<int16_t> out;
  // When opening fails, *total is left untouched. No close callback is given, since the caller
  // owns the bytes.
  if (ov_open_callbacks(&m, &vf, nullptr, 0, {MemRead, MemSeek, nullptr, MemTell}) != 0) return out;
  *total = ov_pcm_total(&vf, -1);
  char buf[8192];
  int section = 0;
  long n;
  // The arguments ask for little-endian, 2-byte, signed samples. n counts bytes, so it is added
  // before the cast.
  while ((n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0)
    out.insert(out.end(), reinterpret_cast<int16_t*>(buf), reinterpret_cast<int16_t*>(buf + n));
  ov_clear(&vf);
  return out;
}


std::vector<int16_t> OggTones(int frames, int channels, int rate) {
  std::vector<int16_t> s(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[static_cast<size_t>(i) * channels + c] =
          static_cast<int16_t>(12000 * std::sin(2 * M_PI * 220.0 * (c + 1) * i / rate));
  return s;
}
