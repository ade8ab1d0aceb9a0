#include "image/preview_frame.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
  PixelRect frame;
  uint32_t width;
  uint32_t height;
  double scale;
  int32_t x;
  int32_t y;
};

TEST(PreviewFrame, FitsThePictureWithAFivePixelMargin) {
  const FitCase cases[] = {
      // enlarged until both sides touch the margin
      {{0, 0, 210, 110}, 100, 50, 2.0, 5, 5},
      {{20, 35, 230, 145}, 100, 50, 2.0, 25, 40},
      // the narrow side decides; the other is centred
      {{0, 0, 110, 210}, 100, 50, 1.0, 5, 80},
      {{0, 0, 410, 110}, 100, 50, 2.0, 105, 5},
      // large pictures shrink
      {{0, 0, 210, 110}, 1000, 500, 0.2, 5, 5},
      // a single pixel fills the frame
      {{10, 10, 40, 30}, 1, 1, 10.0, 20, 15},
  };
  for (const FitCase& c : cases) {
    const double scale = PreviewScale(c.frame, c.width, c.height);
    EXPECT_DOUBLE_EQ(scale, c.scale) << c.width << " x " << c.height;
    int32_t x = 0;
    int32_t y = 0;
    PreviewOrigin(c.frame, c.width, c.height, scale, &x, &y);
    EXPECT_EQ(x, c.x) << c.width << " x " << c.height;
    EXPECT_EQ(y, c.y) << c.width << " x " << c.height;
  }
}

TEST(PreviewFrame, TruncatesTheDrawnSizeBeforeCentring) {
  // 3 x 3 at 101 / 3: drawn 101 pixels wide, 10 left over, 5 each side.
  const PixelRect frame = {0, 0, 111, 111};
  const double scale = PreviewScale(frame, 3, 3);
  int32_t x = 0;
  int32_t y = 0;
  PreviewOrigin(frame, 3, 3, scale, &x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  // An odd leftover rounds toward the frame's left and top edges.
  PreviewOrigin({0, 0, 20, 20}, 7, 7, 1.0, &x, &y);
  EXPECT_EQ(x, 6);
  EXPECT_EQ(y, 6);
}

TEST(PreviewFrame, EmptyPictureKeepsScaleOne) {
  EXPECT_EQ(PreviewScale({0, 0, 210, 110}, 0, 50), 1.0);
  EXPECT_EQ(PreviewScale({0, 0, 210, 110}, 100, 0), 1.0);
}

}  // namespace
