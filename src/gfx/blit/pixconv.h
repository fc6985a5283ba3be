// Pixel row converters of the picture loaders: rows of 8-bit palette indices,
// 16-bit 5-5-5, 24-bit and 32-bit pixels into 16-bit 5-5-5, 24-bit or 32-bit
// surfaces. Row steps are signed byte counts, so a bottom-up picture is
// passed as its last row with minus its stride.
#pragma once
#include <cstdint>

// Converter of rows without a palette.
using PixConvFn = void (*)(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
                           int32_t srcStep, int32_t dstStep);
// Converter of rows of 8-bit indices into a palette of 256 entries.
using PixConvPalFn = void (*)(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
                              int32_t srcStep, int32_t dstStep, const uint32_t* palette);

void PIXconvert8to16(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                     int32_t dstStep, const uint32_t* palette);
void PIXconvert8to24(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                     int32_t dstStep, const uint32_t* palette);
void PIXconvert8to32(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                     int32_t dstStep, const uint32_t* palette);
void PIXconvert16to16(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep);
void PIXconvert16to24(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep);
void PIXconvert16to32(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep);
void PIXconvert24to16(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep);
void PIXconvert24to24(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep);
void PIXconvert24to32(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep);
void PIXconvert32to16(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep);
void PIXconvert32to24(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep);
void PIXconvert32to32(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t srcStep,
                      int32_t dstStep);

// The converter for a picture's bits per pixel (16, 24, 32) and a surface's
// (16, 24, 32); null for a pair not in the table (8-bit pictures use
// PIXconverterPal).
PixConvFn PIXconverter(int32_t srcBits, int32_t dstBits);
PixConvPalFn PIXconverterPal(int32_t dstBits);
