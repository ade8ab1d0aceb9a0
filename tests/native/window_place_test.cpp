#include "app/window_place.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

bool operator==(const ScreenRect& a, const ScreenRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(WindowPlace, RectsMeetOnSharedPixelsOnly) {
  const ScreenRect area = {0, 0, 1280, 1000};
  EXPECT_TRUE(RectsMeet({1279, 999, 2000, 2000}, area));
  EXPECT_FALSE(RectsMeet({1280, 0, 2000, 500}, area));  // touching is not meeting
  EXPECT_FALSE(RectsMeet({-500, 10, 0, 400}, area));
  EXPECT_FALSE(RectsMeet({100, 100, 100, 400}, area));  // empty
  EXPECT_FALSE(RectsMeet({100000, 100000, 100700, 100500}, area));
}

TEST(WindowPlace, MovesTheShortestWayAndKeepsTheSizeWhereItFits) {
  const ScreenRect area = {0, 0, 1280, 1000};
  const struct {
    ScreenRect rect;
    ScreenRect moved;
  } cases[] = {
      {{100000, 30, 100700, 530}, {580, 30, 1280, 530}},       // far right: to the right edge
      {{-100000, -100000, -99300, -99500}, {0, 0, 700, 500}},  // far up left: to the corner
      {{40, INT_MIN, 740, INT_MIN + 500}, {40, 0, 740, 500}},  // only the left was stored
      {{-5000, 200, -3000, 3200}, {0, 0, 1280, 1000}},         // larger than the area: cut to it
      {{10, 20, 30, 40}, {10, 20, 30, 40}},                    // inside: unchanged
  };
  for (const auto& c : cases) {
    const ScreenRect moved = MoveOntoArea(c.rect, area);
    EXPECT_TRUE(moved == c.moved) << moved.left << "," << moved.top << "," << moved.right << "," << moved.bottom;
  }
  // A work area that does not start at the origin (a second monitor).
  const ScreenRect second = {1280, -200, 2560, 824};
  EXPECT_TRUE(MoveOntoArea({5000, 0, 5800, 600}, second) == (ScreenRect{1760, 0, 2560, 600}));
}

}  // namespace
