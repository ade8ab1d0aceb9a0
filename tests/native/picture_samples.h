// Small pictures for the pixel operation tests, and ways to look at them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "image/image.h"

using Bgr = std::array<uint8_t, 3>;

// The pixel at buffer column x, buffer row r (row 0 is the bottom line).
inline Bgr PixelAt(const uint8_t* pixels, uint32_t width, uint32_t x, uint32_t r) {
  const uint8_t* p = pixels + size_t{r} * ImageStride(width) + size_t{x} * 3;
  return {p[0], p[1], p[2]};
}
inline Bgr PixelAt(const CImage& image, uint32_t x, uint32_t r) { return PixelAt(image.pixels, image.width, x, r); }

inline void SetPixel(CImage& image, uint32_t x, uint32_t r, Bgr colour) {
  uint8_t* p = image.pixels + size_t{r} * ImageStride(image.width) + size_t{x} * 3;
  p[0] = colour[0];
  p[1] = colour[1];
  p[2] = colour[2];
}

// A width x height picture whose every pixel byte differs from its
// neighbours' (so a misplaced pixel shows); padding bytes are set too.
inline void MakePattern(CImage& image, uint32_t width, uint32_t height, uint8_t seed = 0) {
  image.SetPixels(width, height, nullptr);
  const uint32_t stride = ImageStride(width);
  for (uint32_t i = 0; i < stride * height; ++i) image.pixels[i] = static_cast<uint8_t>(seed + i * 7 + i / stride * 13);
}

// A picture's pixel bytes row by row, padding left out (it carries no meaning).
inline std::vector<uint8_t> PixelBytes(const uint8_t* pixels, uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes;
  for (uint32_t r = 0; r < height; ++r) {
    const uint8_t* row = pixels + size_t{r} * ImageStride(width);
    bytes.insert(bytes.end(), row, row + size_t{width} * 3);
  }
  return bytes;
}
inline std::vector<uint8_t> PixelBytes(const CImage& image) {
  return PixelBytes(image.pixels, image.width, image.height);
}
