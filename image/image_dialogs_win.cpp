/*
 * Runs the modal Image Size, Rotate Image and Adjust Color dialogs, each previewing live on the
 * picture it is given. Each dialog snapshots the picture when it opens. Every control change first
 * calls Undo to bring that snapshot back and then reapplies the transform or filter, which
 * snapshots the same original again, so previews never stack. OK keeps the last preview, and the
 * close box acts as OK; Cancel calls Undo to return to the original. gPreview, shared by Image
 * Size and Rotate Image, silences previews while a dialog writes its own edits.
 */
#include "image/image_dialogs_win.h"

#include <commctrl.h>

#include <initializer_list>

#include "app/settings.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "canvas/canvas_win.h"
#include "image/dialog_values.h"
#include "image/image.h"
#include "lang/language_win.h"
#include "res/resource.h"

namespace {

// Fill for the places a rotation leaves uncovered, in Rotate's 0x00RRGGBB form.
constexpr uint32_t kWhite = 0xFFFFFF;

// Set while the Image Size and Rotate Image edits may preview. A dialog
// clears it while it writes its own edits, so that their change
// notifications only keep the values in range instead of previewing a
// half-written pair.
bool gPreview = false;

// What the Image Size dialog keeps between messages.
struct ImageSizeState {
  CImage* image;
  // The picture's size when the dialog opened: every preview and unit
  // switch starts from it.
  uint32_t startWidth;
  uint32_t startHeight;
};

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// An edit's digits as an unsigned number; no number reads as 0.
uint32_t ReadNumber(HWND dialog, int id) {
  // The translation flag is ignored, so a blank edit reads 0, which LimitSizeEdit then shows as 1.
  BOOL translated = FALSE;
  return GetDlgItemInt(dialog, id, &translated, FALSE);
}

void WriteNumber(HWND dialog, int id, uint32_t value) { SetDlgItemInt(dialog, id, value, FALSE); }

template <typename State>
State* DialogState(HWND dialog) {
  // Null until the WM_INITDIALOG handler stores the pointer, which is why every handler tests it.
  return reinterpret_cast<State*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

void RepaintCanvas() {
  if (HWND canvas = CanvasWindow()) InvalidateRect(canvas, nullptr, FALSE);
}

// --- Image Size ---------------------------------------------------------------

void InitImageSize(HWND dialog, ImageSizeState* state) {
  // The state lives in ImageSizeDialog's frame, which lasts as long as the modal DialogBoxParamW
  // call.
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  TranslateDialog(dialog, MAKEINTRESOURCEW(IDD_IMAGE_SIZE));
  CheckDlgButton(dialog, IDC_LIMIT_SCALE, ReadLimitScale() != 0 ? BST_CHECKED : BST_UNCHECKED);
  if (ReadPixelMode() != 0) {
    CheckDlgButton(dialog, IDC_PIXEL, BST_CHECKED);
    // Pixel mode starts at the current size and percent mode at 100; both mean no change. Their
    // notifications only limit, since gPreview is still clear.
    WriteNumber(dialog, IDC_WIDTH, state->startWidth);
    WriteNumber(dialog, IDC_HEIGHT, state->startHeight);
  } else {
    CheckDlgButton(dialog, IDC_PERCENT, BST_CHECKED);
    WriteNumber(dialog, IDC_WIDTH, 100);
    WriteNumber(dialog, IDC_HEIGHT, 100);
  }
  for (int spin : {IDC_WIDTH_SPIN, IDC_HEIGHT_SPIN}) {
    // The spin range 1 ... 65535 matches what LimitSizeEdit allows.
    SendDlgItemMessageW(dialog, spin, UDM_SETRANGE32, 1, kMaxSizeEdit);
  }
  state->image->SaveUndo();
  // Set last, so that none of the writes above previews.
  gPreview = true;
}

void OnSizeEdit(HWND dialog, ImageSizeState* state, int edit) {
  const uint32_t v = ReadNumber(dialog, edit);
  const uint32_t limited = LimitSizeEdit(v);
  // Typing 70000 is rewritten as 65535, and the notification from that rewrite comes back with v
  // equal to limited and previews.
  if (limited != v) {
    WriteNumber(dialog, edit, limited);  // its own notification previews that
    return;
  }
  // The limiting above runs even while gPreview is clear, so values a dialog writes itself are
  // still kept in range.
  if (!gPreview) return;
  CImage* image = state->image;
  // Back to the picture as opened; Resize then takes it as its snapshot again.
  image->Undo();
  const bool pixelMode = Checked(dialog, IDC_PIXEL);
  if (Checked(dialog, IDC_LIMIT_SCALE)) {
    const bool widthEdited = edit == IDC_WIDTH;
    // Proportions come from the start size, not from the last preview. With a start of 400x300 and
    // a width of 200 typed in pixels, the height becomes 200 * 300 / 400 = 150.
    const uint32_t edited = widthEdited ? state->startWidth : state->startHeight;
    const uint32_t other = widthEdited ? state->startHeight : state->startWidth;
    gPreview = false;
    WriteNumber(dialog, widthEdited ? IDC_HEIGHT : IDC_WIDTH, ProportionalSide(v, edited, other, pixelMode));
    gPreview = true;
  }
  // Read after the write, so a proportional value that its own notification limited (0 becomes 1,
  // anything above 65535 becomes 65535) is what gets used.
  uint32_t newWidth = ReadNumber(dialog, IDC_WIDTH);
  uint32_t newHeight = ReadNumber(dialog, IDC_HEIGHT);
  if (!pixelMode) {
    // 50 percent of a start width of 400 gives 200. Note that 1 percent of 50 gives 0, which makes
    // Resize leave the picture as opened.
    newWidth = PercentToPixels(newWidth, state->startWidth);
    newHeight = PercentToPixels(newHeight, state->startHeight);
  }
  image->Resize(newWidth, newHeight);
  LayoutCanvas();
}

// Shows the edits' values in the other unit; the picture stays as it is.
void OnSizeUnit(HWND dialog, ImageSizeState* state, int button) {
  // Clicking the unit already shown changes nothing.
  if (Checked(dialog, button)) return;
  // Converts from the start size with truncation: 150 pixels of 300 gives 50 percent, but 101
  // pixels gives 33 percent, which converts back to 99 pixels.
  gPreview = false;
  const uint32_t w = ReadNumber(dialog, IDC_WIDTH);
  const uint32_t h = ReadNumber(dialog, IDC_HEIGHT);
  if (button == IDC_PIXEL) {
    WriteNumber(dialog, IDC_WIDTH, PercentToPixels(w, state->startWidth));
    WriteNumber(dialog, IDC_HEIGHT, PercentToPixels(h, state->startHeight));
  } else {
    WriteNumber(dialog, IDC_WIDTH, PixelsToPercent(w, state->startWidth));
    WriteNumber(dialog, IDC_HEIGHT, PixelsToPercent(h, state->startHeight));
  }
  // Checks button and unchecks the other radio in the IDC_PIXEL ... IDC_PERCENT range.
  CheckRadioButton(dialog, IDC_PIXEL, IDC_PERCENT, button);
  gPreview = true;
}

void OnImageSizeCommand(HWND dialog, ImageSizeState* state, int id, int code) {
  switch (id) {
    case IDC_WIDTH:
    case IDC_HEIGHT:
      if (code == EN_CHANGE) OnSizeEdit(dialog, state, id);
      break;
    case IDC_PIXEL:
    case IDC_PERCENT:
      if (code == BN_CLICKED) OnSizeUnit(dialog, state, id);
      break;
    case IDC_LIMIT_SCALE:
      // Redo the preview from the width under the box's new state.
      if (code == BN_CLICKED) {
        // A synthetic width change, so OnSizeEdit undoes and rescales; with the box now checked,
        // the height is recomputed from the width.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_WIDTH, EN_CHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_WIDTH)));
      }
      break;
    case IDOK:
      // Both choices are remembered only through OK, which the close box also reaches.
      WriteSettingInt(kKeyLimitScale, Checked(dialog, IDC_LIMIT_SCALE) ? 1 : 0);
      WriteSettingInt(kKeyPixelMode, Checked(dialog, IDC_PIXEL) ? 1 : 0);
      gPreview = false;
      EndDialog(dialog, IDOK);
      break;
    case IDCANCEL:
      // Restores the original and consumes the snapshot.
      state->image->Undo();
      gPreview = false;
      EndDialog(dialog, IDCANCEL);
      break;
  }
}

INT_PTR CALLBACK ImageSizeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitImageSize(dialog, reinterpret_cast<ImageSizeState*>(lParam));
      return TRUE;
    case WM_COMMAND:
      // Edits notify while the dialog is being created, before its state is set.
      if (ImageSizeState* state = DialogState<ImageSizeState>(dialog)) {
        OnImageSizeCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
      }
      return TRUE;
    case WM_CLOSE:
      // The close box keeps the result, as OK does.
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      return TRUE;
  }
  return FALSE;
}

// --- Rotate Image -------------------------------------------------------------

void InitRotateImage(HWND dialog, CImage* image) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(image));
  TranslateDialog(dialog, MAKEINTRESOURCEW(IDD_ROTATE));
  // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, so the range
  // is 0 ... 359.
  SendDlgItemMessageW(dialog, IDC_ANGLE_SPIN, UDM_SETRANGE, 0, MAKELPARAM(359, 0));
  SendDlgItemMessageW(dialog, IDC_ANGLE_SPIN, UDM_SETPOS, 0, MAKELPARAM(0, 0));
  // gPreview is clear here, so this write's notification does not preview.
  WriteNumber(dialog, IDC_ANGLE, 0);
  // Every angle's preview restarts from this snapshot.
  image->SaveUndo();
  gPreview = true;
}

void OnAngleEdit(HWND dialog, CImage* image) {
  if (!gPreview) return;
  const uint32_t angle = ReadNumber(dialog, IDC_ANGLE);
  if (angle >= 360) {
    // Typing 400 is rewritten as 40, and the notification from that rewrite previews 40.
    WriteNumber(dialog, IDC_ANGLE, ReduceAngle(angle));  // its own notification previews that
    return;
  }
  // An angle of 0 leaves the picture as the dialog found it, with no snapshot.
  image->Undo();
  // Turns the original anticlockwise and takes it as the snapshot again.
  image->Rotate(angle, kWhite);
  LayoutCanvas();
}

void OnRotateImageCommand(HWND dialog, CImage* image, int id, int code) {
  switch (id) {
    case IDC_ANGLE:
      if (code == EN_CHANGE) OnAngleEdit(dialog, image);
      break;
    case IDOK:
      gPreview = false;
      EndDialog(dialog, IDOK);
      break;
    case IDCANCEL:
      image->Undo();
      gPreview = false;
      EndDialog(dialog, IDCANCEL);
      break;
  }
}

INT_PTR CALLBACK RotateImageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitRotateImage(dialog, reinterpret_cast<CImage*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (CImage* image = DialogState<CImage>(dialog)) {
        OnRotateImageCommand(dialog, image, LOWORD(wParam), HIWORD(wParam));
      }
      return TRUE;
    case WM_CLOSE:
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      return TRUE;
  }
  return FALSE;
}

// --- Adjust Color -------------------------------------------------------------

constexpr int kColourBars[] = {IDC_RED, IDC_GREEN, IDC_BLUE};

int32_t BarPosition(HWND dialog, int bar) {
  return static_cast<int32_t>(SendDlgItemMessageW(dialog, bar, TBM_GETPOS, 0, 0));
}

void InitAdjustColor(HWND dialog, CImage* image) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(image));
  TranslateDialog(dialog, MAKEINTRESOURCEW(IDD_ADJUST_COLOR));
  CheckDlgButton(dialog, IDC_LIGHTNESS, ReadLightnessMode() != 0 ? BST_CHECKED : BST_UNCHECKED);
  for (int bar : kColourBars) {
    // Each bar runs from -100 to 100 with a tick every 10 and a page of 10, and starts at 0, which
    // means no offset.
    SendDlgItemMessageW(dialog, bar, TBM_SETRANGE, TRUE, MAKELPARAM(-100, 100));
    SendDlgItemMessageW(dialog, bar, TBM_SETTICFREQ, 10, 0);
    SendDlgItemMessageW(dialog, bar, TBM_SETPAGESIZE, 0, 10);
    SendDlgItemMessageW(dialog, bar, TBM_SETPOS, TRUE, 0);
  }
  // This dialog does not use gPreview: its bars preview from the first notification.
  image->SaveUndo();
}

// Every trackbar notification, dragging included, redoes the preview from
// the picture as the dialog found it.
void OnColourBar(HWND dialog, CImage* image, HWND bar) {
  const int id = GetDlgCtrlID(bar);
  // Horizontal scroll messages from anything but the three bars are ignored.
  if (id != IDC_RED && id != IDC_GREEN && id != IDC_BLUE) return;
  const bool together = Checked(dialog, IDC_LIGHTNESS);
  const int32_t moved = BarPosition(dialog, id);
  if (together) {
    // All three bars are made to show the moved position.
    for (int other : kColourBars) SendDlgItemMessageW(dialog, other, TBM_SETPOS, TRUE, moved);
  }
  const ColourOffsets offsets = ChooseColourOffsets(together, moved, BarPosition(dialog, IDC_RED),
                                                    BarPosition(dialog, IDC_GREEN), BarPosition(dialog, IDC_BLUE));
  // Offsets are applied to the original rather than to the last preview: moving red from 20 to 30
  // adds 30, not 10.
  image->Undo();
  image->AdjustColor(offsets.red, offsets.green, offsets.blue);
  RepaintCanvas();
}

void OnAdjustColorCommand(HWND dialog, CImage* image, int id, int code) {
  switch (id) {
    case IDC_LIGHTNESS:
      // Just checked: green and blue jump to red's position.
      if (code == BN_CLICKED) {
        // Sent as a scroll from the red bar, so OnColourBar copies red's position to green and
        // blue. When the box is just unchecked, each bar keeps its position and the preview is
        // only redone.
        SendMessageW(dialog, WM_HSCROLL, SB_LINELEFT, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_RED)));
      }
      break;
    case IDOK:
      // The mode is remembered on OK and on Cancel alike.
      WriteSettingInt(kKeyLightnessMode, Checked(dialog, IDC_LIGHTNESS) ? 1 : 0);
      EndDialog(dialog, IDOK);
      break;
    case IDCANCEL:
      image->Undo();
      EndDialog(dialog, IDCANCEL);
      WriteSettingInt(kKeyLightnessMode, Checked(dialog, IDC_LIGHTNESS) ? 1 : 0);
      break;
  }
}

INT_PTR CALLBACK AdjustColorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitAdjustColor(dialog, reinterpret_cast<CImage*>(lParam));
      return TRUE;
    case WM_HSCROLL:
      // lParam is the window of the trackbar that scrolled.
      if (CImage* image = DialogState<CImage>(dialog)) OnColourBar(dialog, image, reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (CImage* image = DialogState<CImage>(dialog)) {
        OnAdjustColorCommand(dialog, image, LOWORD(wParam), HIWORD(wParam));
      }
      return TRUE;
    case WM_CLOSE:
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR ImageSizeDialog(HWND owner, CImage* image) {
  // The start size is captured before the dialog opens, and every preview and unit conversion
  // refers to it.
  ImageSizeState state = {image, image->width, image->height};
  return DialogBoxParamW(AppInstance(), MAKEINTRESOURCEW(IDD_IMAGE_SIZE), owner, ImageSizeProc,
                         reinterpret_cast<LPARAM>(&state));
}

INT_PTR RotateImageDialog(HWND owner, CImage* image) {
  return DialogBoxParamW(AppInstance(), MAKEINTRESOURCEW(IDD_ROTATE), owner, RotateImageProc,
                         reinterpret_cast<LPARAM>(image));
}

INT_PTR AdjustColorDialog(HWND owner, CImage* image) {
  return DialogBoxParamW(AppInstance(), MAKEINTRESOURCEW(IDD_ADJUST_COLOR), owner, AdjustColorProc,
                         reinterpret_cast<LPARAM>(image));
}

// True while Image Size or Rotate Image is open and not writing its own edits.
bool ImagePreviewOn() { return gPreview; }
