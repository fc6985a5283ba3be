#include "sound/wav.h"

#include <gtest/gtest.h>

#include "support/wav_fixtures.h"

namespace {
std::vector<uint8_t> Pcm(size_t n) { return std::vector<uint8_t>(n, 7); }
const auto kFmt = WavFmt(1, 2, 44100, 16, 4);
}  // namespace

TEST(Wav, ChunkWalkTable) {
  auto fmt18 = kFmt;
  fmt18.push_back(0);
  fmt18.push_back(0);
  auto fmtOdd = kFmt;
  fmtOdd.push_back(9);  // 17 bytes: the next chunk follows at once, no pad byte
  auto align0 = WavFmt(1, 2, 44100, 16, 0);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int ok;
    uint32_t dataOffset, dataSize;
  } cases[] = {
      {"plain", WavChunks({{"fmt ", kFmt}, {"data", Pcm(8)}}), 1, 44, 8},
      {"extension 0", WavChunks({{"fmt ", fmt18}, {"data", Pcm(8)}}), 1, 46, 8},
      {"odd size", WavChunks({{"fmt ", fmtOdd}, {"LIST", Pcm(3)}, {"data", Pcm(4)}}), 1, 56, 4},
      {"fmt after data", WavChunks({{"data", Pcm(8)}, {"fmt ", kFmt}}), 0, 0, 0},
      {"no data", WavChunks({{"fmt ", kFmt}}), 0, 0, 0},
      {"truncated data", WavChunks({{"fmt ", kFmt}, {"data", Pcm(8)}}, {-1, 4000}), 0, 0, 0},
      {"fmt past the end", WavChunks({{"fmt ", kFmt}}, {0x7FFFFFF0}), 0, 0, 0},
      {"short fmt", WavChunks({{"fmt ", Pcm(12)}, {"data", Pcm(8)}}), 0, 0, 0},
      {"block align 0", WavChunks({{"fmt ", align0}, {"data", Pcm(8)}}), 0, 0, 0},
  };
  for (const Case& c : cases) {
    WavInfo info{};
    EXPECT_EQ(WavParse(c.file.data(), static_cast<uint32_t>(c.file.size()), &info), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(info.dataOffset, c.dataOffset) << c.what;
      EXPECT_EQ(info.dataSize, c.dataSize) << c.what;
    }
  }
  auto bad = WavChunks({{"fmt ", kFmt}, {"data", Pcm(8)}});
  bad[8] = 'X';
  WavInfo info{};
  EXPECT_EQ(WavParse(bad.data(), static_cast<uint32_t>(bad.size()), &info), 0);
  EXPECT_EQ(WavParse(bad.data(), 10, &info), 0);
}

TEST(Wav, FormatCopyTakesTheExtensionSizeAsItStands) {
  // A 16-byte fmt: the word after it is "da" of the data id (0x6164), so the
  // copy is capped at 40 bytes and takes the data chunk's header and PCM.
  auto file = WavChunks({{"fmt ", kFmt}, {"data", Pcm(30)}});
  WavInfo info{};
  ASSERT_EQ(WavParse(file.data(), static_cast<uint32_t>(file.size()), &info), 1);
  EXPECT_EQ(info.format[16], 'd');
  EXPECT_EQ(info.format[17], 'a');
  EXPECT_EQ(info.format[20], 30);  // the data size's low byte
  EXPECT_EQ(info.format[39], 7);
  // Near the end of the file the copy reads zeros past it.
  auto tail = WavChunks({{"fmt ", kFmt}, {"data", Pcm(2)}});
  ASSERT_EQ(WavParse(tail.data(), static_cast<uint32_t>(tail.size()), &info), 1);
  EXPECT_EQ(info.format[25], 7);
  EXPECT_EQ(info.format[26], 0);
  EXPECT_EQ(info.format[39], 0);
}
