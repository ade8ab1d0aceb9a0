// The BMP files Picselle writes: 54 bytes of headers (BITMAPFILEHEADER and
// BITMAPINFOHEADER, no colour table), then uncompressed 24-bit rows,
// bottom-up, each padded with zero bytes to a multiple of 4.
#pragma once

#include <cstdint>

#include "image/image.h"

constexpr uint32_t kBmpFileHeaderBytes = 14;
constexpr uint32_t kBmpInfoHeaderBytes = 40;
constexpr uint32_t kBmpHeaderBytes = kBmpFileHeaderBytes + kBmpInfoHeaderBytes;

// True when rect is normalised and lies in the picture: top within
// 0 .. height - 1, top <= bottom <= height, 0 <= left <= right <= width.
bool BmpRectInPicture(const CImage& image, const PixelRect& rect);

// Fills the 54 header bytes of a width x height file.
void ComposeBmpHeaders(uint8_t headers[kBmpHeaderBytes], uint32_t width, uint32_t height);

// Writes count bytes; returns non-zero when all of them were written.
using BmpWriteFn = int (*)(void* sink, const void* bytes, uint32_t count);

// Writes rect of the picture as a BMP file through write: one call for each
// header, one per row. Stops at the first failed write. Returns 1 when every
// write succeeded, 0 otherwise (also for a rect outside the picture, which
// writes nothing).
int WriteBmp(const CImage& image, const PixelRect& rect, BmpWriteFn write, void* sink);
