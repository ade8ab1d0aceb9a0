#include "image/image_menu_win.h"

#include "app/message_box_win.h"
#include "app/shell_state_win.h"
#include "canvas/canvas_win.h"
#include "image/image.h"
#include "image/image_dialogs_win.h"
#include "lang/language_win.h"
#include "res/resource.h"
#include "selection/selection_draw_win.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint8_t kAutoSelectThreshold = 64;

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

void RepaintCanvas() {
  if (HWND canvas = CanvasWindow()) InvalidateRect(canvas, nullptr, FALSE);
}

}  // namespace

void OnImageCommand(UINT command) {
  CImage* image = CurrentImage();
  if (image == nullptr) return;
  RunImageAction(command, image);
  EnableUndo(image->undoPixels != nullptr);
  // Turns and resizes change the size the status bar shows.
  UpdateSelectionStatus(nullptr);
  LayoutCanvas();
}

void AutoSelectCommand() {
  CImage* image = CurrentImage();
  if (image == nullptr) return;
  image->EdgeMap(kAutoSelectThreshold);
  // The edge map shows on the canvas while the box is up.
  RepaintCanvas();
  ShowMessageBox(MainWindow(),
                 LookupText(L"402", L"This feature is not available in this version. If you need it, contact me, please."),
                 L"Picselle", MB_ICONINFORMATION);
  image->Undo();
  RepaintCanvas();
  EnableUndo(false);
}
