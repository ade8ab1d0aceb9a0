// The one process-wide list of selection rectangles, newest first, and
// every operation on it. A selection's index is the list's count minus its
// position: the head has the highest index, the tail index 1.
//
// This file knows nothing of windows. What the list needs of the picture and
// the canvas comes in a SelectionView; what it asks of the screen (repaint,
// status texts, command enabling) goes out through SelectionHooks.
#pragma once

#include <cstdint>
#include <vector>

#include "image/image.h"

struct Selection {
  PixelRect rect;     // image pixels, right and bottom exclusive
  uint32_t selected;  // non-zero: selected
  Selection* next;
};

// The picture size and how the canvas shows it.
struct SelectionView {
  uint32_t width;   // W of the current picture
  uint32_t height;  // H
  double scale;
  int32_t scrollX;
  int32_t scrollY;
};

// Window-coordinate rectangles to repaint, without erasing.
using RepaintAreas = std::vector<PixelRect>;

struct SelectionHooks {
  // Repaint the union of the areas (called only when there is one).
  void (*repaint)(const RepaintAreas& areas) = nullptr;
  // Rewrite the status texts for target, or for none.
  void (*updateStatus)(const Selection* target) = nullptr;
  // Enable the commands that depend on the number of selections.
  void (*enableCommands)(uint32_t count) = nullptr;
};

// Installs the screen side; until then the list only keeps its records.
void SetSelectionHooks(const SelectionHooks& hooks);

Selection* SelectionHead();
uint32_t SelectionCount();
// The index of a selection of the list (count minus its position), or 0.
uint32_t SelectionIndex(const Selection* target);

// Image to window coordinates and back, each coordinate on its own.
int32_t ImageToWindowX(const SelectionView& view, int32_t x);
int32_t ImageToWindowY(const SelectionView& view, int32_t y);
int32_t WindowToImageX(const SelectionView& view, int32_t x);
int32_t WindowToImageY(const SelectionView& view, int32_t y);
PixelRect ImageToWindowRect(const SelectionView& view, const PixelRect& rect);
// A selection's rectangle in window coordinates grown by 2 on every side.
PixelRect SelectionRepaintArea(const SelectionView& view, const PixelRect& rect);
// Clamps left, right into 0 .. W - 1 and top, bottom into 0 .. H - 1.
PixelRect ClampToPicture(const PixelRect& rect, uint32_t width, uint32_t height);
// At least 10 x 10 pixels.
bool IsSelectionSize(const PixelRect& rect);
// The move of one selected rectangle by (dx, dy), kept on the picture.
PixelRect MovedRect(const PixelRect& rect, int32_t dx, int32_t dy, uint32_t width, uint32_t height);
// True when the records at list positions a (nearer the head) and b must
// exchange contents for reading order, rows told apart by rowTolerance.
bool SelectionPrecedes(const PixelRect& a, const PixelRect& b, uint32_t rowTolerance);

// Sets the count, refreshes the status (none) and the command enabling.
void SetSelectionCount(uint32_t count);

// Adds a window rectangle (normalised) as a selected selection when it is at
// least 10 x 10 image pixels after clamping; repaints its area either way.
bool AddSelection(const SelectionView& view, const PixelRect& windowRect);
// Inserts a record at the head and counts it, without status, enabling or
// repaint (templets add many, then call SetSelectionCount once). Returns
// null when there is no memory for it.
Selection* InsertSelection(const PixelRect& rect, uint32_t selected);
// Asks the screen to repaint the union of the areas, when there are any.
void RepaintSelectionAreas(const RepaintAreas& areas);
Selection* HitTestSelection(const SelectionView& view, int32_t x, int32_t y);
void MoveSelected(const SelectionView& view, int32_t dx, int32_t dy);
void ClickSelect(const SelectionView& view, Selection* target, bool toggle);
void SetAllSelected(const SelectionView& view, uint32_t value);
void InvertSelection(const SelectionView& view);
void DeleteSelected(const SelectionView& view);
void DeleteSelection(const SelectionView& view, Selection* target);
void DeleteAllSelections(const SelectionView& view);
// Replaces every selection with the rectangles (image pixels, right and
// bottom exclusive, held inside the picture; those under 10 x 10 left out),
// unselected and numbered in reading order as AdjustIndex numbers them.
// Returns the new count.
uint32_t ReplaceSelections(const SelectionView& view, const std::vector<PixelRect>& rects, uint32_t fixedHeight);
// Renumbers in reading order; rows are told apart by fixedHeight / 2.
void AdjustIndex(const SelectionView& view, uint32_t fixedHeight);
