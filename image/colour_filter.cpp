// Colour filters of the picture. Each writes the new colours into a fresh
// block computed from the old picture, which becomes the Undo snapshot; so
// every pixel is computed from the picture as it was, the same result as
// working through the rows in place.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/image.h"
#include "image/pixel_replacement.h"

namespace {

inline uint8_t Clamp(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

inline int Difference(int a, int b) { return a > b ? a - b : b - a; }

inline int Smaller(int a, int b) { return a < b ? a : b; }

}  // namespace

void CImage::Decolourize() {
  if (pixels == nullptr) return;
  uint8_t* block = BeginReplacement(*this, width, height);
  if (block == nullptr) return;
  const size_t stride = ImageStride(width);
  for (uint32_t row = 0; row < height; ++row) {
    const uint8_t* from = pixels + row * stride;
    uint8_t* to = block + row * stride;
    for (uint32_t x = 0; x < width; ++x, from += 3, to += 3) {
      const uint8_t grey = static_cast<uint8_t>((11 * from[0] + 30 * from[2] + 59 * from[1]) / 100);
      to[0] = to[1] = to[2] = grey;
    }
  }
  FinishReplacement(*this, width, height, block);
}

void CImage::Invert(uint8_t threshold) {
  if (pixels == nullptr) return;
  uint8_t* block = BeginReplacement(*this, width, height);
  if (block == nullptr) return;
  // Padding bytes carry no meaning, so the buffer is one byte sequence.
  const size_t size = ImageStride(width) * size_t{height};
  for (size_t i = 0; i < size; ++i) {
    const uint8_t v = pixels[i];
    block[i] = static_cast<uint8_t>(v <= threshold ? 255 - v : v);
  }
  FinishReplacement(*this, width, height, block);
}

void CImage::Emboss() {
  if (pixels == nullptr) return;
  uint8_t* block = BeginReplacement(*this, width, height);
  if (block == nullptr) return;
  const size_t stride = ImageStride(width);
  for (uint32_t row = 0; row < height && width > 0; ++row) {
    const uint8_t* from = pixels + row * stride;
    uint8_t* to = block + row * stride;
    if (width == 1) {
      // No second pixel to compare with: take it as equal, a flat grey.
      to[0] = to[1] = to[2] = 128;
      continue;
    }
    // Channel k of pixel x against the same channel two pixels on, 6 bytes.
    const size_t leading = (size_t{width} - 2) * 3;
    for (size_t k = 0; k < leading; ++k) to[k] = Clamp(int{from[k]} - from[k + 6] + 128);
    // The last two pixels both carry the difference between them.
    const size_t last = width > 2 ? leading : 0;
    for (size_t k = last; k < last + 3; ++k) {
      to[k] = to[k + 3] = Clamp(int{from[k]} - from[k + 3] + 128);
    }
  }
  FinishReplacement(*this, width, height, block);
}

void CImage::AdjustColor(int32_t red, int32_t green, int32_t blue) {
  if (pixels == nullptr) return;
  uint8_t* block = BeginReplacement(*this, width, height);
  if (block == nullptr) return;
  // One table per channel, in the pixel's byte order.
  uint8_t map[3][256];
  const int32_t offsets[3] = {blue, green, red};
  for (int channel = 0; channel < 3; ++channel) {
    for (int v = 0; v < 256; ++v) map[channel][v] = Clamp(int64_t{v} + offsets[channel]);
  }
  const size_t stride = ImageStride(width);
  for (uint32_t row = 0; row < height; ++row) {
    const uint8_t* from = pixels + row * stride;
    uint8_t* to = block + row * stride;
    for (uint32_t x = 0; x < width; ++x, from += 3, to += 3) {
      to[0] = map[0][from[0]];
      to[1] = map[1][from[1]];
      to[2] = map[2][from[2]];
    }
  }
  FinishReplacement(*this, width, height, block);
}

void CImage::EdgeMap(uint8_t threshold) {
  if (pixels == nullptr) return;
  // Too small to have a pixel with two neighbours each way: every pixel
  // keeps its colour, and the snapshot is taken all the same.
  if (width < 3 || height < 3) {
    SaveUndo();
    return;
  }
  uint8_t* block = BeginReplacement(*this, width, height);
  if (block == nullptr) return;
  const size_t stride = ImageStride(width);
  const uint32_t innerWidth = width - 2;
  for (uint32_t row = 0; row + 2 < height; ++row) {
    const uint8_t* from = pixels + row * stride;
    uint8_t* to = block + row * stride;
    for (uint32_t x = 0; x < innerWidth; ++x, from += 3, to += 3) {
      int sum = 0;
      for (int k = 0; k < 3; ++k) {
        const int p = from[k];
        sum += Smaller(Difference(p, from[k + 3]), Difference(p, from[k + 6]));
        sum += Smaller(Difference(p, from[k + stride]), Difference(p, from[k + 2 * stride]));
      }
      const uint8_t colour = sum > threshold ? 0 : 255;
      to[0] = to[1] = to[2] = colour;
    }
    // The last two pixels of the row keep their colours.
    std::memcpy(to, from, 6);
  }
  // So do the last two rows.
  const size_t done = (size_t{height} - 2) * stride;
  std::memcpy(block + done, pixels + done, 2 * stride);
  FinishReplacement(*this, width, height, block);
}
