/*
 * Turns the bytes of a cursor file into pictures and a list of timed steps. CURread looks at the
 * first bytes: RIFF data goes to ReadAni, which cuts it into chunks and hands each frame to
 * CURreadDirectory, and other data goes there directly. CURreadDirectory picks one image and has
 * ReadPng or ReadDib decode it. Results are built in locals and moved to the caller's object at
 * the end, so a refused file leaves that object unchanged. Each size is checked before the bytes
 * it covers are read, and later arithmetic relies on those checks.
 */
#include "adv/curfile.h"

#include <cstring>

#include "gfx/png.h"

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Assembling the value byte by byte reads little-endian data at any alignment; the casts keep the
// top byte from being shifted into a sign bit.
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// Returns 0 so that a caller can record the reason and give up in one statement; why may be null.
int Fail(std::string* why, const char* text) {
  if (why) *why = text;
  return 0;
}

int ReadPng(const uint8_t* data, size_t size, CurImage* out, std::string* why) {
  int32_t bits = 0, w = 0, h = 0;
  if (!PNGgetInfo(data, size, &bits, &w, &h)) return Fail(why, "damaged PNG image");
  // Checked before the buffer is allocated, so a header cannot ask for more than 65536 pixels.
  if (w <= 0 || h <= 0 || w > CUR_MAX_SIDE || h > CUR_MAX_SIDE) return Fail(why, "PNG image too large");
  out->width = w;
  out->height = h;
  out->pixels.assign(static_cast<size_t>(w) * h, 0);
  if (!PNGdecode(reinterpret_cast<uint8_t*>(out->pixels.data()), 4, w * 4, w, h, data, size))
    return Fail(why, "damaged PNG image");
  return 1;
}

// A device-independent bitmap: header, palette, colour rows and AND mask,
// both bottom-up; the header's height counts both halves.
int ReadDib(const uint8_t* data, size_t size, CurImage* out, std::string* why) {
  // The fields read below all lie in the first 40 bytes. Longer headers are accepted too, since
  // the palette is looked for after the stated size.
  if (size < 40) return Fail(why, "image header cut short");
  const uint32_t headerSize = U32(data);
  if (headerSize < 40 || headerSize > size) return Fail(why, "bad image header size");
  const int32_t w = S32(data + 4), fullH = S32(data + 8);
  const int bits = U16(data + 14);
  const uint32_t compression = U32(data + 16);
  uint32_t colours = U32(data + 32);
  if (w <= 0 || w > CUR_MAX_SIDE || fullH <= 0 || fullH > 2 * CUR_MAX_SIDE) return Fail(why, "bad image size");
  if (compression != 0) return Fail(why, "compressed image");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return Fail(why, "unsupported bit count");
  // A height of 64 means 32 rows of colour and 32 of mask. A height of 1 would halve to 0, so it
  // is taken as it is.
  const int32_t h = fullH / 2 > 0 ? fullH / 2 : fullH;
  if (bits <= 8) {
    // Zero stands for the full palette, 16 colours at 4 bits.
    if (colours == 0) colours = 1u << bits;
    if (colours > (1u << bits)) return Fail(why, "bad palette size");
  } else {
    colours = 0;
  }
  const size_t paletteAt = headerSize;
  const size_t colourAt = paletteAt + static_cast<size_t>(colours) * 4;
  // Rows are padded to 4 bytes. For 32 x 32 at 4 bits with a 40-byte header, the palette takes 64
  // bytes, colours start at 104 with 16 bytes a row, and the mask starts at 616 with 4 bytes a
  // row, ending at 744.
  const size_t colourStride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
  const size_t maskAt = colourAt + colourStride * h;
  const size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
  if (maskAt > size) return Fail(why, "image data cut short");
  const bool hasMask = maskAt + maskStride * h <= size;
  // Only a 32-bit image may lack its mask, because it can carry alpha itself.
  if (!hasMask && bits != 32) return Fail(why, "AND mask cut short");

  out->width = w;
  out->height = h;
  out->pixels.assign(static_cast<size_t>(w) * h, 0);
  bool anyAlpha = false;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = data + colourAt + colourStride * (h - 1 - y);
    for (int32_t x = 0; x < w; ++x) {
      uint32_t argb = 0;
      if (bits == 32) {
        const uint8_t* p = row + x * 4;
        argb = (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        // If this byte is 0 in every pixel, it is not taken as alpha, as the picture would be
        // wholly invisible; the mask decides instead.
        anyAlpha = anyAlpha || p[3] != 0;
      } else if (bits == 24) {
        const uint8_t* p = row + x * 3;
        argb = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
      } else {
        const int perByte = 8 / bits;
        const uint8_t byte = row[x / perByte];
        // The leftmost pixel sits in the highest bits: at 4 bits x = 0 shifts by 4 and x = 1 by 0.
        const int shift = 8 - bits * (x % perByte + 1);
        const uint32_t index = (byte >> shift) & ((1u << bits) - 1);
        if (index >= colours) return Fail(why, "palette index past the palette");
        const uint8_t* c = data + paletteAt + index * 4;
        argb = (uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0];
      }
      out->pixels[static_cast<size_t>(y) * w + x] = argb;
    }
  }
  // Pictures without alpha of their own take it from the AND mask: a set bit
  // is transparent.
  if (bits != 32 || !anyAlpha) {
    for (int32_t y = 0; y < h; ++y) {
      // With no mask the row is null and every pixel becomes opaque.
      const uint8_t* row = hasMask ? data + maskAt + maskStride * (h - 1 - y) : nullptr;
      for (int32_t x = 0; x < w; ++x) {
        const bool clear = row && ((row[x / 8] >> (7 - x % 8)) & 1);
        uint32_t& p = out->pixels[static_cast<size_t>(y) * w + x];
        p = clear ? 0 : (p | 0xFF000000u);
      }
    }
  }
  return 1;
}

}  // namespace

int CURreadDirectory(const uint8_t* data, size_t size, CurImage* out, std::string* why) {
  if (!data || size < 6) return Fail(why, "directory cut short");
  const uint16_t type = U16(data + 2);
  const uint16_t count = U16(data + 4);
  if (U16(data) != 0 || (type != 1 && type != 2)) return Fail(why, "not an icon or cursor file");
  if (count == 0) return Fail(why, "no image in the directory");
  if (6 + static_cast<size_t>(count) * 16 > size) return Fail(why, "directory cut short");
  // The largest image; of equal ones the deepest.
  int best = -1;
  int64_t bestScore = -1;
  for (int i = 0; i < count; ++i) {
    // Entries are 16 bytes each after the 6-byte header. A side fits one byte, so 256 is stored as
    // 0.
    const uint8_t* e = data + 6 + i * 16;
    const int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    // In a cursor these two bytes are the hot spot's y, so only icons are compared by depth.
    const int bits = type == 1 ? U16(e + 6) : 0;
    // Area outweighs depth: 32 x 32 at 32 bits scores 65568, and a single pixel more scores at
    // least 65600. On a tie the earlier entry stays.
    const int64_t score = static_cast<int64_t>(w) * h * 64 + bits;
    if (score > bestScore) bestScore = score, best = i;
  }
  const uint8_t* e = data + 6 + best * 16;
  const uint32_t length = U32(e + 8), offset = U32(e + 12);
  // The offset is tested first so that size - offset cannot wrap around.
  if (offset > size || length > size - offset || length == 0) return Fail(why, "image outside the file");
  const uint8_t* image = data + offset;
  CurImage img;
  const bool png = length >= 8 && std::memcmp(image, "\x89PNG\r\n\x1a\n", 8) == 0;
  if (!(png ? ReadPng(image, length, &img, why) : ReadDib(image, length, &img, why))) return 0;
  if (type == 2) {
    img.hotX = U16(e + 4);
    img.hotY = U16(e + 6);
    // Tested against the decoded size, as the directory's own width and height may differ from it.
    if (img.hotX >= img.width || img.hotY >= img.height) return Fail(why, "hot spot outside the image");
  }
  *out = std::move(img);
  return 1;
}

namespace {

// Both pointers refer to the caller's data, which has to outlive the chunk.
struct Chunk {
  const uint8_t* id;
  const uint8_t* data;
  uint32_t size;
};

// The chunks of a RIFF list body; 0 when one runs past the end.
int Chunks(const uint8_t* p, size_t size, std::vector<Chunk>* out) {
  size_t at = 0;
  while (at + 8 <= size) {
    const uint32_t n = U32(p + at + 4);
    if (n > size - at - 8) return 0;
    out->push_back({p + at, p + at + 8, n});
    // Chunks start at even offsets: a body of 5 bytes moves on by 14, which is 8 for the header, 5
    // and 1 of padding. Fewer than 8 bytes at the end are ignored.
    at += 8 + static_cast<size_t>(n) + (n & 1);
    if (out->size() > 4 * CUR_MAX_FRAMES + 16) return 0;
  }
  return 1;
}

// Needs at least 12 bytes, which CURread has checked; otherwise size - 8 could wrap.
int ReadAni(const uint8_t* data, size_t size, CurFile* out, std::string* why) {
  const uint32_t riffSize = U32(data + 4);
  // The RIFF size counts from byte 8 and so includes the 4 bytes of "ACON"; the chunk list
  // therefore starts at byte 12 and is 4 shorter.
  if (riffSize < 4 || riffSize > size - 8) return Fail(why, "RIFF size past the end of the file");
  std::vector<Chunk> chunks;
  if (!Chunks(data + 12, riffSize - 4, &chunks)) return Fail(why, "chunk past the end of the file");
  const Chunk* anih = nullptr;
  const Chunk* rate = nullptr;
  const Chunk* seq = nullptr;
  std::vector<Chunk> icons;
  for (const Chunk& c : chunks) {
    // The last chunk of a kind wins, while icons are gathered from every "fram" list in file
    // order.
    if (std::memcmp(c.id, "anih", 4) == 0) anih = &c;
    if (std::memcmp(c.id, "rate", 4) == 0) rate = &c;
    if (std::memcmp(c.id, "seq ", 4) == 0) seq = &c;
    if (std::memcmp(c.id, "LIST", 4) == 0 && c.size >= 4 && std::memcmp(c.data, "fram", 4) == 0) {
      std::vector<Chunk> inner;
      if (!Chunks(c.data + 4, c.size - 4, &inner)) return Fail(why, "frame past the end of its list");
      for (const Chunk& i : inner) {
        if (std::memcmp(i.id, "icon", 4) == 0) icons.push_back(i);
      }
    }
  }
  if (!anih || anih->size < 36) return Fail(why, "no animation header");
  const uint32_t frames = U32(anih->data + 4), steps = U32(anih->data + 8);
  const uint32_t dispRate = U32(anih->data + 28), flags = U32(anih->data + 32);
  if (frames == 0 || frames > CUR_MAX_FRAMES) return Fail(why, "bad frame count");
  if (steps == 0 || steps > CUR_MAX_STEPS) return Fail(why, "bad step count");
  if (!(flags & 1)) return Fail(why, "raw frames are not supported");
  if (icons.size() < frames) return Fail(why, "fewer frames than the header counts");
  // Without a sequence step s shows frame s, so both counts have to agree.
  if (!seq && steps != frames) return Fail(why, "steps without a sequence");
  if (rate && rate->size < steps * 4) return Fail(why, "rate table cut short");
  if (seq && seq->size < steps * 4) return Fail(why, "sequence cut short");
  CurFile file;
  for (uint32_t i = 0; i < frames; ++i) {
    CurImage img;
    // Kept apart so that the final reason can also name the frame.
    std::string frameWhy;
    if (!CURreadDirectory(icons[i].data, icons[i].size, &img, &frameWhy)) {
      if (why) *why = "frame " + std::to_string(i) + ": " + frameWhy;
      return 0;
    }
    file.frames.push_back(std::move(img));
  }
  for (uint32_t s = 0; s < steps; ++s) {
    const uint32_t frame = seq ? U32(seq->data + s * 4) : s;
    if (frame >= frames) return Fail(why, "sequence names a frame past the frames");
    file.stepFrame.push_back(static_cast<int32_t>(frame));
    const uint32_t r = rate ? U32(rate->data + s * 4) : dispRate;
    // Capped because a larger value would turn negative in the signed field.
    file.stepRate.push_back(static_cast<int32_t>(r > 0x7FFFFFFFu ? 0x7FFFFFFF : r));
  }
  *out = std::move(file);
  return 1;
}

}  // namespace

int CURread(const uint8_t* data, size_t size, CurFile* out, std::string* why) {
  if (!data || !out) return Fail(why, "no data");
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0) {
    if (std::memcmp(data + 8, "ACON", 4) != 0) return Fail(why, "RIFF file that is not an animated cursor");
    return ReadAni(data, size, out, why);
  }
  CurImage img;
  if (!CURreadDirectory(data, size, &img, why)) return 0;
  CurFile file;
  // A static picture gets one step showing frame 0, so callers can read the first step without
  // asking which kind of file it was.
  file.frames.push_back(std::move(img));
  file.stepFrame.push_back(0);
  file.stepRate.push_back(0);
  *out = std::move(file);
  return 1;
}
