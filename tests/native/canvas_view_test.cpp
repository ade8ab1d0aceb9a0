// The canvas's arithmetic: zoom steps, scroll positions by key, bar code and
// wheel, the scroll bars' clamp, and the rubber band of the mouse.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "canvas/mouse_geometry.h"
#include "canvas/scaled_view.h"
#include "canvas/zoom_scroll.h"

namespace {

TEST(ZoomTest, StepsAreHeldBetweenATenthAndTen) {
  struct Case {
    ZoomStep step;
    double from;
    double expected;
  } cases[] = {
      {ZoomStep::kIn, 1.0, 1.25},      {ZoomStep::kIn, 1.25, 1.5625}, {ZoomStep::kIn, 9.0, 10.0},
      {ZoomStep::kIn, 10.0, 10.0},     {ZoomStep::kOut, 1.25, 1.0},   {ZoomStep::kOut, 0.12, 0.1},
      {ZoomStep::kOut, 0.1, 0.1},      {ZoomStep::kActual, 0.1, 1.0}, {ZoomStep::kActual, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ZoomedScale(c.step, c.from, 500, 500, 1000, 1000), c.expected)
        << static_cast<unsigned>(c.step) << " from " << c.from;
  }
}

TEST(ZoomTest, WindowFitsWithOnePixelToSpare) {
  EXPECT_DOUBLE_EQ(ZoomedScale(ZoomStep::kWindow, 1.0, 801, 601, 1600, 1200), 0.5);
  // The tighter axis decides.
  EXPECT_DOUBLE_EQ(ZoomedScale(ZoomStep::kWindow, 1.0, 801, 1001, 1600, 1200), 0.5);
  EXPECT_DOUBLE_EQ(ZoomedScale(ZoomStep::kWindow, 1.0, 1601, 601, 1600, 1200), 0.5);
  // A tiny page is held at 10, a huge one (or a collapsed window) at 0.1.
  EXPECT_DOUBLE_EQ(ZoomedScale(ZoomStep::kWindow, 1.0, 801, 601, 20, 20), 10.0);
  EXPECT_DOUBLE_EQ(ZoomedScale(ZoomStep::kWindow, 1.0, 801, 601, 51000, 70000), 0.1);
  EXPECT_DOUBLE_EQ(ZoomedScale(ZoomStep::kWindow, 1.0, 0, 0, 1600, 1200), 0.1);
  // Without a picture nothing fits: the scale stays.
  EXPECT_DOUBLE_EQ(ZoomedScale(ZoomStep::kWindow, 2.0, 801, 601, 0, 0), 2.0);
}

TEST(ZoomTest, ScaledExtentTruncatesAndSaturates) {
  EXPECT_EQ(ScaledExtent(5100, 0.1), 510);
  EXPECT_EQ(ScaledExtent(75, 0.5), 37);
  EXPECT_EQ(ScaledExtent(0, 10.0), 0);
  EXPECT_EQ(ScaledExtent(UINT32_MAX, 10.0), INT32_MAX);
  EXPECT_EQ(TruncToInt32(-2.5), -2);
  EXPECT_EQ(TruncToInt32(-1e300), INT32_MIN);
}

TEST(ScrollTest, KeyTable) {
  const ScrollBarState bar = {200, 300, 900, 0};
  struct Case {
    unsigned key;
    ScrollAxis axis;
    int64_t position;
  } cases[] = {
      {33, ScrollAxis::kVertical, -100},  {34, ScrollAxis::kVertical, 500},  {35, ScrollAxis::kHorizontal, 500},
      {36, ScrollAxis::kHorizontal, -100}, {37, ScrollAxis::kHorizontal, 190}, {38, ScrollAxis::kVertical, 190},
      {39, ScrollAxis::kHorizontal, 210}, {40, ScrollAxis::kVertical, 210},  {187, ScrollAxis::kVertical, 900},
      {188, ScrollAxis::kHorizontal, 0},  {189, ScrollAxis::kVertical, 0},   {190, ScrollAxis::kHorizontal, 900},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyScrollAxis(c.key), c.axis) << c.key;
    EXPECT_EQ(KeyScrollPosition(c.key, bar), c.position) << c.key;
  }
  for (unsigned key : {0u, 13u, 32u, 41u, 65u, 107u, 109u, 186u, 191u, 0xFFFFu}) {
    EXPECT_EQ(KeyScrollAxis(key), ScrollAxis::kNone) << key;
  }
}

TEST(ScrollTest, BarCodesAndWheel) {
  const ScrollBarState bar = {200, 300, 900, 345};
  const int64_t expected[] = {199, 201, -100, 500, 200, 345, 0, 900, 200 /* SB_ENDSCROLL */, 200};
  for (unsigned code = 0; code < 10; ++code) EXPECT_EQ(BarScrollPosition(code, bar), expected[code]) << code;
  EXPECT_EQ(WheelScrollPosition(120, bar), 80);    // away from the user: up
  EXPECT_EQ(WheelScrollPosition(-120, bar), 320);  // towards the user: down
  EXPECT_EQ(WheelScrollPosition(INT16_MIN, {INT32_MAX, 1, INT32_MAX, 0}), int64_t{INT32_MAX} + 32768);
}

TEST(ScrollTest, BarsKeepTheLastPageAtTheEnd) {
  // A page 900 wide in a client 300 wide: offsets 0 .. 601.
  EXPECT_EQ(ClampScrollPosition(-100, 900, 300), 0);
  EXPECT_EQ(ClampScrollPosition(601, 900, 300), 601);
  EXPECT_EQ(ClampScrollPosition(900, 900, 300), 601);
  // A page that covers the range leaves only 0; so does no picture.
  EXPECT_EQ(ClampScrollPosition(50, 800, 801), 0);
  EXPECT_EQ(ClampScrollPosition(50, 0, 801), 0);
  EXPECT_EQ(ClampScrollPosition(int64_t{INT32_MAX} + 10, INT32_MAX, 0), INT32_MAX);
}

SelectionView View(uint32_t width, uint32_t height, double scale, int32_t scrollX = 0, int32_t scrollY = 0) {
  return {width, height, scale, scrollX, scrollY};
}

void ExpectRect(const PixelRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, bottom);
}

TEST(MouseGeometryTest, PointsOnThePictureHaveNoLowerBound) {
  const SelectionView view = View(200, 100, 0.5, 10, 0);  // 100 x 50 on the screen
  EXPECT_TRUE(PointOnPicture(view, 89, 49));
  EXPECT_FALSE(PointOnPicture(view, 90, 10));
  EXPECT_FALSE(PointOnPicture(view, 10, 50));
  EXPECT_TRUE(PointOnPicture(view, -5, -5));
}

TEST(MouseGeometryTest, DistancesDropWhatIsLessThanAPixel) {
  EXPECT_EQ(ImageDistance(1, 2.0), 0);
  EXPECT_EQ(ImageDistance(2, 2.0), 1);
  EXPECT_EQ(ImageDistance(-3, 2.0), -1);
  EXPECT_EQ(ImageDistance(7, 0.5), 14);
}

TEST(MouseGeometryTest, FixedRectangles) {
  ExpectRect(FixedRect(1.0, 10, 20, 75, 100), 10, 20, 85, 120);
  ExpectRect(FixedRect(0.5, 10, 20, 75, 100), 10, 20, 47, 70);  // 37 x 50 on the screen
  // A band hanging from the pointer near the picture's far corner keeps
  // its corner on the picture and its edges on the last column and row.
  ExpectRect(FixedBand(View(100, 80, 1.0), 150, 30, 75, 100), 99, 30, 99, 79);
  ExpectRect(FixedBand(View(400, 400, 0.5), 10, 20, 75, 100), 10, 20, 47, 70);
  ExpectRect(FixedBand(View(400, 400, 2.0, 30, 40), 10, 20, 75, 100), 10, 20, 160, 220);
}

TEST(MouseGeometryTest, HugeFixedSizesSaturateAtThePictureEdge) {
  // A negative FixedWidth in the settings file reads as about four billion.
  const uint32_t huge = static_cast<uint32_t>(-5);
  ExpectRect(FixedRect(10.0, 30000, 30000, huge, huge), 30000, 30000, INT32_MAX, INT32_MAX);
  ExpectRect(FixedRect(0.1, -32768, 5, huge, 10), -32768, 5, 429463961, 6);
  ExpectRect(FixedBand(View(5100, 7000, 10.0, 1000, 2000), 50, 60, huge, huge), 50, 60, 49990,
             67990);
}

TEST(MouseGeometryTest, DraggedBandsAreCutButNotNormalised) {
  const SelectionView view = View(300, 200, 1.0);
  ExpectRect(DragBand(view, {50, 60, 50, 60}, 10, 500), 50, 60, 10, 199);
  ExpectRect(NormalizedRect({50, 60, 10, 20}), 10, 20, 50, 60);
  ExpectRect(NormalizedRect({10, 60, 50, 20}), 10, 20, 50, 60);
}

// A picture whose pixel (x, y) holds blue x, green y, red 7.
std::vector<uint8_t> Numbered(uint32_t width, uint32_t height) {
  std::vector<uint8_t> pixels(ImageStride(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = pixels.data() + ImageStride(width) * (height - 1 - y);
    for (uint32_t x = 0; x < width; ++x) {
      row[3 * x] = static_cast<uint8_t>(x);
      row[3 * x + 1] = static_cast<uint8_t>(y);
      row[3 * x + 2] = 7;
    }
  }
  return pixels;
}

TEST(ScaledViewTest, EveryWindowPixelShowsThePixelTheMouseMapsItTo) {
  const uint32_t w = 37, h = 23;
  const std::vector<uint8_t> pixels = Numbered(w, h);
  for (double scale : {1.0, 0.1, 0.8, 1.25, 1.5625, 3.0, 10.0}) {
    for (int32_t scroll : {0, 3}) {
      const SelectionView view = {w, h, scale, scroll, 2 * scroll};
      const ScaledViewSource source = {pixels.data(), w, h, scale, scroll, 2 * scroll};
      // A box reaching past the picture on every side.
      const int32_t left = -2, top = -1, boxWidth = 420, boxHeight = 260;
      std::vector<uint32_t> out(boxWidth * boxHeight, 0xABCDEF);
      ComposeScaledView(source, left, top, boxWidth, boxHeight, out.data());
      int shown = 0;
      for (int32_t j = 0; j < boxHeight; ++j) {
        for (int32_t i = 0; i < boxWidth; ++i) {
          const int32_t u = left + i, v = top + j;
          const uint32_t got = out[j * boxWidth + i];
          const bool on = u + scroll >= 0 && v + 2 * scroll >= 0 && PointOnPicture(view, u, v);
          if (!on) {
            ASSERT_EQ(got, 0xABCDEFu) << scale << " " << u << ", " << v;
            continue;
          }
          const uint32_t x = WindowToImageX(view, u), y = WindowToImageY(view, v);
          ASSERT_EQ(got, x | (y << 8) | (7u << 16)) << scale << " " << u << ", " << v;
          ++shown;
        }
      }
      if (scroll == 0) {
        EXPECT_GT(shown, 0) << scale;
      }
    }
  }
}

}  // namespace
