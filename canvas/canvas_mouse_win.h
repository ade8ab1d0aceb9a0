// Selections made and edited with the mouse on the canvas: a press on empty
// picture area starts a rubber band (or a fixed-size rectangle), a press on
// a selection selects it and a drag moves every selected one; the cursor
// and status-bar part 3 follow the pointer.
#pragma once

#include <windows.h>

// WM_LBUTTONDOWN: keys are the message's MK_ flags, (x, y) the client point.
void OnCanvasButtonDown(WPARAM keys, int x, int y);
// WM_MOUSEMOVE: draws the band or the moving borders inverted, sets the
// cursor and the pointer position.
void OnCanvasMouseMove(WPARAM keys, int x, int y);
// WM_LBUTTONUP: adds the band as a selection, or ends the move and repaints.
void OnCanvasButtonUp(WPARAM keys, int x, int y);
// WM_CAPTURECHANGED: a drag that loses the mouse ends without adding
// anything; the canvas is repainted without the band.
void OnCanvasCaptureChanged();
// Forgets any drag in progress (the canvas is going away).
void ResetCanvasMouse();
