// The canvas: the child window that shows the picture at its zoom factor,
// with scroll bars, between the toolbar and the status bar.
#pragma once

#include <windows.h>

// Registers the canvas class and creates the canvas (child 1002) filling the
// main window's client area; reads the FixedSelect setting.
HWND CreateCanvasWindow();
LRESULT CALLBACK CanvasWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Recomputes the scroll bars and offsets for the picture's scaled size and
// repaints the whole canvas.
void LayoutCanvas();
// Paints the picture double-buffered (WM_PAINT).
void PaintCanvas();
// Commands 5305 Zoom In, 5306 Zoom Out, 5307 Zoom Window, 5308 Zoom Actual.
void ZoomCanvas(UINT command);

// The canvas window, or null while it does not exist.
HWND CanvasWindow();
void SetCanvasWindow(HWND window);
// The scroll offsets in window pixels of the scaled picture.
int CanvasScrollX();
int CanvasScrollY();
void SetCanvasScroll(int x, int y);

// The selection mode: 0 drag-select, non-zero fixed-select.
int FixedSelectMode();
void SetFixedSelectMode(int mode);
