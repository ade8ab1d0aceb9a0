/*
 * Runs the modal Setting dialog. ShowSettingsDialog hands a SettingsDialog on its stack to
 * DialogBoxParamW, and WM_INITDIALOG stores the pointer in DWLP_USER, where every later message
 * finds it, before filling the controls from the settings file and the in-memory values. The three
 * swatch brushes live in that state: WM_CTLCOLORSTATIC paints each swatch with its brush, a swatch
 * click replaces the brush through the colour chooser, and Defaults replaces all three. OK,
 * reached also from the close box, checks the pictures folder, writes the keys, updates the
 * in-memory values and gives the canvas brush to the canvas window class.
 */
#include "app/settings_dialog_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include "acquire/acquired_image_win.h"
#include "app/message_box_win.h"
#include "app/recent_files_win.h"
#include "app/scoped_win.h"
#include "app/settings.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "canvas/canvas_win.h"
#include "lang/language_win.h"
#include "res/resource.h"
#include "selection/selection_win.h"

namespace {

// This is the spin's lower limit and LimitFixedSize's floor. A size box that loses focus below it
// is raised to it.
constexpr UINT kSmallestFixedSide = 10;

// The colour dialog's custom colours, kept for the whole run.
COLORREF gCustomColours[16] = {};

// The common colour dialog opens at *colour with its custom-colour part shown. *colour changes
// only when it returns true, so a cancel leaves the swatch as it was.
bool ChooseColourWithDialog(HWND owner, COLORREF* colour, COLORREF* customColours) {
  CHOOSECOLORW choose = {};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = owner;
  choose.rgbResult = *colour;
  choose.lpCustColors = customColours;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorW(&choose)) return false;
  *colour = choose.rgbResult;
  return true;
}

// ChooseSwatchColour calls only through this pointer, which SetColourChooser replaces.
ColourChooser gChooseColour = ChooseColourWithDialog;

// The dialog owns the swatches' brushes until OK hands the canvas brush to
// the canvas window class.
struct SettingsDialog {
  // Set at WM_INITDIALOG, before any other use of the state.
  HWND window = nullptr;
  ScopedBrush canvas;
  ScopedBrush border;
  ScopedBrush text;

  // Maps a swatch control to its brush. For any other id it gives null, which leaves that control
  // to default painting.
  ScopedBrush* BrushOf(int id) {
    switch (id) {
      case IDC_CANVAS_COLOR:
        return &canvas;
      case IDC_BORDER_COLOR:
        return &border;
      case IDC_TEXT_COLOR:
        return &text;
      default:
        return nullptr;
    }
  }
};

// The colour is read back from the brush itself, so each brush is the only record of its swatch's
// colour. It returns false, with *colour untouched, when the brush is empty or GetObjectW fails.
bool BrushColour(const ScopedBrush& brush, COLORREF* colour) {
  LOGBRUSH description = {};
  if (!brush || GetObjectW(brush.Get(), sizeof(description), &description) == 0) return false;
  *colour = description.lbColor;
  return true;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
// The box is read as unsigned, and text that is not a number reads as 0.
UINT NumberIn(HWND dialog, int id) { return GetDlgItemInt(dialog, id, nullptr, FALSE); }

void SetSpin(HWND dialog, int spin, int low, int high) {
  // UDM_SETRANGE32 takes the low limit in wParam and the high limit in lParam.
  SendDlgItemMessageW(dialog, spin, UDM_SETRANGE32, static_cast<WPARAM>(low), high);
}

// The count box follows the history check box; the spin beside it is
// repainted, as a disabled buddy leaves it drawn as it was.
void EnableCountBox(HWND dialog, bool enabled) {
  EnableWindow(GetDlgItem(dialog, IDC_HISTORY_COUNT), enabled);
  InvalidateRect(GetDlgItem(dialog, IDC_HISTORY_COUNT_SPIN), nullptr, FALSE);
}

void InitSettingsDialog(SettingsDialog& state) {
  HWND dialog = state.window;
  TranslateDialog(dialog, MAKEINTRESOURCEW(IDD_SETTING));
  Check(dialog, IDC_SHOW_SPLASH, ReadShowSplash() != 0);
  Check(dialog, IDC_SHOW_OPEN, ReadShowOpen() != 0);
  Check(dialog, IDC_SHOW_INDEX, SelectionShowIndex() != 0);
  Check(dialog, IDC_SAVE_HISTORY, RecentFileMaximum() != 0);

  // One digit, the same as the spin's 0 to 9.
  SendDlgItemMessageW(dialog, IDC_HISTORY_COUNT, EM_LIMITTEXT, 1, 0);
  SetSpin(dialog, IDC_HISTORY_COUNT_SPIN, 0, 9);
  SetDlgItemInt(dialog, IDC_HISTORY_COUNT, static_cast<UINT>(RecentFileMaximum()), FALSE);
  // The count box starts disabled when the history is off, that is, when the maximum is 0.
  EnableWindow(GetDlgItem(dialog, IDC_HISTORY_COUNT), RecentFileMaximum() != 0);

  Check(dialog, IDC_AUTO_ACQUIRE_NAME, ReadAutoAcquireName() != 0);
  wchar_t folder[MAX_PATH] = L"";
  GetPicturesFolder(folder, true);
  SetDlgItemTextW(dialog, IDC_PICTURES_FOLDER, folder);

  // Three digits, so each box holds at most 999, like its spin.
  for (int box : {IDC_FIXED_WIDTH, IDC_FIXED_HEIGHT}) SendDlgItemMessageW(dialog, box, EM_LIMITTEXT, 3, 0);
  SetDlgItemInt(dialog, IDC_FIXED_WIDTH, SelectionFixedWidth(), FALSE);
  SetDlgItemInt(dialog, IDC_FIXED_HEIGHT, SelectionFixedHeight(), FALSE);
  SetSpin(dialog, IDC_FIXED_WIDTH_SPIN, 10, 999);
  SetSpin(dialog, IDC_FIXED_HEIGHT_SPIN, 10, 999);

  // From the settings file, not from the values in use.
  state.canvas.Reset(CreateSolidBrush(ReadCanvasColor()));
  state.border.Reset(CreateSolidBrush(ReadBorderColor()));
  state.text.Reset(CreateSolidBrush(ReadTextColor()));
}

// The chooser opens at the swatch's current colour. On a cancel or an unreadable brush, the old
// brush stays. Otherwise Reset deletes the old brush and stores the new one, and the whole dialog
// is invalidated so that WM_CTLCOLORSTATIC repaints the swatch.
void ChooseSwatchColour(SettingsDialog& state, int id) {
  ScopedBrush* brush = state.BrushOf(id);
  COLORREF colour = 0;
  if (brush == nullptr || !BrushColour(*brush, &colour)) return;
  if (!gChooseColour(state.window, &colour, gCustomColours)) return;
  brush->Reset(CreateSolidBrush(colour));
  InvalidateRect(state.window, nullptr, TRUE);
}

// Only the controls and swatches are refilled; nothing reaches the settings file until OK. The
// count box is enabled again because the history box is checked.
void FillDefaults(SettingsDialog& state) {
  HWND dialog = state.window;
  SetDlgItemInt(dialog, IDC_HISTORY_COUNT, kDefaultMaxRecentFile, FALSE);
  SetDlgItemInt(dialog, IDC_FIXED_WIDTH, kDefaultFixedWidth, FALSE);
  SetDlgItemInt(dialog, IDC_FIXED_HEIGHT, kDefaultFixedHeight, FALSE);
  wchar_t folder[MAX_PATH] = L"";
  GetPicturesFolder(folder, false);
  SetDlgItemTextW(dialog, IDC_PICTURES_FOLDER, folder);
  Check(dialog, IDC_SHOW_SPLASH, true);
  Check(dialog, IDC_SHOW_OPEN, false);
  Check(dialog, IDC_SHOW_INDEX, true);
  Check(dialog, IDC_SAVE_HISTORY, true);
  Check(dialog, IDC_AUTO_ACQUIRE_NAME, true);
  EnableCountBox(dialog, true);
  state.canvas.Reset(CreateSolidBrush(kDefaultCanvasColor));
  state.border.Reset(CreateSolidBrush(kDefaultBorderColor));
  state.text.Reset(CreateSolidBrush(kDefaultTextColor));
  InvalidateRect(dialog, nullptr, TRUE);
}

// The folder is made one level deep if it is missing; it must then be a
// folder.
bool UsablePicturesFolder(const wchar_t* folder) {
  // A failure here is ignored: an existing folder fails to be created but still passes the
  // attribute check below.
  CreateDirectoryW(folder, nullptr);
  WIN32_FILE_ATTRIBUTE_DATA attributes = {};
  return GetFileAttributesExW(folder, GetFileExInfoStandard, &attributes) &&
         (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// On an unusable folder it returns before any write, and the dialog stays open with focus on the
// folder box. Otherwise every write happens before EndDialog.
void ApplySettings(SettingsDialog& state) {
  HWND dialog = state.window;
  wchar_t folder[MAX_PATH] = L"";
  GetDlgItemTextW(dialog, IDC_PICTURES_FOLDER, folder, MAX_PATH);
  if (!UsablePicturesFolder(folder)) {
    ShowMessageBox(dialog, LookupText(L"310", L"Pictures folder is invalid. Please re-select it."), L"Picselle",
                   MB_ICONERROR);
    SetFocus(GetDlgItem(dialog, IDC_PICTURES_FOLDER));
    return;
  }
  WriteSettingText(kKeyPicturesFolder, folder);
  WriteSettingInt(kKeyAutoAcquireName, Checked(dialog, IDC_AUTO_ACQUIRE_NAME) ? 1 : 0);
  WriteSettingInt(kKeyShowSplash, Checked(dialog, IDC_SHOW_SPLASH) ? 1 : 0);
  WriteSettingInt(kKeyShowOpen, static_cast<int>(IsDlgButtonChecked(dialog, IDC_SHOW_OPEN)));
  const int showIndex = Checked(dialog, IDC_SHOW_INDEX) ? 1 : 0;
  WriteSettingInt(kKeyShowIndex, showIndex);
  // The one-digit box keeps this value at 0 to 9. Text that is not a number gives 0, which turns
  // the history off.
  const int maximum = static_cast<int>(NumberIn(dialog, IDC_HISTORY_COUNT));
  WriteSettingInt(kKeyMaxRecentFile, maximum);
  SetRecentFileMaximum(maximum);

  // Until the program ends: start-up reads the file again.
  const UINT width = NumberIn(dialog, IDC_FIXED_WIDTH);
  const UINT height = NumberIn(dialog, IDC_FIXED_HEIGHT);
  // An empty or non-numeric box reads as 0 and is passed on as 1.
  SetSelectionFixedSize(width == 0 ? 1 : width, height == 0 ? 1 : height);

  // Starting at 0 means a brush that cannot be read is written as black.
  COLORREF canvasColour = 0, borderColour = 0, textColour = 0;
  BrushColour(state.canvas, &canvasColour);
  BrushColour(state.border, &borderColour);
  BrushColour(state.text, &textColour);
  WriteSettingInt(kKeyCanvasColor, static_cast<int>(canvasColour));
  WriteSettingInt(kKeyBorderColor, static_cast<int>(borderColour));
  WriteSettingInt(kKeyTextColor, static_cast<int>(textColour));
  SetSelectionLook(textColour, borderColour, showIndex);

  // The canvas class takes the canvas brush; the one it gives back is the
  // dialog's to delete.
  HWND canvas = CanvasWindow();
  if (canvas != nullptr && state.canvas) {
    const HBRUSH replaced = reinterpret_cast<HBRUSH>(
        SetClassLongPtrW(canvas, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(state.canvas.Get())));
    // Release comes before Reset so that the brush the class now holds is not deleted. The
    // replaced brush then belongs to the dialog and is deleted with the state.
    state.canvas.Release();
    state.canvas.Reset(replaced);
    // RDW_ERASE makes the canvas repaint its background with the new class brush.
    RedrawWindow(canvas, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
  }
  EndDialog(dialog, IDOK);
}

void OnSettingsCommand(SettingsDialog& state, WPARAM wParam) {
  HWND dialog = state.window;
  const int id = LOWORD(wParam);
  switch (id) {
    case IDOK:
      ApplySettings(state);
      break;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      break;
    // Checking the box shows the count from the settings file, or kDefaultMaxRecentFile when the
    // key is missing. Unchecking it shows 0, which OK stores as history off.
    case IDC_SAVE_HISTORY: {
      const bool checked = Checked(dialog, IDC_SAVE_HISTORY);
      SetDlgItemInt(dialog, IDC_HISTORY_COUNT, checked ? static_cast<UINT>(ReadMaxRecentFile(kDefaultMaxRecentFile)) : 0,
                    FALSE);
      EnableCountBox(dialog, checked);
      break;
    }
    case IDC_CLEAR_HISTORY:
      // The list is cleared at once rather than on OK, so Cancel does not bring it back. Focus
      // then moves off the button, which is now disabled.
      ClearRecentFiles();
      EnableWindow(GetDlgItem(dialog, IDC_CLEAR_HISTORY), FALSE);
      SetFocus(GetDlgItem(dialog, IDC_AUTO_ACQUIRE_NAME));
      break;
    case IDC_BROWSE_FOLDER: {
      wchar_t folder[MAX_PATH] = L"";
      GetDlgItemTextW(dialog, IDC_PICTURES_FOLDER, folder, MAX_PATH);
      // BrowseForFolder gets the box's text in folder, and the box changes only when it returns
      // true.
      if (BrowseForFolder(folder, dialog)) SetDlgItemTextW(dialog, IDC_PICTURES_FOLDER, folder);
      break;
    }
    case IDC_FIXED_WIDTH:
    case IDC_FIXED_HEIGHT:
      // This acts only on EN_KILLFOCUS, so a first digit typed, such as the 1 of 150, is not
      // raised to 10 in the middle of editing.
      if (HIWORD(wParam) == EN_KILLFOCUS && NumberIn(dialog, id) < kSmallestFixedSide) {
        SetDlgItemInt(dialog, id, kSmallestFixedSide, FALSE);
      }
      break;
    case IDC_CANVAS_COLOR:
    case IDC_BORDER_COLOR:
    case IDC_TEXT_COLOR:
      ChooseSwatchColour(state, id);
      break;
    case IDC_DEFAULTS:
      FillDefaults(state);
      break;
    default:
      break;
  }
}

INT_PTR CALLBACK SettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // WM_INITDIALOG carries the state pointer passed to DialogBoxParamW. Storing it in DWLP_USER
    // is what lets every later message reach it.
    auto* state = reinterpret_cast<SettingsDialog*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    state->window = dialog;
    InitSettingsDialog(*state);
    return TRUE;
  }
  auto* state = reinterpret_cast<SettingsDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Messages that come before WM_INITDIALOG find no state and get default handling.
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      OnSettingsCommand(*state, wParam);
      return FALSE;
    case WM_CTLCOLORSTATIC: {
      const ScopedBrush* brush = state->BrushOf(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
      // Returning the swatch's brush makes the system paint that static control with it.
      return brush != nullptr ? reinterpret_cast<INT_PTR>(brush->Get()) : FALSE;
    }
    case WM_CLOSE:
      // The close box is OK, validation included.
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// The state lives on this frame for the whole modal loop. On return its ScopedBrush members delete
// the brushes still held, while a canvas brush given to the class was released before that.
void ShowSettingsDialog() {
  SettingsDialog state;
  DialogBoxParamW(AppInstance(), MAKEINTRESOURCEW(IDD_SETTING), MainWindow(), SettingsDlgProc,
                  reinterpret_cast<LPARAM>(&state));
}

void SetColourChooser(ColourChooser chooser) {
  // Null restores the real colour dialog, so the pointer is never null.
  gChooseColour = chooser != nullptr ? chooser : ChooseColourWithDialog;
}
