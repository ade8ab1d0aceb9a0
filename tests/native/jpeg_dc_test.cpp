/*
 * Checks DecodeJpegDc, which decodes a JPEG to a picture an eighth of its size, one pixel for each
 * 8 x 8 block, and reports the full size. Fixture files are compared with a reference decode
 * stored as a PPM: each small pixel must match the mean of its block. Formats it does not decode
 * must be refused, and cut or bit-flipped data must never give a picture of the wrong size.
 * SampleNearest is checked on a tiny picture of its own.
 */
#include "image/jpeg_dc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/preview_frame.h"

namespace {

// A missing or unreadable file gives an empty vector, which the tests catch with
// ASSERT_FALSE(data.empty()).
std::vector<uint8_t> ReadFixture(const std::string& name) {
  const std::string path = std::string(PICSELLE_SOURCE_DIR) + "/tests/fixtures/formats/" + name;
  std::vector<uint8_t> bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
  }
  return bytes;
}

// The full decode PIL made of the fixture (its .ppm), top row first.
struct Decoded {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

Decoded ReadPpm(const std::string& name) {
  const std::vector<uint8_t> bytes = ReadFixture(name);
  Decoded d;
  unsigned width = 0, height = 0, maximum = 0;
  int consumed = 0;
  // Only the first 32 bytes are handed to sscanf, enough for the P6 header of these small
  // fixtures.
  const std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 32));
  // %n records where the maximum value ends; the RGB bytes begin one byte later, after the single
  // whitespace that follows it.
  if (std::sscanf(head.c_str(), "P6 %u %u %u%n", &width, &height, &maximum, &consumed) == 3) {
    d.width = width;
    d.height = height;
    d.rgb.assign(bytes.begin() + consumed + 1, bytes.end());
  }
  return d;
}

// Weights are in thousandths and the 500 rounds to nearest: white gives (255000 + 500) / 1000 =
// 255.
int Luma(int r, int g, int b) { return (299 * r + 587 * g + 114 * b + 500) / 1000; }

// The largest difference between each eighth-size pixel and the mean of its
// 8 x 8 block in the full decode; lumaOnly compares brightness alone.
int WorstAgainstBlockMeans(const CImage& small, const Decoded& full, bool lumaOnly) {
  int worst = 0;
  for (uint32_t by = 0; by < small.height; ++by) {
    for (uint32_t bx = 0; bx < small.width; ++bx) {
      int sum[3] = {}, count = 0;
      // Blocks at the right and bottom edges are clamped to the picture, so they average fewer
      // pixels.
      for (uint32_t y = by * 8; y < std::min(full.height, by * 8 + 8); ++y) {
        for (uint32_t x = bx * 8; x < std::min(full.width, bx * 8 + 8); ++x, ++count) {
          for (int c = 0; c < 3; ++c) sum[c] += full.rgb[3 * (static_cast<size_t>(y) * full.width + x) + c];
        }
      }
      // The small picture's first row is its bottom row and its channels run blue, green, red, so
      // block row by is read from row height - 1 - by and channels are read in reverse.
      const uint8_t* pixel = small.pixels + (small.height - 1 - by) * ImageStride(small.width) + 3 * bx;
      int mean[3];
      // A rounded mean: a sum of 1003 over 8 pixels gives (1003 + 4) / 8 = 125.
      for (int c = 0; c < 3; ++c) mean[c] = (sum[c] + count / 2) / count;
      if (lumaOnly) {
        worst = std::max(worst, std::abs(Luma(pixel[2], pixel[1], pixel[0]) - Luma(mean[0], mean[1], mean[2])));
      } else {
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(pixel[2 - c] - mean[c]));
      }
    }
  }
  return worst;
}

// The means agree within the decoders' rounding. Where the colour planes
// are halved, a block's colour is that of its 16 x 16 neighbourhood, which
// at this size is all there is to show: those compare by brightness.
TEST(JpegDc, EachPixelIsItsBlocksMean) {
  const struct {
    const char* file;
    bool lumaOnly;
  } cases[] = {{"jpeg-baseline.jpg", false}, {"jpeg-progressive.jpg", false}, {"jpeg-grey.jpg", false},
               {"jpeg-420.jpg", true},       {"jpeg-restart.jpg", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> data = ReadFixture(c.file);
    ASSERT_FALSE(data.empty());
    CImage small;
    uint32_t width = 0, height = 0;
    // A 40 x 24 frame gives 40 / 8 = 5 by 24 / 8 = 3 blocks.
    ASSERT_TRUE(DecodeJpegDc(data.data(), data.size(), small, &width, &height));
    EXPECT_EQ(width, 40u);
    EXPECT_EQ(height, 24u);
    ASSERT_EQ(small.width, 5u);
    ASSERT_EQ(small.height, 3u);
    // The mean check allows up to 6 levels of difference.
    EXPECT_LE(WorstAgainstBlockMeans(small, ReadPpm(std::string(c.file) + ".ppm"), c.lumaOnly), 6);
  }
}

TEST(JpegDc, RefusesWhatItDoesNotDecode) {
  const std::vector<uint8_t> cmyk = ReadFixture("jpeg-cmyk.jpg");
  CImage image;
  uint32_t width = 0, height = 0;
  EXPECT_FALSE(DecodeJpegDc(cmyk.data(), cmyk.size(), image, &width, &height));
  const std::vector<uint8_t> png = ReadFixture("png-rgb.png");
  EXPECT_FALSE(DecodeJpegDc(png.data(), png.size(), image, &width, &height));
  // A refused file leaves the picture without pixels.
  EXPECT_EQ(image.pixels, nullptr);
}

// Every cut and many damaged bytes: no read outside the data (the
// sanitizers watch), and any picture has the frame's size.
TEST(JpegDc, DamagedDataNeverReadsOutside) {
  for (const char* file : {"jpeg-baseline.jpg", "jpeg-progressive.jpg", "jpeg-restart.jpg"}) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> data = ReadFixture(file);
    // Every length from 0 up to one byte short of the file is tried.
    for (size_t cut = 0; cut < data.size(); ++cut) {
      std::vector<uint8_t> part(data.begin(), data.begin() + cut);
      CImage image;
      uint32_t width = 0, height = 0;
      if (DecodeJpegDc(part.data(), part.size(), image, &width, &height)) {
        EXPECT_EQ(image.width, (width + 7) / 8);
      }
    }
    uint32_t seed = 12345;
    for (int round = 0; round < 2000; ++round) {
      std::vector<uint8_t> damaged = data;
      for (int flips = 0; flips < 4; ++flips) {
        // A linear congruential step: its higher bits choose the byte, and bits 4 to 6 choose
        // which of its 8 bits to flip.
        seed = seed * 1103515245u + 12345u;
        // Four flips a round; they may hit the same bit, so one flip can undo another.
        damaged[(seed >> 8) % damaged.size()] ^= static_cast<uint8_t>(1u << ((seed >> 4) & 7));
      }
      CImage image;
      uint32_t width = 0, height = 0;
      if (DecodeJpegDc(damaged.data(), damaged.size(), image, &width, &height)) {
        EXPECT_EQ(image.width, (width + 7) / 8);
        EXPECT_EQ(image.height, (height + 7) / 8);
      }
    }
  }
}

TEST(SampleNearest, PicksTheNearestPixels) {
  CImage source;
  ASSERT_EQ(source.SetPixels(4, 2, nullptr), 1);
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      // The source's first row is its bottom row, so row y lives at (1 - y) * stride. Each pixel
      // is the grey 10x + 100y.
      uint8_t* p = source.pixels + (1 - y) * ImageStride(4) + 3 * x;
      p[0] = p[1] = p[2] = static_cast<uint8_t>(10 * x + 100 * y);
    }
  }
  CImage target;
  // Halving 4 x 2 to 2 x 1 must pick columns 0 and 2 of the top row, the greys 0 and 20.
  ASSERT_TRUE(SampleNearest(source, 2, 1, target));
  ASSERT_EQ(target.width, 2u);
  EXPECT_EQ(target.pixels[0], 0);
  EXPECT_EQ(target.pixels[3], 20);
  // A width of 0 is refused, and the target keeps its earlier width of 2.
  EXPECT_FALSE(SampleNearest(source, 0, 1, target));
  EXPECT_EQ(target.width, 2u);
}

}  // namespace
