#include "canvas/canvas_win.h"

namespace {

HWND gCanvas = nullptr;
int gScrollX = 0;
int gScrollY = 0;

}  // namespace

HWND CanvasWindow() { return gCanvas; }
void SetCanvasWindow(HWND window) { gCanvas = window; }
int CanvasScrollX() { return gScrollX; }
int CanvasScrollY() { return gScrollY; }

void SetCanvasScroll(int x, int y) {
  gScrollX = x;
  gScrollY = y;
}
