/*
 * Keeps the selections in a singly linked list with the newest record at the head. A record's
 * index is gCount minus its distance from the head, so the head has index gCount and the tail has
 * index 1. Coordinates convert between picture and window through the view's scale and scroll,
 * with sums taken in 64 bits and clamped to int32. List changes report through the hooks set by
 * SetSelectionHooks (status text, command enabling and repaint areas), and an unset hook is
 * skipped. InsertSelection and FreeAllSelections change the list without notifying, so their
 * callers call SetSelectionCount or the hooks afterwards.
 */
#include "selection/selection_list.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "image/saturating.h"

namespace {

Selection* gHead = nullptr;
uint32_t gCount = 0;
SelectionHooks gHooks;

// The sums are taken in 64 bits and clamped, so growing a rectangle at the int32 limits cannot
// wrap around to the other side.
PixelRect Grow(const PixelRect& r, int32_t by) {
  return {ClampToInt32(int64_t{r.left} - by), ClampToInt32(int64_t{r.top} - by),
          ClampToInt32(int64_t{r.right} + by), ClampToInt32(int64_t{r.bottom} + by)};
}

int32_t Clamp(int32_t value, uint32_t limit) {
  // limit is W or H; the largest coordinate is limit - 1.
  const int64_t largest = int64_t{limit} - 1;
  // For limit 100, a value of 150 becomes 99 and a value of -3 becomes 0. For limit 0, largest is
  // -1, so every value becomes 0.
  if (value > largest) return static_cast<int32_t>(std::max<int64_t>(largest, 0));
  return value < 0 ? 0 : value;
}

void UpdateStatus(const Selection* target) {
  if (gHooks.updateStatus != nullptr) gHooks.updateStatus(target);
}

void EnableCommands(uint32_t count) {
  if (gHooks.enableCommands != nullptr) gHooks.enableCommands(count);
}

int64_t Distance(int32_t a, int32_t b) { return std::llabs(int64_t{a} - b); }

}  // namespace

void SetSelectionHooks(const SelectionHooks& hooks) { gHooks = hooks; }

void RepaintSelectionAreas(const RepaintAreas& areas) {
  if (!areas.empty() && gHooks.repaint != nullptr) gHooks.repaint(areas);
}

Selection* SelectionHead() { return gHead; }

uint32_t SelectionCount() { return gCount; }

// Indices start at 1, so 0 means that target is not in the list.
uint32_t SelectionIndex(const Selection* target) {
  uint32_t index = gCount;
  for (const Selection* s = gHead; s != nullptr; s = s->next, --index) {
    if (s == target) return index;
  }
  return 0;
}

int32_t ImageToWindowX(const SelectionView& view, int32_t x) {
  // For example, x = 10 at scale 1.5 gives 15, and with scrollX 5 the window position is 10.
  // WindowToImageX maps 10 back to (10 + 5) / 1.5 = 10.
  return ClampToInt32(int64_t{TruncToInt32(x * view.scale)} - view.scrollX);
}

int32_t ImageToWindowY(const SelectionView& view, int32_t y) {
  return ClampToInt32(int64_t{TruncToInt32(y * view.scale)} - view.scrollY);
}

int32_t WindowToImageX(const SelectionView& view, int32_t x) {
  return TruncToInt32((static_cast<double>(x) + view.scrollX) / view.scale);
}

int32_t WindowToImageY(const SelectionView& view, int32_t y) {
  return TruncToInt32((static_cast<double>(y) + view.scrollY) / view.scale);
}

PixelRect ImageToWindowRect(const SelectionView& view, const PixelRect& r) {
  return {ImageToWindowX(view, r.left), ImageToWindowY(view, r.top), ImageToWindowX(view, r.right),
          ImageToWindowY(view, r.bottom)};
}

PixelRect SelectionRepaintArea(const SelectionView& view, const PixelRect& rect) {
  // The 2-pixel margin covers the solid pen, which is 2 wide, around the outline.
  return Grow(ImageToWindowRect(view, rect), 2);
}

PixelRect ClampToPicture(const PixelRect& r, uint32_t width, uint32_t height) {
  return {Clamp(r.left, width), Clamp(r.top, height), Clamp(r.right, width), Clamp(r.bottom, height)};
}

bool IsSelectionSize(const PixelRect& r) {
  // The widths are taken in 64 bits, so a rectangle with right below left gives a negative width
  // and fails the test; it does not overflow.
  return int64_t{r.right} - r.left >= 10 && int64_t{r.bottom} - r.top >= 10;
}

PixelRect MovedRect(const PixelRect& r, int32_t dx, int32_t dy, uint32_t width, uint32_t height) {
  PixelRect moved = r;
  const int64_t w = int64_t{r.right} - r.left, h = int64_t{r.bottom} - r.top;
  if (int64_t{r.left} + dx < 0) {
    moved.left = 0;
    moved.right = ClampToInt32(w);
  } else if (int64_t{r.right} + dx >= width) {
    moved.right = ClampToInt32(int64_t{width} - 1);
    moved.left = ClampToInt32(int64_t{moved.right} - w);
  } else {
    moved.left = ClampToInt32(int64_t{r.left} + dx);
    moved.right = ClampToInt32(int64_t{r.right} + dx);
  }
  if (int64_t{r.top} + dy < 0) {
    moved.top = 0;
    moved.bottom = ClampToInt32(h);
  } else if (int64_t{r.bottom} + dy >= height) {
    moved.bottom = ClampToInt32(int64_t{height} - 1);
    moved.top = ClampToInt32(int64_t{moved.bottom} - h);
  } else {
    moved.top = ClampToInt32(int64_t{r.top} + dy);
    moved.bottom = ClampToInt32(int64_t{r.bottom} + dy);
  }
  return moved;
}

bool SelectionPrecedes(const PixelRect& a, const PixelRect& b, uint32_t h) {
  // Tops that are at least h apart put the two rectangles in different rows, and the higher one
  // comes first. Within a row, rectangles are ordered by left edge. For example, with h 20, tops
  // of 100 and 112 share a row.
  if (Distance(a.top, b.top) >= h) return !(a.top > b.top);
  if (a.left != b.left) return a.left < b.left;
  if (a.top != b.top) return a.top < b.top;
  if (Distance(a.bottom, b.bottom) >= h) return !(a.bottom > b.bottom);
  if (a.right != b.right) return a.right < b.right;
  return a.bottom < b.bottom;
}

void SetSelectionCount(uint32_t count) {
  gCount = count;
  UpdateStatus(nullptr);
  EnableCommands(gCount);
}

Selection* InsertSelection(const PixelRect& rect, uint32_t selected) {
  // On a failed allocation nothing changes and null is returned. The new record becomes the head,
  // so it gets index gCount.
  Selection* record = new (std::nothrow) Selection{rect, selected, gHead};
  if (record != nullptr) {
    gHead = record;
    ++gCount;
  }
  return record;
}

bool AddSelection(const SelectionView& view, const PixelRect& windowRect) {
  const PixelRect imageRect = {WindowToImageX(view, windowRect.left), WindowToImageY(view, windowRect.top),
                               WindowToImageX(view, windowRect.right),
                               WindowToImageY(view, windowRect.bottom)};
  const PixelRect clamped = ClampToPicture(imageRect, view.width, view.height);
  bool added = false;
  if (IsSelectionSize(clamped) && InsertSelection(clamped, 1) != nullptr) {
    added = true;
    SetSelectionCount(gCount);
  }
  // The margin is at least 4 window pixels and grows with the zoom: at scale 2.5 it is 10.
  const int32_t margin = std::max(4, TruncToInt32(4 * view.scale));
  // This area is repainted whether or not a record was added.
  RepaintSelectionAreas({Grow(ImageToWindowRect(view, clamped), margin)});
  return added;
}

Selection* HitTestSelection(const SelectionView& view, int32_t x, int32_t y) {
  const int32_t ix = WindowToImageX(view, x), iy = WindowToImageY(view, y);
  for (Selection* s = gHead; s != nullptr; s = s->next) {
    // Right and bottom edges are excluded. Where rectangles overlap, the one nearest the head
    // wins, which is the one with the highest index.
    if (s->rect.left <= ix && ix < s->rect.right && s->rect.top <= iy && iy < s->rect.bottom) return s;
  }
  return nullptr;
}

void MoveSelected(const SelectionView& view, int32_t dx, int32_t dy) {
  for (Selection* s = gHead; s != nullptr; s = s->next) {
    // Each record is moved and pinned on its own. Nothing is repainted or reported here.
    if (s->selected) s->rect = MovedRect(s->rect, dx, dy, view.width, view.height);
  }
}

void ClickSelect(const SelectionView& view, Selection* target, bool toggle) {
  RepaintAreas areas;
  if (toggle) {
    if (target != nullptr) {
      target->selected = target->selected ? 0 : 1;
      areas.push_back(SelectionRepaintArea(view, target->rect));
    }
  } else {
    for (Selection* s = gHead; s != nullptr; s = s->next) {
      const uint32_t wanted = s == target ? 1 : 0;
      if ((s->selected != 0) != (wanted != 0)) {
        s->selected = wanted;
        areas.push_back(SelectionRepaintArea(view, s->rect));
      }
    }
  }
  UpdateStatus(target);
  RepaintSelectionAreas(areas);
}

void SetAllSelected(const SelectionView& view, uint32_t value) {
  RepaintAreas areas;
  for (Selection* s = gHead; s != nullptr; s = s->next) {
    if (s->selected != value) {
      s->selected = value;
      areas.push_back(SelectionRepaintArea(view, s->rect));
    }
  }
  UpdateStatus(nullptr);
  RepaintSelectionAreas(areas);
}

void InvertSelection(const SelectionView& view) {
  RepaintAreas areas;
  for (Selection* s = gHead; s != nullptr; s = s->next) {
    s->selected = s->selected ? 0 : 1;
    areas.push_back(SelectionRepaintArea(view, s->rect));
  }
  UpdateStatus(nullptr);
  RepaintSelectionAreas(areas);
}

void DeleteSelection(const SelectionView& view, Selection* target) {
  RepaintAreas areas;
  Selection** link = &gHead;
  for (Selection* s = gHead; s != nullptr; link = &s->next, s = s->next) {
    // Every record from the head through target is repainted, because each of them drops one index
    // when the count falls. Records past target keep their numbers.
    areas.push_back(SelectionRepaintArea(view, s->rect));
    if (s == target) {
      *link = s->next;
      delete s;
      SetSelectionCount(gCount - 1);
      break;
    }
  }
  RepaintSelectionAreas(areas);
}

void DeleteSelected(const SelectionView& view) {
  const Selection* last = nullptr;  // the selected one nearest the tail
  for (const Selection* s = gHead; s != nullptr; s = s->next) {
    if (s->selected) last = s;
  }
  // With nothing selected, the function returns before any status update or repaint.
  if (last == nullptr) return;
  RepaintAreas areas;
  // Areas are collected from the head through the selected record nearest the tail, which are the
  // records whose indices can change.
  for (const Selection* s = gHead; s != nullptr; s = s->next) {
    areas.push_back(SelectionRepaintArea(view, s->rect));
    if (s == last) break;
  }
  uint32_t removed = 0;
  for (Selection** link = &gHead; *link != nullptr;) {
    Selection* s = *link;
    if (s->selected) {
      *link = s->next;
      delete s;
      ++removed;
    } else {
      link = &s->next;
    }
  }
  SetSelectionCount(gCount - removed);
  RepaintSelectionAreas(areas);
}

namespace {

// Frees every record, adding the area each one covered to areas.
void FreeAllSelections(const SelectionView& view, RepaintAreas* areas) {
  while (gHead != nullptr) {
    Selection* s = gHead;
    areas->push_back(SelectionRepaintArea(view, s->rect));
    gHead = s->next;
    delete s;
  }
  // gCount is reset without calling any hook, so callers report the change themselves.
  gCount = 0;
}

}  // namespace

void DeleteAllSelections(const SelectionView& view) {
  RepaintAreas areas;
  FreeAllSelections(view, &areas);
  UpdateStatus(nullptr);
  EnableCommands(0);
  RepaintSelectionAreas(areas);
}

uint32_t ReplaceSelections(const SelectionView& view, const std::vector<PixelRect>& rects, uint32_t fixedHeight) {
  RepaintAreas areas;
  FreeAllSelections(view, &areas);
  for (const PixelRect& rect : rects) {
    // Rectangles are clamped to the range 0 through width or height. They are inserted unselected,
    // and those smaller than 10 in either direction are dropped.
    const PixelRect inside = {std::clamp<int32_t>(rect.left, 0, static_cast<int32_t>(view.width)),
                              std::clamp<int32_t>(rect.top, 0, static_cast<int32_t>(view.height)),
                              std::clamp<int32_t>(rect.right, 0, static_cast<int32_t>(view.width)),
                              std::clamp<int32_t>(rect.bottom, 0, static_cast<int32_t>(view.height))};
    if (IsSelectionSize(inside)) InsertSelection(inside, 0);
  }
  SetSelectionCount(gCount);
  RepaintSelectionAreas(areas);
  // Renumbering repaints the new selections' areas.
  AdjustIndex(view, fixedHeight);
  return gCount;
}

void AdjustIndex(const SelectionView& view, uint32_t fixedHeight) {
  // The tolerance is half the fixed height: fixedHeight 40 lets tops up to 19 apart count as one
  // row.
  const uint32_t rowTolerance = fixedHeight / 2;
  RepaintAreas areas;
  for (Selection* a = gHead; a != nullptr; a = a->next) {
    for (Selection* b = a->next; b != nullptr; b = b->next) {
      // Only rect and selected move; the records themselves stay in place, so a pointer held to a
      // record afterwards describes a different rectangle. Each pass leaves at a the rectangle
      // that precedes none of those after it, which puts the first rectangle in reading order at
      // the tail with index 1.
      if (SelectionPrecedes(a->rect, b->rect, rowTolerance)) {
        std::swap(a->rect, b->rect);
        std::swap(a->selected, b->selected);
      }
    }
    areas.push_back(SelectionRepaintArea(view, a->rect));
  }
  UpdateStatus(nullptr);
  RepaintSelectionAreas(areas);
}
