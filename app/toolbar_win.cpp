// The main window's toolbar and status bar, the layout of its children, and
// the four View modes: toolbar shown, status bar shown, always on top, and
// minimising to the notification area.
#include "app/toolbar_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdint>

#include "app/commands_win.h"
#include "app/settings.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/scoped_win.h"
#include "canvas/canvas_win.h"
#include "image/picture_file_win.h"
#include "lang/language_win.h"
#include "res/resource.h"

namespace {

// The strip's transparent colour.
constexpr COLORREF kMaskColour = RGB(255, 0, 255);
// Each button image is a 16 x 16 square of the strip; ImageList_AddMasked cuts the strip into as
// many images as fit its width.
constexpr int kButtonImageSize = 16;

// Owned here from CreateToolbar until DestroyToolbarImages.
ScopedImageList gNormalImages;
ScopedImageList gHotImages;
ScopedImageList gDisabledImages;

// Widths of status-bar parts 1 to 3; part 0 takes the rest.
constexpr int kIndexPartWidth = 100;
constexpr int kRectPartWidth = 150;
constexpr int kPointerPartWidth = 80;
// Room left for the size grip while the window is not maximised.
constexpr int kSizeGripWidth = 16;

// Owns a block from the process heap and frees it when it leaves scope. bytes stays null when the
// allocation fails, so callers must check it; copying is deleted so the block is freed only once.
struct HeapBlock {
  explicit HeapBlock(SIZE_T size) : bytes(static_cast<uint8_t*>(HeapAlloc(GetProcessHeap(), 0, size))) {}
  ~HeapBlock() {
    if (bytes != nullptr) HeapFree(GetProcessHeap(), 0, bytes);
  }
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  uint8_t* bytes;
};

// GetMenuState returns -1 for a command the menu lacks. That case, like a missing menu, counts as
// unchecked, so the check bits of -1 are never tested.
bool CommandChecked(UINT command) {
  HMENU menu = MainMenu();
  if (menu == nullptr) return false;
  const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & MF_CHECKED) != 0;
}

// A null or unmeasurable window counts as 0 pixels high, so a missing bar takes no room in the
// layout.
int WindowHeight(HWND window) {
  RECT rect = {};
  if (window == nullptr || !GetWindowRect(window, &rect)) return 0;
  return rect.bottom - rect.top;
}

// One pixel of a toolbar variant, bytes in the order blue, green, red.
void MakeVariantPixel(uint8_t* pixel, bool grey) {
  const uint8_t blue = pixel[0];
  const uint8_t green = pixel[1];
  const uint8_t red = pixel[2];
  // Keeps the magenta mask colour (and white) exactly as drawn.
  if (blue == 255 && (green == 0 || red == 255)) return;
  // Luminance with weights 11, 59 and 30 out of 100: blue 100, green 200 and red 50 give (1100 +
  // 11800 + 1500) / 100 = 144 in all three bytes.
  if (grey) {
    const uint8_t value = static_cast<uint8_t>((11 * blue + 59 * green + 30 * red) / 100);
    pixel[0] = pixel[1] = pixel[2] = value;
  } else {
    // Darkening lowers each channel by 20, stopping at 0: 30 becomes 10, and 15 becomes 0.
    for (int i = 0; i < 3; ++i) pixel[i] = pixel[i] > 20 ? static_cast<uint8_t>(pixel[i] - 20) : 0;
  }
}

// Creates one image list from bitmap (which it deletes) and hands it to the
// toolbar with message; an absent bitmap leaves the list empty.
ScopedImageList MakeButtonImages(HWND toolbar, HBITMAP bitmap, UINT message) {
  ScopedBitmap owned(bitmap);
  // 16-bit colour with a mask, with room for one image at first and growing by one; the mask is
  // taken from the kMaskColour pixels.
  ScopedImageList list(ImageList_Create(kButtonImageSize, kButtonImageSize, ILC_COLOR16 | ILC_MASK, 1, 1));
  if (list && owned) ImageList_AddMasked(list.Get(), owned.Get(), kMaskColour);
  owned.Reset();
  // The toolbar is given the list even when it is empty; the returned list keeps ownership.
  if (toolbar != nullptr) SendMessageW(toolbar, message, 0, reinterpret_cast<LPARAM>(list.Get()));
  return list;
}

TBBUTTON Button(int image, int command, BYTE state, BYTE style) {
  TBBUTTON button = {};
  button.iBitmap = image;
  button.idCommand = command;
  button.fsState = state;
  button.fsStyle = style;
  return button;
}

TBBUTTON Separator() { return Button(0, 0, 0, BTNS_SEP); }

// Any command other than the first three maps to the tray key; ToggleViewOption calls this only
// for commands inside the View range.
const wchar_t* ViewOptionKey(UINT command) {
  switch (command) {
    case IDM_TOOLBAR:
      return kKeyToolbar;
    case IDM_STATUS_BAR:
      return kKeyStatusBar;
    case IDM_ALWAYS_ON_TOP:
      return kKeyAlwaysOnTop;
    default:
      return kKeyMinToTray;
  }
}

// The bars are the common controls' windows: a subclass learns of their end
// and clears the kept handle, so nothing is sent to them afterwards.
LRESULT CALLBACK ForgetOnDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
  // WM_NCDESTROY is the last message a window receives, so the subclass is removed there. A kept
  // handle is cleared only while it still equals this window, so a newer bar stays known.
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, ForgetOnDestroy, id);
    if (ToolbarWindow() == window) SetToolbarWindow(nullptr);
    if (StatusBarWindow() == window) SetStatusBarWindow(nullptr);
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

void CreateStatusBar() {
  HWND statusBar = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, L"", MainWindow(), IDC_STATUS_BAR);
  // The subclass is attached before the handle is kept, so destroying the bar clears the kept
  // handle.
  if (statusBar != nullptr) SetWindowSubclass(statusBar, ForgetOnDestroy, 0, 0);
  SetStatusBarWindow(statusBar);
  // Part 0 shows the text looked up for key 100, or "Ready." when none is found.
  SetStatusText(0, LookupText(L"100", L"Ready."), SBT_NOBORDERS);
  // Edges for a width of 0; the main window's first WM_SIZE sets the real ones.
  LayoutStatusBar(SIZE_RESTORED, 0);
}

void CreateToolbar() {
  HINSTANCE instance = AppInstance();
  HWND toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS,
                                 0, 0, 0, 0, MainWindow(), reinterpret_cast<HMENU>(IDC_TOOLBAR), instance, nullptr);
  if (toolbar != nullptr) SetWindowSubclass(toolbar, ForgetOnDestroy, 0, 0);
  SetToolbarWindow(toolbar);

  HBITMAP strip = static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(IDB_TOOLBAR), IMAGE_BITMAP, 0, 0, 0));
  // Both variants are copied from the strip before MakeButtonImages takes the strip and deletes
  // it.
  HBITMAP darkened = strip != nullptr ? MakeToolbarVariant(strip, false) : nullptr;
  HBITMAP greyed = strip != nullptr ? MakeToolbarVariant(strip, true) : nullptr;
  // Lists left from an earlier call are detached from the toolbar and freed before new ones
  // replace them.
  DestroyToolbarImages();
  gNormalImages = MakeButtonImages(toolbar, strip, TB_SETIMAGELIST);
  gHotImages = MakeButtonImages(toolbar, darkened, TB_SETHOTIMAGELIST);
  gDisabledImages = MakeButtonImages(toolbar, greyed, TB_SETDISABLEDIMAGELIST);

  // Image indices 0 to 13 are positions in the strip. Only Open starts enabled, and the two select
  // modes form a check group, so pressing one releases the other.
  const TBBUTTON buttons[] = {
      Button(0, IDM_OPEN, TBSTATE_ENABLED, BTNS_BUTTON),
      Button(1, IDM_RELOAD, 0, BTNS_BUTTON),
      Button(2, IDM_CLOSE, 0, BTNS_BUTTON),
      Separator(),
      Button(3, IDM_SAVE_SELECTION, 0, BTNS_BUTTON),
      Separator(),
      Button(4, IDM_DRAG_SELECT, 0, BTNS_CHECKGROUP),
      Button(5, IDM_FIXED_SELECT, 0, BTNS_CHECKGROUP),
      Separator(),
      Button(6, IDM_SELECT_ALL, 0, BTNS_BUTTON),
      Separator(),
      Button(7, IDM_DELETE, 0, BTNS_BUTTON),
      Button(8, IDM_DELETE_ALL, 0, BTNS_BUTTON),
      Separator(),
      Button(9, IDM_ADJUST_INDEX, 0, BTNS_BUTTON),
      Separator(),
      Button(10, IDM_ZOOM_IN, 0, BTNS_BUTTON),
      Button(11, IDM_ZOOM_OUT, 0, BTNS_BUTTON),
      Button(12, IDM_ZOOM_WINDOW, 0, BTNS_BUTTON),
      Button(13, IDM_ZOOM_ACTUAL, 0, BTNS_BUTTON),
  };
  // Without a toolbar the image lists are still kept, but no buttons are added; the structure size
  // must be set before any button is.
  if (toolbar == nullptr) return;
  SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(toolbar, TB_ADDBUTTONSW, ARRAYSIZE(buttons), reinterpret_cast<LPARAM>(buttons));
}

HBITMAP MakeToolbarVariant(HBITMAP bitmap, bool grey) {
  BITMAP description = {};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof(description), &description) == 0) return nullptr;
  const LONG width = description.bmWidth;
  // A negative bmHeight marks a top-down bitmap, so only its magnitude counts.
  const LONG height = description.bmHeight < 0 ? -description.bmHeight : description.bmHeight;
  if (width <= 0 || height <= 0) return nullptr;
  // Each row is padded to 4 bytes: width 22 gives 66 bytes, rounded up to 68, while width 16 gives
  // exactly 48. The 64-bit arithmetic keeps huge sizes from wrapping before the MAXDWORD check,
  // which the DWORD image size in the header requires.
  const uint64_t stride = (3 * static_cast<uint64_t>(width) + 3) & ~static_cast<uint64_t>(3);
  const uint64_t imageSize = stride * static_cast<uint64_t>(height);
  if (imageSize > MAXDWORD) return nullptr;

  BITMAPINFOHEADER header =
      BottomUp24BitHeader(static_cast<uint32_t>(width), static_cast<uint32_t>(height), static_cast<DWORD>(imageSize));
  auto* info = reinterpret_cast<BITMAPINFO*>(&header);
  HeapBlock buffer(static_cast<SIZE_T>(imageSize));
  if (buffer.bytes == nullptr) return nullptr;

  ScopedDc display(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  if (!display) return nullptr;
  // GetDIBits writes the pixels into the buffer in the layout the header describes, so the loop
  // below steps 3 bytes per pixel and stride bytes per row. The source bitmap is left unchanged.
  if (GetDIBits(display.Get(), bitmap, 0, static_cast<UINT>(height), buffer.bytes, info, DIB_RGB_COLORS) == 0) {
    return nullptr;
  }
  for (LONG y = 0; y < height; ++y) {
    uint8_t* row = buffer.bytes + stride * static_cast<uint64_t>(y);
    for (LONG x = 0; x < width; ++x) MakeVariantPixel(row + 3 * x, grey);
  }
  // The caller owns the new bitmap; a failed CreateDIBitmap returns null, as every earlier failure
  // does.
  return CreateDIBitmap(display.Get(), &header, CBM_INIT, buffer.bytes, info, DIB_RGB_COLORS);
}

void LayoutMainWindow(WPARAM sizeType, LPARAM size) {
  // Minimising only moves the window to the tray, and only when that option is checked; nothing is
  // laid out for a minimised window.
  if (sizeType == SIZE_MINIMIZED) {
    if (CommandChecked(IDM_MIN_TO_TRAY)) ShowTrayIcon(true);
    return;
  }
  // A size of 0 comes from callers outside WM_SIZE, such as ToggleViewOption, so the client
  // rectangle is measured instead.
  if (size == 0) {
    RECT client = {};
    GetClientRect(MainWindow(), &client);
    size = MAKELPARAM(client.right, client.bottom);
  }
  const int width = LOWORD(size);
  const int height = HIWORD(size);
  // A bar counts only while its View option is checked, because a hidden bar keeps its height; the
  // canvas fills the space between the bars.
  const int toolbarHeight = CommandChecked(IDM_TOOLBAR) ? WindowHeight(ToolbarWindow()) : 0;
  const int statusBarHeight = CommandChecked(IDM_STATUS_BAR) ? WindowHeight(StatusBarWindow()) : 0;
  if (HWND canvas = CanvasWindow()) {
    MoveWindow(canvas, 0, toolbarHeight, width, height - statusBarHeight - toolbarHeight, TRUE);
  }
  if (HWND toolbar = ToolbarWindow()) SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
  LayoutStatusBar(sizeType, size);
}

void LayoutStatusBar(WPARAM sizeType, LPARAM size) {
  HWND statusBar = StatusBarWindow();
  if (statusBar == nullptr) return;
  const bool maximised = sizeType == SIZE_MAXIMIZED;
  const int width = LOWORD(size);
  // The size grip needs room only while the window is not maximised. A restored width of 800 gives
  // usable 784 and edges 454, 554, 704 and 784; maximised, usable is 800 and the last edge is 801.
  const int usable = maximised ? width : width - kSizeGripWidth;
  int edges[4];
  edges[3] = maximised ? usable + 1 : usable;
  edges[2] = usable - kPointerPartWidth;
  edges[1] = edges[2] - kRectPartWidth;
  edges[0] = edges[1] - kIndexPartWidth;
  SendMessageW(statusBar, SB_SETPARTS, ARRAYSIZE(edges), reinterpret_cast<LPARAM>(edges));
  SendMessageW(statusBar, WM_SIZE, sizeType, size);
}

void ToggleViewOption(UINT command, bool fromSettings) {
  // Only commands IDM_TOOLBAR to IDM_MIN_TO_TRAY are handled; any other returns without change.
  if (command < IDM_TOOLBAR || command > IDM_MIN_TO_TRAY) return;
  // The new state is the opposite of the current menu check, so each call flips the option.
  const bool on = !CommandChecked(command);
  SetCommandCheck(command, on);
  if (!fromSettings) WriteSettingInt(ViewOptionKey(command), on ? 1 : 0);

  switch (command) {
    case IDM_TOOLBAR:
    case IDM_STATUS_BAR: {
      HWND bar = command == IDM_TOOLBAR ? ToolbarWindow() : StatusBarWindow();
      if (bar != nullptr) ShowWindow(bar, on ? SW_SHOW : SW_HIDE);
      // When the call comes from settings, the layout waits for the main window's next WM_SIZE.
      if (!fromSettings) LayoutMainWindow(SIZE_RESTORED, 0);
      break;
    }
    case IDM_ALWAYS_ON_TOP:
      // SWP_NOMOVE and SWP_NOSIZE make this change only the z-order.
      SetWindowPos(MainWindow(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      break;
    case IDM_MIN_TO_TRAY:
      // Minimising reaches the tray through LayoutMainWindow's SIZE_MINIMIZED.
      if (on && !fromSettings) CloseWindow(MainWindow());
      break;
  }
}

void ShowTrayIcon(bool show) {
  HWND mainWindow = MainWindow();
  NOTIFYICONDATAW data = {};
  // The first-version structure size covers only the fields filled in here.
  data.cbSize = NOTIFYICONDATA_V1_SIZE;
  data.hWnd = mainWindow;
  data.uID = ID_TRAY_ICON;
  if (show) {
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    // Mouse events on the icon arrive as command 1003 with the mouse message.
    data.uCallbackMessage = WM_COMMAND;
    data.hIcon = LoadIconW(AppInstance(), MAKEINTRESOURCEW(IDI_PICSELLE));
    // The first-version tip holds 63 characters and its terminator.
    GetWindowTextW(mainWindow, data.szTip, 64);
    // The icon is added before the window is hidden, so the program stays reachable.
    Shell_NotifyIconW(NIM_ADD, &data);
    ShowWindow(mainWindow, SW_HIDE);
  } else {
    Shell_NotifyIconW(NIM_DELETE, &data);
    ShowWindow(mainWindow, SW_RESTORE);
    SetForegroundWindow(mainWindow);
  }
}

void DestroyToolbarImages() {
  // The toolbar keeps using its lists until told otherwise.
  if (HWND toolbar = ToolbarWindow()) {
    SendMessageW(toolbar, TB_SETIMAGELIST, 0, 0);
    SendMessageW(toolbar, TB_SETHOTIMAGELIST, 0, 0);
    SendMessageW(toolbar, TB_SETDISABLEDIMAGELIST, 0, 0);
  }
  for (ScopedImageList* list : {&gNormalImages, &gHotImages, &gDisabledImages}) list->Reset();
}
