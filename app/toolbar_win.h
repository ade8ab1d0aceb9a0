// The toolbar, the status bar, the layout of the main window's children and
// the four View modes (toolbar, status bar, always on top, tray).
#pragma once

#include <windows.h>

// Creates the status bar (child 1001) with "Ready." and its four parts.
void CreateStatusBar();
// Creates the toolbar (child 1000) with its three image lists and 20 buttons.
void CreateToolbar();
// The darkened (grey false) or grey copy of a bitmap; magenta stays. Null on
// failure.
HBITMAP MakeToolbarVariant(HBITMAP bitmap, bool grey);
// Handles WM_SIZE of the main window: tray on minimise, canvas between the
// bars, toolbar and status bar sizes. A size of 0 measures the client area.
void LayoutMainWindow(WPARAM sizeType, LPARAM size);
// Sets the status bar's four part edges for the size.
void LayoutStatusBar(WPARAM sizeType, LPARAM size);
// Flips View command 5300 to 5303; a user action (fromSettings false) also
// writes its setting and lays out or minimises.
void ToggleViewOption(UINT command, bool fromSettings);
// true: icon in the notification area, main window hidden; false: icon
// removed, window restored and in front.
void ShowTrayIcon(bool show);
// Destroys the toolbar's three image lists (at shutdown).
void DestroyToolbarImages();
