// The splash screen and the About box: the fixed picture pixel for pixel,
// the texts in their places and colours, the splash's lifetimes, hovering
// and dragging with the real pointer, the ways the About box closes, and
// its update check (against the local update server).
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "about/about_win.h"
#include "app/main_window_win.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "lang/language_win.h"
#include "res/resource.h"
#include "test_support_win.h"
#include "update/update_win.h"

namespace {

constexpr COLORREF kStripe = RGB(102, 153, 255);
constexpr COLORREF kDeepBlue = RGB(51, 51, 204);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The window as it paints itself, on a surface of the test's.
#define PAINTED(name)          \
  PixelSurface name(400, 275); \
  PaintAboutWindow(name.Dc())

void PumpFor(DWORD milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  while (GetTickCount() < end) {
    Pump();
    Sleep(10);
  }
}

// Puts the real pointer on a point of the window and lets the moves arrive.
void PointAt(HWND window, int x, int y) {
  POINT point = {x, y};
  ClientToScreen(window, &point);
  SetCursorPos(point.x, point.y);
  PumpFor(150);
}

int ProcessThreads() {
  ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
    count += entry.th32OwnerProcessID == GetCurrentProcessId();
  }
  return count;
}

bool IsAboutWindow(HWND dialog) { return dialog == AboutWindow(); }

class AboutTest : public ProgramTest {
 protected:
  AboutTest() : ProgramTest(L"about", RecordBox) {}
  void TearDown() override {
    if (AboutWindow() != nullptr) SendMessageW(AboutWindow(), WM_COMMAND, IDCANCEL, 0);
    ProgramTest::TearDown();
  }
  // Runs the About box over the main window with steps played in it.
  void RunAbout(std::vector<DialogStep> steps) {
    PlayInDialog(IsAboutWindow, std::move(steps), [] { OnCommand(IDM_ABOUT, 0); }, 20000);
  }
};

TEST_F(AboutTest, TheFixedPictureAsTheTablesDrawIt) {
  ShowSplashWindow(-1, nullptr);
  ASSERT_NE(AboutWindow(), nullptr);
  PAINTED(painted);
  // Stripes on rows 1, 3, ..., 73 from x 0 to 87 (the icon box covers them
  // from row 47 at x 60), background between them.
  for (int y = 0; y <= 74; ++y) {
    const COLORREF stripe = y % 2 == 1 ? kStripe : kWhite;
    EXPECT_EQ(painted.At(0, y), stripe) << y;
    EXPECT_EQ(painted.At(59, y), stripe) << y;
    if (y < 47) {
      EXPECT_EQ(painted.At(87, y), stripe) << y;
    }
    if (y < 32) {
      EXPECT_EQ(painted.At(88, y), kWhite) << y;
    }
  }
  for (int y = 115; y <= 131; ++y) {
    const COLORREF stripe = y % 2 == 0 && y >= 116 && y <= 130 ? kStripe : kWhite;
    EXPECT_EQ(painted.At(60, y), stripe) << y;
    EXPECT_EQ(painted.At(399, y), stripe) << y;
    EXPECT_EQ(painted.At(59, y), kWhite) << y;
  }
  EXPECT_EQ(painted.At(60, 175), RGB(0, 0, 0));
  EXPECT_EQ(painted.At(399, 175), RGB(0, 0, 0));
  EXPECT_EQ(painted.At(59, 175), kWhite);
  const struct {
    RECT rect;
    COLORREF colour;
  } filled[] = {{{0, 75, 60, 111}, kStripe},        {{116, 75, 400, 111}, kStripe},
                {{0, 111, 400, 115}, kDeepBlue},    {{60, 47, 64, 103}, kDeepBlue},
                {{112, 47, 116, 103}, kDeepBlue},   {{64, 47, 112, 51}, kDeepBlue},
                {{64, 99, 112, 103}, kDeepBlue},    {{64, 51, 68, 99}, kWhite},
                {{68, 55, 72, 73}, RGB(238, 238, 240)}, {{104, 55, 108, 59}, RGB(238, 238, 240)},
                {{68, 91, 72, 95}, RGB(238, 238, 238)}, {{104, 91, 108, 95}, RGB(238, 238, 246)}};
  for (const auto& f : filled) {
    const int area = (f.rect.right - f.rect.left) * (f.rect.bottom - f.rect.top);
    EXPECT_EQ(painted.Count(f.colour, f.rect), area) << f.rect.left << "," << f.rect.top;
  }
  // The icon at (72, 59): its opaque pixels as the icon draws on white.
  PixelSurface icon(32, 32);
  HICON handle = static_cast<HICON>(LoadImageW(AppInstance(), MAKEINTRESOURCEW(IDI_PICSELLE), IMAGE_ICON, 32, 32, 0));
  ASSERT_NE(handle, nullptr);
  DrawIconEx(icon.Dc(), 0, 0, handle, 32, 32, 0, nullptr, DI_NORMAL);
  DestroyIcon(handle);
  int opaque = 0, matching = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const COLORREF pixel = icon.At(x, y);
      if (pixel == kWhite) continue;
      ++opaque;
      matching += painted.At(72 + x, 59 + y) == pixel;
    }
  }
  EXPECT_GT(opaque, 200);
  EXPECT_EQ(matching, opaque);
  // The texts in their boxes and colours.
  const struct {
    RECT box;
    COLORREF colour;
    const char* what;
  } texts[] = {{{125, 32, 230, 48}, RGB(170, 170, 255), "maker's name"},
               {{125, 40, 330, 76}, RGB(0, 0, 0), "product name"},
               {{60, 140, 230, 154}, RGB(187, 187, 187), "version"},
               {{230, 140, 400, 154}, RGB(187, 187, 187), "build"},
               {{60, 185, 200, 198}, RGB(0, 0, 255), "Check Update"},
               {{60, 200, 200, 213}, RGB(0, 0, 255), "Visit Web Site"},
               {{60, 215, 200, 228}, RGB(0, 0, 255), "Email To Author"},
               {{60, 240, 400, 254}, RGB(0, 0, 0), "description"},
               {{60, 255, 400, 269}, RGB(0, 0, 0), "notice"}};
  for (const auto& t : texts) EXPECT_GT(painted.Count(t.colour, t.box), 5) << t.what;
  SaveWindowShot(AboutWindow(), L"about_splash.bmp");
}

TEST_F(AboutTest, TheSplashsLifetimes) {
  ShowSplashWindow(0, nullptr);
  EXPECT_EQ(AboutWindow(), nullptr);

  ShowSplashWindow(3, nullptr);
  ASSERT_NE(AboutWindow(), nullptr);
  EXPECT_TRUE(GetWindowLongPtrW(AboutWindow(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(GetWindowLongPtrW(AboutWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  RECT rect = {};
  GetWindowRect(AboutWindow(), &rect);
  EXPECT_EQ(rect.right - rect.left, 400);
  EXPECT_EQ(rect.bottom - rect.top, 275);
  const DWORD start = GetTickCount();
  while (AboutWindow() != nullptr && GetTickCount() - start < 6000) PumpFor(50);
  EXPECT_EQ(AboutWindow(), nullptr);
  EXPECT_GE(GetTickCount() - start, 2500u);

  ShowSplashWindow(-1, nullptr);
  PumpFor(1500);
  ASSERT_NE(AboutWindow(), nullptr) << "-1 keeps the splash";
  // About while the splash is up does nothing.
  ASSERT_TRUE(StartProgramWindow());
  const DWORD before = GetTickCount();
  OnCommand(IDM_ABOUT, 0);
  EXPECT_LT(GetTickCount() - before, 1000u);
  // A click outside the links closes it.
  SendMessageW(AboutWindow(), WM_LBUTTONUP, 0, MAKELPARAM(300, 20));
  EXPECT_EQ(AboutWindow(), nullptr);
}

TEST_F(AboutTest, HoverAndDragWithTheRealPointer) {
  ShowSplashWindow(-1, nullptr);
  HWND window = AboutWindow();
  ASSERT_NE(window, nullptr);
  PointAt(window, 300, 20);
  // Over Visit Web Site: red and underlined, its hint, the hand.
  PointAt(window, 70, 206);
  {
    PAINTED(painted);
    EXPECT_GT(painted.Count(RGB(255, 0, 0), {60, 200, 200, 213}), 5);
    EXPECT_EQ(painted.Count(RGB(0, 0, 255), {60, 200, 200, 213}), 0);
    EXPECT_GT(painted.Count(RGB(0, 0, 0), {60, 162, 400, 175}), 5) << "the hint on the status line";
  }
  SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  // Away: blue again, an empty status line, the arrow.
  PointAt(window, 300, 20);
  {
    PAINTED(painted);
    EXPECT_GT(painted.Count(RGB(0, 0, 255), {60, 200, 200, 213}), 5);
    EXPECT_EQ(painted.Count(RGB(0, 0, 0), {60, 162, 400, 175}), 0);
  }
  SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
  PointAt(window, 88, 75);
  SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEALL));

  // A drag on the icon box moves the window and leaves it open. The system's
  // move loop runs inside this thread's dispatch, so the pointer is moved
  // and released from another thread meanwhile.
  RECT before = {};
  GetWindowRect(window, &before);
  POINT start = {};
  GetCursorPos(&start);
  std::thread hand([&] {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &input, sizeof(INPUT));
    Sleep(200);
    for (int step = 1; step <= 8; ++step) {
      SetCursorPos(start.x + 5 * step, start.y + 4 * step);
      Sleep(40);
    }
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof(INPUT));
  });
  PumpFor(1200);
  hand.join();
  PumpFor(200);
  ASSERT_EQ(AboutWindow(), window) << "releasing on the icon box closed the window";
  RECT after = {};
  GetWindowRect(window, &after);
  EXPECT_EQ(after.left - before.left, 40);
  EXPECT_EQ(after.top - before.top, 32);
}

TEST_F(AboutTest, TheAboutBoxClosesOnAClickARightClickEnterAndEscape) {
  ASSERT_TRUE(StartProgramWindow());
  const struct {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } closers[] = {{WM_LBUTTONUP, 0, MAKELPARAM(300, 20)},
                 {WM_RBUTTONUP, 0, MAKELPARAM(70, 190)},
                 {WM_COMMAND, IDOK, 0},
                 {WM_COMMAND, IDCANCEL, 0}};
  for (const auto& closer : closers) {
    bool seen = false;
    RunAbout({[&](HWND dialog) {
      seen = true;
      EXPECT_EQ(GetWindow(dialog, GW_OWNER), MainWindow());
      EXPECT_FALSE(GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
      SendMessageW(dialog, closer.message, closer.wParam, closer.lParam);
      return true;
    }});
    EXPECT_TRUE(seen);
    EXPECT_EQ(AboutWindow(), nullptr) << closer.message;
  }
}

// Check Update: one thread however often it is clicked; the About box shows
// the reports while it is open, the main window once it has closed.
TEST_F(AboutTest, CheckUpdateStartsOneThreadAndHandsItsReportsBack) {
  const std::vector<uint8_t> port = ReadFileBytes(TestOutputPath(L"update-server\\port"));
  ASSERT_FALSE(port.empty()) << "no update server: run through ctest";
  ASSERT_TRUE(StartProgramWindow());
  WriteSettingText(L"Vantrel", (L"http://127.0.0.1:" + std::wstring(port.begin(), port.end()) +
                                L"/trickle/Picselle.vtl").c_str());
  const int threadsBefore = ProcessThreads();
  RunAbout({[](HWND dialog) {
              SendMessageW(dialog, WM_COMMAND, 1226, 0);
              SendMessageW(dialog, WM_COMMAND, 1226, 0);
              return true;
            },
            [&](HWND dialog) {
              EXPECT_TRUE(UpdateCheckRunning());
              EXPECT_EQ(UpdateReportWindow(), dialog);
              EXPECT_EQ(ProcessThreads() - threadsBefore, 1);
              SaveWindowShot(dialog, L"about_box.bmp");
              SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
              return true;
            }});
  EXPECT_EQ(UpdateReportWindow(), MainWindow());
  // The download goes on, reporting to the main window's status bar.
  const DWORD start = GetTickCount();
  while (StatusText(0).find(L"Recieved") == std::wstring::npos && GetTickCount() - start < 10000) PumpFor(50);
  EXPECT_NE(StatusText(0).find(L"Recieved"), std::wstring::npos) << StatusText(0).c_str();
  SendMessageW(MainWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
  while (UpdateCheckRunning() && GetTickCount() - start < 20000) PumpFor(50);
  EXPECT_FALSE(UpdateCheckRunning());
}

TEST_F(AboutTest, ALanguageFileTranslatesItsTexts) {
  const std::wstring language = folder_ + L"\\Deutsch.lng";
  const struct {
    const wchar_t* key;
    const wchar_t* value;
  } texts[] = {{L"101", L"Version: %s und noch viel mehr Text, der hier nicht mehr hineinpasst, weil er zu lang ist"},
               {L"105", L"Nach Updates suchen"},
               {L"107", L"Webseite besuchen"},
               {L"108", L"E-Mail an den Autor"},
               {L"103", L"Picselle - gescannte Fotos einfach trennen."}};
  WritePrivateProfileStringW(L"Language", L"Language", L"1031", language.c_str());
  for (const auto& t : texts) WritePrivateProfileStringW(L"Text", t.key, t.value, language.c_str());
  WriteSettingText(L"Language", L"1031");
  InitLanguage();
  ShowSplashWindow(-1, nullptr);
  ASSERT_NE(AboutWindow(), nullptr);
  PAINTED(painted);
  // The translated link is wider than the English one.
  EXPECT_GT(painted.Find(RGB(0, 0, 255), {60, 185, 400, 198}).right, 150);
  SaveWindowShot(AboutWindow(), L"about_splash_deutsch.bmp");
  SendMessageW(AboutWindow(), WM_COMMAND, IDCANCEL, 0);
  ScopedMenu menu(LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAIN_MENU)));
  SwitchLanguage(menu.Get(), IDM_LANGUAGE_DEFAULT);
}

}  // namespace
