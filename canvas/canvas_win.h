// The canvas: the child window that shows the picture at its zoom factor.
#pragma once

#include <windows.h>

// The canvas window, or null while it does not exist.
HWND CanvasWindow();
void SetCanvasWindow(HWND window);
// The scroll offsets in window pixels of the scaled picture.
int CanvasScrollX();
int CanvasScrollY();
void SetCanvasScroll(int x, int y);
