/*
 * Checks CImage's in-place colour filters: Decolourize, Invert, Emboss, AdjustColor and EdgeMap.
 * They are tried first on small rows and grids worked out by hand, then against per-pixel
 * reference rules on pseudo-random pictures of many widths. Pictures are built with SetPixels,
 * written with SetPixel and read with PixelAt, with rows in buffer order. MakePattern and
 * PixelBytes come from the shared picture samples. The last test filters a fresh copy of one
 * original each time and computes every expected pixel from that original. A filter that reads
 * pixels it has already changed therefore fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "image/image.h"
#include "tests/native/picture_samples.h"

namespace {

// A picture of one row holding the given pixels.
void MakeRow(CImage& image, const std::vector<Bgr>& row) {
  // A picture one row high, as wide as the list, filled pixel by pixel.
  image.SetPixels(static_cast<uint32_t>(row.size()), 1, nullptr);
  for (uint32_t x = 0; x < row.size(); ++x) SetPixel(image, x, 0, row[x]);
}

// Reads buffer row r back as Bgr values, ordered blue, green, red, as the rules below index them.
std::vector<Bgr> Row(const CImage& image, uint32_t r = 0) {
  std::vector<Bgr> row;
  for (uint32_t x = 0; x < image.width; ++x) row.push_back(PixelAt(image, x, r));
  return row;
}

TEST(Decolourize, WeighsRedGreenAndBlueAndTruncates) {
  CImage image;
  MakeRow(image, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {9, 9, 10}, {1, 2, 3}});
  // Pure blue gives 11 * 255 / 100 = 28, pure green 59 * 255 / 100 = 150 and pure red 30 * 255 /
  // 100 = 76, with the fractions truncated.
  image.Decolourize();
  // 11 * 9 + 30 * 10 + 59 * 9 = 930; 11 + 90 + 118 = 219.
  const std::vector<Bgr> expected = {{28, 28, 28}, {150, 150, 150}, {76, 76, 76}, {255, 255, 255},
                                     {0, 0, 0},    {9, 9, 9},       {2, 2, 2}};
  EXPECT_EQ(Row(image), expected);
}

TEST(Invert, InvertsValuesUpToTheThreshold) {
  CImage expose;
  MakeRow(expose, {{128, 129, 0}, {255, 127, 1}});
  // Threshold 128: only channels at or below 128 become 255 - v, so 128 becomes 127 and 1 becomes
  // 254, while 129 and 255 stay.
  expose.Invert(128);
  EXPECT_EQ(Row(expose), (std::vector<Bgr>{{127, 129, 255}, {255, 128, 254}}));

  CImage negative;
  MakeRow(negative, {{128, 129, 0}, {255, 127, 1}});
  // At 255 every channel inverts: 129 becomes 126 and 255 becomes 0.
  negative.Invert(255);
  EXPECT_EQ(Row(negative), (std::vector<Bgr>{{127, 126, 255}, {0, 128, 254}}));

  CImage twice, original;
  MakePattern(twice, 5, 3);
  MakePattern(original, 5, 3);
  // Full inversion undoes itself, so two passes must give back the original bytes.
  twice.Invert(255);
  twice.Invert(255);
  EXPECT_EQ(PixelBytes(twice), PixelBytes(original));

  CImage zero;
  MakeRow(zero, {{0, 1, 200}});
  // Threshold 0 still inverts a 0 channel, so the comparison includes the threshold.
  zero.Invert(0);
  EXPECT_EQ(Row(zero), (std::vector<Bgr>{{255, 1, 200}}));
}

TEST(Emboss, TakesTheDifferenceTwoPixelsOnAndBetweenTheLastTwo) {
  struct Case {
    std::vector<Bgr> in, out;
  };
  // Two wide: blue is 200 - 0 + 128 = 328, clamped to 255; green is 10 - 255 + 128, clamped to 0;
  // red is 100 - 90 + 128 = 138. In the five-wide row the last two pixels give blue 40 - 30 + 128
  // = 138 and green 20 - 40 + 128 = 108.
  const Case cases[] = {
      // Flat areas become middle grey.
      {{{7, 80, 250}, {7, 80, 250}, {7, 80, 250}, {7, 80, 250}},
       {{128, 128, 128}, {128, 128, 128}, {128, 128, 128}, {128, 128, 128}}},
      // Two wide: both take clamp(in[0] - in[1] + 128).
      {{{200, 10, 100}, {0, 255, 90}}, {{255, 0, 138}, {255, 0, 138}}},
      // One wide: nothing to compare with, taken as equal.
      {{{200, 10, 100}}, {{128, 128, 128}}},
      // Pixel x against x + 2, then the last two against each other.
      {{{10, 0, 255}, {50, 60, 70}, {0, 255, 0}, {40, 20, 30}, {30, 40, 30}},
       {{138, 0, 255}, {138, 168, 168}, {98, 255, 98}, {138, 108, 128}, {138, 108, 128}}},
  };
  for (const Case& c : cases) {
    CImage image;
    // Two equal rows, so both must come out alike; a filter that mixed rows would show here.
    image.SetPixels(static_cast<uint32_t>(c.in.size()), 2, nullptr);
    for (uint32_t r = 0; r < 2; ++r) {
      for (uint32_t x = 0; x < c.in.size(); ++x) SetPixel(image, x, r, c.in[x]);
    }
    image.Emboss();
    EXPECT_EQ(Row(image, 0), c.out) << "width " << c.in.size();
    EXPECT_EQ(Row(image, 1), c.out) << "width " << c.in.size();
  }

  CImage uniform;
  uniform.SetPixels(9, 5, nullptr);
  for (uint32_t r = 0; r < 5; ++r) {
    for (uint32_t x = 0; x < 9; ++x) SetPixel(uniform, x, r, {3, 4, 5});
  }
  uniform.Emboss();
  // A larger flat picture must turn every byte PixelBytes returns into 128.
  for (uint8_t byte : PixelBytes(uniform)) ASSERT_EQ(byte, 128);
}

TEST(AdjustColor, AddsEachOffsetToItsChannelAndClamps) {
  struct Case {
    int32_t red, green, blue;
    Bgr in, out;
  };
  // Offsets are given red, green, blue, while Bgr lists blue first. In the first case blue 50 -
  // 100 clamps to 0, and red 200 + 100 clamps to 255.
  const Case cases[] = {
      {100, 0, -100, {50, 60, 200}, {0, 60, 255}},
      {-100, 30, 100, {200, 60, 50}, {255, 90, 0}},
      {0, 0, 0, {1, 2, 3}, {1, 2, 3}},
      {INT32_MAX, INT32_MIN, INT32_MAX, {0, 255, 0}, {255, 0, 255}},  // no overflow on the way
  };
  for (const Case& c : cases) {
    CImage image;
    // Two equal pixels, so the offsets must reach past the first pixel.
    MakeRow(image, {c.in, c.in});
    image.AdjustColor(c.red, c.green, c.blue);
    EXPECT_EQ(Row(image), (std::vector<Bgr>{c.out, c.out})) << c.red << " " << c.green << " " << c.blue;
  }
}

TEST(EdgeMap, ThresholdDecidesOnTheSumOfTheSmallerDifferences) {
  // A 3 x 3 picture has one pixel with two neighbours each way: P at (0, 0),
  // R1 and R2 to its right, U1 and U2 above it. Every other pixel keeps its
  // colour.
  struct Case {
    Bgr p, r1, r2, u1, u2;
    bool black;
  };
  // For each channel the smaller of the two differences along one axis counts, and the six results
  // are summed. The pixel turns black only when the sum is above the threshold. Third case: blue
  // min(20, 30) = 20, red min(4, 100) = 4, green upward min(40, 100) = 40, the rest 0, so the sum
  // is 64.
  const Case cases[] = {
      // Only blue differs, by 64: not above the threshold.
      {{0, 0, 0}, {64, 0, 0}, {64, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
      {{0, 0, 0}, {65, 0, 0}, {65, 0, 0}, {0, 0, 0}, {0, 0, 0}, true},
      // The nearer of the two counts, in either direction: 20 + 0 + 4 + 40 = 64, then 65.
      {{100, 100, 100}, {80, 100, 104}, {130, 10, 200}, {100, 140, 100}, {100, 200, 100}, false},
      {{100, 100, 100}, {80, 100, 104}, {130, 10, 200}, {100, 141, 100}, {100, 200, 100}, true},
      // A difference only two pixels away is hidden by a near equal neighbour.
      {{50, 50, 50}, {50, 50, 50}, {250, 250, 250}, {50, 50, 50}, {0, 0, 0}, false},
      // Six channels of 11 each: 66.
      {{90, 90, 90}, {101, 79, 101}, {101, 79, 101}, {79, 101, 79}, {79, 101, 79}, true},
  };
  // Filler for the other eight pixels. On a 3 x 3 picture only (0, 0) has two neighbours both
  // ways, so the rest must come back unchanged.
  const Bgr other = {1, 2, 3};
  for (const Case& c : cases) {
    CImage image;
    image.SetPixels(3, 3, nullptr);
    for (uint32_t r = 0; r < 3; ++r) {
      for (uint32_t x = 0; x < 3; ++x) SetPixel(image, x, r, other);
    }
    SetPixel(image, 0, 0, c.p);
    SetPixel(image, 1, 0, c.r1);
    SetPixel(image, 2, 0, c.r2);
    SetPixel(image, 0, 1, c.u1);
    SetPixel(image, 0, 2, c.u2);
    CImage before;
    before.SetPixels(3, 3, image.pixels);
    image.EdgeMap(64);
    const Bgr black = {0, 0, 0}, white = {255, 255, 255};
    EXPECT_EQ(PixelAt(image, 0, 0), c.black ? black : white);
    for (uint32_t r = 0; r < 3; ++r) {
      for (uint32_t x = 0; x < 3; ++x) {
        if (x != 0 || r != 0) {
          EXPECT_EQ(PixelAt(image, x, r), PixelAt(before, x, r));
        }
      }
    }
  }
}

TEST(EdgeMap, UniformPictureTurnsWhiteButItsLastTwoColumnsAndRows) {
  const Bgr colour = {10, 20, 30}, white = {255, 255, 255};
  CImage image;
  image.SetPixels(6, 5, nullptr);
  for (uint32_t r = 0; r < 5; ++r) {
    for (uint32_t x = 0; x < 6; ++x) SetPixel(image, x, r, colour);
  }
  // Every difference is 0, never above 64, so each pixel that has two neighbours right and up
  // turns white. Columns 4 and 5 and rows 3 and 4 lack them and keep their colour.
  image.EdgeMap(64);
  for (uint32_t r = 0; r < 5; ++r) {
    for (uint32_t x = 0; x < 6; ++x) {
      const bool kept = x >= 4 || r >= 3;
      EXPECT_EQ(PixelAt(image, x, r), kept ? colour : white) << x << ", " << r;
    }
  }
}

TEST(EdgeMap, PictureTooSmallStaysAsItIsWithASnapshot) {
  const uint32_t sizes[][2] = {{2, 9}, {9, 2}, {1, 1}};
  for (const auto& size : sizes) {
    CImage image;
    MakePattern(image, size[0], size[1]);
    const std::vector<uint8_t> original = PixelBytes(image);
    // Below three pixels on either side no pixel has two neighbours both ways, so even threshold 0
    // changes nothing. The snapshot in undoPixels is still taken.
    image.EdgeMap(0);
    EXPECT_EQ(PixelBytes(image), original);
    EXPECT_NE(image.undoPixels, nullptr);
  }
}

// Clamps to the byte range 0 to 255 for the reference rules.
int Clamped(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Wide rows go through the filters' 16-byte steps and narrow ends through
// their plain loops: both must follow the per-pixel rules.
TEST(ColourFilters, WidePicturesFollowThePerPixelRules) {
  // Each rule computes new pixel x of buffer row r from the old picture.
  using Rule = std::function<Bgr(const CImage& in, uint32_t x, uint32_t r)>;
  struct Case {
    const char* name;
    std::function<void(CImage&)> apply;
    Rule rule;
  };
  auto invert = [](uint8_t t) {
    // Reference for Invert: each channel at or below t becomes 255 - v.
    return [t](const CImage& in, uint32_t x, uint32_t r) {
      Bgr p = PixelAt(in, x, r);
      for (uint8_t& v : p) v = static_cast<uint8_t>(v <= t ? 255 - v : v);
      return p;
    };
  };
  auto adjust = [](int red, int green, int blue) {
    return [=](const CImage& in, uint32_t x, uint32_t r) {
      const Bgr p = PixelAt(in, x, r);
      return Bgr{static_cast<uint8_t>(Clamped(p[0] + blue)), static_cast<uint8_t>(Clamped(p[1] + green)),
                 static_cast<uint8_t>(Clamped(p[2] + red))};
    };
  };
  auto edge = [](int t) {
    return [t](const CImage& in, uint32_t x, uint32_t r) {
      // Pixels within two of the right edge or of the last buffer row lack a pair of neighbours
      // and keep their colour.
      if (x + 2 >= in.width || r + 2 >= in.height) return PixelAt(in, x, r);
      const Bgr p = PixelAt(in, x, r), r1 = PixelAt(in, x + 1, r), r2 = PixelAt(in, x + 2, r);
      const Bgr u1 = PixelAt(in, x, r + 1), u2 = PixelAt(in, x, r + 2);
      int sum = 0;
      for (int k = 0; k < 3; ++k) {
        sum += std::min(std::abs(p[k] - r1[k]), std::abs(p[k] - r2[k]));
        sum += std::min(std::abs(p[k] - u1[k]), std::abs(p[k] - u2[k]));
      }
      return sum > t ? Bgr{0, 0, 0} : Bgr{255, 255, 255};
    };
  };
  const Case cases[] = {
      {"Decolourize", [](CImage& i) { i.Decolourize(); },
       [](const CImage& in, uint32_t x, uint32_t r) {
         const Bgr p = PixelAt(in, x, r);
         // Integer division truncates, as in the hand-worked Decolourize cases.
         const uint8_t grey = static_cast<uint8_t>((11 * p[0] + 30 * p[2] + 59 * p[1]) / 100);
         return Bgr{grey, grey, grey};
       }},
      {"Invert 255", [](CImage& i) { i.Invert(255); }, invert(255)},
      {"Invert 128", [](CImage& i) { i.Invert(128); }, invert(128)},
      {"Invert 77", [](CImage& i) { i.Invert(77); }, invert(77)},
      {"Emboss", [](CImage& i) { i.Emboss(); },
       [](const CImage& in, uint32_t x, uint32_t r) {
         // The last two columns compare columns width - 2 and width - 1. Every width used below is
         // at least 4, so these indices stay inside the row.
         const uint32_t p = x + 2 < in.width ? x : in.width - 2;
         const uint32_t q = x + 2 < in.width ? x + 2 : in.width - 1;
         const Bgr a = PixelAt(in, p, r), b = PixelAt(in, q, r);
         return Bgr{static_cast<uint8_t>(Clamped(a[0] - b[0] + 128)), static_cast<uint8_t>(Clamped(a[1] - b[1] + 128)),
                    static_cast<uint8_t>(Clamped(a[2] - b[2] + 128))};
       }},
      {"AdjustColor up and down", [](CImage& i) { i.AdjustColor(90, -45, 3); }, adjust(90, -45, 3)},
      {"AdjustColor beyond the range", [](CImage& i) { i.AdjustColor(-300, 256, -1); }, adjust(-300, 256, -1)},
      {"EdgeMap 64", [](CImage& i) { i.EdgeMap(64); }, edge(64)},
      {"EdgeMap 255", [](CImage& i) { i.EdgeMap(255); }, edge(255)},
      {"EdgeMap 0", [](CImage& i) { i.EdgeMap(0); }, edge(0)},
      {"EdgeMap 20", [](CImage& i) { i.EdgeMap(20); }, edge(20)},
      {"EdgeMap 254", [](CImage& i) { i.EdgeMap(254); }, edge(254)},
      {"EdgeMap 1", [](CImage& i) { i.EdgeMap(1); }, edge(1)},
  };
  // A fixed seed makes the pictures, and so any failure, the same on every run.
  std::mt19937 random(7);
  // Widths mix row lengths that meet the filters' 16-byte steps exactly and ones that leave a
  // remainder, down to 4 pixels.
  for (const uint32_t width : {37u, 16u, 21u, 5u, 10u, 26u, 4u, 66u, 101u}) {
    CImage original;
    original.SetPixels(width, 6, nullptr);
    // Smooth runs as well as noise, so every threshold sees both sides.
    for (uint32_t i = 0; i < ImageStride(width) * 6; ++i) {
      // Every fifth byte is fresh noise. Each other byte moves from the one before by 0 to 8,
      // wrapping at 256.
      original.pixels[i] = static_cast<uint8_t>(i % 5 == 0 ? random() : original.pixels[i > 0 ? i - 1 : 0] + random() % 9);
    }
    for (const Case& c : cases) {
      CImage image;
      // Each filter starts from the unchanged original, so results never build on one another.
      image.SetPixels(width, 6, original.pixels);
      c.apply(image);
      size_t mismatches = 0;
      for (uint32_t r = 0; r < 6; ++r) {
        // The bool adds 0 or 1, counting the pixels that differ.
        for (uint32_t x = 0; x < width; ++x) mismatches += PixelAt(image, x, r) != c.rule(original, x, r);
      }
      EXPECT_EQ(mismatches, 0u) << c.name << ", width " << width;
    }
  }
}

}  // namespace
