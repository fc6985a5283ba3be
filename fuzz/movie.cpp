// The movie reader on arbitrary bytes: open from memory, then pictures
// composed at a few positions and the end polled, as the movie slots do.
#include <cstdint>
#include <vector>

#include "platform/audio.h"
#include "platform/movie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int open = PLATaudioOpen();
  (void)open;
  if (size > (1u << 20)) return 0;
  const uint32_t m = PLATmovieOpenMemory(data, size);
  if (!m) return 0;
  int w = 0, h = 0;
  PLATmovieSize(m, &w, &h);
  std::vector<uint32_t> px(64 * 48);
  for (int64_t at : {int64_t{0}, MOVIE_UNITS_PER_SECOND / 2, MOVIE_UNITS_PER_SECOND * 3}) {
    PLATmovieSetPos(m, at);
    PLATmovieCompose(m, px.data(), 64, 48, 64 * 4, -8, -8, 80, 60);
  }
  PLATmovieRun(m);
  PLATmoviePollComplete(m);
  PLATmovieClose(m);
  return 0;
}
