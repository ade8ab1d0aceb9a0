// The program's start and end as a whole, repeated in one process: what it
// owns is freed, nothing talks to a window that is gone, and a saved window
// position that lies on no screen is brought back onto one.
#include <windows.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/startup_win.h"
#include "canvas/canvas_win.h"
#include "image/image.h"
#include "selection/selection_win.h"
#include "test_support_win.h"

namespace {

class LifecycleTest : public ProgramTest {
 protected:
  LifecycleTest() : ProgramTest(L"lifecycle", RecordBox) {}
  void Write(const wchar_t* key, const wchar_t* value) {
    WritePrivateProfileStringW(L"Picselle", key, value, SettingsFilePath());
  }
};

TEST_F(LifecycleTest, TwentyStartsAndStopsLeaveTheGdiObjectCountFlat) {
  Write(L"CanvasColor", L"8421504");  // a canvas brush of its own colour
  const std::wstring page = L"\"" + FixturePath(L"pattern24.bmp") + L"\"";
  // The first run makes what lives as long as the process (the window
  // classes and the canvas class's brush, the system's fonts and caches).
  ASSERT_TRUE(StartProgramWindow(page.c_str()));
  AddSelection(RECT{5, 5, 40, 40});
  CloseProgramWindow();
  const int before = GdiObjectCount();
  ASSERT_GT(before, 0);
  for (int run = 0; run < 20; ++run) {
    ASSERT_TRUE(StartProgramWindow(page.c_str()));
    AddSelection(RECT{5, 5, 40, 40});
    UpdateWindow(CanvasWindow());
    CloseProgramWindow();
  }
  EXPECT_EQ(GdiObjectCount(), before);
}

// Every kept handle that still names a window once its WM_NCDESTROY has
// been handled: a later call through it would go to a window that is gone.
std::vector<std::wstring> gStale;
HHOOK gHook = nullptr;

LRESULT CALLBACK CheckKeptHandles(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && message->message == WM_NCDESTROY) {
    const struct {
      HWND kept;
      const wchar_t* name;
    } handles[] = {{MainWindow(), L"main window"},
                   {CanvasWindow(), L"canvas"},
                   {ToolbarWindow(), L"toolbar"},
                   {StatusBarWindow(), L"status bar"}};
    for (const auto& h : handles) {
      if (h.kept == message->hwnd) gStale.push_back(h.name);
    }
  }
  return CallNextHookEx(gHook, code, wParam, lParam);
}

TEST_F(LifecycleTest, ShutdownLeavesNoHandleToADestroyedWindow) {
  const std::wstring page = L"\"" + FixturePath(L"pattern24.bmp") + L"\"";
  ASSERT_TRUE(StartProgramWindow(page.c_str()));
  AddSelection(RECT{5, 5, 40, 40});
  AddSelection(RECT{50, 5, 90, 40});
  gStale.clear();
  gHook = SetWindowsHookExW(WH_CALLWNDPROCRET, CheckKeptHandles, nullptr, GetCurrentThreadId());
  ASSERT_NE(gHook, nullptr);
  // As the close box does: the default handling destroys the window, the
  // loop ends, teardown empties the list and frees the picture.
  SendMessageW(MainWindow(), WM_CLOSE, 0, 0);
  Pump();
  EndProgram();
  UnhookWindowsHookEx(gHook);
  EXPECT_TRUE(gStale.empty()) << "first stale handle: " << std::string(gStale[0].begin(), gStale[0].end());
  EXPECT_EQ(MainWindow(), nullptr);
  EXPECT_EQ(CanvasWindow(), nullptr);
  EXPECT_EQ(ToolbarWindow(), nullptr);
  EXPECT_EQ(StatusBarWindow(), nullptr);
  EXPECT_EQ(SelectionCount(), 0u);
  EXPECT_EQ(CurrentImage(), nullptr);
}

TEST_F(LifecycleTest, ASavedPositionOnNoScreenComesOntoTheNearestOne) {
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  const struct {
    const wchar_t* left;
    const wchar_t* top;
    const wchar_t* width;
    const wchar_t* height;
    bool kept;  // a sane rectangle stays exactly where it was
  } cases[] = {
      {L"40", L"30", L"700", L"500", true},
      {L"100000", L"30", L"700", L"500", false},
      {L"-100000", L"-100000", L"700", L"500", false},
      {L"40", nullptr, nullptr, nullptr, false},  // only WindowLeft was written
      {L"30", L"100000", L"600", L"400", false},
  };
  for (const auto& c : cases) {
    DeleteFileW(SettingsFilePath());
    Write(L"WindowLeft", c.left);
    if (c.top != nullptr) Write(L"WindowTop", c.top);
    if (c.width != nullptr) Write(L"WindowWidth", c.width);
    if (c.height != nullptr) Write(L"WindowHeight", c.height);
    ASSERT_TRUE(StartProgramWindow());
    RECT r;
    GetWindowRect(MainWindow(), &r);
    const std::string label = std::to_string(_wtoi(c.left)) + "," + (c.top ? std::to_string(_wtoi(c.top)) : "-");
    RECT shared;
    EXPECT_TRUE(IntersectRect(&shared, &r, &work)) << label;
    if (c.kept) {
      EXPECT_EQ(r.left, 40) << label;
      EXPECT_EQ(r.top, 30) << label;
    } else {
      // Moved fully inside, its size kept where it fits.
      EXPECT_GE(r.left, work.left) << label;
      EXPECT_GE(r.top, work.top) << label;
      EXPECT_LE(r.right, work.right) << label;
      EXPECT_LE(r.bottom, work.bottom) << label;
    }
    if (c.width != nullptr) {
      EXPECT_EQ(r.right - r.left, _wtoi(c.width)) << label;
      EXPECT_EQ(r.bottom - r.top, _wtoi(c.height)) << label;
    }
    CloseProgramWindow();
  }
}

}  // namespace
