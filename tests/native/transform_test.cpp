/*
 * Checks CImage rotation by whole degrees, nearest-pixel resizing, and horizontal and vertical
 * flips. Free angles are compared pixel for pixel with RotateByFormula, which maps each
 * destination point back into the source with truncation toward zero. Quarter turns and flips are
 * checked by exact index mappings. Tests also check that each change keeps the old pixels as an
 * undo snapshot, that scale survives everything except a real resize, and that pictures of zero
 * width or height pass through each operation. Buffer row 0 is the bottom line of the picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "image/image.h"
#include "tests/native/picture_samples.h"

namespace {

// Colours are given as 0xRRGGBB, so 0x123456 reads back as Bgr {0x56, 0x34, 0x12}.
constexpr uint32_t kWhite = 0xFFFFFF;

TEST(Rotate, NewSizeFollowsTheTruncatedCorners) {
  struct Case {
    uint32_t width, height, angle, newWidth, newHeight;
  };
  // Trace of 100 x 50 by 45: the corners give x of 0, 70, 35 and -35, and y of 0, 70, 106 and 35,
  // so the result is 105 x 106. For 1 x 1, every x truncates to 0, so the width is 0.
  const Case cases[] = {
      {100, 50, 45, 105, 106},  {100, 50, 135, 106, 105}, {100, 50, 200, 110, 81},
      {100, 50, 359, 100, 50},  {10, 10, 1, 9, 10},       {1, 1, 45, 0, 1},  // truncation can shrink
      {3, 2, 45, 3, 3},         {3, 2, 90, 2, 3},         {3, 2, 180, 3, 2},
      {3, 2, 270, 2, 3},        {3, 2, 450, 2, 3},        {7, 5, 90 + 360 * 11, 5, 7},
  };
  for (const Case& c : cases) {
    CImage image;
    MakePattern(image, c.width, c.height);
    // A scale other than 1 shows that Rotate keeps it.
    image.scale = 2.0;
    const std::vector<uint8_t> before = PixelBytes(image);
    image.Rotate(c.angle, kWhite);
    EXPECT_EQ(image.width, c.newWidth) << c.width << "x" << c.height << " by " << c.angle;
    EXPECT_EQ(image.height, c.newHeight) << c.width << "x" << c.height << " by " << c.angle;
    EXPECT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.scale, 2.0);
    ASSERT_NE(image.undoPixels, nullptr);
    // The snapshot holds the picture from before the turn, at its old size.
    EXPECT_EQ(PixelBytes(image.undoPixels, image.undoWidth, image.undoHeight), before);
  }
}

TEST(Rotate, ThreeByTwoBy45TakesTheseSourcePixels) {
  CImage image;
  MakePattern(image, 3, 2);
  CImage source;
  MakePattern(source, 3, 2);
  // 3 x 2 by 45 truncates to 3 x 3, and one point falls outside the source, so it takes the
  // background.
  image.Rotate(45, 0x123456);
  ASSERT_EQ(image.width, 3u);
  ASSERT_EQ(image.height, 3u);
  const Bgr background = {0x56, 0x34, 0x12};
  auto from = [&](uint32_t x, uint32_t r) { return PixelAt(source, x, r); };
  // Points between -1 and 0 truncate to 0 and count as inside.
  const Bgr expected[3][3] = {
      {from(0, 0), from(0, 0), from(0, 0)},
      {from(0, 1), from(0, 0), from(1, 0)},
      {background, from(1, 1), from(2, 0)},
  };
  for (uint32_t r = 0; r < 3; ++r) {
    for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(image, x, r), expected[r][x]) << "new (" << x << ", " << r << ")";
  }
}

// The rotation written straight from its formulas, one pixel at a time.
struct Rotated {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<Bgr> pixels;  // row by row from the first row in memory
};

Rotated RotateByFormula(const CImage& source, uint32_t angle, Bgr background) {
  // Converts degrees to radians as angle / 90 quarter turns of pi / 2.
  const double theta = (angle / 90.0) * 1.5707963267948966;
  const double s = std::sin(theta), c = std::cos(theta);
  const double w = source.width, h = source.height;
  // The rotated rectangle's corners, each coordinate truncated toward zero before the box is
  // taken. The fourth x is negated after truncating h * s.
  const int32_t xs[] = {0, static_cast<int32_t>(w * c), static_cast<int32_t>(w * c - h * s),
                        -static_cast<int32_t>(h * s)};
  const int32_t ys[] = {0, static_cast<int32_t>(w * s), static_cast<int32_t>(w * s + h * c),
                        static_cast<int32_t>(h * c)};
  // Starting at 0 includes the corner at the origin.
  int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int k = 0; k < 4; ++k) {
    minX = std::min(minX, xs[k]);
    maxX = std::max(maxX, xs[k]);
    minY = std::min(minY, ys[k]);
    maxY = std::max(maxY, ys[k]);
  }
  Rotated out;
  // The box is max minus min of truncated values, so it can be narrower than the picture, down to
  // 0.
  out.width = static_cast<uint32_t>(maxX - minX);
  out.height = static_cast<uint32_t>(maxY - minY);
  for (int32_t j = 0; j < static_cast<int32_t>(out.height); ++j) {
    for (int32_t i = 0; i < static_cast<int32_t>(out.width); ++i) {
      const double X = minX + i, Y = minY + j;
      // Inverse rotation of the destination point, truncated the same way as the corners.
      const int32_t sx = static_cast<int32_t>(X * c + Y * s);
      const int32_t sy = static_cast<int32_t>(Y * c - X * s);
      const bool inside = sx >= 0 && sx < static_cast<int32_t>(source.width) && sy >= 0 &&
                          sy < static_cast<int32_t>(source.height);
      out.pixels.push_back(inside ? PixelAt(source, static_cast<uint32_t>(sx), static_cast<uint32_t>(sy))
                                  : background);
    }
  }
  return out;
}

TEST(Rotate, EveryFreeAngleMatchesTheFormulasPixelForPixel) {
  const uint32_t sizes[][2] = {{13, 7}, {4, 9}, {1, 5}};
  for (const auto& size : sizes) {
    CImage source;
    MakePattern(source, size[0], size[1]);
    for (uint32_t angle = 1; angle < 360; ++angle) {
      // Multiples of 90 are checked by exact mappings in other tests.
      if (angle % 90 == 0) continue;
      const Rotated expected = RotateByFormula(source, angle, {0xEF, 0xCD, 0xAB});
      CImage image;
      MakePattern(image, size[0], size[1]);
      image.Rotate(angle, 0xABCDEF);
      ASSERT_EQ(image.width, expected.width) << "angle " << angle;
      ASSERT_EQ(image.height, expected.height) << "angle " << angle;
      std::vector<Bgr> actual;
      for (uint32_t r = 0; r < image.height; ++r) {
        for (uint32_t x = 0; x < image.width; ++x) actual.push_back(PixelAt(image, x, r));
      }
      EXPECT_EQ(actual, expected.pixels) << size[0] << "x" << size[1] << " by " << angle;
    }
  }
}

// Pictures spanning several of the copy's tiles across and down, with and
// without row padding (a source pixel read as a word at the buffer's end).
TEST(Rotate, LargerPicturesAtAFewAnglesMatchTheFormulas) {
  const uint32_t sizes[][2] = {{150, 97}, {300, 280}, {301, 283}};
  for (const auto& size : sizes) {
    CImage source;
    MakePattern(source, size[0], size[1]);
    for (uint32_t angle : {1u, 33u, 89u, 91u, 181u, 269u, 300u}) {
      const Rotated expected = RotateByFormula(source, angle, {255, 255, 255});
      CImage image;
      MakePattern(image, size[0], size[1]);
      image.Rotate(angle, kWhite);
      ASSERT_EQ(image.width, expected.width);
      ASSERT_EQ(image.height, expected.height);
      // Counting mismatches gives one failure per angle instead of one per pixel.
      size_t mismatches = 0;
      for (uint32_t r = 0; r < image.height; ++r) {
        for (uint32_t x = 0; x < image.width; ++x) {
          mismatches += PixelAt(image, x, r) != expected.pixels[size_t{r} * image.width + x];
        }
      }
      EXPECT_EQ(mismatches, 0u) << size[0] << " x " << size[1] << " by " << angle;
    }
  }
}

TEST(Rotate, QuarterTurnsMoveEveryPixelExactly) {
  // Sizes across the copy's tiles, odd and even, with and without padding.
  const uint32_t sizes[][2] = {{3, 2}, {1, 1}, {1, 9}, {70, 67}, {129, 4}, {4, 130}};
  for (const auto& size : sizes) {
    const uint32_t w = size[0], h = size[1];
    CImage source;
    MakePattern(source, w, h);
    for (uint32_t angle : {90u, 180u, 270u}) {
      CImage image;
      MakePattern(image, w, h);
      image.Rotate(angle, kWhite);
      // A quarter turn swaps the sides, and a half turn keeps them.
      ASSERT_EQ(image.width, angle == 180 ? w : h);
      ASSERT_EQ(image.height, angle == 180 ? h : w);
      size_t mismatches = 0;
      for (uint32_t r = 0; r < h; ++r) {
        for (uint32_t x = 0; x < w; ++x) {
          // At 90, source (x, r) moves to (h - 1 - r, x): in a 3 x 2 picture, top-right (2, 1)
          // lands at (0, 2), the new top-left. 180 mirrors both axes, and 270 sends it to (r, w -
          // 1 - x).
          const Bgr moved = angle == 90    ? PixelAt(image, h - 1 - r, x)
                            : angle == 180 ? PixelAt(image, w - 1 - x, h - 1 - r)
                                           : PixelAt(image, r, w - 1 - x);
          mismatches += moved != PixelAt(source, x, r);
        }
      }
      EXPECT_EQ(mismatches, 0u) << w << "x" << h << " by " << angle;
    }
  }
}

TEST(Rotate, QuarterTurnIsAnticlockwiseOnTheScreen) {
  // Buffer row 1 is the top line of a 3 x 2 picture.
  CImage image;
  MakePattern(image, 3, 2);
  const Bgr topRight = PixelAt(image, 2, 1);
  const Bgr bottomLeft = PixelAt(image, 0, 0);
  image.Rotate(90, kWhite);
  EXPECT_EQ(PixelAt(image, 0, 2), topRight);  // new top-left
  // Undo brings back the 3 x 2 picture, so the 270 turn starts from the same source.
  image.Undo();
  image.Rotate(270, kWhite);
  EXPECT_EQ(PixelAt(image, 0, 2), bottomLeft);  // new top-left
}

TEST(Rotate, FourQuarterTurnsGiveThePictureBackAnd450Is90) {
  CImage image;
  MakePattern(image, 70, 3);
  const std::vector<uint8_t> original = PixelBytes(image);
  // Four turns of 90 must return both the size and the bytes.
  for (int turn = 0; turn < 4; ++turn) image.Rotate(90, kWhite);
  EXPECT_EQ(image.width, 70u);
  EXPECT_EQ(PixelBytes(image), original);

  CImage ninety, fourFifty;
  MakePattern(ninety, 5, 3);
  MakePattern(fourFifty, 5, 3);
  ninety.Rotate(90, kWhite);
  // 450 acts as 90, as does 90 + 360 * 11 in the size table.
  fourFifty.Rotate(450, kWhite);
  EXPECT_EQ(fourFifty.width, ninety.width);
  EXPECT_EQ(PixelBytes(fourFifty), PixelBytes(ninety));
}

TEST(Rotate, WholeTurnsChangeNothingAndKeepThePreviousSnapshot) {
  CImage image;
  MakePattern(image, 6, 4);
  const std::vector<uint8_t> original = PixelBytes(image);
  // The flip sets the snapshot that the whole turns must leave in place.
  image.FlipHorizontal();
  const std::vector<uint8_t> flipped = PixelBytes(image);
  uint8_t* const picture = image.pixels;
  uint8_t* const snapshot = image.undoPixels;
  for (uint32_t angle : {0u, 360u, 720u}) {
    image.Rotate(angle, kWhite);
    // The same buffers, not just equal bytes.
    EXPECT_EQ(image.pixels, picture) << angle;
    EXPECT_EQ(image.undoPixels, snapshot) << angle;
    EXPECT_EQ(PixelBytes(image), flipped) << angle;
  }
  // Undo still returns to the picture from before the flip.
  image.Undo();
  EXPECT_EQ(PixelBytes(image), original);
}

// A 1 x height picture turned by angle, which truncation must leave without
// width.
::testing::AssertionResult TurnedToNoWidth(CImage& image, uint32_t height, uint32_t angle) {
  MakePattern(image, 1, height);
  image.Rotate(angle, kWhite);
  if (image.width == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "still " << image.width << " wide";
}

TEST(Rotate, OnePixelBy45LeavesAnEmptyRowThatOtherOperationsSurvive) {
  CImage image;
  // 1 x 1 by 45 gives 0 x 1, as traced in the size table.
  ASSERT_TRUE(TurnedToNoWidth(image, 1, 45));
  ASSERT_EQ(image.height, 1u);
  EXPECT_NE(image.pixels, nullptr);
  // Nothing to read or write in a row without pixels.
  image.Emboss();
  image.EdgeMap(64);
  image.FlipHorizontal();
  // Turning 0 x 1 by 90 swaps it to 1 x 0.
  image.Rotate(90, kWhite);
  EXPECT_EQ(image.width, 1u);
  EXPECT_EQ(image.height, 0u);
  image.Resize(4, 4);
  EXPECT_EQ(image.width, 1u);  // a 0-high picture has nothing to scale
  EXPECT_EQ(image.height, 0u);
  EXPECT_NE(image.undoPixels, nullptr);
  // 1 x 0 by 33: every corner truncates to 0, so nothing is left.
  image.Rotate(33, kWhite);
  EXPECT_EQ(image.width, 0u);
  EXPECT_EQ(image.height, 0u);
}

// A picture can lose its whole width to truncation; turning what is left
// finds points just left of it, which truncate to column 0 but have no
// pixel to take.
TEST(Rotate, NoWidthLeftGivesOnlyBackground) {
  CImage image;
  // 1 x 50 by 1 degree: the x corners 0.9998, 0.127 and -0.87 all truncate to 0, while the largest
  // y, 50.01, keeps a height of 50.
  ASSERT_TRUE(TurnedToNoWidth(image, 50, 1));
  ASSERT_GT(image.height, 1u);
  // The expected result is computed before image is turned, since Rotate replaces its pixels.
  const Rotated expected = RotateByFormula(image, 33, {0x56, 0x34, 0x12});
  image.Rotate(33, 0x123456);
  ASSERT_EQ(image.width, expected.width);
  ASSERT_EQ(image.height, expected.height);
  // The turn must give a non-empty box, or the loop below would check nothing.
  ASSERT_GT(image.width, 0u);
  for (uint32_t r = 0; r < image.height; ++r) {
    for (uint32_t x = 0; x < image.width; ++x) {
      ASSERT_EQ(PixelAt(image, x, r), (Bgr{0x56, 0x34, 0x12})) << x << ", " << r;
    }
  }
}

// Rows whose inside run starts, ends or vanishes at every place along them.
TEST(Rotate, MidSizedPictureAtEveryAngleMatchesTheFormulas) {
  CImage source;
  MakePattern(source, 64, 41);
  for (uint32_t angle = 1; angle < 360; ++angle) {
    if (angle % 90 == 0) continue;
    const Rotated expected = RotateByFormula(source, angle, {1, 2, 3});
    CImage image;
    MakePattern(image, 64, 41);
    image.Rotate(angle, 0x030201);
    ASSERT_EQ(image.width, expected.width) << angle;
    ASSERT_EQ(image.height, expected.height) << angle;
    size_t mismatches = 0;
    for (uint32_t r = 0; r < image.height; ++r) {
      for (uint32_t x = 0; x < image.width; ++x) {
        mismatches += PixelAt(image, x, r) != expected.pixels[size_t{r} * image.width + x];
      }
    }
    EXPECT_EQ(mismatches, 0u) << "angle " << angle;
  }
}

TEST(Resize, EnlargingRepeatsAndShrinkingDropsWholePixels) {
  CImage image;
  MakePattern(image, 4, 2);
  CImage source;
  MakePattern(source, 4, 2);
  // Resize resets scale to 1, unlike Rotate.
  image.scale = 3.0;
  image.Resize(8, 4);
  ASSERT_EQ(image.width, 8u);
  ASSERT_EQ(image.height, 4u);
  EXPECT_EQ(image.scale, 1.0);
  for (uint32_t r = 0; r < 4; ++r) {
    // Doubling each side repeats each source pixel in a 2 x 2 block: new (x, r) takes source (x /
    // 2, r / 2).
    for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(PixelAt(image, x, r), PixelAt(source, x / 2, r / 2));
  }

  // Narrower and taller at once: every other column, every row twice.
  CImage mixed;
  MakePattern(mixed, 4, 2);
  mixed.Resize(2, 4);
  ASSERT_EQ(mixed.width, 2u);
  for (uint32_t r = 0; r < 4; ++r) {
    for (uint32_t x = 0; x < 2; ++x) EXPECT_EQ(PixelAt(mixed, x, r), PixelAt(source, x * 2, r / 2));
  }

  CImage single;
  MakePattern(single, 1, 1);
  const Bgr only = PixelAt(single, 0, 0);
  // A single pixel fills any new size.
  single.Resize(5, 3);
  for (uint32_t r = 0; r < 3; ++r) {
    for (uint32_t x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(single, x, r), only);
  }
}

TEST(Resize, ToNoWidthOrHeightKeepsThePictureAndTakesTheSnapshot) {
  for (const uint32_t size : {0u, 1u}) {
    CImage image;
    MakePattern(image, 5, 4);
    image.scale = 2.0;
    const std::vector<uint8_t> original = PixelBytes(image);
    // Size 0 asks for 0 x 1, and size 1 for 1 x 0.
    image.Resize(size, 1 - size);
    EXPECT_EQ(image.width, 5u);
    EXPECT_EQ(image.height, 4u);
    EXPECT_EQ(image.scale, 2.0);
    EXPECT_EQ(PixelBytes(image), original);
    ASSERT_NE(image.undoPixels, nullptr);
    EXPECT_EQ(PixelBytes(image.undoPixels, image.undoWidth, image.undoHeight), original);
  }
}

TEST(Flip, MirrorsEveryPixelAndLeavesThinPicturesAlone) {
  // Width 1 and height 1 give pictures that one of the flips must leave unchanged.
  const uint32_t sizes[][2] = {{5, 3}, {4, 4}, {1, 6}, {7, 1}, {130, 2}, {16, 2}, {37, 3}};
  for (const auto& size : sizes) {
    const uint32_t w = size[0], h = size[1];
    CImage source;
    MakePattern(source, w, h);
    CImage horizontal, vertical;
    MakePattern(horizontal, w, h);
    MakePattern(vertical, w, h);
    horizontal.FlipHorizontal();
    vertical.FlipVertical();
    ASSERT_EQ(horizontal.width, w);
    ASSERT_EQ(vertical.height, h);
    size_t mismatches = 0;
    for (uint32_t r = 0; r < h; ++r) {
      for (uint32_t x = 0; x < w; ++x) {
        // The horizontal flip sends column x to w - 1 - x, and the vertical flip sends row r to h
        // - 1 - r.
        mismatches += PixelAt(horizontal, w - 1 - x, r) != PixelAt(source, x, r);
        mismatches += PixelAt(vertical, x, h - 1 - r) != PixelAt(source, x, r);
      }
    }
    EXPECT_EQ(mismatches, 0u) << w << "x" << h;
    // One pixel wide, or one high: the same picture, and still a snapshot.
    if (w == 1) {
      EXPECT_EQ(PixelBytes(horizontal), PixelBytes(source));
    }
    if (h == 1) {
      EXPECT_EQ(PixelBytes(vertical), PixelBytes(source));
    }
    EXPECT_NE(horizontal.undoPixels, nullptr);
    EXPECT_NE(vertical.undoPixels, nullptr);
  }
}

}  // namespace
