/*
 * Encodes pictures as PNG or BMP and samples as WAV, each into a byte vector that WriteFileBytes
 * can save. PNG goes through libpng, which hands its output to a callback that appends to the
 * vector. BMP and WAV are put together by hand from PutTag and PutLe, with all sizes computed
 * beforehand because the headers come first. Nothing is shared between calls.
 */
#include "imagewrite.h"

#include <png.h>

#include <filesystem>
#include <fstream>

namespace {

// Writes the lowest bytes of v, least significant first. With 3 bytes a pixel 0xAARRGGBB comes out
// as blue, green, red and loses its alpha.
void PutLe(std::vector<unsigned char>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void PutTag(std::vector<unsigned char>& out, const char* tag) {
  for (const char* c = tag; *c; ++c) out.push_back(static_cast<unsigned char>(*c));
}

// The io pointer is the output vector that PngEncode registers with png_set_write_fn.
void PngWriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

std::vector<unsigned char> PngEncode(const Picture& pic, bool alpha) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, so a failed encoding frees its structures
  // and returns an empty vector.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngWriteToVector, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pic.width), static_cast<png_uint_32>(pic.height), 8,
               alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int channels = alpha ? 4 : 3;
  std::vector<unsigned char> row(static_cast<size_t>(pic.width) * channels);
  for (int y = 0; y < pic.height; ++y) {
    for (int x = 0; x < pic.width; ++x) {
      uint32_t p = pic.at(x, y);
      unsigned char* d = &row[static_cast<size_t>(x) * channels];
      // PNG wants red first, so the channels are taken out by shifts, whatever the byte order of
      // the machine.
      d[0] = static_cast<unsigned char>(p >> 16);
      d[1] = static_cast<unsigned char>(p >> 8);
      d[2] = static_cast<unsigned char>(p);
      if (alpha) d[3] = static_cast<unsigned char>(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<unsigned char> BmpEncode(const Picture& pic, int bitsPerPixel) {
  const int bytesPerPixel = bitsPerPixel / 8;
  // Rounds each row up to a multiple of 4 bytes: 5 pixels of 24 bits are 15 bytes, stored as 16.
  const uint32_t stride = (static_cast<uint32_t>(pic.width) * bytesPerPixel + 3u) & ~3u;
  const uint32_t dataSize = stride * static_cast<uint32_t>(pic.height);
  std::vector<unsigned char> out;
  PutTag(out, "BM");
  // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
  // pixels.
  PutLe(out, 54 + dataSize, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<uint32_t>(pic.width), 4);
  PutLe(out, static_cast<uint32_t>(pic.height), 4);  // positive: bottom-up rows
  PutLe(out, 1, 2);
  PutLe(out, static_cast<uint32_t>(bitsPerPixel), 2);
  PutLe(out, 0, 4);
  PutLe(out, dataSize, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  // The last picture row goes first, as the positive height above promises.
  for (int y = pic.height - 1; y >= 0; --y) {
    size_t start = out.size();
    for (int x = 0; x < pic.width; ++x) PutLe(out, pic.at(x, y), bytesPerPixel);
    while (out.size() - start < stride) out.push_back(0);
  }
  return out;
}

std::vector<unsigned char> WavEncode(const std::vector<int16_t>& samples, int channels, int rate) {
  std::vector<unsigned char> out;
  const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36.
  PutLe(out, 36 + dataSize, 4);
  PutTag(out, "WAVEfmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<uint32_t>(channels), 2);
  PutLe(out, static_cast<uint32_t>(rate), 4);
  // Bytes per second, then bytes per sample frame: 44100 Hz stereo gives 176400 and 4.
  PutLe(out, static_cast<uint32_t>(rate * channels * 2), 4);
  PutLe(out, static_cast<uint32_t>(channels * 2), 2);
  PutLe(out, 16, 2);
  PutTag(out, "data");
  PutLe(out, dataSize, 4);
  // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
  for (int16_t s : samples) PutLe(out, static_cast<uint16_t>(s), 2);
  return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::error_code ec;
  std::filesystem::path p(path);
  // The error code is not examined here; if the folder is missing, opening the file fails and
  // gives false. An existing file is truncated.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
