/*
 * Runs the main window. MainWndProc handles creation, layout, menus, drops, keys and the hot key,
 * and sends WM_COMMAND to OnCommand. OnCommand hands each command to the part that does it and
 * returns that part's result to the sender. OpenImage loads a file and, only on success, stores
 * the path and image and calls UpdateImageState, which also serves closing. ShowMenuHelp turns
 * menu selections and toolbar tooltips into status-bar help.
 */
#include "app/main_window_win.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <string>

#include "about/about_win.h"
#include "acquire/acquired_image_win.h"
#include "acquire/twain_win.h"
#include "acquire/wia_win.h"
#include "app/commands_win.h"
#include "app/image_path.h"
#include "app/menu_text.h"
#include "app/message_box_win.h"
#include "app/recent_files_win.h"
#include "app/settings_dialog_win.h"
#include "app/shell_state_win.h"
#include "app/startup_win.h"
#include "app/toolbar_win.h"
#include "canvas/canvas_win.h"
#include "image/image.h"
#include "image/image_menu_win.h"
#include "image/open_dialog_win.h"
#include "lang/language_win.h"
#include "res/resource.h"
#include "selection/save_selections_win.h"
#include "selection/selection_win.h"
#include "selection/templet_win.h"
#include "shell/shortcut_win.h"
#include "update/update_win.h"

namespace {

// The commands that follow whether an image is open.
const UINT kImageCommands[] = {
    IDM_RELOAD,      IDM_CLOSE,        IDM_DRAG_SELECT,     IDM_FIXED_SELECT, IDM_AUTO_SELECT,
    IDM_LOAD_TEMPLET, IDM_SAVE_DEFAULT_TEMPLET, IDM_IMAGE_SIZE, IDM_FLIP_HORIZON, IDM_FLIP_VERTICAL,
    IDM_ROTATE_90,   IDM_ROTATE_180,   IDM_ROTATE_270,      IDM_ROTATE,       IDM_DECOLOURIZE,
    IDM_NEGATIVE,    IDM_EXPOSE,       IDM_EMBOSS,          IDM_ADJUST_COLOR, IDM_ZOOM_IN,
    IDM_ZOOM_OUT,    IDM_ZOOM_WINDOW,  IDM_ZOOM_ACTUAL};
// The assertion pins the list's length, so adding or removing a command here means updating the
// count too.
static_assert(sizeof(kImageCommands) / sizeof(kImageCommands[0]) == 23, "23 image commands");

// A recent-file item reads "&1. " followed by the path.
void OpenRecentFile(UINT command) {
  wchar_t text[512] = L"";
  GetMenuStringW(MainMenu(), command, text, ARRAYSIZE(text), MF_BYCOMMAND);
  // More than four characters means a path follows the prefix; for "&3. C:\a.jpg" OpenImage gets
  // "C:\a.jpg".
  if (lstrlenW(text) > 4) OpenImage(text + 4);
}

void OnDropFiles(HDROP drop) {
  // Only the first file counts. Its name is taken whole: a cut name would
  // open another file.
  const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  std::wstring path(length, L'\0');
  // path holds length characters plus the string's own terminator, so a buffer size of length + 1
  // lets the whole name and its null fit.
  if (length > 0) DragQueryFileW(drop, 0, path.data(), length + 1);
  // The drop handle is released before the open; path keeps the name.
  DragFinish(drop);
  if (length > 0) OpenImage(path.c_str());
}

// The canvas never takes the focus: the keys and wheel turns that reach the
// main window are the canvas's scrolling. The canvas hands an unused wheel
// turn back to its parent, which must not send it round again.
void ForwardToCanvas(UINT message, WPARAM wParam, LPARAM lParam) {
  static bool forwarding = false;
  HWND canvas = CanvasWindow();
  // A wheel turn that the canvas hands back arrives while forwarding is still true, and it is
  // dropped here instead of being sent again.
  if (canvas == nullptr || forwarding) return;
  forwarding = true;
  SendMessageW(canvas, message, wParam, lParam);
  forwarding = false;
}

// A report of the update check (see update/update_win.h). Kinds 0 to 2 and
// unknown ones are not shown here; during shutdown nothing is.
LRESULT OnUpdateReport(WORD kind, const wchar_t* text) {
  if (UpdateCheckStopping()) return 0;
  // A null text becomes empty, so the message box and the status bar get a string.
  if (text == nullptr) text = L"";
  switch (kind) {
    case kUpdateNewsBox:
      ShowMessageBox(MainWindow(), text, L"Vantrel", MB_ICONINFORMATION);
      break;
    case kUpdateNews:
    case kUpdateDownloadBegins:
    case kUpdateProgress:
    case kUpdateDone:
      SetStatusText(0, text, SBT_NOBORDERS);
      break;
    case kUpdateQuestion:
    case kUpdateApplyQuestion:
      // Only No cancels the check; Yes lets it carry on.
      if (ShowMessageBox(MainWindow(), text, L"Vantrel", MB_ICONQUESTION | MB_YESNO) == IDNO) CancelUpdateCheck();
      break;
    case kUpdateExitProgram:
      // Exit goes through IDM_EXIT, which posts WM_CLOSE, so the window closes after this report
      // has been handled.
      OnCommand(IDM_EXIT, 0);
      break;
    case kUpdateFailed:
      ShowMessageBox(MainWindow(), text, L"Vantrel", MB_ICONERROR);
      break;
    default:
      break;
  }
  return 0;
}

void OnTrayIcon(LPARAM mouseMessage) {
  if (mouseMessage == WM_LBUTTONUP || mouseMessage == WM_RBUTTONUP) ShowTrayIcon(false);
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // The window is recorded before OnMainCreate, so MainWindow() already returns it during
      // creation.
      SetMainWindow(window);
      OnMainCreate();
      break;
    case WM_DESTROY:
      OnMainDestroy();
      break;
    case WM_NCDESTROY:
      // Cleared only at WM_NCDESTROY, the last message, so OnMainDestroy at WM_DESTROY can still
      // use MainWindow().
      SetMainWindow(nullptr);
      break;
    case WM_SIZE:
      LayoutMainWindow(wParam, lParam);
      return 0;
    case WM_COMMAND:
      // The handler's result goes back to the sender; WiaAcquire stops sending items when the
      // image-ready command returns 1.
      return OnCommand(wParam, lParam);
    case WM_NOTIFY:
    case WM_MENUSELECT:
    case WM_EXITMENULOOP:
      ShowMenuHelp(message, wParam, lParam);
      break;
    case WM_INITMENUPOPUP:
      // The File popup: WIA devices come and go, so they are counted anew.
      if (HIWORD(lParam) == 0 && reinterpret_cast<HMENU>(wParam) == GetSubMenu(MainMenu(), 0)) {
        EnableMenuItem(MainMenu(), IDM_ACQUIRE_WIA, MF_BYCOMMAND | (WiaDeviceCount() != 0 ? MF_ENABLED : MF_GRAYED));
      }
      // Create Shortcut: shortcuts made or deleted elsewhere show as they are.
      if (GetMenuItemID(reinterpret_cast<HMENU>(wParam), 0) == IDM_SHORTCUT_DESKTOP) {
        RefreshShortcutChecks(reinterpret_cast<HMENU>(wParam));
      }
      break;
    case WM_HELP:
      OnCommand(IDM_HELP_CONTENT, 0);
      break;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      break;
    case WM_KEYDOWN:
      // Escape breaks off a running update download.
      if (wParam == VK_ESCAPE) CancelUpdateCheck();
      ForwardToCanvas(message, wParam, lParam);
      break;
    case WM_MOUSEWHEEL:
      ForwardToCanvas(message, wParam, lParam);
      break;
    case WM_HOTKEY:
      // ShowTrayIcon(false) is called only when another window is in front; a hot key pressed
      // while the main window is foreground does nothing here.
      if (wParam == ID_HOT_KEY && GetForegroundWindow() != window) ShowTrayIcon(false);
      break;
  }
  // Every message except WM_SIZE and WM_COMMAND also reaches DefWindowProcW, handled or not.
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT OnCommand(WPARAM wParam, LPARAM lParam) {
  // Only the low word selects the command; IDM_UPDATE_REPORT reads its report kind from the high
  // word.
  const UINT command = LOWORD(wParam);
  switch (command) {
    case IDM_OPEN:
      OpenImage(nullptr);
      break;
    case IDM_RELOAD:
      OpenImage(CurrentFilePath());
      break;
    case IDM_CLOSE:
      UpdateImageState(true);
      break;
    case IDM_SAVE_SELECTION:
      SaveSelections(CurrentFilePath());
      break;
    case IDM_ACQUIRE_TWAIN:
      // At most 10 pictures come from one TWAIN acquisition; a cancel returns non-zero and so
      // shows no error.
      if (!TwainAcquire(10)) ShowError(LookupText(L"303", L"Failed to acquire image from TWAIN device."));
      break;
    case IDM_TWAIN_IMAGE_READY:
      return OnImageAcquired(ScannerKind::kTwain);
    case IDM_ACQUIRE_WIA:
      if (!WiaAcquire(MainWindow())) ShowError(LookupText(L"302", L"Failed to acquire image from WIA device."));
      break;
    case IDM_WIA_IMAGE_READY:
      return OnImageAcquired(ScannerKind::kWia);
    case IDM_UPDATE_REPORT:
      return OnUpdateReport(HIWORD(wParam), reinterpret_cast<const wchar_t*>(lParam));
    case IDM_EXIT:
      PostMessageW(MainWindow(), WM_CLOSE, 0, 0);
      break;
    case IDM_SETTING:
      ShowSettingsDialog();
      break;
    case IDM_ABOUT:
      ShowAboutBox(MainWindow());
      break;
    case IDM_HELP_CONTENT:
      OpenHelpFile();
      break;
    case IDM_SHORTCUT_DESKTOP:
    case IDM_SHORTCUT_START_MENU:
    case IDM_SHORTCUT_PROGRAMS:
    case IDM_SHORTCUT_QUICK_LAUNCH:
      OnShortcutCommand(command);
      break;
    case IDM_DRAG_SELECT:
    case IDM_FIXED_SELECT:
      // IDM_FIXED_SELECT gives mode 1 and IDM_DRAG_SELECT mode 0; the radio check then follows on
      // the toolbar and in the menu.
      SetFixedSelectMode(command == IDM_FIXED_SELECT ? 1 : 0);
      SetCommandRadio(IDM_DRAG_SELECT, IDM_FIXED_SELECT, command);
      break;
    case IDM_AUTO_SELECT:
      AutoSelectCommand();
      break;
    case IDM_SELECT_ALL:
      SetAllSelected(1);
      break;
    case IDM_SELECT_INVERSE:
      InvertSelection();
      break;
    case IDM_DELETE:
      DeleteSelected();
      break;
    case IDM_DELETE_ALL:
      DeleteAllSelections();
      break;
    case IDM_ADJUST_INDEX:
      AdjustIndex();
      break;
    case IDM_LOAD_TEMPLET:
      TempletCommand(true);
      break;
    case IDM_SAVE_TEMPLET:
      TempletCommand(false);
      break;
    case IDM_SAVE_DEFAULT_TEMPLET:
      SaveDefaultTemplet();
      break;
    case IDM_TOOLBAR:
    case IDM_STATUS_BAR:
    case IDM_ALWAYS_ON_TOP:
    case IDM_MIN_TO_TRAY:
      ToggleViewOption(command, false);
      break;
    case IDM_ZOOM_IN:
    case IDM_ZOOM_OUT:
    case IDM_ZOOM_WINDOW:
    case IDM_ZOOM_ACTUAL:
      ZoomCanvas(command);
      break;
    case ID_TRAY_ICON:
      OnTrayIcon(lParam);
      break;
    default:
      // The ranges are tested in order: image commands from IDM_UNDO to IDM_ADJUST_COLOR, then
      // recent files, then languages.
      if (command >= IDM_UNDO && command <= IDM_ADJUST_COLOR) {
        OnImageCommand(command);
      } else if (command >= IDM_RECENT_FILE_FIRST && command <= IDM_RECENT_FILE_LAST) {
        OpenRecentFile(command);
      } else if (command >= IDM_LANGUAGE_DEFAULT && command <= IDM_LANGUAGE_LAST) {
        // Choosing the language that is already checked does nothing.
        if (!(GetMenuState(MainMenu(), command, MF_BYCOMMAND) & MF_CHECKED)) {
          OnLanguageCommand(MainWindow(), command);
        }
      }
      break;
  }
  return 0;
}

void OpenImage(const wchar_t* path) {
  wchar_t candidate[MAX_PATH] = L"";
  if (path != nullptr) {
    const wchar_t* begin = nullptr;
    size_t length = 0;
    StripQuotes(path, &begin, &length);
    // candidate needs one slot for the terminator, so at most 259 characters fit.
    if (length >= MAX_PATH) {
      // Cut to fit, the path would name another file: refuse it as unreadable.
      ShowOpenFailure(std::wstring(begin, length).c_str());
      return;
    }
    std::wmemcpy(candidate, begin, length);
    candidate[length] = L'\0';
  }
  std::unique_ptr<CImage> incoming = OpenImageFile(candidate);
  if (incoming == nullptr) return;

  // The path is stored before UpdateImageState, which puts it into the title, and AddRecentFile
  // reads it back from the same place.
  SetCurrentFilePath(candidate);
  SetCurrentImage(std::move(incoming));
  UpdateImageState(false);
  LoadDefaultTemplet();
  AddRecentFile(CurrentFilePath());
}

void UpdateImageState(bool closing) {
  DeleteAllSelections();
  CImage* image = CurrentImage();
  // Opening and closing alike drop all selections and the undo history, and gray Undo.
  if (image != nullptr) image->DiscardUndo();
  EnableCommand(IDM_UNDO, false);
  // Opening enables the 23 image commands; closing grays them.
  for (UINT command : kImageCommands) EnableCommand(command, !closing);

  std::wstring title = L"Picselle";
  if (closing) {
    if (image != nullptr) image->Clear();
    SetCommandCheck(IDM_DRAG_SELECT, false);
    SetCommandCheck(IDM_FIXED_SELECT, false);
    SetStatusText(3, L"");
  } else {
    // Replaying the current select-mode command restores its radio check, which closing cleared,
    // and sets the mode again.
    OnCommand(FixedSelectMode() != 0 ? IDM_FIXED_SELECT : IDM_DRAG_SELECT, 0);
    title += L" - ";
    title += CurrentFilePath();
  }
  // When opening, " - " and the path are appended to the title; closing leaves the program name
  // alone.
  SetWindowTextW(MainWindow(), title.c_str());
  LayoutCanvas();
}

void ShowMenuHelp(UINT message, WPARAM wParam, LPARAM lParam) {
  UINT code = message;
  // Tooltip notifications carry their code in NMHDR, while menu messages use the message itself;
  // any other notification code returns at default.
  if (message == WM_NOTIFY) code = reinterpret_cast<NMHDR*>(lParam)->code;

  const wchar_t* text = nullptr;
  UINT item = LOWORD(wParam);
  switch (code) {
    case WM_EXITMENULOOP:
    case TTN_POP:
      text = LookupText(L"100", L"Ready.");
      break;
    case TTN_GETDISPINFOW: {
      // The tooltip shows the command's menu label; it is made here rather
      // than left to the tooltip control, which does not strip it everywhere.
      auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
      item = static_cast<UINT>(info->hdr.idFrom);
      // menuText has the same size as szText, so the label made from it fits the tooltip's buffer.
      wchar_t menuText[ARRAYSIZE(info->szText)] = L"";
      GetMenuStringW(MainMenu(), item, menuText, ARRAYSIZE(menuText), MF_BYCOMMAND);
      MenuLabel(menuText, info->szText, ARRAYSIZE(info->szText));
      // Falling through also shows the button's help in the status bar while its tooltip is up.
      [[fallthrough]];
    }
    case WM_MENUSELECT:
      if (item >= IDM_LANGUAGE_FIRST && item <= IDM_LANGUAGE_LAST) {
        text = LanguageDescription(MainMenu(), item);
      } else if (item > IDM_RECENT_FILE_FIRST && item <= IDM_RECENT_FILE_FIRST + 49) {
        // Every recent file shows the first one's help; the range is wider
        // than the nine entries on purpose, as the help table has it.
        text = LookupString(IDM_RECENT_FILE_FIRST);
      } else {
        text = LookupString(item);
      }
      // A missing or empty help string falls back to "Ready.".
      if (text == nullptr || text[0] == L'\0') text = LookupText(L"100", L"Ready.");
      break;
    default:
      return;
  }
  SetStatusText(0, text, SBT_NOBORDERS);
}
