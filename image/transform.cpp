// Geometric transforms of the picture: resizing, flips and rotation.
// Coordinates here are buffer coordinates: column x from the left, row r
// from the first row in memory, which is the bottom line of the picture.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "image/byte_shuffle.h"
#include "image/image.h"
#include "image/pixel_replacement.h"
#include "image/pixel_words.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define PICSELLE_SSE2 1
#endif

namespace {

// Square tiles for the quarter turns: the source lines one tile reads
// (64 pixels of 64 rows) and the new lines it writes stay in the
// first-level cache.
constexpr uint32_t kTile = 64;

// The new pixels of a free rotation are copied in tiles of so many new
// columns by so many new rows. One tile reads a turned patch of the source:
// some hundreds of source rows, each on its own memory page, whose lines
// and page translations stay cached while the tile is copied, and most of
// which the next tile along the same rows reads again.
constexpr uint32_t kRotateTileColumns = 64;
constexpr uint32_t kRotateTileRows = 256;

// Asks for a source line ahead of its use; a hint only.
inline void Prefetch(const uint8_t* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

// The address a hint may point to, offset bytes from p, possibly outside
// the buffer (a prefetch never faults), computed without pointer overflow.
inline const uint8_t* Beside(const uint8_t* p, ptrdiff_t offset) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) + static_cast<uintptr_t>(offset));
}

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
      if (!alongRows) {
        // A tile's source is a short piece of each of many rows; what the
        // processor fetches ahead on its own is the rest of those rows, so
        // the next tile's pieces are fetched by hand while this one is
        // copied.
        const uint32_t next = column0 + count < newWidth ? column0 + count : 0;
        const uint32_t nextRow0 = next != 0 ? row0 : row1;
        const uint32_t nextRows = std::min(tileHeight, newHeight - std::min(newHeight, nextRow0));
        const uint32_t nextCount = std::min(tileWidth, newWidth - next);
        if (nextRows > 0) {
          const ptrdiff_t span = ptrdiff_t{nextRows - 1} * rowStep;
          for (uint32_t k = 0; k < nextCount; ++k) {
            const uint8_t* piece = origin + ptrdiff_t{nextRow0} * rowStep + ptrdiff_t{next + k} * columnStep;
            const uint8_t* low = span < 0 ? piece + span : piece;
            const ptrdiff_t length = (span < 0 ? -span : span) + 2;  // to the piece's last byte
            for (ptrdiff_t offset = 0; offset < length; offset += 64) Prefetch(low + offset);
            Prefetch(low + length);
          }
        }
      }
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

#if defined(PICSELLE_SSSE3)
// Mirrors the first pixels of a row, 16 at a time: the 48 new bytes are
// gathered from the three source registers holding their pixels, in
// reverse pixel order (-1 picks a zero, for lanes another register fills).
// Returns how many pixels it did.
PICSELLE_SSSE3_FUNCTION uint32_t FlipRow(const uint8_t* row, uint8_t* to, uint32_t width) {
  const __m128i out0From1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 14);
  const __m128i out0From2 = _mm_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, -1);
  const __m128i out1From0 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 15, -1);
  const __m128i out1From1 = _mm_setr_epi8(15, -1, 11, 12, 13, 8, 9, 10, 5, 6, 7, 2, 3, 4, -1, 0);
  const __m128i out1From2 = _mm_setr_epi8(-1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i out2From0 = _mm_setr_epi8(-1, 12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2);
  const __m128i out2From1 = _mm_setr_epi8(1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  uint32_t x = 0;
  for (; x + 16 <= width; x += 16, to += 48) {
    const uint8_t* from = row + (size_t{width} - 16 - x) * 3;
    const __m128i in0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i in1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i in2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
    const __m128i out0 = _mm_or_si128(_mm_shuffle_epi8(in1, out0From1), _mm_shuffle_epi8(in2, out0From2));
    const __m128i out1 = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(in0, out1From0), _mm_shuffle_epi8(in1, out1From1)),
                                      _mm_shuffle_epi8(in2, out1From2));
    const __m128i out2 = _mm_or_si128(_mm_shuffle_epi8(in0, out2From0), _mm_shuffle_epi8(in1, out2From1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), out0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), out1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), out2);
  }
  return x;
}
#endif

// Narrows [*first, *last) to the positions 0 ... n - 1 where holds(i) is
// true, for a test that changes its answer at most once along the way
// (true then false, or false then true). Finds the change by halving.
template <typename Test>
void NarrowToRun(uint32_t n, Test holds, uint32_t* first, uint32_t* last) {
  if (n == 0) return;
  const bool atStart = holds(0);
  const bool atEnd = holds(n - 1);
  if (atStart && atEnd) return;
  if (!atStart && !atEnd) {
    *first = *last = 0;
    return;
  }
  // holds(low) == atStart and holds(high) == atEnd throughout.
  uint32_t low = 0;
  uint32_t high = n - 1;
  while (high - low > 1) {
    const uint32_t middle = low + (high - low) / 2;
    (holds(middle) == atStart ? low : high) = middle;
  }
  if (atStart) {
    *last = std::min(*last, high);
  } else {
    *first = std::max(*first, high);
  }
}

// Copies part of one new row of a free rotation: new column i takes the
// source pixel at row trunc(rowC - xs[i]) and column trunc(xc[i] + rowS),
// which the caller has found to lie inside the source. Pixels first ...
// wideEnd - 1 are copied as 4-byte words, wideEnd ... last - 1 byte by byte.
struct TurnedRunCopier {
  const uint8_t* pixels;
  // A word read takes the byte after the source pixel, which must lie
  // inside the buffer: with row padding every pixel has one after it,
  // without it all but the buffer's last. Words are read below this.
  const uint8_t* wordLimit;
  ptrdiff_t stride;
  const double* xc;
  const double* xs;
  ptrdiff_t ahead;  // bytes from a source pixel to the one asked for ahead

  // Inside the run both sums lie in 0 ... n - 1 once truncated, so
  // truncating them straight to the offset's width gives the same numbers
  // as through 32 bits.
  const uint8_t* Source(double rowS, double rowC, uint32_t i) const {
    return pixels + static_cast<ptrdiff_t>(rowC - xs[i]) * stride + static_cast<ptrdiff_t>(xc[i] + rowS) * 3;
  }

  void Copy(uint8_t* row, double rowS, double rowC, uint32_t first, uint32_t wideEnd, uint32_t last) const {
    uint8_t* out = row + size_t{first} * 3;
    uint32_t i = first;
#if defined(PICSELLE_SSE2)
    // Two pixels a step: the same sums and truncations, two at a time.
    const __m128d sumS = _mm_set1_pd(rowS);
    const __m128d sumC = _mm_set1_pd(rowC);
    const __m128i strideWide = _mm_set1_epi64x(stride);
    for (; i + 2 <= wideEnd; i += 2, out += 6) {
      const __m128i column = _mm_cvttpd_epi32(_mm_add_pd(_mm_loadu_pd(xc + i), sumS));
      const __m128i sourceRow = _mm_cvttpd_epi32(_mm_sub_pd(sumC, _mm_loadu_pd(xs + i)));
      const __m128i zero = _mm_setzero_si128();
      const __m128i rowBytes = _mm_mul_epu32(_mm_unpacklo_epi32(sourceRow, zero), strideWide);
      const __m128i columnBytes = _mm_unpacklo_epi32(_mm_add_epi32(column, _mm_add_epi32(column, column)), zero);
      const __m128i offsets = _mm_add_epi64(rowBytes, columnBytes);
      const uint8_t* from0 = pixels + static_cast<size_t>(_mm_cvtsi128_si64(offsets));
      const uint8_t* from1 = pixels + static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(offsets, offsets)));
      if (from0 >= wordLimit || from1 >= wordLimit) break;
      Prefetch(Beside(from0, ahead));
      CopyWidePixel(out, from0);
      CopyWidePixel(out + 3, from1);
    }
#endif
    for (; i < wideEnd; ++i, out += 3) {
      const uint8_t* from = Source(rowS, rowC, i);
      if (from >= wordLimit) break;
      Prefetch(Beside(from, ahead));
      CopyWidePixel(out, from);
    }
    for (; i < last; ++i, out += 3) CopyPixel(out, Source(rowS, rowC, i));
  }
};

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
  // Locals, not members: stores through byte pointers could otherwise
  // change them for all the compiler knows, and it would read them again.
  const uint32_t w = width;
  const size_t stride = ImageStride(w);
#if defined(PICSELLE_SSSE3)
  const bool shuffles = HasByteShuffle();
#endif
  for (uint32_t row = 0; row < height; ++row) {
    const uint8_t* rowStart = pixels + row * stride;
    uint8_t* to = block + row * stride;
    uint32_t x = 0;
#if defined(PICSELLE_SSSE3)
    if (shuffles) x = FlipRow(rowStart, to, w);
    to += size_t{x} * 3;
#endif
    // Four pixels are three whole words, taken from the far end of the row
    // and put down in the opposite order (the byte order of the words is
    // that of little-endian processors).
    for (; x + 4 <= w; x += 4, to += 12) {
      const uint8_t* from = rowStart + (size_t{w} - 4 - x) * 3;
      const uint32_t a = LoadWord(from), b = LoadWord(from + 4), c = LoadWord(from + 8);
      StoreWord(to, c >> 8 | (b >> 16 & 0xFF) << 24);
      StoreWord(to + 4, b >> 24 | (c & 0xFF) << 8 | (a >> 24) << 16 | (b & 0xFF) << 24);
      StoreWord(to + 8, (b >> 8 & 0xFF) | a << 8);
    }
    for (; x < w; ++x, to += 3) CopyPixel(to, rowStart + (size_t{w} - 1 - x) * 3);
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
  // X * c and X * s of every new column and Y * s and Y * c of every new
  // row, computed once: the same products the per-pixel formula takes, so
  // the sums below are bit for bit its own. Each row's inside run of
  // columns, and one row of background pixels copied beside it.
  const size_t newStride = ImageStride(newWidth);
  std::unique_ptr<double[]> terms(new (std::nothrow) double[(size_t{newWidth} + newHeight) * 2]);
  std::unique_ptr<uint32_t[]> runs(new (std::nothrow) uint32_t[size_t{newHeight} * 2]);
  std::unique_ptr<uint8_t[]> fillRow(new (std::nothrow) uint8_t[newStride]);
  if (!terms || !runs || !fillRow) {
    FreePixels(block);
    return;
  }
  double* const xc = terms.get();
  double* const xs = xc + newWidth;
  double* const ys = xs + newWidth;
  double* const yc = ys + newHeight;
  uint32_t* const runFirst = runs.get();
  uint32_t* const runLast = runFirst + newHeight;
  for (uint32_t i = 0; i < newWidth; ++i) {
    const double x = static_cast<double>(minX + static_cast<int32_t>(i));
    xc[i] = x * c;
    xs[i] = x * s;
  }
  const uint8_t fill[3] = {static_cast<uint8_t>(background), static_cast<uint8_t>(background >> 8),
                           static_cast<uint8_t>(background >> 16)};
  for (uint32_t i = 0; i < newWidth; ++i) CopyPixel(fillRow.get() + size_t{i} * 3, fill);

  for (uint32_t j = 0; j < newHeight; ++j) {
    const double y = static_cast<double>(minY + static_cast<int32_t>(j));
    const double rowS = ys[j] = y * s;
    const double rowC = yc[j] = y * c;
    // 0 <= trunc(v) < n exactly when -1 < v < n; testing the doubles also
    // keeps far-off points from being converted to integers at all. Each
    // sum only grows or only shrinks along the row (rounding keeps order),
    // so each bound holds on one end of it and the inside points form one
    // run, found with the per-pixel tests themselves.
    uint32_t first = 0;
    uint32_t last = newWidth;
    NarrowToRun(newWidth, [&](uint32_t i) { return xc[i] + rowS > -1.0; }, &first, &last);
    NarrowToRun(newWidth, [&](uint32_t i) { return xc[i] + rowS < w; }, &first, &last);
    NarrowToRun(newWidth, [&](uint32_t i) { return rowC - xs[i] > -1.0; }, &first, &last);
    NarrowToRun(newWidth, [&](uint32_t i) { return rowC - xs[i] < h; }, &first, &last);
    // A picture without width or height has no pixel to take, though
    // points just left of or below it truncate to column or row 0.
    if (first >= last || width == 0 || height == 0) first = last = newWidth;
    runFirst[j] = first;
    runLast[j] = last;
    uint8_t* const to = block + j * newStride;
    std::memcpy(to, fillRow.get(), size_t{first} * 3);
    std::memcpy(to + size_t{last} * 3, fillRow.get(), size_t{newWidth - last} * 3);
  }

  // The runs are copied tile by tile (see kRotateTileColumns). The source
  // lines a tile reads first are on pages of their own, where the
  // processor's own fetching ahead does not look: while copying a pixel,
  // the pixel one tile further along the same new row is asked for, so
  // that its line is on its way when the next tile needs it. From a pixel
  // to that one the source moves by about this many bytes.
  const ptrdiff_t tileAhead = static_cast<ptrdiff_t>(std::lround(kRotateTileColumns * c)) * 3 -
                              static_cast<ptrdiff_t>(std::lround(kRotateTileColumns * s)) * stride;
  const uint8_t* const end = pixels + stride * ptrdiff_t{height};
  const bool padded = stride > ptrdiff_t{width} * 3;
  // (A picture without pixels has no run to copy and no last pixel.)
  const uint8_t* const wordLimit = padded || end == pixels ? end : end - 3;
  const TurnedRunCopier copier{pixels, wordLimit, stride, xc, xs, tileAhead};
  for (uint32_t band = 0; band < newHeight; band += kRotateTileRows) {
    const uint32_t bandEnd = newHeight - band < kRotateTileRows ? newHeight : band + kRotateTileRows;
    uint32_t bandFirst = newWidth;
    uint32_t bandLast = 0;
    for (uint32_t j = band; j < bandEnd; ++j) {
      if (runFirst[j] >= runLast[j]) continue;
      bandFirst = std::min(bandFirst, runFirst[j]);
      bandLast = std::max(bandLast, runLast[j]);
    }
    for (uint32_t tile = bandFirst; tile < bandLast; tile += kRotateTileColumns) {
      const uint32_t tileEnd = bandLast - tile < kRotateTileColumns ? bandLast : tile + kRotateTileColumns;
      for (uint32_t j = band; j < bandEnd; ++j) {
        const uint32_t first = std::max(runFirst[j], tile);
        const uint32_t last = std::min(runLast[j], tileEnd);
        if (first >= last) continue;
        // Whole words while the spilled byte lands on a run pixel written
        // after this one; the run's last pixel is copied byte by byte.
        const uint32_t wideEnd = std::min(tileEnd, runLast[j] - 1);
        copier.Copy(block + j * newStride, ys[j], yc[j], first, wideEnd, last);
      }
    }
  }
  FinishReplacement(*this, newWidth, newHeight, block);
}
