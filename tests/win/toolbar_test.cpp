// The toolbar, the status bar and the View modes on a real main window: part
// edges, the hot and disabled image variants, the canvas between the bars,
// the settings written, topmost and the notification-area icon.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/scoped_win.h"
#include "app/settings.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/toolbar_win.h"
#include "app/window_class_win.h"
#include "canvas/canvas_win.h"
#include "image/image.h"
#include "image/picture_file_win.h"
#include "res/resource.h"
#include "test_support_win.h"

namespace {

// Every Shell_NotifyIconW call of the program, seen instead of the shell.
struct NotifyCall {
  // The call's data is copied, because the pointer is only valid during the call.
  DWORD message;
  NOTIFYICONDATAW data;
};
std::vector<NotifyCall> gNotifyCalls;

BOOL WINAPI RecordNotifyIcon(DWORD message, PNOTIFYICONDATAW data) {
  NotifyCall call = {message, {}};
  // At most cbSize bytes are copied, and the rest stays zero. A call with NOTIFYICONDATA_V1_SIZE
  // fills only the first-version fields.
  std::memcpy(&call.data, data, data->cbSize < sizeof(call.data) ? data->cbSize : sizeof(call.data));
  gNotifyCalls.push_back(call);
  // The shell is never reached, and the program is told the call succeeded.
  return TRUE;
}

// Points this executable's import of function in dll at replacement, so that
// the program's own calls reach it.
bool ReplaceImport(const char* dll, const char* function, const void* replacement) {
  // The executable's module handle is its load address, and every offset in the headers counts
  // from it.
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
  // The import descriptors end with one whose Name is 0.
  for (; import->Name != 0; ++import) {
    // DLL names are compared ignoring case, so "SHELL32.dll" matches "shell32.dll".
    if (lstrcmpiA(reinterpret_cast<const char*>(base + import->Name), dll) != 0) continue;
    // OriginalFirstThunk lists the imported names, and FirstThunk holds the addresses the loader
    // filled in. Both are walked side by side, so the matching name gives the slot to replace.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
    auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
      // Functions imported by ordinal have no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      DWORD oldProtection = 0;
      // The address table may be read-only once loaded, so it is made writable for the one write
      // and its old protection is then restored.
      VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), PAGE_READWRITE, &oldProtection);
      addresses->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), oldProtection, &oldProtection);
      return true;
    }
  }
  // False when this executable does not import the function by name from that DLL.
  return false;
}

// The main window procedure's share of this: WM_SIZE lays out the children.
LRESULT CALLBACK TestMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_SIZE also arrives while CreateWindowExW runs, before SetUp stores the window as
  // MainWindow(). The comparison keeps the layout from running then.
  if (message == WM_SIZE && MainWindow() == window) {
    LayoutMainWindow(wParam, lParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

RECT ChildRect(HWND child) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  // Passing two points converts both corners from screen coordinates to the parent's client
  // coordinates.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int Height(const RECT& rect) { return rect.bottom - rect.top; }

std::vector<int> StatusParts(HWND statusBar) {
  int edges[4] = {};
  // Asks for at most 4 edges. The vector takes only as many as the bar reports, so a bar with
  // fewer parts compares shorter.
  const int count = static_cast<int>(SendMessageW(statusBar, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)));
  return std::vector<int>(edges, edges + count);
}

// A main window with menu 500, the status bar, the toolbar and a canvas, made
// as start-up makes them.
class ToolbarTest : public ProgramTest {
 protected:
  ToolbarTest() : ProgramTest(L"toolbar", RecordBox) {}
  static void SetUpTestSuite() {
    // The classes are registered once for the whole suite. COLOR_BTNFACE + 1 follows the
    // system-colour brush convention.
    for (WNDCLASSEXW windowClass :
         {WindowClass(L"ToolbarTestMain", TestMainProc), WindowClass(L"ToolbarTestCanvas", DefWindowProcW)}) {
      windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      ASSERT_TRUE(RegisterWindowClass(windowClass));
    }
    // Done before any test, so every Shell_NotifyIconW call the program makes lands in
    // gNotifyCalls instead of the shell.
    ASSERT_TRUE(ReplaceImport("shell32.dll", "Shell_NotifyIconW", reinterpret_cast<const void*>(RecordNotifyIcon)));
  }

  void SetUp() override {
    // ProgramTest::SetUp asserts, so its failure must stop this SetUp before any window is made.
    ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
    gNotifyCalls.clear();

    // {40, 40, 940, 740} places the window's frame, 900 x 700 pixels.
    main_ = MakeStandInMainWindow(L"ToolbarTestMain", WS_EX_APPWINDOW, WS_OVERLAPPEDWINDOW, {40, 40, 940, 740});
    ASSERT_TRUE(main_);
    // Stored before the bars are made, because they are parented to the main window (the
    // status-bar test checks this).
    SetMainWindow(main_.Get());
    CreateStatusBar();
    CreateToolbar();
    // Created at 0 x 0 with the canvas's control id. LayoutMainWindow gives it its place between
    // the bars.
    canvas_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"ToolbarTestCanvas", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                              main_.Get(), reinterpret_cast<HMENU>(IDC_CANVAS), GetModuleHandleW(nullptr), nullptr);
    SetCanvasWindow(canvas_);
  }

  void TearDown() override {
    // The stored handles are forgotten before main_ destroys the windows, so no stored handle
    // outlives its window. ProgramTest::TearDown runs last.
    DestroyToolbarImages();
    ForgetProgramWindows();
    main_.Reset();
    ProgramTest::TearDown();
  }

  // Makes the main window's client area width x height.
  void SetClientSize(int width, int height) {
    RECT rect = {0, 0, width, height};
    // TRUE counts the menu bar, so the client width x height becomes the outer window size.
    AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, TRUE, WS_EX_APPWINDOW);
    SetWindowPos(main_.Get(), nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER);
    RECT client = {};
    GetClientRect(main_.Get(), &client);
    // A menu bar that wraps changes the client height; the width is what counts.
    ASSERT_EQ(client.right, width);
  }

  ScopedWindow main_;
  HWND canvas_ = nullptr;
};

TEST_F(ToolbarTest, StatusBarStartsReadyWithProvisionalEdges) {
  HWND statusBar = StatusBarWindow();
  ASSERT_NE(statusBar, nullptr);
  EXPECT_EQ(GetDlgCtrlID(statusBar), IDC_STATUS_BAR);
  EXPECT_EQ(GetParent(statusBar), main_.Get());
  // Edges for a width of 0, until the main window's first WM_SIZE.
  EXPECT_EQ(StatusParts(statusBar), (std::vector<int>{-346, -246, -96, -16}));
  wchar_t text[64] = L"";
  const LRESULT result = SendMessageW(statusBar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"Ready.");
  // The high word of SB_GETTEXT's result carries the part's drawing type.
  EXPECT_EQ(HIWORD(result) & SBT_NOBORDERS, SBT_NOBORDERS);
}

TEST_F(ToolbarTest, StatusBarPartEdgesFollowTheClientWidth) {
  struct Case {
    WPARAM sizeType;
    int width;
    std::vector<int> edges;
  };
  // Restored edges are the width less 346, 246, 96 and 16: 800 gives 454, 554, 704 and 784.
  // Maximised edges are the width less 330, 230 and 80, with the last at the width plus 1: 1280
  // gives 950, 1050, 1200 and 1281.
  const Case cases[] = {
      {SIZE_RESTORED, 800, {454, 554, 704, 784}},
      {SIZE_MAXIMIZED, 1280, {950, 1050, 1200, 1281}},
      {SIZE_RESTORED, 1280, {934, 1034, 1184, 1264}},
  };
  for (const Case& c : cases) {
    // The size is packed as WM_SIZE packs it, width in the low word.
    LayoutStatusBar(c.sizeType, MAKELPARAM(c.width, 600));
    EXPECT_EQ(StatusParts(StatusBarWindow()), c.edges) << "width " << c.width;
  }
  // A size of 0 measures the main window's client area.
  SetClientSize(800, 500);
  LayoutStatusBar(SIZE_RESTORED, 0);
  LayoutMainWindow(SIZE_RESTORED, 0);
  // The 800-pixel client gives the same edges as the restored 800 case above.
  EXPECT_EQ(StatusParts(StatusBarWindow()), (std::vector<int>{454, 554, 704, 784}));
}

TEST_F(ToolbarTest, ToolbarHasItsTwentyButtons) {
  HWND toolbar = ToolbarWindow();
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(GetDlgCtrlID(toolbar), IDC_TOOLBAR);
  // Created at 0 x 0, it takes its own height before the first layout.
  EXPECT_GT(Height(ChildRect(toolbar)), 16);
  const LONG_PTR style = GetWindowLongPtrW(toolbar, GWL_STYLE);
  EXPECT_EQ(style & (TBSTYLE_FLAT | TBSTYLE_TOOLTIPS), TBSTYLE_FLAT | TBSTYLE_TOOLTIPS);
  // WS_EX_NOPARENTNOTIFY is masked out, and any other extended style fails.
  EXPECT_EQ(GetWindowLongPtrW(toolbar, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, 0);

  struct Expected {
    int image;  // -1: a separator
    int command;
    bool enabled;
    BYTE style;
  };
  // 20 buttons: 14 with images 0 to 13 and 6 separators. At the start only Open is enabled.
  const Expected table[] = {
      {0, IDM_OPEN, true, BTNS_BUTTON},           {1, IDM_RELOAD, false, BTNS_BUTTON},
      {2, IDM_CLOSE, false, BTNS_BUTTON},         {-1, 0, false, BTNS_SEP},
      {3, IDM_SAVE_SELECTION, false, BTNS_BUTTON}, {-1, 0, false, BTNS_SEP},
      {4, IDM_DRAG_SELECT, false, BTNS_CHECKGROUP}, {5, IDM_FIXED_SELECT, false, BTNS_CHECKGROUP},
      {-1, 0, false, BTNS_SEP},                   {6, IDM_SELECT_ALL, false, BTNS_BUTTON},
      {-1, 0, false, BTNS_SEP},                   {7, IDM_DELETE, false, BTNS_BUTTON},
      {8, IDM_DELETE_ALL, false, BTNS_BUTTON},    {-1, 0, false, BTNS_SEP},
      {9, IDM_ADJUST_INDEX, false, BTNS_BUTTON},  {-1, 0, false, BTNS_SEP},
      {10, IDM_ZOOM_IN, false, BTNS_BUTTON},      {11, IDM_ZOOM_OUT, false, BTNS_BUTTON},
      {12, IDM_ZOOM_WINDOW, false, BTNS_BUTTON},  {13, IDM_ZOOM_ACTUAL, false, BTNS_BUTTON},
  };
  ASSERT_EQ(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0), static_cast<LRESULT>(ARRAYSIZE(table)));
  for (int i = 0; i < static_cast<int>(ARRAYSIZE(table)); ++i) {
    TBBUTTON button = {};
    ASSERT_TRUE(SendMessageW(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)));
    const Expected& e = table[i];
    EXPECT_EQ(button.fsStyle, e.style) << "button " << i + 1;
    // Separators are checked only for their style.
    if (e.image < 0) continue;
    EXPECT_EQ(button.iBitmap, e.image) << "button " << i + 1;
    EXPECT_EQ(button.idCommand, e.command) << "button " << i + 1;
    EXPECT_EQ((button.fsState & TBSTATE_ENABLED) != 0, e.enabled) << "button " << i + 1;
    EXPECT_EQ(button.fsState & TBSTATE_CHECKED, 0) << "button " << i + 1;
  }

  // The check group works as radio buttons.
  SendMessageW(toolbar, TB_ENABLEBUTTON, IDM_DRAG_SELECT, TRUE);
  SendMessageW(toolbar, TB_ENABLEBUTTON, IDM_FIXED_SELECT, TRUE);
  SendMessageW(toolbar, TB_CHECKBUTTON, IDM_DRAG_SELECT, TRUE);
  // Checking Fixed after Drag unchecks Drag, as buttons of one BTNS_CHECKGROUP run do.
  SendMessageW(toolbar, TB_CHECKBUTTON, IDM_FIXED_SELECT, TRUE);
  EXPECT_FALSE(SendMessageW(toolbar, TB_ISBUTTONCHECKED, IDM_DRAG_SELECT, 0));
  EXPECT_TRUE(SendMessageW(toolbar, TB_ISBUTTONCHECKED, IDM_FIXED_SELECT, 0));

  // Normal, hot and disabled images: 14 each, 16 x 16.
  for (UINT message : {TB_GETIMAGELIST, TB_GETHOTIMAGELIST, TB_GETDISABLEDIMAGELIST}) {
    auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(toolbar, message, 0, 0));
    ASSERT_NE(list, nullptr) << message;
    EXPECT_EQ(ImageList_GetImageCount(list), 14) << message;
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
  }
  // Once the images are destroyed, the toolbar reports no image list.
  DestroyToolbarImages();
  EXPECT_EQ(SendMessageW(toolbar, TB_GETIMAGELIST, 0, 0), 0);
}

// Loose bounds, so shades near the colour count too. Magenta is the mask colour, so any magenta
// seen means the mask was drawn.
bool Magenta(COLORREF c) { return GetRValue(c) > 240 && GetGValue(c) < 16 && GetBValue(c) > 240; }
bool FolderYellow(COLORREF c) { return GetRValue(c) > 230 && GetGValue(c) > 190 && GetBValue(c) < 120; }
bool ArrowGreen(COLORREF c) { return GetGValue(c) > 140 && GetRValue(c) < 90 && GetBValue(c) < 110; }

TEST_F(ToolbarTest, ButtonsShowTheirImagesGreyWhileDisabled) {
  // Shown without taking activation and laid out, so the toolbar has its real size before it is
  // copied.
  ShowWindow(main_.Get(), SW_SHOWNOACTIVATE);
  LayoutMainWindow(SIZE_RESTORED, 0);
  HWND toolbar = ToolbarWindow();
  // Open is enabled (its folder in colour); Reload's green arrow is grey.
  const PixelSurface disabled(toolbar);
  SaveWindowShot(toolbar, L"toolbar_disabled.bmp");
  EXPECT_EQ(disabled.Count(Magenta), 0);
  // More than 20 pixels, so a few stray pixels of the colour cannot pass.
  EXPECT_GT(disabled.Count(FolderYellow), 20);
  EXPECT_EQ(disabled.Count(ArrowGreen), 0);

  // All other buttons are enabled, so every image is drawn in colour. The Drag button is also
  // checked below, so a checked button is drawn too.
  for (int command : {IDM_RELOAD, IDM_CLOSE, IDM_SAVE_SELECTION, IDM_DRAG_SELECT, IDM_FIXED_SELECT, IDM_SELECT_ALL,
                      IDM_DELETE, IDM_DELETE_ALL, IDM_ADJUST_INDEX, IDM_ZOOM_IN, IDM_ZOOM_OUT, IDM_ZOOM_WINDOW,
                      IDM_ZOOM_ACTUAL}) {
    SendMessageW(toolbar, TB_ENABLEBUTTON, command, TRUE);
  }
  SendMessageW(toolbar, TB_CHECKBUTTON, IDM_DRAG_SELECT, TRUE);
  const PixelSurface enabled(toolbar);
  SaveWindowShot(toolbar, L"toolbar_enabled.bmp");
  EXPECT_EQ(enabled.Count(Magenta), 0);
  EXPECT_GT(enabled.Count(ArrowGreen), 20);
}

// A bitmap of the given pixels in one row, and its pixels read back.
ScopedBitmap RowBitmap(const std::vector<RGBTRIPLE>& pixels) {
  const uint32_t width = static_cast<uint32_t>(pixels.size());
  // Bottom-up with one row. The buffer is ImageStride(width) bytes, and it is zero after the 3 x
  // width pixel bytes.
  BITMAPINFOHEADER header = BottomUp24BitHeader(width, 1, 0);
  std::vector<BYTE> row(ImageStride(width));
  std::memcpy(row.data(), pixels.data(), pixels.size() * 3);
  // CBM_INIT copies the row into a bitmap of the display's format, as toolbar images are made.
  ScopedDc display(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  return ScopedBitmap(CreateDIBitmap(display.Get(), &header, CBM_INIT, row.data(),
                                     reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS));
}

std::vector<RGBTRIPLE> RowPixels(HBITMAP bitmap, size_t count) {
  const uint32_t width = static_cast<uint32_t>(count);
  BITMAPINFOHEADER header = BottomUp24BitHeader(width, 1, 0);
  std::vector<BYTE> row(ImageStride(width));
  ScopedDc display(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  // GetDIBits converts the bitmap back to 24-bit pixels, read in the same blue, green, red order.
  GetDIBits(display.Get(), bitmap, 0, 1, row.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  std::vector<RGBTRIPLE> pixels(count);
  std::memcpy(pixels.data(), row.data(), count * 3);
  return pixels;
}

TEST(ToolbarVariant, DarkensOrGreysEveryPixelButTheMaskColours) {
  struct Case {
    RGBTRIPLE in;  // blue, green, red
    RGBTRIPLE darkened;
    RGBTRIPLE grey;
  };
  // Darkening takes 20 from each channel, stopping at 0: {20, 21, 0} becomes {0, 1, 0}. The
  // expected greys equal 0.299 red + 0.587 green + 0.114 blue rounded down: {200, 100, 50} gives
  // 96.45, so 96. {254, 255, 255} is not white, so it is darkened.
  const Case cases[] = {
      {{200, 100, 50}, {180, 80, 30}, {96, 96, 96}},
      {{10, 25, 255}, {0, 5, 235}, {92, 92, 92}},
      {{20, 21, 0}, {0, 1, 0}, {14, 14, 14}},
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {{254, 255, 255}, {234, 235, 235}, {254, 254, 254}},
      // kept as they are: magenta, white, blue 255 with green 0 or red 255
      {{255, 0, 255}, {255, 0, 255}, {255, 0, 255}},
      {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
      {{255, 0, 0}, {255, 0, 0}, {255, 0, 0}},
      {{255, 0, 17}, {255, 0, 17}, {255, 0, 17}},
      {{255, 128, 255}, {255, 128, 255}, {255, 128, 255}},
  };
  std::vector<RGBTRIPLE> row;
  for (const Case& c : cases) row.push_back(c.in);
  // Both variants are made from this one source, which is then checked as unchanged.
  const ScopedBitmap source = RowBitmap(row);
  ASSERT_TRUE(source);
  for (bool grey : {false, true}) {
    // Owned by a ScopedBitmap, so each pass frees its variant.
    const ScopedBitmap variant(MakeToolbarVariant(source.Get(), grey));
    ASSERT_TRUE(variant);
    BITMAP description = {};
    GetObjectW(variant.Get(), sizeof(description), &description);
    EXPECT_EQ(description.bmWidth, static_cast<LONG>(row.size()));
    EXPECT_EQ(description.bmHeight, 1);
    const std::vector<RGBTRIPLE> out = RowPixels(variant.Get(), row.size());
    for (size_t i = 0; i < row.size(); ++i) {
      const RGBTRIPLE& want = grey ? cases[i].grey : cases[i].darkened;
      EXPECT_EQ(out[i].rgbtBlue, want.rgbtBlue) << (grey ? "grey " : "darkened ") << i;
      EXPECT_EQ(out[i].rgbtGreen, want.rgbtGreen) << (grey ? "grey " : "darkened ") << i;
      EXPECT_EQ(out[i].rgbtRed, want.rgbtRed) << (grey ? "grey " : "darkened ") << i;
    }
  }
  // The source is left as it was.
  const std::vector<RGBTRIPLE> after = RowPixels(source.Get(), row.size());
  EXPECT_EQ(std::memcmp(after.data(), row.data(), row.size() * 3), 0);
  // A null source gives no variant.
  EXPECT_EQ(MakeToolbarVariant(nullptr, true), nullptr);
}

TEST_F(ToolbarTest, HidingABarGivesItsRoomToTheCanvas) {
  ShowWindow(main_.Get(), SW_SHOWNOACTIVATE);
  SetClientSize(800, 500);
  LayoutMainWindow(SIZE_RESTORED, 0);
  RECT client = {};
  GetClientRect(main_.Get(), &client);
  // The canvas takes the height between the bars: in a client 500 pixels tall, a 26-pixel toolbar
  // and a 22-pixel status bar leave it 452.
  const int toolbarHeight = Height(ChildRect(ToolbarWindow()));
  const int statusBarHeight = Height(ChildRect(StatusBarWindow()));
  ASSERT_GT(toolbarHeight, 16);
  ASSERT_GT(statusBarHeight, 0);
  const RECT withBoth = ChildRect(canvas_);
  EXPECT_EQ(withBoth.left, 0);
  EXPECT_EQ(withBoth.top, toolbarHeight);
  EXPECT_EQ(withBoth.right, 800);
  EXPECT_EQ(Height(withBoth), client.bottom - toolbarHeight - statusBarHeight);

  // false marks a user action. It updates the menu check and the bar, stores the setting and lays
  // out again.
  ToggleViewOption(IDM_TOOLBAR, false);
  EXPECT_FALSE(MenuChecked(IDM_TOOLBAR));
  EXPECT_FALSE(IsWindowVisible(ToolbarWindow()));
  // The -1 default tells a missing key from a stored 0.
  EXPECT_EQ(ReadSettingInt(kKeyToolbar, -1), 0);
  const RECT noToolbar = ChildRect(canvas_);
  EXPECT_EQ(noToolbar.top, 0);
  EXPECT_EQ(Height(noToolbar), Height(withBoth) + toolbarHeight);

  ToggleViewOption(IDM_STATUS_BAR, false);
  EXPECT_FALSE(MenuChecked(IDM_STATUS_BAR));
  EXPECT_FALSE(IsWindowVisible(StatusBarWindow()));
  EXPECT_EQ(ReadSettingInt(kKeyStatusBar, -1), 0);
  EXPECT_EQ(Height(ChildRect(canvas_)), client.bottom);

  // A second toggle brings each bar back, and the canvas returns to its first place.
  ToggleViewOption(IDM_TOOLBAR, false);
  ToggleViewOption(IDM_STATUS_BAR, false);
  EXPECT_TRUE(MenuChecked(IDM_TOOLBAR));
  EXPECT_TRUE(IsWindowVisible(ToolbarWindow()));
  EXPECT_EQ(ReadSettingInt(kKeyToolbar, -1), 1);
  EXPECT_EQ(ReadSettingInt(kKeyStatusBar, -1), 1);
  const RECT again = ChildRect(canvas_);
  EXPECT_EQ(again.top, withBoth.top);
  EXPECT_EQ(again.bottom, withBoth.bottom);
}

TEST_F(ToolbarTest, FromSettingsAViewOptionWritesAndLaysOutNothing) {
  ShowWindow(main_.Get(), SW_SHOWNOACTIVATE);
  LayoutMainWindow(SIZE_RESTORED, 0);
  const RECT before = ChildRect(canvas_);
  // true marks a value taken from the settings. The toolbar is hidden and unchecked, but the
  // canvas is not moved.
  ToggleViewOption(IDM_TOOLBAR, true);
  EXPECT_FALSE(MenuChecked(IDM_TOOLBAR));
  EXPECT_FALSE(IsWindowVisible(ToolbarWindow()));
  const RECT after = ChildRect(canvas_);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.bottom, before.bottom);

  ToggleViewOption(IDM_ALWAYS_ON_TOP, true);
  EXPECT_TRUE(MenuChecked(IDM_ALWAYS_ON_TOP));
  EXPECT_NE(GetWindowLongPtrW(main_.Get(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  ToggleViewOption(IDM_MIN_TO_TRAY, true);
  EXPECT_TRUE(MenuChecked(IDM_MIN_TO_TRAY));
  // Taken from the settings, the tray mode neither hides the window nor adds an icon.
  EXPECT_TRUE(IsWindowVisible(main_.Get()));
  EXPECT_FALSE(IsIconic(main_.Get()));
  EXPECT_TRUE(gNotifyCalls.empty());
  // Nothing was written, not even a settings file.
  EXPECT_EQ(GetFileAttributesW(SettingsFilePath()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ToolbarTest, AlwaysOnTopAsAUserActionIsStored) {
  // As a user action, the option is applied at once and stored, 1 when on and 0 when off.
  ToggleViewOption(IDM_ALWAYS_ON_TOP, false);
  EXPECT_TRUE(MenuChecked(IDM_ALWAYS_ON_TOP));
  EXPECT_NE(GetWindowLongPtrW(main_.Get(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(ReadSettingInt(kKeyAlwaysOnTop, -1), 1);
  ToggleViewOption(IDM_ALWAYS_ON_TOP, false);
  EXPECT_FALSE(MenuChecked(IDM_ALWAYS_ON_TOP));
  EXPECT_EQ(GetWindowLongPtrW(main_.Get(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(ReadSettingInt(kKeyAlwaysOnTop, -1), 0);
}

TEST_F(ToolbarTest, MinimiseToTrayHidesTheWindowBehindAnIcon) {
  // The tip is the title cut to 63 characters.
  const std::wstring title =
      L"Picselle - Z:\\scans\\a folder with a rather long name\\another level\\page 0001.jpg";
  // The first-version tip field holds 64 characters including the terminator, so only 63 of the
  // title fit.
  ASSERT_GT(title.size(), 63u);
  SetWindowTextW(main_.Get(), title.c_str());
  ShowWindow(main_.Get(), SW_SHOWNOACTIVATE);

  // Minimising without the mode leaves a normal minimised window.
  ShowWindow(main_.Get(), SW_MINIMIZE);
  EXPECT_TRUE(IsWindowVisible(main_.Get()));
  EXPECT_TRUE(gNotifyCalls.empty());
  ShowWindow(main_.Get(), SW_RESTORE);

  // Turning the mode on as a user action hides the window at once and adds the icon, with one
  // call.
  ToggleViewOption(IDM_MIN_TO_TRAY, false);
  EXPECT_TRUE(MenuChecked(IDM_MIN_TO_TRAY));
  EXPECT_EQ(ReadSettingInt(kKeyMinToTray, -1), 1);
  EXPECT_FALSE(IsWindowVisible(main_.Get()));
  ASSERT_EQ(gNotifyCalls.size(), 1u);
  const NotifyCall& add = gNotifyCalls[0];
  EXPECT_EQ(add.message, static_cast<DWORD>(NIM_ADD));
  // Only the first-version part of the structure is sent, and RecordNotifyIcon copies all of it.
  EXPECT_EQ(add.data.cbSize, static_cast<DWORD>(NOTIFYICONDATA_V1_SIZE));
  EXPECT_EQ(add.data.hWnd, main_.Get());
  EXPECT_EQ(add.data.uID, static_cast<UINT>(ID_TRAY_ICON));
  EXPECT_EQ(add.data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  // With WM_COMMAND as the callback message, the icon's mouse messages come to the main window as
  // commands.
  EXPECT_EQ(add.data.uCallbackMessage, static_cast<UINT>(WM_COMMAND));
  EXPECT_NE(add.data.hIcon, nullptr);
  EXPECT_EQ(std::wstring(add.data.szTip), title.substr(0, 63));

  // Back from the tray: icon removed, window restored.
  ShowTrayIcon(false);
  ASSERT_EQ(gNotifyCalls.size(), 2u);
  EXPECT_EQ(gNotifyCalls[1].message, static_cast<DWORD>(NIM_DELETE));
  EXPECT_EQ(gNotifyCalls[1].data.hWnd, main_.Get());
  EXPECT_EQ(gNotifyCalls[1].data.uID, static_cast<UINT>(ID_TRAY_ICON));
  EXPECT_TRUE(IsWindowVisible(main_.Get()));
  EXPECT_FALSE(IsIconic(main_.Get()));

  // Turning the mode off changes nothing else.
  ToggleViewOption(IDM_MIN_TO_TRAY, false);
  EXPECT_FALSE(MenuChecked(IDM_MIN_TO_TRAY));
  EXPECT_EQ(ReadSettingInt(kKeyMinToTray, -1), 0);
  EXPECT_TRUE(IsWindowVisible(main_.Get()));
  // The icon is already gone, so switching the mode off makes no further call.
  EXPECT_EQ(gNotifyCalls.size(), 2u);
}

}  // namespace
