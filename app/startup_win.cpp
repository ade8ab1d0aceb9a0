/*
 * Runs the program from start to end. PicselleMain prepares the instance, settings path, language,
 * splash, COM and common controls. StartProgram then makes the empty picture and the hidden main
 * window, RunMessageLoop shows that window and pumps messages, and EndProgram frees what is left.
 * The main window's WM_CREATE and WM_DESTROY come back here as OnMainCreate and OnMainDestroy,
 * which build the bars and menus and save the placement. gAccelerators is loaded once the window
 * shows and is read on every pass of the pump.
 */
#include "app/startup_win.h"

#include <commctrl.h>
#include <objbase.h>

#include <memory>
#include <new>

#include "about/about_win.h"
#include "acquire/twain_win.h"
#include "app/commands_win.h"
#include "app/main_window_win.h"
#include "app/recent_files_win.h"
#include "app/settings.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/toolbar_win.h"
#include "app/window_class_win.h"
#include "app/window_place.h"
#include "canvas/canvas_win.h"
#include "image/image.h"
#include "lang/language_win.h"
#include "res/resource.h"
#include "selection/selection_win.h"
#include "update/update_win.h"

namespace {

const wchar_t kMainClass[] = L"Picselle";

HACCEL gAccelerators = nullptr;

struct ViewOption {
  UINT command;
  const wchar_t* key;
};
// Each View command paired with the settings key that stores it; OnMainCreate brings every one
// from its menu default to the stored state.
const ViewOption kViewOptions[] = {
    {IDM_TOOLBAR, kKeyToolbar}, {IDM_STATUS_BAR, kKeyStatusBar}, {IDM_ALWAYS_ON_TOP, kKeyAlwaysOnTop},
    {IDM_MIN_TO_TRAY, kKeyMinToTray}};

// The windows a saved position put on no screen of this machine (another
// screen layout, a hand-edited settings file) come onto the nearest one; a
// window that shows at least one pixel on a work area stays where it is.
void KeepOnScreen(HWND window) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) return;
  struct Search {
    ScreenRect window;
    bool meets;
  } search = {{rect.left, rect.top, rect.right, rect.bottom}, false};
  // The callback returns FALSE to stop the enumeration as soon as one work area meets the window,
  // so meets stays true once set. A monitor whose info cannot be read leaves meets unchanged.
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        MONITORINFO info = {};
        info.cbSize = sizeof(info);
        if (GetMonitorInfoW(monitor, &info)) {
          const RECT& w = info.rcWork;
          s->meets = RectsMeet(s->window, {w.left, w.top, w.right, w.bottom});
        }
        return !s->meets;
      },
      reinterpret_cast<LPARAM>(&search));
  if (search.meets) return;
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  // No work area met the window, so it goes onto the work area of the monitor nearest its
  // rectangle.
  if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info)) return;
  const RECT& w = info.rcWork;
  const ScreenRect moved = MoveOntoArea(search.window, {w.left, w.top, w.right, w.bottom});
  SetWindowPos(window, nullptr, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

int PicselleMain(HINSTANCE instance, const wchar_t* commandLine, int showCommand) {
  // The instance is set first because WindowClass and CreateMainWindow read it through
  // AppInstance. The settings path is fixed before ReadShowSplash, and the common controls are
  // initialised before OnMainCreate makes the bars.
  SetAppInstance(instance);
  InitSettingsPath();
  InitLanguage();
  ShowSplashWindow(ReadShowSplash(), nullptr);
  CoInitialize(nullptr);
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  if (StartProgram()) RunMessageLoop(commandLine, showCommand);
  // EndProgram runs even when StartProgram failed, so a partial start is torn down the same way.
  EndProgram();
  CoUninitialize();
  return 0;
}

bool StartProgram() {
  // The nothrow new may yield null, and then no current picture is set.
  SetCurrentImage(std::unique_ptr<CImage>(new (std::nothrow) CImage));
  ReadSelectionSettings();
  // Creating the window runs its WM_CREATE (OnMainCreate), so the bars, canvas and menus exist
  // before this returns.
  return CreateMainWindow() != nullptr;
}

void EndProgram() {
  // The windows are gone and their kept handles cleared with them, so
  // emptying the list updates no screen.
  TwainClose();
  SetCurrentImage(nullptr);
  DeleteAllSelections();
}

HWND CreateMainWindow() {
  HINSTANCE instance = AppInstance();
  WNDCLASSEXW windowClass = WindowClass(kMainClass, MainWndProc);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_PICSELLE));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszMenuName = MAKEINTRESOURCEW(IDR_MAIN_MENU);
  if (!RegisterWindowClass(windowClass)) return nullptr;

  const int height = ReadWindowHeight();
  const int width = ReadWindowWidth();
  const int top = ReadWindowTop();
  const int left = ReadWindowLeft();
  // Without WS_VISIBLE the window stays hidden until StartMainWindow shows it; the saved left,
  // top, width and height place it directly.
  HWND window = CreateWindowExW(WS_EX_APPWINDOW | WS_EX_ACCEPTFILES, kMainClass, L"Picselle", WS_OVERLAPPEDWINDOW,
                                left, top, width, height, nullptr, nullptr, instance, nullptr);
  if (window != nullptr) KeepOnScreen(window);
  return window;
}

void OnMainCreate() {
  HMENU menu = MainMenu();
  // The language submenu: position 13 of the View popup, which is position
  // 3 of the menu bar (menu 500 has no identifiers on its popups).
  HMENU languageMenu = GetSubMenu(GetSubMenu(menu, 3), 13);
  // Only a language other than the default needs the menu's texts translated.
  if (BuildLanguageMenu(languageMenu) != IDM_LANGUAGE_DEFAULT) TranslateMenu(menu, MAKEINTRESOURCEW(IDR_MAIN_MENU));
  CreateStatusBar();
  CreateToolbar();
  CreateCanvasWindow();
  // Win+C: virtual-key codes of letters are their upper-case characters.
  // Another program may hold it; the program then runs without it.
  RegisterHotKey(MainWindow(), ID_HOT_KEY, MOD_WIN, 'C');
  // In front of "E&xit", position 9 of the File popup.
  LoadRecentFiles(GetSubMenu(menu, 0), 9);
  if (TwainAvailable(MainWindow())) EnableCommand(IDM_ACQUIRE_TWAIN, true);
  for (const ViewOption& option : kViewOptions) {
    // The menu resource's check mark is the default when no setting is stored. Only a stored value
    // that differs flips the option, with fromSettings true so nothing is written, laid out or
    // minimised here.
    const bool checked = (GetMenuState(menu, option.command, MF_BYCOMMAND) & MF_CHECKED) != 0;
    const bool stored = ReadViewOption(option.key, checked ? 1 : 0) != 0;
    if (stored != checked) ToggleViewOption(option.command, true);
  }
  StartUpdateCheck(MainWindow());
}

void StartMainWindow(const wchar_t* commandLine, int showCommand) {
  // SW_HIDE and SW_SHOWNORMAL are taken as no particular request, so the show state stored at the
  // last exit (maximised, for example) is used instead.
  if (showCommand == SW_HIDE || showCommand == SW_SHOWNORMAL) showCommand = static_cast<int>(ReadWindowState());
  ShowWindow(MainWindow(), showCommand);
  gAccelerators = LoadAcceleratorsW(AppInstance(), MAKEINTRESOURCEW(IDR_ACCELERATORS));
  if (commandLine != nullptr && commandLine[0] != L'\0') {
    OpenImage(commandLine);
  } else if (ReadShowOpen() != 0) {
    // The command is posted rather than sent, so the open dialog appears only once PumpMessages
    // runs.
    PostMessageW(MainWindow(), WM_COMMAND, IDM_OPEN, 0);
  }
}

void PumpMessages() {
  MSG message;
  // GetMessageW returns 0 on WM_QUIT and -1 on error, and both end the loop. TWAIN sees each
  // message first and then the accelerator table; a message either of them consumes is neither
  // translated nor dispatched.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (TwainProcessMessage(&message)) continue;
    if (TranslateAcceleratorW(MainWindow(), gAccelerators, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void RunMessageLoop(const wchar_t* commandLine, int showCommand) {
  StartMainWindow(commandLine, showCommand);
  PumpMessages();
}

void OnMainDestroy() {
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof(placement);
  // rcNormalPosition holds the restored rectangle even while the window is maximised or minimised.
  // The next start therefore reopens at the restored size and reapplies showCmd through
  // ReadWindowState.
  GetWindowPlacement(MainWindow(), &placement);
  const RECT& normal = placement.rcNormalPosition;
  WriteSettingInt(kKeyWindowLeft, normal.left);
  WriteSettingInt(kKeyWindowTop, normal.top);
  WriteSettingInt(kKeyWindowWidth, normal.right - normal.left);
  WriteSettingInt(kKeyWindowHeight, normal.bottom - normal.top);
  WriteSettingInt(kKeyWindowState, static_cast<int>(placement.showCmd));
  WriteSettingInt(kKeyFixedSelect, FixedSelectMode());
  SaveRecentFiles();
  StopUpdateCheck();
  DeleteLanguageFont();
  DestroyToolbarImages();
  // The quit message ends PumpMessages, after which PicselleMain calls EndProgram.
  PostQuitMessage(0);
}
