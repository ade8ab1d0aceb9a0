/*
 * Carries out the Image menu's commands on the current picture, and the Auto Select command on its
 * selections. OnImageCommand hands each command to a CImage transform or to one of the modal
 * dialogs. It then sets the Undo item from whether the picture now holds an undo snapshot,
 * refreshes the selection status and lays the canvas out again. AutoSelectCommand runs photograph
 * detection with tolerance and minimum size taken from the settings, drops boxes too small to be
 * selections, and makes the rest the selections.
 */
#include "image/image_menu_win.h"

#include <algorithm>
#include <vector>

#include "app/message_box_win.h"
#include "app/scoped_win.h"
#include "app/settings.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "canvas/canvas_win.h"
#include "detect/photo_detect.h"
#include "image/image.h"
#include "image/image_dialogs_win.h"
#include "lang/language_win.h"
#include "res/resource.h"
#include "selection/selection_draw_win.h"
#include "selection/selection_win.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// A command not listed here does nothing, yet the caller still refreshes Undo, the status bar and
// the layout afterwards.
void RunImageAction(UINT command, CImage* image) {
  switch (command) {
    case IDM_UNDO:
      image->Undo();
      break;
    case IDM_IMAGE_SIZE:
      ImageSizeDialog(MainWindow(), image);
      break;
    case IDM_FLIP_HORIZON:
      image->FlipHorizontal();
      break;
    case IDM_FLIP_VERTICAL:
      image->FlipVertical();
      break;
    case IDM_ROTATE_90:
      image->Rotate(90, kWhite);
      break;
    case IDM_ROTATE_180:
      image->Rotate(180, kWhite);
      break;
    case IDM_ROTATE_270:
      image->Rotate(270, kWhite);
      break;
    case IDM_ROTATE:
      RotateImageDialog(MainWindow(), image);
      break;
    case IDM_DECOLOURIZE:
      image->Decolourize();
      break;
    case IDM_NEGATIVE:
      image->Invert(255);
      break;
    case IDM_EXPOSE:
      image->Invert(128);
      break;
    case IDM_EMBOSS:
      image->Emboss();
      break;
    case IDM_ADJUST_COLOR:
      AdjustColorDialog(MainWindow(), image);
      break;
  }
}

// The toolbar has no Undo button: the menu item alone follows the snapshot.
void EnableUndo(bool enabled) {
  if (HMENU menu = MainMenu()) EnableMenuItem(menu, IDM_UNDO, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

void OnImageCommand(UINT command) {
  CImage* image = CurrentImage();
  if (image == nullptr) return;
  RunImageAction(command, image);
  // This is read after the action, Undo included, because a transform, a dialog's OK or Undo
  // itself may set or clear undoPixels.
  EnableUndo(image->undoPixels != nullptr);
  // Turns and resizes change the size the status bar shows.
  UpdateSelectionStatus(nullptr);
  LayoutCanvas();
}

void AutoSelectCommand() {
  CImage* image = CurrentImage();
  if (image == nullptr || image->pixels == nullptr) return;
  std::vector<PixelRect> found;
  {
    // The wait cursor lasts only for the detection, so it is restored before any message box
    // appears.
    ScopedWaitCursor wait;
    DetectOptions options;
    options.tolerance = static_cast<uint32_t>(ReadAutoSelectTolerance());
    // The stored minimum size is converted to pixels using the picture's own dots per metre.
    options.minSide = AutoSelectMinSidePixels(ReadAutoSelectMinSize(), image->DotsPerMetre());
    found = DetectPhotos({image->pixels, image->width, image->height, ImageStride(image->width), true}, options);
  }
  // A selection is at least 10 x 10 pixels.
  found.erase(std::remove_if(found.begin(), found.end(), [](const PixelRect& r) { return !IsSelectionSize(r); }),
              found.end());
  // Nothing found leaves the selections the user already has.
  if (found.empty() || ReplaceSelections(found) == 0) {
    ShowMessageBox(MainWindow(), LookupText(L"407", L"No photographs were found on this page."), L"Picselle",
                   MB_ICONINFORMATION);
  }
}
