// Picture files through the platform: decoding BMP, JPEG, GIF, PNG and TIFF files into
// a picture, writing a rectangle of it as a BMP file, and drawing it.
#pragma once

#include <windows.h>

#include "image/image.h"

// Decodes a BMP, JPEG, GIF, PNG or TIFF file (a multi-page file: its first
// page) into the picture with scale 1.0. Returns 1, or 0 with the image
// unchanged: also for a header whose picture would not fit one buffer, or
// a BMP whose rows are not all in the file. The snapshot is not touched.
int Load(CImage& image, const wchar_t* path);
// Decodes a reduced copy of the file's picture, its nearest pixels fitted
// into maxWidth x maxHeight (never enlarged), for a preview; fullWidth and
// fullHeight receive the picture's own size. Reads as little of the file
// as the format allows. Returns 1, or 0 with the image unchanged.
int LoadReduced(CImage& image, const wchar_t* path, uint32_t maxWidth, uint32_t maxHeight, uint32_t* fullWidth,
                uint32_t* fullHeight);
// Writes the rectangle as an uncompressed 24-bit BMP file, replacing any file
// of that name. Returns 1 when the whole file was written, else 0; a
// rectangle outside the picture creates no file.
int SaveBmp(const CImage& image, const wchar_t* path, const PixelRect& rect);
// Paints the picture at (x, y), scaled by its scale with nearest pixels.
void Draw(const CImage& image, HDC dc, int x, int y);
// Paints the picture stretched over width x height pixels at (x, y), with
// nearest pixels.
void DrawStretched(const CImage& image, HDC dc, int x, int y, int width, int height);
// The header of uncompressed 24-bit rows, the bottom row first, as a picture
// keeps its pixels; imageSize is the rows' bytes (0 leaves it to GDI). Rows
// of 24 bits need no colour table, so the header serves where GDI wants a
// BITMAPINFO.
BITMAPINFOHEADER BottomUp24BitHeader(uint32_t width, uint32_t height, uint32_t imageSize);
