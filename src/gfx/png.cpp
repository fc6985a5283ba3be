#include "gfx/png.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

#include "gfx/surface.h"

namespace {

// The read cursor over the file image; libpng never reads past its end.
struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// Everything the decode owns, outside the setjmp frame, so that a longjmp
// skips no destructor and loses no pointer.
struct PngJob {
  png_structp png;
  png_infop info;
  PngSource src;
  png_bytep* rows;
  png_uint_32 rowsReached;  // rows below this may hold decoded data
};

// Notes how far the decode got, so a failure clears only what it wrote.
void PNGrowDone(png_structp png, png_uint_32 row, int) {
  PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (row + 1 > job->rowsReached) job->rowsReached = row + 1;
}

void PNGreadMem(png_structp png, png_bytep out, png_size_t n) {
  PngSource* src = &static_cast<PngJob*>(png_get_io_ptr(png))->src;
  if (n > src->size - src->pos) png_error(png, "picture data end early");
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}

// Errors unwind to the setjmp of the caller; warnings are dropped.
void PNGerror(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PNGwarning(png_structp, png_const_charp) {}

bool IsPng(const uint8_t* image, size_t size) {
  return image && size >= 8 && png_sig_cmp(image, 0, 8) == 0;
}

// Reads the header; 1 on success. Called inside a setjmp frame.
int ReadHeader(PngJob* job) {
  png_set_read_fn(job->png, job, PNGreadMem);
  png_set_user_limits(job->png, SURF_MAX_SIDE, SURF_MAX_SIDE);
  png_read_info(job->png, job->info);
  return 1;
}

}  // namespace

int PNGgetInfo(const uint8_t* image, size_t size, int32_t* bits, int32_t* width, int32_t* height) {
  if (!IsPng(image, size)) return 0;
  PngJob job{};
  job.src = {image, size, 0};
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGerror, PNGwarning);
  if (!job.png) return 0;
  job.info = png_create_info_struct(job.png);
  if (!job.info) {
    png_destroy_read_struct(&job.png, nullptr, nullptr);
    return 0;
  }
  volatile int ok = 0;
  if (setjmp(png_jmpbuf(job.png)) == 0) {
    ReadHeader(&job);
    ok = 1;
  }
  if (ok) {
    if (bits) *bits = 32;
    if (width) *width = static_cast<int32_t>(png_get_image_width(job.png, job.info));
    if (height) *height = static_cast<int32_t>(png_get_image_height(job.png, job.info));
  }
  png_destroy_read_struct(&job.png, &job.info, nullptr);
  return ok;
}

namespace {

// Asks libpng for 8-bit blue, green, red, alpha from every colour type.
void SetTransforms(png_structp png, png_infop info) {
  png_byte type = png_get_color_type(png, info);
  png_byte depth = png_get_bit_depth(png, info);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if ((type & PNG_COLOR_MASK_COLOR) == 0) {
    if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  if (depth == 16) png_set_strip_16(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // only pictures without alpha get it
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

int DecodeRows(PngJob* job, int32_t width, int32_t height) {
  ReadHeader(job);
  if (png_get_image_width(job->png, job->info) != static_cast<png_uint_32>(width) ||
      png_get_image_height(job->png, job->info) != static_cast<png_uint_32>(height))
    return 0;
  SetTransforms(job->png, job->info);
  png_set_read_status_fn(job->png, PNGrowDone);
  if (png_get_rowbytes(job->png, job->info) != static_cast<size_t>(width) * 4) return 0;
  png_read_image(job->png, job->rows);
  png_read_end(job->png, nullptr);
  return 1;
}

}  // namespace

int PNGdecode(uint8_t* pixels, int32_t bytesPerPixel, int32_t pitch, int32_t width, int32_t height,
              const uint8_t* image, size_t size) {
  if (!pixels || bytesPerPixel != 4 || width <= 0 || height <= 0 || pitch < width * 4) return 0;
  if (!IsPng(image, size)) return 0;
  // On the heap: the row count changes inside the setjmp frame.
  PngJob* job = static_cast<PngJob*>(std::calloc(1, sizeof(PngJob)));
  if (!job) return 0;
  job->src = {image, size, 0};
  job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<size_t>(height)));
  volatile int ok = 0;
  if (job->rows) {
    for (int32_t i = 0; i < height; ++i) job->rows[i] = pixels + static_cast<size_t>(i) * pitch;
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGerror, PNGwarning);
    if (job->png) job->info = png_create_info_struct(job->png);
    if (job->png && job->info) {
      if (setjmp(png_jmpbuf(job->png)) == 0) ok = DecodeRows(job, width, height);
    }
    png_destroy_read_struct(job->png ? &job->png : nullptr, job->info ? &job->info : nullptr, nullptr);
    if (!ok) {
      // The row after the last one finished may be partly written too.
      png_uint_32 rows = job->rowsReached + 1 < static_cast<png_uint_32>(height) ? job->rowsReached + 1 : height;
      for (png_uint_32 i = 0; i < rows; ++i)
        std::memset(pixels + static_cast<size_t>(i) * pitch, 0, static_cast<size_t>(width) * 4);
    }
  }
  std::free(job->rows);
  std::free(job);
  return ok;
}
