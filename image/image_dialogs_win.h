// The Image menu's three modal dialogs. Each previews its change live on the
// current picture and canvas; OK keeps the result with the picture as the
// dialog found it as the Undo snapshot, Cancel puts that picture back.
#pragma once

#include <windows.h>

class CImage;

// Image Size (dialog 140): resizes image by pixels or percent, optionally
// keeping its proportions. Returns IDOK or IDCANCEL (-1 when the dialog
// could not be created).
INT_PTR ImageSizeDialog(HWND owner, CImage* image);
// Rotate Image (dialog 150): turns image anticlockwise by 0 ... 359 degrees.
INT_PTR RotateImageDialog(HWND owner, CImage* image);
// Adjust Color (dialog 160): adds -100 ... 100 to each colour channel.
INT_PTR AdjustColorDialog(HWND owner, CImage* image);

// True while the Image Size or Rotate Image dialog lets its edits preview.
bool ImagePreviewOn();
