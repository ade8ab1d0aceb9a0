#include "image/dialog_values.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageSizeValues, EditsStayWithinOneTo65535) {
  const uint32_t cases[][2] = {{0, 1}, {1, 1}, {200, 200}, {65535, 65535}, {65536, 65535}, {UINT32_MAX, 65535}};
  for (const auto& c : cases) EXPECT_EQ(LimitSizeEdit(c[0]), c[1]) << c[0];
}

TEST(ImageSizeValues, LimitScaleKeepsTheProportions) {
  struct Case {
    uint32_t v, edited, other;
    bool pixels;
    uint32_t expected;
  };
  const Case cases[] = {
      {200, 400, 300, true, 150},     // width 200 of 400 x 300
      {150, 300, 400, true, 200},     // height 150 of the same
      {1, 400, 300, true, 0},         // truncates to 0; the edit then shows 1
      {333, 400, 300, true, 249},     // 99900 / 400
      {50, 400, 300, false, 50},      // percent: the same percentage
      {200, 400, 300, false, 200},
      {65535, 65535, 65535, true, 65535},
      {65535, 70000, 90000, true, 84259},  // past 32 bits in the product
      {10, 0, 300, true, 0},               // no side to scale by
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProportionalSide(c.v, c.edited, c.other, c.pixels), c.expected) << c.v << " " << c.edited;
  }
}

TEST(ImageSizeValues, UnitSwitchUsesTheStartSize) {
  // 200 x 150 of a 400 x 300 picture is 50 % both ways, and back again.
  EXPECT_EQ(PixelsToPercent(200, 400), 50u);
  EXPECT_EQ(PixelsToPercent(150, 300), 50u);
  EXPECT_EQ(PercentToPixels(50, 400), 200u);
  EXPECT_EQ(PercentToPixels(50, 300), 150u);
  // Truncation both ways, and a small percentage of a small side is 0.
  EXPECT_EQ(PixelsToPercent(1, 3), 33u);
  EXPECT_EQ(PercentToPixels(33, 3), 0u);
  EXPECT_EQ(PercentToPixels(1, 50), 0u);
  EXPECT_EQ(PercentToPixels(65535, 100000), 65535000u);
  EXPECT_EQ(PercentToPixels(65535, UINT32_MAX), UINT32_MAX);
  EXPECT_EQ(PixelsToPercent(65535, 0), 0u);
}

TEST(RotateAndColourValues, AnglesAndOffsets) {
  const uint32_t angles[][2] = {{0, 0}, {359, 359}, {360, 0}, {400, 40}, {65535, 15}, {UINT32_MAX, 255}};
  for (const auto& a : angles) EXPECT_EQ(ReduceAngle(a[0]), a[1]) << a[0];

  const ColourOffsets together = ChooseColourOffsets(true, 30, -5, 30, 7);
  EXPECT_EQ(together.red, 30);
  EXPECT_EQ(together.green, 30);
  EXPECT_EQ(together.blue, 30);
  const ColourOffsets apart = ChooseColourOffsets(false, 30, -100, 30, 100);
  EXPECT_EQ(apart.red, -100);
  EXPECT_EQ(apart.green, 30);
  EXPECT_EQ(apart.blue, 100);
}

}  // namespace
