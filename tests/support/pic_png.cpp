/*
 * Packs samples into PNG rows and has libpng write them to a vector instead of a file. All rows
 * are packed before writing starts, because libpng takes the image as an array of row pointers and
 * goes over it several times when interlacing.
 */
#include "support/pic_png.h"

#include <png.h>

#include <cstring>

namespace {

int Channels(int type) {
  switch (type) {
    case PIC_GREY_ALPHA: return 2;
    case PIC_RGB: return 3;
    case PIC_RGBA: return 4;
    default: return 1;
  }
}

void WriteBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Nothing is buffered, but the function must exist: without one libpng would flush its io pointer
// as a FILE, and here that is a vector.
void Flush(png_structp) {}

// One row of samples packed at the depth, most significant bits first.
std::vector<uint8_t> PackRow(const PicPngDesc& s, int y) {
  const int per = s.width * Channels(s.type);
  // The bit count is rounded up to whole bytes: 5 samples of 2 bits take 2 bytes. The unused low
  // bits stay 0.
  std::vector<uint8_t> row((static_cast<size_t>(per) * s.depth + 7) / 8);
  const uint16_t* v = s.samples.data() + static_cast<size_t>(y) * per;
  for (int i = 0; i < per; ++i) {
    if (s.depth == 16) {
      row[2 * i] = static_cast<uint8_t>(v[i] >> 8);
      row[2 * i + 1] = static_cast<uint8_t>(v[i]);
    } else if (s.depth == 8) {
      row[i] = static_cast<uint8_t>(v[i]);
    } else {
      int bit = i * s.depth;
      // At depth 2, sample 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4. Values must
      // fit the depth, or their high bits spill into the neighbouring sample.
      row[bit / 8] |= static_cast<uint8_t>(v[i] << (8 - s.depth - bit % 8));
    }
  }
  return row;
}

}  // namespace

std::vector<uint8_t> PicPngEncode(const PicPngDesc& s) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < s.height; ++y) rows.push_back(PackRow(s, y));
  std::vector<png_bytep> rowPtrs;
  for (auto& r : rows) rowPtrs.push_back(r.data());
  // An error in the libpng calls below jumps back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, WriteBytes, Flush);
  png_set_IHDR(png, info, s.width, s.height, s.depth, s.type,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> pal;
  for (uint32_t c : s.palette)
    pal.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
  if (!pal.empty()) png_set_PLTE(png, info, pal.data(), static_cast<int>(pal.size()));
  if (!s.paletteAlpha.empty()) {
    png_set_tRNS(png, info, s.paletteAlpha.data(), static_cast<int>(s.paletteAlpha.size()), nullptr);
  }
  png_write_info(png, info);
  png_write_image(png, rowPtrs.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
