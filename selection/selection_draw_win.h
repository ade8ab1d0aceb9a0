// The selection list on the screen: borders and index labels over the
// picture, and the two status-bar texts that describe one selection or the
// whole job, with the enabling of Delete.
#pragma once

#include <windows.h>

#include "selection/selection_list.h"

// Draws the outline of a window rectangle with the context's pen, the right
// and bottom edges included.
void Outline(HDC dc, const PixelRect& r);

// Draws every selection's border (dotted, or solid and 2 wide when
// selected, in BorderColor) and, with labels and ShowIndex on, its index in
// TextColor. The highest index is drawn first, index 1 last. The context's
// pen and font are restored; its text colour and background mode are left
// changed.
void DrawSelections(HDC dc, bool labels);

// Rewrites status-bar parts 1 and 2 for target, or with none for the
// selected selection of the highest index, else for the whole job; enables
// Delete when the selection described is selected.
void UpdateSelectionStatus(const Selection* target);
