// The selection list on the screen: its settings, its repaint requests to
// the canvas, the commands that follow the number of selections, and the
// operations as the mouse code and the command dispatcher call them (in
// canvas window coordinates, with the current picture and scroll offsets).
#pragma once

#include <windows.h>

#include "selection/selection_list.h"

// Reads TextColor, BorderColor, ShowIndex, FixedWidth and FixedHeight from
// the settings file, and connects the list to the screen. Called once at
// start-up, after the current image exists.
void ReadSelectionSettings();

// The in-memory selection settings (the Settings dialog changes them).
COLORREF SelectionTextColor();
COLORREF SelectionBorderColor();
int SelectionShowIndex();
UINT SelectionFixedWidth();
UINT SelectionFixedHeight();
void SetSelectionLook(COLORREF textColor, COLORREF borderColor, int showIndex);
void SetSelectionFixedSize(UINT width, UINT height);

// The picture size, zoom and scroll offsets the list works with now.
SelectionView CurrentSelectionView();

bool AddSelection(const RECT& windowRect);
Selection* HitTestSelection(int x, int y);
void MoveSelected(int dx, int dy);
void ClickSelect(Selection* target, bool toggle);
void SetAllSelected(UINT value);
void InvertSelection();
void DeleteSelected();
void DeleteSelection(Selection* target);
void DeleteAllSelections();
void AdjustIndex();
// Replaces the selections with the rectangles, in reading order; returns
// how many there are now.
UINT ReplaceSelections(const std::vector<PixelRect>& rects);
