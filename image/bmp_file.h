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

// The bytes WriteBmp hands to one write call at most: a system call per
// pixel row cost several times one write of the same bytes.
constexpr uint32_t kBmpWriteChunk = 1u << 20;

// Writes rect of the picture as a BMP file through write, the headers and
// rows gathered into chunks of kBmpWriteChunk bytes (the last one shorter);
// without memory for the chunk, one call per header and per row. Stops at
// the first failed write, leaving what was written. Returns 1 when every
// write succeeded, 0 otherwise (also for a rect outside the picture, which
// writes nothing).
int WriteBmp(const CImage& image, const PixelRect& rect, BmpWriteFn write, void* sink);
