/*
 * Tests the selection list: a single list of selections whose head is the newest and has the
 * highest index, together with the functions that map between window and image coordinates, clamp
 * and move rectangles, and rank them in reading order. List operations report to the screen
 * through three hooks, which this file points at recorders that append to the shared gCalls. The
 * fixture clears the hooks before emptying the list and installs the recorders afterwards, so
 * leftovers from an earlier test are neither recorded nor passed on. Tests then compare the calls
 * made, the order of the list and the rectangles against worked values.
 */
#include "selection/selection_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

// Found by argument-dependent lookup, so beside PixelRect.
bool operator==(const PixelRect& a, const PixelRect& b) {
  // Compares all four sides; EXPECT_EQ and the vector comparisons below need this operator.
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Lets gtest print a failing rectangle as its four sides instead of raw bytes.
void PrintTo(const PixelRect& r, std::ostream* out) {
  *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// What the list asked of the screen.
struct Calls {
  // One entry per repaint call; each holds the rectangles repainted by that call, which the tests
  // count with size().
  std::vector<RepaintAreas> repaints;
  // The selection passed to each status update; nullptr when the call names none.
  std::vector<const Selection*> statuses;
  // The selection count passed with each call that enables commands.
  std::vector<uint32_t> enablings;
};
// Global because the hooks are plain functions with no context pointer; SetUp and AddAll empty it.
Calls gCalls;

void RecordRepaint(const RepaintAreas& areas) { gCalls.repaints.push_back(areas); }
void RecordStatus(const Selection* target) { gCalls.statuses.push_back(target); }
void RecordEnabling(uint32_t count) { gCalls.enablings.push_back(count); }

class SelectionListTest : public testing::Test {
 protected:
  void SetUp() override {
    SetSelectionHooks({});
    DeleteAllSelections(view_);
    SelectionHooks hooks;
    hooks.repaint = RecordRepaint;
    hooks.updateStatus = RecordStatus;
    hooks.enableCommands = RecordEnabling;
    SetSelectionHooks(hooks);
    gCalls = {};
  }
  // Hooks go first so that the final clean-up does not write into gCalls.
  void TearDown() override {
    SetSelectionHooks({});
    DeleteAllSelections(view_);
  }

  // Adds image rectangles at scale 1 with no scrolling, newest last.
  void AddAll(const std::vector<PixelRect>& rects) {
    // ASSERT_TRUE here only leaves the helper; afterwards gCalls is emptied so that a test sees
    // only the calls made after setup.
    for (const PixelRect& r : rects) ASSERT_TRUE(AddSelection(view_, r));
    gCalls = {};
  }
  // The list's rectangles by index, 1 first.
  std::vector<PixelRect> ByIndex() const {
    std::vector<PixelRect> rects;
    for (const Selection* s = SelectionHead(); s != nullptr; s = s->next) rects.push_back(s->rect);
    // Walking from the head gives descending indices, so reversing puts index 1 first.
    std::reverse(rects.begin(), rects.end());
    return rects;
  }
  Selection* At(uint32_t index) const {
    for (Selection* s = SelectionHead(); s != nullptr; s = s->next) {
      // A linear search by index; the loop ends with nullptr when no selection has that index.
      if (SelectionIndex(s) == index) return s;
    }
    return nullptr;
  }

  // A 500 x 400 picture at scale 1; the last two fields are the scroll offsets, which are
  // subtracted from window X and Y.
  SelectionView view_ = {500, 400, 1.0, 0, 0};
};

TEST(SelectionGeometry, MapsBetweenWindowAndImage) {
  const SelectionView view = {1000, 1000, 1.25, 30, 7};
  EXPECT_EQ(ImageToWindowX(view, 9), 11 - 30);     // trunc(11.25) - 30
  EXPECT_EQ(ImageToWindowY(view, 9), 11 - 7);
  // (11 - 30 + 30) / 1.25 = 8.8, which truncates to 8.
  EXPECT_EQ(WindowToImageX(view, 11 - 30), 8);     // trunc(11 / 1.25)
  EXPECT_EQ(WindowToImageX(view, -40), -8);        // truncates toward zero
  const SelectionView huge = {0x7FFFFFFF, 1, 10.0, 0, 0};
  // 0x7FFFFFF0 * 10 does not fit in 32 bits, so the result stops at INT32_MAX.
  EXPECT_EQ(ImageToWindowX(huge, 0x7FFFFFF0), INT32_MAX);  // saturates, never wraps
}

TEST(SelectionGeometry, ClampsEachCoordinateOnItsOwn) {
  const PixelRect r = ClampToPicture({-20, -5, 40, 900}, 500, 400);
  EXPECT_EQ(r, (PixelRect{0, 0, 40, 399}));
  // Left 600 and right 700 both clamp to 499, so the rectangle collapses to zero width rather than
  // shifting back inside.
  EXPECT_EQ(ClampToPicture({600, 10, 700, 20}, 500, 400), (PixelRect{499, 10, 499, 20}));
}

TEST(SelectionGeometry, MoveKeepsTheSizeAndThePicture) {
  struct Case {
    PixelRect from;
    int32_t dx, dy;
    PixelRect to;
  } cases[] = {
      {{10, 10, 60, 40}, -30, 0, {0, 10, 50, 40}},      // 30 left from left 10: stops at 0
      {{10, 10, 60, 40}, 5, -3, {15, 7, 65, 37}},
      {{400, 300, 480, 390}, 40, 40, {419, 309, 499, 399}},  // right stops at W - 1
      {{10, 10, 60, 40}, 0, 0, {10, 10, 60, 40}},
      {{10, 10, 60, 40}, INT32_MIN, INT32_MAX, {0, 369, 50, 399}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MovedRect(c.from, c.dx, c.dy, 500, 400), c.to) << c.dx << "," << c.dy;
  }
}

TEST(SelectionGeometry, ReadingOrderRule) {
  struct Case {
    PixelRect a, b;
    bool exchange;
  } cases[] = {
      {{300, 100, 400, 200}, {10, 149, 90, 250}, false},  // one row (tops 100, 149): ordered by left
      {{10, 149, 90, 250}, {300, 100, 400, 200}, true},
      {{300, 100, 400, 200}, {10, 150, 90, 250}, true},   // two rows: the upper gets the lower index
      {{10, 150, 90, 250}, {300, 100, 400, 200}, false},
      {{10, 100, 90, 200}, {10, 100, 90, 200}, false},    // identical: no exchange
      {{10, 100, 90, 200}, {10, 120, 90, 200}, true},     // equal lefts: by top
      {{10, 100, 90, 200}, {10, 100, 95, 200}, true},     // equal left and top: by right
      {{10, 100, 90, 200}, {10, 100, 90, 260}, true},     // bottoms a row apart
      {{10, 100, 90, 260}, {10, 100, 90, 200}, false},
      {{10, 100, 90, 201}, {10, 100, 90, 200}, false},    // last resort: by bottom
  };
  // True means a comes earlier in reading order than b. With 50, tops 49 apart share a row and
  // tops 50 apart do not; ties go to left, then top, then right, then bottom.
  for (const Case& c : cases) EXPECT_EQ(SelectionPrecedes(c.a, c.b, 50), c.exchange);
}

TEST_F(SelectionListTest, AddMapsClampsAndRepaintsEvenWhenTooSmall) {
  view_ = {500, 400, 2.0, 10, 20};
  // 9 x 30 image pixels: nothing added, the area still repainted.
  EXPECT_FALSE(AddSelection(view_, {0, 0, 18, 60}));
  EXPECT_EQ(SelectionCount(), 0u);
  ASSERT_EQ(gCalls.repaints.size(), 1u);
  // Image (5, 10, 14, 40) back in the window is (0, 0, 18, 60), grown by 8 = trunc(4 * 2).
  EXPECT_EQ(gCalls.repaints[0][0], (PixelRect{-8, -8, 26, 68}));
  // A refused rectangle brings no status update.
  EXPECT_TRUE(gCalls.statuses.empty());

  gCalls = {};
  view_ = {500, 400, 1.0, 0, 0};
  EXPECT_TRUE(AddSelection(view_, {-20, 5, 40, 80}));
  EXPECT_EQ(SelectionHead()->rect, (PixelRect{0, 5, 40, 80}));
  // A new selection starts selected, with the value 1.
  EXPECT_EQ(SelectionHead()->selected, 1u);
  EXPECT_EQ(SelectionCount(), 1u);
  EXPECT_EQ(gCalls.enablings, std::vector<uint32_t>{1});
  EXPECT_EQ(gCalls.repaints[0][0], (PixelRect{-4, 1, 44, 84}));  // at least 4
}

TEST_F(SelectionListTest, NewestIsTheHeadWithTheHighestIndex) {
  AddAll({{0, 0, 20, 20}, {30, 0, 50, 20}, {60, 0, 80, 20}});
  EXPECT_EQ(SelectionIndex(SelectionHead()), 3u);
  EXPECT_EQ(SelectionHead()->rect.left, 60);
  EXPECT_EQ(At(1)->rect.left, 0);
  // nullptr has index 0, so no selection can be confused with it.
  EXPECT_EQ(SelectionIndex(nullptr), 0u);
}

TEST_F(SelectionListTest, HitTestPrefersTheHighestIndex) {
  AddAll({{0, 0, 100, 100}, {50, 50, 150, 150}});
  EXPECT_EQ(HitTestSelection(view_, 60, 60), At(2));
  EXPECT_EQ(HitTestSelection(view_, 10, 10), At(1));
  EXPECT_EQ(HitTestSelection(view_, 150, 60), nullptr);  // right edge is outside
  // Hit testing includes the left and top edges and excludes the right and bottom edges.
  EXPECT_EQ(HitTestSelection(view_, 50, 50), At(2));     // left and top edges inside
}

TEST_F(SelectionListTest, DeletingIndexThreeOfFiveRenumbersTheNewerOnes) {
  AddAll({{0, 0, 20, 20}, {30, 0, 50, 20}, {60, 0, 80, 20}, {90, 0, 110, 20}, {120, 0, 140, 20}});
  DeleteSelection(view_, At(3));
  EXPECT_EQ(SelectionCount(), 4u);
  const std::vector<PixelRect> expected = {{0, 0, 20, 20}, {30, 0, 50, 20}, {90, 0, 110, 20}, {120, 0, 140, 20}};
  // The remaining selections keep their order; the two newer ones drop from 4 and 5 to 3 and 4.
  EXPECT_EQ(ByIndex(), expected);
  // Repainted: indices 5, 4 and the deleted 3, as they were.
  ASSERT_EQ(gCalls.repaints.size(), 1u);
  EXPECT_EQ(gCalls.repaints[0].size(), 3u);
  EXPECT_EQ(gCalls.enablings, std::vector<uint32_t>{4});

  gCalls = {};
  DeleteSelection(view_, nullptr);  // middle click on empty space
  EXPECT_EQ(SelectionCount(), 4u);
  // A call with nullptr removes nothing yet still repaints all four remaining areas.
  EXPECT_EQ(gCalls.repaints[0].size(), 4u);
}

TEST_F(SelectionListTest, DeleteSelectedRemovesOnlySelectedAndRepaintsFromTheHead) {
  AddAll({{0, 0, 20, 20}, {30, 0, 50, 20}, {60, 0, 80, 20}, {90, 0, 110, 20}});
  SetAllSelected(view_, 0);
  gCalls = {};
  DeleteSelected(view_);  // nothing selected: nothing at all happens
  EXPECT_EQ(SelectionCount(), 4u);
  EXPECT_TRUE(gCalls.repaints.empty());
  EXPECT_TRUE(gCalls.statuses.empty());
  EXPECT_TRUE(gCalls.enablings.empty());

  At(2)->selected = 1;
  At(4)->selected = 7;  // any non-zero value counts as selected
  DeleteSelected(view_);
  EXPECT_EQ(ByIndex(), (std::vector<PixelRect>{{0, 0, 20, 20}, {60, 0, 80, 20}}));
  // The repaint runs from the head down to the lowest deleted index, 2, since every label above it
  // may change.
  EXPECT_EQ(gCalls.repaints[0].size(), 3u);  // indices 4, 3, 2
  EXPECT_EQ(gCalls.enablings, std::vector<uint32_t>{2});
}

TEST_F(SelectionListTest, SelectAllRepaintsOnlyWhatChanged) {
  AddAll({{0, 0, 20, 20}, {30, 0, 50, 20}});
  SetAllSelected(view_, 1);  // already all selected
  EXPECT_TRUE(gCalls.repaints.empty());
  // Even when nothing changes, the status hook is called, with nullptr.
  EXPECT_EQ(gCalls.statuses, std::vector<const Selection*>{nullptr});

  gCalls = {};
  At(1)->selected = 0;
  SetAllSelected(view_, 1);
  ASSERT_EQ(gCalls.repaints.size(), 1u);
  // Only index 1 changed, so only its area is repainted.
  EXPECT_EQ(gCalls.repaints[0].size(), 1u);

  gCalls = {};
  InvertSelection(view_);
  EXPECT_EQ(At(1)->selected, 0u);
  EXPECT_EQ(At(2)->selected, 0u);
  EXPECT_EQ(gCalls.repaints[0].size(), 2u);
}

TEST_F(SelectionListTest, ClickSelectAndToggle) {
  AddAll({{0, 0, 20, 20}, {30, 0, 50, 20}, {60, 0, 80, 20}});  // all selected
  ClickSelect(view_, At(2), false);
  EXPECT_EQ(At(1)->selected, 0u);
  EXPECT_EQ(At(2)->selected, 1u);
  EXPECT_EQ(At(3)->selected, 0u);
  // Without the toggle flag the target becomes the only selected one; index 2 was already
  // selected, so only 1 and 3 are repainted.
  EXPECT_EQ(gCalls.repaints[0].size(), 2u);  // 3 and 1 changed
  EXPECT_EQ(gCalls.statuses, std::vector<const Selection*>{At(2)});

  gCalls = {};
  // With the toggle flag the target's state flips, here from 1 to 0, and only its own area is
  // repainted.
  ClickSelect(view_, At(2), true);
  EXPECT_EQ(At(2)->selected, 0u);
  EXPECT_EQ(gCalls.repaints[0].size(), 1u);

  ClickSelect(view_, nullptr, false);  // none: everything deselected
  for (const Selection* s = SelectionHead(); s != nullptr; s = s->next) EXPECT_EQ(s->selected, 0u);
}

TEST_F(SelectionListTest, DeleteAllEmptiesTheListAndDisablesTheCommands) {
  AddAll({{0, 0, 20, 20}, {30, 0, 50, 20}});
  DeleteAllSelections(view_);
  EXPECT_EQ(SelectionCount(), 0u);
  EXPECT_EQ(SelectionHead(), nullptr);
  EXPECT_EQ(gCalls.enablings, std::vector<uint32_t>{0});
  EXPECT_EQ(gCalls.statuses, std::vector<const Selection*>{nullptr});
  EXPECT_EQ(gCalls.repaints[0].size(), 2u);
}

TEST_F(SelectionListTest, MoveSelectedMovesOnlySelected) {
  AddAll({{10, 10, 60, 40}, {100, 100, 150, 150}});
  At(2)->selected = 0;
  // Only selected rectangles move, each clamped as MovedRect does: left 10 - 30 stops at 0.
  MoveSelected(view_, -30, 5);
  EXPECT_EQ(At(1)->rect, (PixelRect{0, 15, 50, 45}));
  EXPECT_EQ(At(2)->rect, (PixelRect{100, 100, 150, 150}));
  // MoveSelected makes no repaint call through the hooks.
  EXPECT_TRUE(gCalls.repaints.empty());
}

TEST_F(SelectionListTest, AdjustIndexRowTolerance) {
  // FixedHeight 100: tops 100 and 149 share a row, ordered by left.
  AddAll({{300, 100, 400, 200}, {10, 149, 90, 250}});
  // Fixed height 100 splits rows between tops 49 and 50 apart, the same outcome as
  // ReadingOrderRule gives with 50.
  AdjustIndex(view_, 100);
  EXPECT_EQ(ByIndex(), (std::vector<PixelRect>{{10, 149, 90, 250}, {300, 100, 400, 200}}));
  DeleteAllSelections(view_);
  // Tops 100 and 150 are two rows: the upper one gets index 1.
  AddAll({{10, 150, 90, 250}, {300, 100, 400, 200}});
  AdjustIndex(view_, 100);
  EXPECT_EQ(ByIndex(), (std::vector<PixelRect>{{300, 100, 400, 200}, {10, 150, 90, 250}}));
}

TEST_F(SelectionListTest, AdjustIndexCarriesTheSelectedFlag) {
  AddAll({{200, 10, 250, 60}, {10, 10, 60, 60}});
  At(1)->selected = 0;  // the right-hand one
  AdjustIndex(view_, 100);
  EXPECT_EQ(At(1)->rect.left, 10);
  // Rectangles change places but each keeps its own selected flag, so the deselected right-hand
  // one ends as index 2.
  EXPECT_EQ(At(1)->selected, 1u);
  EXPECT_EQ(At(2)->selected, 0u);
  EXPECT_EQ(gCalls.statuses, std::vector<const Selection*>{nullptr});
  EXPECT_EQ(gCalls.repaints[0].size(), 2u);
}

TEST_F(SelectionListTest, AdjustIndexNumbersAJitteredPageInReadingOrder) {
  view_ = {2600, 3400, 1.0, 0, 0};
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> jitter(-6, 6);
  for (int trial = 0; trial < 50; ++trial) {
    DeleteAllSelections(view_);
    std::vector<PixelRect> photos;
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        // A 3 x 3 grid with tops jittered by at most 6 within a row and rows 1100 apart, so every
        // row stays separate.
        const int left = 50 + column * 850 + jitter(random), top = 60 + row * 1100 + jitter(random);
        photos.push_back({left, top, left + 760 + jitter(random), top + 1000 + jitter(random)});
      }
    }
    std::vector<PixelRect> shuffled = photos;
    // Adding in shuffled order makes AdjustIndex rebuild reading order; the fixed seed makes all
    // 50 trials repeat exactly.
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    AddAll(shuffled);
    AdjustIndex(view_, 100);
    ASSERT_EQ(ByIndex(), photos) << "trial " << trial;
  }
}

TEST_F(SelectionListTest, AdjustIndexWithANegativeFixedHeightFromTheSettingsFile) {
  // -100 in the file reads as 4294967196: every selection then shares one
  // row, ordered by left; nothing overflows.
  AddAll({{300, 250, 400, 350}, {10, 10, 90, 100}, {200, 300, 280, 390}});
  AdjustIndex(view_, static_cast<uint32_t>(-100));
  // The tops 250, 10 and 300 do not matter here; the order is by left alone.
  EXPECT_EQ(ByIndex(), (std::vector<PixelRect>{{10, 10, 90, 100}, {200, 300, 280, 390}, {300, 250, 400, 350}}));
}

TEST_F(SelectionListTest, InsertSelectionCountsButLeavesTheScreenToTheCaller) {
  // The second argument is passed as 0; the selection is still counted and gets index 1, but no
  // hook is called.
  ASSERT_NE(InsertSelection({0, 0, 20, 20}, 0), nullptr);
  EXPECT_EQ(SelectionCount(), 1u);
  EXPECT_EQ(SelectionIndex(SelectionHead()), 1u);
  EXPECT_TRUE(gCalls.enablings.empty());
  EXPECT_TRUE(gCalls.statuses.empty());
  EXPECT_TRUE(gCalls.repaints.empty());
}

}  // namespace
