// Geometric transforms of the picture: resizing, flips and rotation.
// Coordinates here are buffer coordinates: column x from the left, row r
// from the first row in memory, which is the bottom line of the picture.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "image/image.h"
#include "image/pixel_replacement.h"

namespace {

// Square tiles for the quarter turns: the source lines one tile reads
// (64 pixels of 64 rows) and the new lines it writes stay in the
// first-level cache.
constexpr uint32_t kTile = 64;

inline void CopyPixel(uint8_t* to, const uint8_t* from) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

// Copies a pixel as a 4-byte word: the fourth byte lands on the next new
// pixel, which is written after it, and comes from the byte after the
// source pixel, which must still lie inside the source buffer.
inline void CopyWidePixel(uint8_t* to, const uint8_t* from) {
  uint32_t word;
  std::memcpy(&word, from, 4);
  std::memcpy(to, &word, 4);
}

// Fills a newWidth x newHeight block where moving one column right in the
// new picture moves the source by columnStep bytes and one row up moves it
// by rowStep bytes, starting from origin for the new pixel (0, 0); end is
// the end of the source buffer. Every quarter turn and the horizontal flip
// are such a walk; the tiles keep the source reads of a turn, which cross
// rows, within cached lines.
void WalkPixels(uint8_t* block, uint32_t newWidth, uint32_t newHeight, const uint8_t* origin,
                ptrdiff_t columnStep, ptrdiff_t rowStep, const uint8_t* end) {
  const size_t newStride = ImageStride(newWidth);
  // A walk along source rows streams through whole rows; a walk across
  // them goes tile by tile.
  const bool alongRows = columnStep == 3 || columnStep == -3;
  const uint32_t tileWidth = alongRows ? newWidth : kTile;
  const uint32_t tileHeight = alongRows ? 1 : kTile;
  for (uint32_t row0 = 0; row0 < newHeight; row0 += tileHeight) {
    const uint32_t row1 = newHeight - row0 < tileHeight ? newHeight : row0 + tileHeight;
    for (uint32_t column0 = 0; column0 < newWidth; column0 += tileWidth) {
      const uint32_t count = newWidth - column0 < tileWidth ? newWidth - column0 : tileWidth;
      // The last pixel of a new row has no next pixel to spill into.
      const uint32_t wide = column0 + count == newWidth ? count - 1 : count;
      for (uint32_t row = row0; row < row1; ++row) {
        uint8_t* to = block + row * newStride + size_t{column0} * 3;
        const uint8_t* from = origin + ptrdiff_t{row} * rowStep + ptrdiff_t{column0} * columnStep;
        uint32_t i = 0;
        if (wide > 0) {
          const uint8_t* lastWide = from + ptrdiff_t{wide - 1} * columnStep;
          if (end - (from > lastWide ? from : lastWide) >= 4) {
            for (; i < wide; ++i, to += 3, from += columnStep) CopyWidePixel(to, from);
          }
        }
        for (; i < count; ++i, to += 3, from += columnStep) CopyPixel(to, from);
      }
    }
  }
}

// Where a resize takes new position i from, out of `from` positions spread
// over `to`: the nearest source pixel at or before i's place.
inline uint32_t ScaledIndex(uint32_t i, uint32_t from, uint32_t to) {
  return static_cast<uint32_t>(uint64_t{i} * from / to);
}

}  // namespace

void CImage::Resize(uint32_t newWidth, uint32_t newHeight) {
  if (pixels == nullptr) return;
  // A picture without width or height is of no use to anyone (the Image Size
  // dialog computes one from a small percentage), and one without pixels has
  // nothing to scale: keep the picture, but take the snapshot every resize
  // takes so that Undo and the dialogs behave as usual.
  if (newWidth == 0 || newHeight == 0 || width == 0 || height == 0) {
    SaveUndo();
    return;
  }
  uint8_t* block = BeginReplacement(*this, newWidth, newHeight);
  if (block == nullptr) return;
  // Byte offset of each new column's source pixel within a row.
  std::unique_ptr<uint32_t[]> sourceColumn(new (std::nothrow) uint32_t[newWidth]);
  if (!sourceColumn) {
    FreePixels(block);
    return;
  }
  for (uint32_t i = 0; i < newWidth; ++i) sourceColumn[i] = ScaledIndex(i, width, newWidth) * 3;

  const size_t stride = ImageStride(width);
  const size_t newStride = ImageStride(newWidth);
  const size_t rowBytes = size_t{newWidth} * 3;
  uint32_t previousSource = 0;
  for (uint32_t row = 0; row < newHeight; ++row) {
    uint8_t* to = block + row * newStride;
    const uint32_t sourceRow = ScaledIndex(row, height, newHeight);
    // An enlarged row repeats the one below it: copy it whole.
    if (row > 0 && sourceRow == previousSource) {
      std::memcpy(to, to - newStride, rowBytes);
      continue;
    }
    previousSource = sourceRow;
    const uint8_t* from = pixels + sourceRow * stride;
    for (uint32_t i = 0; i < newWidth; ++i, to += 3) CopyPixel(to, from + sourceColumn[i]);
  }
  FinishReplacement(*this, newWidth, newHeight, block);
  scale = 1.0;
}

void CImage::FlipHorizontal() {
  if (pixels == nullptr) return;
  uint8_t* block = BeginReplacement(*this, width, height);
  if (block == nullptr) return;
  const size_t stride = ImageStride(width);
  if (width > 0) {
    WalkPixels(block, width, height, pixels + (size_t{width} - 1) * 3, -3, stride, pixels + stride * height);
  }
  FinishReplacement(*this, width, height, block);
}

void CImage::FlipVertical() {
  if (pixels == nullptr) return;
  uint8_t* block = BeginReplacement(*this, width, height);
  if (block == nullptr) return;
  const size_t stride = ImageStride(width);
  for (uint32_t row = 0; row < height; ++row) {
    std::memcpy(block + row * stride, pixels + (height - 1 - row) * stride, stride);
  }
  FinishReplacement(*this, width, height, block);
}

void CImage::Rotate(uint32_t angle, uint32_t background) {
  angle %= 360;
  if (angle == 0 || pixels == nullptr) return;
  const ptrdiff_t stride = ImageStride(width);

  if (angle == 90 || angle == 180 || angle == 270) {
    const bool turned = angle != 180;
    const uint32_t newWidth = turned ? height : width;
    const uint32_t newHeight = turned ? width : height;
    uint8_t* block = BeginReplacement(*this, newWidth, newHeight);
    if (block == nullptr) return;
    if (width > 0 && height > 0) {
      const uint8_t* topLeft = pixels + (ptrdiff_t{height} - 1) * stride;  // row h-1, column 0
      const uint8_t* bottomRight = pixels + (ptrdiff_t{width} - 1) * 3;   // row 0, column w-1
      const uint8_t* end = pixels + stride * ptrdiff_t{height};
      if (angle == 90) {
        // New (c, r) comes from (r, h - 1 - c).
        WalkPixels(block, newWidth, newHeight, topLeft, -stride, 3, end);
      } else if (angle == 180) {
        // New (c, r) comes from (w - 1 - c, h - 1 - r).
        WalkPixels(block, newWidth, newHeight, topLeft + (ptrdiff_t{width} - 1) * 3, -3, -stride, end);
      } else {
        // New (c, r) comes from (w - 1 - r, c).
        WalkPixels(block, newWidth, newHeight, bottomRight, stride, -3, end);
      }
    }
    FinishReplacement(*this, newWidth, newHeight, block);
    return;
  }

  // Any other angle: the corners are turned and truncated one by one, and
  // every new pixel is mapped back to the source with the same truncating
  // arithmetic, so sizes and pixels follow these formulas to the bit.
  const double theta = (angle / 90.0) * 1.5707963267948966;
  const double s = std::sin(theta);
  const double c = std::cos(theta);
  const double w = width;
  const double h = height;
  const int32_t x1 = static_cast<int32_t>(w * c);
  const int32_t x2 = static_cast<int32_t>(w * c - h * s);
  const int32_t x3 = -static_cast<int32_t>(h * s);
  const int32_t y1 = static_cast<int32_t>(w * s);
  const int32_t y2 = static_cast<int32_t>(w * s + h * c);
  const int32_t y3 = static_cast<int32_t>(h * c);
  const int32_t minX = std::min({0, x1, x2, x3});
  const int32_t minY = std::min({0, y1, y2, y3});
  const uint32_t newWidth = static_cast<uint32_t>(std::max({0, x1, x2, x3}) - minX);
  const uint32_t newHeight = static_cast<uint32_t>(std::max({0, y1, y2, y3}) - minY);

  uint8_t* block = BeginReplacement(*this, newWidth, newHeight);
  if (block == nullptr) return;
  // X * c and X * s of every new column, computed once: the same products
  // the per-pixel formula takes, so the sums below are bit for bit its own.
  std::unique_ptr<double[]> columnTerms(new (std::nothrow) double[size_t{newWidth} * 2]);
  if (!columnTerms) {
    FreePixels(block);
    return;
  }
  for (uint32_t i = 0; i < newWidth; ++i) {
    const double x = static_cast<double>(minX + static_cast<int32_t>(i));
    columnTerms[2 * size_t{i}] = x * c;
    columnTerms[2 * size_t{i} + 1] = x * s;
  }
  const uint8_t fill[3] = {static_cast<uint8_t>(background), static_cast<uint8_t>(background >> 8),
                           static_cast<uint8_t>(background >> 16)};
  const size_t newStride = ImageStride(newWidth);
  for (uint32_t j = 0; j < newHeight; ++j) {
    const double y = static_cast<double>(minY + static_cast<int32_t>(j));
    const double ys = y * s;
    const double yc = y * c;
    uint8_t* to = block + j * newStride;
    for (uint32_t i = 0; i < newWidth; ++i, to += 3) {
      const double sx = columnTerms[2 * size_t{i}] + ys;
      const double sy = yc - columnTerms[2 * size_t{i} + 1];
      // 0 <= trunc(v) < n exactly when -1 < v < n; testing the doubles also
      // keeps far-off points from being converted to integers at all.
      if (sx > -1.0 && sx < w && sy > -1.0 && sy < h) {
        CopyPixel(to, pixels + static_cast<ptrdiff_t>(sy) * stride + static_cast<ptrdiff_t>(sx) * 3);
      } else {
        CopyPixel(to, fill);
      }
    }
  }
  FinishReplacement(*this, newWidth, newHeight, block);
}
