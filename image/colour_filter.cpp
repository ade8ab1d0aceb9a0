// Colour filters of the picture. Each writes the new colours into a fresh
// block computed from the old picture, which becomes the Undo snapshot; so
// every pixel is computed from the picture as it was, the same result as
// working through the rows in place.
//
// A page is about 36 million pixels, so the per-byte work goes 16 bytes at a
// time where the processor's vector unit allows it (SSE2 is part of every
// x86-64 processor, SSSE3 of most: see byte_shuffle.h); the plain loops
// finish each row, and do all of it on other processors.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "image/byte_shuffle.h"
#include "image/image.h"
#include "image/pixel_replacement.h"
#include "image/pixel_words.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define PICSELLE_VECTOR 1
#endif

namespace {

inline uint8_t Clamp(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

inline int Difference(int a, int b) { return a > b ? a - b : b - a; }

inline int Smaller(int a, int b) { return a < b ? a : b; }

// Writes one grey or black-or-white pixel as a 4-byte word; the fourth byte
// lands on the next pixel of the row, which is written after it.
inline void PutWideGrey(uint8_t* to, uint32_t grey) {
  const uint32_t word = grey * 0x01010101u;
  std::memcpy(to, &word, 4);
}

#if defined(PICSELLE_VECTOR)
inline __m128i LoadBytes(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void StoreBytes(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i AbsoluteDifference(__m128i a, __m128i b) {
  return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}
#endif

#if defined(PICSELLE_SSSE3)
// Sixteen bytes out as 48, each three times: one grey or black-or-white
// value per pixel.
PICSELLE_SSSE3_FUNCTION inline void StoreTripled(uint8_t* to, __m128i values) {
  const __m128i repeat0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i repeat1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i repeat2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  StoreBytes(to, _mm_shuffle_epi8(values, repeat0));
  StoreBytes(to + 16, _mm_shuffle_epi8(values, repeat1));
  StoreBytes(to + 32, _mm_shuffle_epi8(values, repeat2));
}

// Decolourizes the row's pixels 16 at a time (48 bytes in, 48 out) and
// returns how many it did; the caller does the rest.
PICSELLE_SSSE3_FUNCTION uint32_t DecolourizeRow(const uint8_t* from, uint8_t* to, uint32_t width) {
  // Four pixels into four lanes as blue, green, red, 0; from a load at byte
  // 0, 12 or 24 of the 48, or the last four from a load at byte 32.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i spreadLast = _mm_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  const __m128i weights = _mm_setr_epi8(11, 59, 30, 0, 11, 59, 30, 0, 11, 59, 30, 0, 11, 59, 30, 0);
  const __m128i ones = _mm_set1_epi16(1);
  const __m128i hundredth = _mm_set1_epi16(5243);
  // 11 b + 59 g and 30 r fit in 16 bits, their sum t (at most 25500) too;
  // t / 100 is ((t * 5243) >> 16) >> 3.
#define PICSELLE_TOTALS(fourPixels) _mm_madd_epi16(_mm_maddubs_epi16(fourPixels, weights), ones)
  uint32_t x = 0;
  for (; x + 16 <= width; x += 16, from += 48, to += 48) {
    const __m128i t0 = PICSELLE_TOTALS(_mm_shuffle_epi8(LoadBytes(from), spread));
    const __m128i t1 = PICSELLE_TOTALS(_mm_shuffle_epi8(LoadBytes(from + 12), spread));
    const __m128i t2 = PICSELLE_TOTALS(_mm_shuffle_epi8(LoadBytes(from + 24), spread));
    const __m128i t3 = PICSELLE_TOTALS(_mm_shuffle_epi8(LoadBytes(from + 32), spreadLast));
    const __m128i low = _mm_srli_epi16(_mm_mulhi_epu16(_mm_packs_epi32(t0, t1), hundredth), 3);
    const __m128i high = _mm_srli_epi16(_mm_mulhi_epu16(_mm_packs_epi32(t2, t3), hundredth), 3);
    const __m128i greys = _mm_packus_epi16(low, high);
    StoreTripled(to, greys);
  }
#undef PICSELLE_TOTALS
  return x;
}

// Per channel byte at p, the smaller difference to the pixels on the right
// and, in the next byte lane, the smaller one upwards.
PICSELLE_SSSE3_FUNCTION inline void EdgeDifferences(const uint8_t* p, size_t stride, __m128i* across, __m128i* up) {
  const __m128i here = LoadBytes(p);
  *across = _mm_min_epu8(AbsoluteDifference(here, LoadBytes(p + 3)), AbsoluteDifference(here, LoadBytes(p + 6)));
  *up = _mm_min_epu8(AbsoluteDifference(here, LoadBytes(p + stride)),
                     AbsoluteDifference(here, LoadBytes(p + 2 * stride)));
}

// Four pixels' differences, spread into a lane each, added up (at most
// 1530) and compared: all ones in the lane of a pixel that turns black.
PICSELLE_SSSE3_FUNCTION inline __m128i EdgeGroup(__m128i across, __m128i up, __m128i spread, __m128i limit) {
  const __m128i byteOnes = _mm_set1_epi8(1);
  const __m128i wordOnes = _mm_set1_epi16(1);
  const __m128i pairs = _mm_add_epi16(_mm_maddubs_epi16(_mm_shuffle_epi8(across, spread), byteOnes),
                                      _mm_maddubs_epi16(_mm_shuffle_epi8(up, spread), byteOnes));
  return _mm_cmpgt_epi32(_mm_madd_epi16(pairs, wordOnes), limit);
}

// The edge map of a row's first pixels, 16 at a time, while every load
// stays within the rows; returns how many it did.
PICSELLE_SSSE3_FUNCTION uint32_t EdgeMapRow(const uint8_t* from, uint8_t* to, size_t stride, uint32_t width,
                                            uint8_t threshold) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i spreadLast = _mm_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  const __m128i limit = _mm_set1_epi32(threshold);
  const __m128i allOnes = _mm_set1_epi8(-1);
  uint32_t x = 0;
  // The loads end 54 bytes on.
  for (; x + 18 <= width; x += 16, from += 48, to += 48) {
    __m128i across0, across1, across2, up0, up1, up2;
    EdgeDifferences(from, stride, &across0, &up0);
    EdgeDifferences(from + 16, stride, &across1, &up1);
    EdgeDifferences(from + 32, stride, &across2, &up2);
    // Pixels 4 ... 7 start at byte 12, 8 ... 11 at byte 24.
    const __m128i black0 = EdgeGroup(across0, up0, spread, limit);
    const __m128i black1 =
        EdgeGroup(_mm_alignr_epi8(across1, across0, 12), _mm_alignr_epi8(up1, up0, 12), spread, limit);
    const __m128i black2 =
        EdgeGroup(_mm_alignr_epi8(across2, across1, 8), _mm_alignr_epi8(up2, up1, 8), spread, limit);
    const __m128i black3 = EdgeGroup(across2, up2, spreadLast, limit);
    const __m128i white = _mm_xor_si128(
        _mm_packs_epi16(_mm_packs_epi32(black0, black1), _mm_packs_epi32(black2, black3)), allOnes);
    StoreTripled(to, white);
  }
  return x;
}

// The same for a threshold below 255, with fewer steps: the six smaller
// differences of a pixel are added with saturation at 255, which keeps a
// sum at or below the threshold exact and one above it above it. Each sum
// lands in the byte lane of its pixel's first channel.
PICSELLE_SSSE3_FUNCTION uint32_t EdgeMapRowBelow255(const uint8_t* from, uint8_t* to, size_t stride, uint32_t width,
                                                   uint8_t threshold) {
  const __m128i limit = _mm_set1_epi8(static_cast<char>(threshold));
  const __m128i zero = _mm_setzero_si128();
  // The white-or-black byte of each pixel's first channel, three times;
  // the second and third sets start from registers aligned one and two
  // bytes before their first whole pixel.
  const __m128i repeat0 = _mm_setr_epi8(0, 0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15);
  const __m128i repeat1 = _mm_setr_epi8(0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15, 15);
  const __m128i repeat2 = _mm_setr_epi8(0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15, 15, 15);
  uint32_t x = 0;
  // The loads end 54 bytes on.
  for (; x + 18 <= width; x += 16, from += 48, to += 48) {
    __m128i across0, across1, across2, up0, up1, up2;
    EdgeDifferences(from, stride, &across0, &up0);
    EdgeDifferences(from + 16, stride, &across1, &up1);
    EdgeDifferences(from + 32, stride, &across2, &up2);
    const __m128i s0 = _mm_adds_epu8(across0, up0);
    const __m128i s1 = _mm_adds_epu8(across1, up1);
    const __m128i s2 = _mm_adds_epu8(across2, up2);
    const __m128i sum0 =
        _mm_adds_epu8(s0, _mm_adds_epu8(_mm_alignr_epi8(s1, s0, 1), _mm_alignr_epi8(s1, s0, 2)));
    const __m128i sum1 =
        _mm_adds_epu8(s1, _mm_adds_epu8(_mm_alignr_epi8(s2, s1, 1), _mm_alignr_epi8(s2, s1, 2)));
    const __m128i sum2 = _mm_adds_epu8(s2, _mm_adds_epu8(_mm_srli_si128(s2, 1), _mm_srli_si128(s2, 2)));
    // All ones where the sum is at most the threshold: white.
    const __m128i white0 = _mm_cmpeq_epi8(_mm_subs_epu8(sum0, limit), zero);
    const __m128i white1 = _mm_cmpeq_epi8(_mm_subs_epu8(sum1, limit), zero);
    const __m128i white2 = _mm_cmpeq_epi8(_mm_subs_epu8(sum2, limit), zero);
    StoreBytes(to, _mm_shuffle_epi8(white0, repeat0));
    StoreBytes(to + 16, _mm_shuffle_epi8(_mm_alignr_epi8(white1, white0, 15), repeat1));
    StoreBytes(to + 32, _mm_shuffle_epi8(_mm_alignr_epi8(white2, white1, 14), repeat2));
  }
  return x;
}

PICSELLE_AVX2_FUNCTION inline __m256i LoadWideBytes(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

PICSELLE_AVX2_FUNCTION inline __m256i WideDifference(__m256i a, __m256i b) {
  return _mm256_or_si256(_mm256_subs_epu8(a, b), _mm256_subs_epu8(b, a));
}

// Per channel byte of the 32 at p, the smaller difference to the right plus
// the smaller one upwards, with saturation.
PICSELLE_AVX2_FUNCTION inline __m256i WideEdgeSums(const uint8_t* p, size_t stride) {
  const __m256i here = LoadWideBytes(p);
  const __m256i across =
      _mm256_min_epu8(WideDifference(here, LoadWideBytes(p + 3)), WideDifference(here, LoadWideBytes(p + 6)));
  const __m256i up = _mm256_min_epu8(WideDifference(here, LoadWideBytes(p + stride)),
                                     WideDifference(here, LoadWideBytes(p + 2 * stride)));
  return _mm256_adds_epu8(across, up);
}

// A byte plus the two after it (next holds the halves that follow).
PICSELLE_AVX2_FUNCTION inline __m256i WithNextTwo(__m256i bytes, __m256i next) {
  return _mm256_adds_epu8(bytes,
                          _mm256_adds_epu8(_mm256_alignr_epi8(next, bytes, 1), _mm256_alignr_epi8(next, bytes, 2)));
}

// All ones on the first byte of each pixel whose sum is at most the limit.
PICSELLE_AVX2_FUNCTION inline __m256i WideWhite(__m256i sums, __m256i limit, __m256i firstBytes) {
  return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_subs_epu8(sums, limit), _mm256_setzero_si256()), firstBytes);
}

// A first byte's value also on the two bytes after it (previous holds the
// halves that come before).
PICSELLE_AVX2_FUNCTION inline __m256i SpreadOverPixel(__m256i bytes, __m256i previous) {
  return _mm256_or_si256(
      bytes, _mm256_or_si256(_mm256_alignr_epi8(bytes, previous, 15), _mm256_alignr_epi8(bytes, previous, 14)));
}

// The threshold-below-255 edge map of a row's first pixels, 32 at a time
// (three registers of 96 bytes), while every load stays within the rows;
// returns how many it did. AVX2 shifts bytes only within each 16-byte half
// of a register, so each half is shifted against its neighbouring half of
// the block, put beside it first. The sums and the white-or-black results
// are kept on each pixel's first byte only, then spread over its other two.
PICSELLE_AVX2_FUNCTION uint32_t EdgeMapRowBelow255Wide(const uint8_t* from, uint8_t* to, size_t stride,
                                                       uint32_t width, uint8_t threshold) {
  const __m256i limit = _mm256_set1_epi8(static_cast<char>(threshold));
  alignas(32) uint8_t firstBytes[96];
  for (int b = 0; b < 96; ++b) firstBytes[b] = b % 3 == 0 ? 0xFF : 0;
  const __m256i firstA = LoadWideBytes(firstBytes);
  const __m256i firstB = LoadWideBytes(firstBytes + 32);
  const __m256i firstC = LoadWideBytes(firstBytes + 64);
  uint32_t x = 0;
  // The loads end 102 bytes on.
  for (; x + 34 <= width; x += 32, from += 96, to += 96) {
    const __m256i a = WideEdgeSums(from, stride);
    const __m256i b = WideEdgeSums(from + 32, stride);
    const __m256i c = WideEdgeSums(from + 64, stride);
    // The block's last pixel ends in its last half: nothing follows it.
    const __m256i whiteA = WideWhite(WithNextTwo(a, _mm256_permute2x128_si256(a, b, 0x21)), limit, firstA);
    const __m256i whiteB = WideWhite(WithNextTwo(b, _mm256_permute2x128_si256(b, c, 0x21)), limit, firstB);
    const __m256i whiteC = WideWhite(WithNextTwo(c, _mm256_permute2x128_si256(c, c, 0x81)), limit, firstC);
    // The block's first pixel starts at its first byte: nothing comes before.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), SpreadOverPixel(whiteA, _mm256_permute2x128_si256(whiteA, whiteA, 0x08)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32),
                        SpreadOverPixel(whiteB, _mm256_permute2x128_si256(whiteA, whiteB, 0x21)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 64),
                        SpreadOverPixel(whiteC, _mm256_permute2x128_si256(whiteB, whiteC, 0x21)));
  }
  return x;
}
#endif

}  // namespace

void CImage::Decolourize() {
  if (pixels == nullptr) return;
  uint8_t* block = BeginReplacement(*this, width, height);
  if (block == nullptr) return;
  // Each channel's share of the weighted sum, already multiplied by 5243:
  // (t * 5243) >> 19 is t / 100 for every t up to 25500, so a pixel's grey
  // is the sum of three table entries shifted, with no multiply at all.
  uint32_t blueTerm[256];
  uint32_t greenTerm[256];
  uint32_t redTerm[256];
  for (uint32_t v = 0; v < 256; ++v) {
    blueTerm[v] = 11u * v * 5243u;
    greenTerm[v] = 59u * v * 5243u;
    redTerm[v] = 30u * v * 5243u;
  }
  auto grey = [&](uint32_t blue, uint32_t green, uint32_t red) {
    return (blueTerm[blue] + greenTerm[green] + redTerm[red]) >> 19;
  };
  // Locals, not members: stores through byte pointers could otherwise
  // change them for all the compiler knows, and it would read them again.
  const uint32_t w = width;
  const size_t stride = ImageStride(w);
#if defined(PICSELLE_SSSE3)
  const bool shuffles = HasByteShuffle();
#endif
  for (uint32_t row = 0; row < height; ++row) {
    const uint8_t* from = pixels + row * stride;
    uint8_t* to = block + row * stride;
    uint32_t x = 0;
#if defined(PICSELLE_SSSE3)
    if (shuffles) x = DecolourizeRow(from, to, w);
    from += size_t{x} * 3;
    to += size_t{x} * 3;
#endif
    // Four pixels are three whole words in and three out (the byte order
    // of the words is that of little-endian processors).
    for (; x + 4 <= w; x += 4, from += 12, to += 12) {
      const uint32_t a = LoadWord(from), b = LoadWord(from + 4), c = LoadWord(from + 8);
      const uint32_t g0 = grey(a & 0xFF, a >> 8 & 0xFF, a >> 16 & 0xFF);
      const uint32_t g1 = grey(a >> 24, b & 0xFF, b >> 8 & 0xFF);
      const uint32_t g2 = grey(b >> 16 & 0xFF, b >> 24, c & 0xFF);
      const uint32_t g3 = grey(c >> 8 & 0xFF, c >> 16 & 0xFF, c >> 24);
      StoreWord(to, g0 * 0x00010101u | g1 << 24);
      StoreWord(to + 4, g1 * 0x0101u | g2 * 0x01010000u);
      StoreWord(to + 8, g2 | g3 * 0x01010100u);
    }
    for (; x < w; ++x, from += 3, to += 3) {
      to[0] = to[1] = to[2] = static_cast<uint8_t>(grey(from[0], from[1], from[2]));
    }
  }
  FinishReplacement(*this, width, height, block);
}

void CImage::Invert(uint8_t threshold) {
  if (pixels == nullptr) return;
  uint8_t* block = BeginReplacement(*this, width, height);
  if (block == nullptr) return;
  // Padding bytes carry no meaning, so the buffer is one byte sequence.
  // 255 - v is v with every bit flipped.
  const size_t size = ImageStride(width) * size_t{height};
  size_t i = 0;
#if defined(PICSELLE_VECTOR)
  const __m128i limit = _mm_set1_epi8(static_cast<char>(threshold));
  for (; i + 16 <= size; i += 16) {
    const __m128i v = LoadBytes(pixels + i);
    const __m128i inverted = _mm_cmpeq_epi8(_mm_min_epu8(v, limit), v);  // v <= threshold
    StoreBytes(block + i, _mm_xor_si128(v, inverted));
  }
#endif
  for (; i < size; ++i) {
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
#if defined(PICSELLE_VECTOR)
  // clamp(a - b + 128) is a signed saturating a - b with both sides and the
  // result moved by 128.
  const __m128i middle = _mm_set1_epi8(-128);
#endif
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
    size_t k = 0;
#if defined(PICSELLE_VECTOR)
    for (; k + 16 <= leading; k += 16) {
      const __m128i a = _mm_xor_si128(LoadBytes(from + k), middle);
      const __m128i b = _mm_xor_si128(LoadBytes(from + k + 6), middle);
      StoreBytes(to + k, _mm_xor_si128(_mm_subs_epi8(a, b), middle));
    }
#endif
    for (; k < leading; ++k) to[k] = Clamp(int{from[k]} - from[k + 6] + 128);
    // The last two pixels both carry the difference between them.
    const size_t last = width > 2 ? leading : 0;
    for (k = last; k < last + 3; ++k) to[k] = to[k + 3] = Clamp(int{from[k]} - from[k + 3] + 128);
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
#if defined(PICSELLE_VECTOR)
  // 48 bytes are 16 whole pixels: a saturating add of the positive offsets
  // and a saturating subtract of the negative ones, byte by byte.
  uint8_t raise[48];
  uint8_t lower[48];
  for (int k = 0; k < 48; ++k) {
    const int64_t offset = offsets[k % 3];
    raise[k] = Clamp(offset);
    lower[k] = Clamp(-offset);
  }
  const __m128i raise0 = LoadBytes(raise), raise1 = LoadBytes(raise + 16), raise2 = LoadBytes(raise + 32);
  const __m128i lower0 = LoadBytes(lower), lower1 = LoadBytes(lower + 16), lower2 = LoadBytes(lower + 32);
#endif
  const size_t stride = ImageStride(width);
  const size_t rowBytes = size_t{width} * 3;
  for (uint32_t row = 0; row < height; ++row) {
    const uint8_t* from = pixels + row * stride;
    uint8_t* to = block + row * stride;
    size_t k = 0;
#if defined(PICSELLE_VECTOR)
    for (; k + 48 <= rowBytes; k += 48) {
      StoreBytes(to + k, _mm_subs_epu8(_mm_adds_epu8(LoadBytes(from + k), raise0), lower0));
      StoreBytes(to + k + 16, _mm_subs_epu8(_mm_adds_epu8(LoadBytes(from + k + 16), raise1), lower1));
      StoreBytes(to + k + 32, _mm_subs_epu8(_mm_adds_epu8(LoadBytes(from + k + 32), raise2), lower2));
    }
#endif
    for (; k < rowBytes; k += 3) {
      to[k] = map[0][from[k]];
      to[k + 1] = map[1][from[k + 1]];
      to[k + 2] = map[2][from[k + 2]];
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
  const size_t innerBytes = size_t{innerWidth} * 3;
  // Per channel of a row, the smaller difference to the right plus the
  // smaller one upwards; a pixel then adds up its three.
  std::unique_ptr<uint16_t[]> channelSums(new (std::nothrow) uint16_t[innerBytes]);
  if (!channelSums) {
    FreePixels(block);
    return;
  }
  uint16_t* sums = channelSums.get();
#if defined(PICSELLE_VECTOR)
  const __m128i zero = _mm_setzero_si128();
#endif
#if defined(PICSELLE_SSSE3)
  const bool shuffles = HasByteShuffle();
  const bool wide = HasWideVectors();
#endif
  for (uint32_t row = 0; row + 2 < height; ++row) {
    const uint8_t* from = pixels + row * stride;
    uint8_t* to = block + row * stride;
    uint32_t done = 0;
#if defined(PICSELLE_SSSE3)
    if (wide && threshold < 255) done = EdgeMapRowBelow255Wide(from, to, stride, width, threshold);
    if (shuffles) {
      const size_t skip = size_t{done} * 3;
      done += threshold < 255 ? EdgeMapRowBelow255(from + skip, to + skip, stride, width - done, threshold)
                              : EdgeMapRow(from + skip, to + skip, stride, width - done, threshold);
    }
#endif
    size_t k = size_t{done} * 3;
#if defined(PICSELLE_VECTOR)
    for (; k + 16 <= innerBytes; k += 16) {
      const __m128i p = LoadBytes(from + k);
      const __m128i across = _mm_min_epu8(AbsoluteDifference(p, LoadBytes(from + k + 3)),
                                          AbsoluteDifference(p, LoadBytes(from + k + 6)));
      const __m128i up = _mm_min_epu8(AbsoluteDifference(p, LoadBytes(from + k + stride)),
                                      AbsoluteDifference(p, LoadBytes(from + k + 2 * stride)));
      StoreBytes(reinterpret_cast<uint8_t*>(sums + k),
            _mm_add_epi16(_mm_unpacklo_epi8(across, zero), _mm_unpacklo_epi8(up, zero)));
      StoreBytes(reinterpret_cast<uint8_t*>(sums + k + 8),
            _mm_add_epi16(_mm_unpackhi_epi8(across, zero), _mm_unpackhi_epi8(up, zero)));
    }
#endif
    for (; k < innerBytes; ++k) {
      const int p = from[k];
      sums[k] = static_cast<uint16_t>(Smaller(Difference(p, from[k + 3]), Difference(p, from[k + 6])) +
                                      Smaller(Difference(p, from[k + stride]), Difference(p, from[k + 2 * stride])));
    }
    // Every 4-byte write stays in the row: the last two pixels follow.
    for (uint32_t x = done; x < innerWidth; ++x) {
      const uint32_t sum = uint32_t{sums[3 * x]} + sums[3 * x + 1] + sums[3 * x + 2];
      PutWideGrey(to + 3 * x, sum > threshold ? 0 : 255);
    }
    // The last two pixels of the row keep their colours.
    std::memcpy(to + innerBytes, from + innerBytes, 6);
  }
  // So do the last two rows.
  const size_t done = (size_t{height} - 2) * stride;
  std::memcpy(block + done, pixels + done, 2 * stride);
  FinishReplacement(*this, width, height, block);
}
