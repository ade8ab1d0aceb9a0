// The canvas: the child window that shows the picture at its zoom factor,
// with scroll bars, between the toolbar and the status bar, and the
// selections over it.
#pragma once

#include <windows.h>

// Registers the canvas class and creates the canvas (child 1002) filling the
// main window's client area; reads the FixedSelect setting.
HWND CreateCanvasWindow();
LRESULT CALLBACK CanvasWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Recomputes the scroll bars and offsets for the picture's scaled size and
// repaints the whole canvas, erasing.
void LayoutCanvas();
// Paints the picture and the selections double-buffered (WM_PAINT); does
// nothing without a picture, leaving the background to the default painting.
void PaintCanvas();
// Commands 5305 Zoom In, 5306 Zoom Out, 5307 Zoom Window, 5308 Zoom Actual:
// a changed scale is stored and laid out; an unchanged one does nothing.
void ZoomCanvas(UINT command);
// Scrolls by scroll bar (WM_HSCROLL, WM_VSCROLL), key (WM_KEYDOWN) or wheel
// (WM_MOUSEWHEEL) and repaints without erasing; keys that do not scroll are
// ignored.
void ScrollCanvas(UINT message, WPARAM wParam);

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
