#include "app/startup_win.h"

#include <commctrl.h>
#include <objbase.h>

#include <new>

#include "app/main_window_win.h"
#include "app/settings.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/toolbar_win.h"
#include "canvas/canvas_win.h"
#include "image/image.h"
#include "lang/language_win.h"
#include "res/resource.h"
#include "selection/selection_win.h"

namespace {

const wchar_t kMainClass[] = L"Picselle";

HACCEL gAccelerators = nullptr;

struct ViewOption {
  UINT command;
  const wchar_t* key;
};
const ViewOption kViewOptions[] = {
    {IDM_TOOLBAR, kKeyToolbar}, {IDM_STATUS_BAR, kKeyStatusBar}, {IDM_ALWAYS_ON_TOP, kKeyAlwaysOnTop},
    {IDM_MIN_TO_TRAY, kKeyMinToTray}};

}  // namespace

int PicselleMain(HINSTANCE instance, const wchar_t* commandLine, int showCommand) {
  SetAppInstance(instance);
  InitSettingsPath();
  InitLanguage();
  // The splash screen joins here.
  CoInitialize(nullptr);
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  SetCurrentImage(new (std::nothrow) CImage);
  ReadSelectionSettings();
  if (CreateMainWindow() != nullptr) RunMessageLoop(commandLine, showCommand);
  delete CurrentImage();
  SetCurrentImage(nullptr);
  DeleteAllSelections();
  CoUninitialize();
  return 0;
}

HWND CreateMainWindow() {
  HINSTANCE instance = AppInstance() != nullptr ? AppInstance() : GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = MainWndProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_PICSELLE));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszMenuName = MAKEINTRESOURCEW(IDR_MAIN_MENU);
  windowClass.lpszClassName = kMainClass;
  RegisterClassExW(&windowClass);

  const int height = ReadWindowHeight();
  const int width = ReadWindowWidth();
  const int top = ReadWindowTop();
  const int left = ReadWindowLeft();
  return CreateWindowExW(WS_EX_APPWINDOW | WS_EX_ACCEPTFILES, kMainClass, L"Picselle", WS_OVERLAPPEDWINDOW, left,
                         top, width, height, nullptr, nullptr, instance, nullptr);
}

void OnMainCreate() {
  HMENU menu = MainMenu();
  HMENU languageMenu = GetSubMenu(GetSubMenu(menu, 3), 13);
  if (BuildLanguageMenu(languageMenu) != IDM_LANGUAGE_DEFAULT) TranslateMenu(menu, MAKEINTRESOURCEW(IDR_MAIN_MENU));
  CreateStatusBar();
  CreateToolbar();
  CreateCanvasWindow();
  // Another program may hold Win+C; the program then runs without it.
  RegisterHotKey(MainWindow(), ID_HOT_KEY, MOD_WIN, 0x43);
  // The recent files and the scanner probe join here.
  for (const ViewOption& option : kViewOptions) {
    const bool checked = (GetMenuState(menu, option.command, MF_BYCOMMAND) & MF_CHECKED) != 0;
    const bool stored = ReadViewOption(option.key, checked ? 1 : 0) != 0;
    if (stored != checked) ToggleViewOption(option.command, true);
  }
  // The update check joins here.
}

void StartMainWindow(const wchar_t* commandLine, int showCommand) {
  if (showCommand == SW_HIDE || showCommand == SW_SHOWNORMAL) showCommand = static_cast<int>(ReadWindowState());
  ShowWindow(MainWindow(), showCommand);
  HINSTANCE instance = AppInstance() != nullptr ? AppInstance() : GetModuleHandleW(nullptr);
  gAccelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
  if (commandLine != nullptr && commandLine[0] != L'\0') {
    OpenImage(commandLine);
  } else if (ReadShowOpen() != 0) {
    PostMessageW(MainWindow(), WM_COMMAND, IDM_OPEN, 0);
  }
}

void PumpMessages() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The scanner's message filter joins here.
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
  GetWindowPlacement(MainWindow(), &placement);
  const RECT& normal = placement.rcNormalPosition;
  WriteSettingInt(kKeyWindowLeft, normal.left);
  WriteSettingInt(kKeyWindowTop, normal.top);
  WriteSettingInt(kKeyWindowWidth, normal.right - normal.left);
  WriteSettingInt(kKeyWindowHeight, normal.bottom - normal.top);
  WriteSettingInt(kKeyWindowState, static_cast<int>(placement.showCmd));
  WriteSettingInt(kKeyFixedSelect, FixedSelectMode());
  // Saving the recent files and ending the update check join here.
  DeleteLanguageFont();
  DestroyToolbarImages();
  PostQuitMessage(0);
}
