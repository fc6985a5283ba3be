/*
 * Builds WAV files in memory as byte vectors. WavFmt lays out the fmt contents, WavChunks wraps id
 * and contents pairs in the RIFF header, and WavFile16 joins the two around samples such as those
 * WavCountingFrames makes.
 */
#include "support/wav_fixtures.h"

namespace {
// Writes the low `bytes` bytes of x, lowest first: 0x1234 in two bytes becomes 34 12.
void Put(std::vector<uint8_t>* v, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; ++i) v->push_back(static_cast<uint8_t>(x >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> WavFmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t align) {
  std::vector<uint8_t> f;
  Put(&f, tag, 2);
  Put(&f, channels, 2);
  Put(&f, rate, 4);
  Put(&f, rate * align, 4);
  Put(&f, align, 2);
  Put(&f, bits, 2);
  return f;
}

std::vector<uint8_t> WavChunks(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
                               const std::vector<int64_t>& sizes) {
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  for (size_t i = 0; i < chunks.size(); ++i) {
    body.insert(body.end(), chunks[i].first.begin(), chunks[i].first.end());
    // An override changes just the size written in the header; the contents still go in whole, so
    // a chunk can claim more or less than it holds.
    const int64_t size = i < sizes.size() && sizes[i] >= 0 ? sizes[i] : static_cast<int64_t>(chunks[i].second.size());
    Put(&body, static_cast<uint32_t>(size), 4);
    body.insert(body.end(), chunks[i].second.begin(), chunks[i].second.end());
  }
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
  // The count includes the four bytes of "WAVE": with no chunks it is 4.
  Put(&file, static_cast<uint32_t>(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

std::vector<uint8_t> WavFile16(const std::vector<int16_t>& samples, int channels, int rate) {
  std::vector<uint8_t> data;
  for (int16_t s : samples) Put(&data, static_cast<uint16_t>(s), 2);
  const uint16_t align = static_cast<uint16_t>(2 * channels);
  return WavChunks({{"fmt ", WavFmt(1, static_cast<uint16_t>(channels), static_cast<uint32_t>(rate), 16, align)},
                    {"data", data}});
}

std::vector<int16_t> WavCountingFrames(int frames) {
  std::vector<int16_t> s(2 * static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    // The modulus keeps both signs within int16_t; frame 30001 gives 1 and -1.
    s[2 * i] = static_cast<int16_t>(i % 30000);
    s[2 * i + 1] = static_cast<int16_t>(-(i % 30000));
  }
  return s;
}
