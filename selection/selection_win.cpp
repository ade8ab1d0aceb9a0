/*
 * Keeps the selection settings in memory, connects the window-independent selection list to the
 * canvas through its hooks, and wraps each list operation so that callers pass only canvas window
 * coordinates. Every wrapper builds a fresh SelectionView at the moment of the call, so the list
 * always works with the zoom, picture size and scroll offsets current then. Until
 * ReadSelectionSettings installs the hooks, list changes are recorded but cause no repaint, status
 * text or command enabling.
 */
#include "selection/selection_win.h"

#include "app/commands_win.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/scoped_win.h"
#include "canvas/canvas_win.h"
#include "image/image.h"
#include "res/resource.h"
#include "selection/selection_draw_win.h"

namespace {

// Defaults in use until ReadSelectionSettings reads the settings file; SetSelectionLook and
// SetSelectionFixedSize replace them afterwards.
COLORREF gTextColor = 0xFF0000;
COLORREF gBorderColor = 0x4080FF;
int gShowIndex = 1;
UINT gFixedWidth = 75;
// Passed to AdjustIndex and ReplaceSelections, which tell rows apart by half of it: with 100, tops
// within 50 pixels count as one row.
UINT gFixedHeight = 100;

// Unites the areas into one region and repaints it on the canvas without
// erasing, so the picture under the selections does not flicker.
void RepaintOnCanvas(const RepaintAreas& areas) {
  HWND canvas = CanvasWindow();
  if (canvas == nullptr) return;
  // The region starts empty and each area is ORed into it; each part is freed right after it is
  // combined.
  ScopedRegion region(CreateRectRgn(0, 0, 0, 0));
  for (const PixelRect& area : areas) {
    ScopedRegion part(CreateRectRgn(area.left, area.top, area.right, area.bottom));
    CombineRgn(region.Get(), region.Get(), part.Get(), RGN_OR);
  }
  InvalidateRgn(canvas, region.Get(), FALSE);
}

// The save, select and delete commands need one selection, while renumbering needs at least two to
// have anything to reorder.
void EnableSelectionCommands(uint32_t count) {
  EnableCommand(IDM_SAVE_SELECTION, count >= 1);
  EnableCommand(IDM_SELECT_ALL, count >= 1);
  EnableCommand(IDM_SELECT_INVERSE, count >= 1);
  EnableCommand(IDM_DELETE_ALL, count >= 1);
  EnableCommand(IDM_SAVE_TEMPLET, count >= 1);
  EnableCommand(IDM_ADJUST_INDEX, count >= 2);
}

}  // namespace

void ReadSelectionSettings() {
  gTextColor = ReadTextColor();
  gBorderColor = ReadBorderColor();
  gShowIndex = ReadShowIndex();
  gFixedWidth = ReadFixedWidth();
  gFixedHeight = ReadFixedHeight();

  SelectionHooks hooks;
  hooks.repaint = RepaintOnCanvas;
  hooks.updateStatus = UpdateSelectionStatus;
  hooks.enableCommands = EnableSelectionCommands;
  SetSelectionHooks(hooks);
}

COLORREF SelectionTextColor() { return gTextColor; }
COLORREF SelectionBorderColor() { return gBorderColor; }
int SelectionShowIndex() { return gShowIndex; }
UINT SelectionFixedWidth() { return gFixedWidth; }
UINT SelectionFixedHeight() { return gFixedHeight; }

void SetSelectionLook(COLORREF textColor, COLORREF borderColor, int showIndex) {
  gTextColor = textColor;
  gBorderColor = borderColor;
  gShowIndex = showIndex;
}

void SetSelectionFixedSize(UINT width, UINT height) {
  gFixedWidth = width;
  gFixedHeight = height;
}

SelectionView CurrentSelectionView() {
  // Without a current image the size stays 0 x 0 and the scale 1, while the scroll offsets still
  // come from the canvas.
  SelectionView view = {0, 0, 1.0, CanvasScrollX(), CanvasScrollY()};
  if (const CImage* image = CurrentImage()) {
    view.width = image->width;
    view.height = image->height;
    view.scale = image->scale;
  }
  return view;
}

bool AddSelection(const RECT& r) {
  return AddSelection(CurrentSelectionView(), PixelRect{r.left, r.top, r.right, r.bottom});
}
Selection* HitTestSelection(int x, int y) { return HitTestSelection(CurrentSelectionView(), x, y); }
void MoveSelected(int dx, int dy) { MoveSelected(CurrentSelectionView(), dx, dy); }
void ClickSelect(Selection* target, bool toggle) { ClickSelect(CurrentSelectionView(), target, toggle); }
void SetAllSelected(UINT value) { SetAllSelected(CurrentSelectionView(), value); }
void InvertSelection() { InvertSelection(CurrentSelectionView()); }
void DeleteSelected() { DeleteSelected(CurrentSelectionView()); }
void DeleteSelection(Selection* target) { DeleteSelection(CurrentSelectionView(), target); }
void DeleteAllSelections() { DeleteAllSelections(CurrentSelectionView()); }
// The fixed height is read at each call, so a change made through SetSelectionFixedSize applies to
// the next renumbering.
void AdjustIndex() { AdjustIndex(CurrentSelectionView(), gFixedHeight); }

UINT ReplaceSelections(const std::vector<PixelRect>& rects) {
  return ReplaceSelections(CurrentSelectionView(), rects, gFixedHeight);
}
