// Opening a picture file: directly by path, or through the open dialog with
// its preview panel.
#pragma once

#include <windows.h>

#include <memory>

#include "image/image.h"

// Loads path into a new incoming image; with an empty path the open dialog
// asks for one and writes it into path. Returns the image (scale 1.0), or
// null when nothing was opened (a failed load has been reported).
std::unique_ptr<CImage> OpenImageFile(wchar_t (&path)[MAX_PATH]);
// The error box "Failed to open file %s." naming path.
void ShowOpenFailure(const wchar_t* path);
// The hook procedure of the open dialog, running the preview panel.
UINT_PTR CALLBACK OpenHookProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
