#include "canvas/canvas_mouse_win.h"

#include "app/commands_win.h"
#include "app/scoped_win.h"
#include "app/shell_state_win.h"
#include "canvas/canvas_win.h"
#include "canvas/mouse_geometry.h"
#include "image/image.h"
#include "selection/selection_draw_win.h"
#include "selection/selection_win.h"

namespace {

bool gMoving = false;     // a press landed on a selection; the button is down
bool gSelecting = false;  // a press landed on empty picture area; the button is down
// In moving, left/top is the last anchor; in selecting, the band as last drawn.
PixelRect gDragRect = {0, 0, 0, 0};

bool PictureOpen() {
  const CImage* image = CurrentImage();
  return image != nullptr && image->pixels != nullptr;
}

// Inverting the selections' borders twice around a move leaves the
// screen as it was, apart from the move.
void MoveSelectionsOnScreen(int32_t dx, int32_t dy, int x, int y) {
  ScopedWindowDc dc(CanvasWindow());
  if (dc.Get() == nullptr) return;
  SetROP2(dc.Get(), R2_NOT);
  DrawSelections(dc.Get(), false);
  MoveSelected(dx, dy);
  gDragRect.left = x;
  gDragRect.top = y;
  SetROP2(dc.Get(), R2_NOT);
  DrawSelections(dc.Get(), false);
}

void MoveBand(const SelectionView& view, int x, int y) {
  ScopedWindowDc dc(CanvasWindow());
  if (dc.Get() == nullptr) return;
  SetROP2(dc.Get(), R2_NOT);
  Outline(dc.Get(), gDragRect);
  gDragRect = FixedSelectMode() != 0
                  ? FixedBand(view, x, y, SelectionFixedWidth(), SelectionFixedHeight())
                  : DragBand(view, gDragRect, x, y);
  SetROP2(dc.Get(), R2_NOT);
  Outline(dc.Get(), gDragRect);
}

}  // namespace

void OnCanvasButtonDown(WPARAM keys, int x, int y) {
  if (!PictureOpen()) return;
  if (!PointOnPicture(CurrentSelectionView(), x, y)) {
    SetAllSelected(0);
    return;
  }
  gDragRect = {x, y, x, y};
  SetCapture(CanvasWindow());
  Selection* hit = HitTestSelection(x, y);
  if (hit != nullptr) {
    if (keys & MK_CONTROL) {
      ClickSelect(hit, true);
    } else if (!hit->selected) {
      ClickSelect(hit, false);
    }
  } else {
    SetAllSelected(0);
  }
  gMoving = hit != nullptr;
  gSelecting = hit == nullptr;
  // The borders just changed must be on the screen before the drag starts
  // inverting them, or a late repaint would leave stray inverted lines.
  if (HWND canvas = CanvasWindow()) UpdateWindow(canvas);
}

void OnCanvasMouseMove(WPARAM keys, int x, int y) {
  LPCWSTR cursor = IDC_ARROW;
  bool showPosition = false;
  if (!PictureOpen()) {
    SetStatusText(3, L"");
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return;
  }
  const SelectionView view = CurrentSelectionView();
  if (keys & MK_LBUTTON) {
    if (gMoving) {
      const int32_t dx = ImageDistance(x - gDragRect.left, view.scale);
      const int32_t dy = ImageDistance(y - gDragRect.top, view.scale);
      // Less than one picture pixel is dropped when the anchor moves on.
      if (dx != 0 || dy != 0) MoveSelectionsOnScreen(dx, dy, x, y);
      cursor = IDC_SIZEALL;
      showPosition = true;
    } else if (gSelecting) {
      MoveBand(view, x, y);
      cursor = IDC_CROSS;
      showPosition = true;
    }
  } else if (HitTestSelection(x, y) != nullptr) {
    cursor = IDC_SIZEALL;
    showPosition = true;
  } else if (PointOnPicture(view, x, y)) {
    cursor = IDC_CROSS;
    showPosition = true;
  }
  if (showPosition) {
    SetStatusTextF(3, 0, L"%d, %d", WindowToImageX(view, x), WindowToImageY(view, y));
  } else {
    SetStatusText(3, L"");
  }
  SetCursor(LoadCursorW(nullptr, cursor));
}

void OnCanvasButtonUp(WPARAM, int x, int y) {
  if (!PictureOpen()) return;
  const double scale = CurrentSelectionView().scale;
  if (gMoving) {
    gMoving = false;
    MoveSelected(ImageDistance(x - gDragRect.left, scale), ImageDistance(y - gDragRect.top, scale));
    if (HWND canvas = CanvasWindow()) InvalidateRect(canvas, nullptr, FALSE);
    ReleaseCapture();
  } else if (gSelecting) {
    gSelecting = false;
    if (FixedSelectMode() != 0) {
      gDragRect = FixedRect(scale, x, y, SelectionFixedWidth(), SelectionFixedHeight());
    } else {
      gDragRect.right = x;
      gDragRect.bottom = y;
      gDragRect = NormalizedRect(gDragRect);
    }
    const RECT band = {gDragRect.left, gDragRect.top, gDragRect.right, gDragRect.bottom};
    AddSelection(band);
    ReleaseCapture();
  }
}

void OnCanvasCaptureChanged() {
  // Button-up clears the drag before it releases the capture; anything else
  // that takes the capture (a dialog, a system key, another window) ends the
  // drag here: nothing is added, and the band or the moving borders, drawn
  // inverted straight onto the screen, are painted over from the picture.
  if (!gMoving && !gSelecting) return;
  ResetCanvasMouse();
  if (HWND canvas = CanvasWindow()) {
    InvalidateRect(canvas, nullptr, FALSE);
    UpdateWindow(canvas);
  }
}

void ResetCanvasMouse() {
  gMoving = false;
  gSelecting = false;
  gDragRect = {0, 0, 0, 0};
}
