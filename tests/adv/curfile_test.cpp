// The cursor-file reader over files that the test writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/curfile.h"
#include "cursorwrite.h"

namespace {

// A 32x32 picture: an opaque red square with a transparent border of 4 and
// a white pixel at (10, 6).
Picture Arrow() {
  // The picture starts fully transparent, so whatever the loop leaves out is the clear border.
  Picture p(32, 32, 0);
  // Rows and columns 4 to 27 are filled, which is 24 pixels each way with 4 left over on every
  // side.
  for (int y = 4; y < 28; ++y)
    for (int x = 4; x < 28; ++x) p.at(x, y) = 0xFFFF0000u;
  // The mark sits off centre so that a flipped picture shows: read bottom-up, row 6 would come
  // from row 25, where column 10 is red.
  p.at(10, 6) = 0xFFFFFFFFu;
  return p;
}

// The local string takes the reason when the caller passes none, so the reader has a valid place
// to write it either way. Only a result of exactly 1 counts as success.
bool Read(const std::vector<unsigned char>& bytes, CurFile* out, std::string* why = nullptr) {
  std::string local;
  return CURread(bytes.data(), bytes.size(), out, why ? why : &local) == 1;
}

}  // namespace

TEST(CurFile, StaticCursorsGivePixelsAndHotSpot) {
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    // One bit per pixel cannot hold red beside black and white, so that case expects the square as
    // opaque black while the white mark survives.
    uint32_t red, white;  // what the picture's red and white pixels read as
  } cases[] = {
      {"32 bits", CurEncode(Arrow(), 32, 3, 5), 0xFFFF0000u, 0xFFFFFFFFu},
      {"24 bits with mask", CurEncode(Arrow(), 24, 3, 5), 0xFFFF0000u, 0xFFFFFFFFu},
      {"1 bit with mask", CurEncode(Arrow(), 1, 3, 5), 0xFF000000u, 0xFFFFFFFFu},
      {"PNG in a cursor directory", CurEncodePng(Arrow(), 2, 3, 5), 0xFFFF0000u, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    CurFile f;
    std::string why;
    ASSERT_TRUE(Read(c.bytes, &f, &why)) << c.what << ": " << why;
    ASSERT_EQ(f.frames.size(), 1u) << c.what;
    const CurImage& img = f.frames[0];
    EXPECT_EQ(img.width, 32) << c.what;
    EXPECT_EQ(img.height, 32) << c.what;
    EXPECT_EQ(img.hotX, 3) << c.what;
    EXPECT_EQ(img.hotY, 5) << c.what;
    // Only the alpha byte is compared, so the colour stored under a clear pixel does not matter.
    EXPECT_EQ(img.pixels[0] >> 24, 0u) << c.what;                 // the border is clear
    EXPECT_EQ(img.pixels[20 * 32 + 20], c.red) << c.what;        // rows are top-down
    // Index 6 * 32 + 10 = 202 is column 10 of row 6, the one white pixel.
    EXPECT_EQ(img.pixels[6 * 32 + 10], c.white) << c.what;
    // A still cursor is treated as an animation of one step that shows frame 0.
    EXPECT_EQ(f.stepFrame, std::vector<int32_t>{0}) << c.what;
  }
}

TEST(CurFile, AnIconDirectoryHasItsHotSpotAtTheCorner) {
  CurFile f;
  // The second argument is the directory type: 1 for an icon here, 2 for the cursors in the other
  // tests.
  ASSERT_TRUE(Read(CurEncodePng(Arrow(), 1, 0, 0), &f));
  EXPECT_EQ(f.frames[0].hotX, 0);
  EXPECT_EQ(f.frames[0].hotY, 0);
}

TEST(CurFile, AnimatedCursorKeepsFramesRatesAndSequence) {
  Picture second = Arrow();
  // The green pixel lies inside the red square and tells the second frame from the first.
  second.at(20, 20) = 0xFF00FF00u;
  // Three steps run over two frames: the sequence shows frame 1 twice, and the rates 6, 12 and 3
  // belong to steps, not frames. The header's rate of 10 must not appear while a rate list is
  // present. One frame is a bitmap and the other a PNG, so both kinds are read from one file.
  const auto ani = AniEncode({CurEncode(Arrow(), 32, 1, 2), CurEncodePng(second, 2, 7, 8)}, {6, 12, 3},
                             {0, 1, 1}, 10);
  CurFile f;
  std::string why;
  ASSERT_TRUE(Read(ani, &f, &why)) << why;
  ASSERT_EQ(f.frames.size(), 2u);
  EXPECT_EQ(f.frames[0].hotX, 1);
  EXPECT_EQ(f.frames[1].hotY, 8);
  EXPECT_EQ(f.frames[1].pixels[20 * 32 + 20], 0xFF00FF00u);
  EXPECT_EQ(f.stepFrame, (std::vector<int32_t>{0, 1, 1}));
  EXPECT_EQ(f.stepRate, (std::vector<int32_t>{6, 12, 3}));

  // Without rate and sequence every frame is one step of the header's rate.
  ASSERT_TRUE(Read(AniEncode({CurEncode(Arrow(), 32, 0, 0), CurEncode(second, 32, 0, 0)}, {}, {}, 10), &f));
  EXPECT_EQ(f.stepFrame, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(f.stepRate, (std::vector<int32_t>{10, 10}));
}

namespace {
// Writes the value low byte first, so 0x7FFFFFF0 becomes F0 FF FF 7F. The four bytes from the
// given offset must already exist.
void PutLe32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
// Gives the offset of the tag's first byte at its first occurrence. The edits below add to the
// result directly, so the tag has to be present in the file.
size_t Find(const std::vector<unsigned char>& b, const char* tag) {
  for (size_t i = 0; i + 4 <= b.size(); ++i)
    if (std::equal(tag, tag + 4, b.begin() + static_cast<long>(i))) return i;
  return std::string::npos;
}
}  // namespace

// Damaged copies are refused with a reason, every cut of a good file too.
TEST(CurFile, TruncatedAndLyingFilesAreRefused) {
  const auto cur = CurEncode(Arrow(), 32, 3, 5);
  const auto ani = AniEncode({CurEncode(Arrow(), 1, 0, 0), CurEncodePng(Arrow(), 2, 0, 0)}, {6, 6}, {0, 1}, 6);
  for (const auto* good : {&cur, &ani}) {
    // The first 64 cuts go byte by byte through the headers, then every 37th length is tried. The
    // loop starts with an empty file and stops short of the full length, which would be valid.
    for (size_t n = 0; n < good->size(); n += (n < 64 ? 1 : 37)) {
      std::vector<unsigned char> cut(good->begin(), good->begin() + static_cast<long>(n));
      CurFile f;
      EXPECT_FALSE(Read(cut, &f)) << n;
    }
  }
  // Offsets in the cursor file count from a 6-byte header holding the image count at 4, then a
  // 16-byte entry: hot spot at 10, length at 14, image offset at 18. The bitmap header follows at
  // 22, with its width 4 and its bit count 14 bytes in.
  struct Lie {
    const char* what;
    const std::vector<unsigned char>* base;
    // In the animated file a chunk's data starts 8 bytes after its tag. So "seq " + 12 is the
    // second step, where 2 is the first number past frames 0 and 1, and "anih" + 12 and + 16 are
    // the frame and step counts.
    void (*edit)(std::vector<unsigned char>&);
  } lies[] = {
      {"image offset past the end", &cur, [](std::vector<unsigned char>& b) { PutLe32(b, 18, 0x7FFFFFF0u); }},
      {"image length past the end", &cur, [](std::vector<unsigned char>& b) { PutLe32(b, 14, 0xFFFFFFFFu); }},
      {"hot spot outside", &cur, [](std::vector<unsigned char>& b) { b[10] = 200; }},
      {"width too large", &cur, [](std::vector<unsigned char>& b) { PutLe32(b, 22 + 4, 100000); }},
      {"bit count 16", &cur, [](std::vector<unsigned char>& b) { b[22 + 14] = 16; }},
      {"image count 0", &cur, [](std::vector<unsigned char>& b) { b[4] = 0; }},
      {"many images", &cur, [](std::vector<unsigned char>& b) { b[4] = 0xFF, b[5] = 0xFF; }},
      {"RIFF size past the end", &ani, [](std::vector<unsigned char>& b) { PutLe32(b, 4, 0xFFFFFF00u); }},
      {"sequence past the frames", &ani,
       [](std::vector<unsigned char>& b) { PutLe32(b, Find(b, "seq ") + 12, 2); }},
      {"more frames than icons", &ani, [](std::vector<unsigned char>& b) { PutLe32(b, Find(b, "anih") + 12, 3); }},
      {"step count huge", &ani, [](std::vector<unsigned char>& b) { PutLe32(b, Find(b, "anih") + 16, 0x40000000u); }},
      {"chunk past its list", &ani,
       [](std::vector<unsigned char>& b) { PutLe32(b, Find(b, "icon") + 4, 0x00FFFFFFu); }},
  };
  for (const Lie& l : lies) {
    // Each edit works on a fresh copy, so a refusal comes from that one change alone.
    std::vector<unsigned char> b = *l.base;
    l.edit(b);
    CurFile f;
    std::string why;
    EXPECT_FALSE(Read(b, &f, &why)) << l.what;
    EXPECT_FALSE(why.empty()) << l.what;
  }
}
