// Paths the Windows tests share: fixtures of the source tree and the
// folder the tests write into.
#include "test_support_win.h"

#include <windows.h>
#include <commctrl.h>

#include "app/scoped_win.h"
#include "app/shell_state_win.h"
#include "app/startup_win.h"
#include "canvas/canvas_win.h"
#include "image/image.h"
#include "image/picture_file_win.h"
#include "selection/selection_win.h"

namespace {

// Turns a path of the build machine into one Windows can open: under Wine a
// Unix path lives on drive Z:.
std::wstring ToWindowsPath(const char* path) {
  std::wstring result;
  if (path[0] == '/') result = L"Z:";
  int length = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
  std::wstring converted(length > 0 ? length - 1 : 0, L'\0');
  if (length > 1) MultiByteToWideChar(CP_UTF8, 0, path, -1, converted.data(), length);
  for (wchar_t& c : converted) {
    if (c == L'/') c = L'\\';
  }
  return result + converted;
}

}  // namespace

std::wstring FixturePath(const wchar_t* name) {
  return ToWindowsPath(PICSELLE_SOURCE_DIR) + L"\\tests\\fixtures\\" + name;
}

std::wstring TestOutputPath(const wchar_t* name) {
  return ToWindowsPath(PICSELLE_TEST_OUT) + L"\\" + name;
}

std::wstring ScratchFolder(const wchar_t* name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"picselle-" + name;
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool StartProgramWindow(const wchar_t* commandLine, int showCommand) {
  if (!StartProgram()) return false;
  StartMainWindow(commandLine, showCommand);
  Pump();
  return true;
}

void CloseProgramWindow() {
  DestroyWindow(MainWindow());
  Pump();
  EndProgram();
}

void SaveWindowShot(HWND window, const wchar_t* name) {
  RECT rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (window != nullptr) GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  CImage shot;
  if (!shot.SetPixels(width, height, nullptr)) return;
  GdiFlush();
  // A null window's whole-window context is the screen's.
  ScopedWholeWindowDc source(window);
  ScopedDc memory(CreateCompatibleDC(source.Get()));
  ScopedBitmap bitmap(CreateCompatibleBitmap(source.Get(), width, height));
  if (!source || !memory || !bitmap) return;
  {
    ScopedSelect select(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, width, height, source.Get(), 0, 0, SRCCOPY);
  }
  BITMAPINFOHEADER header = BottomUp24BitHeader(width, height, ImageStride(width) * height);
  GetDIBits(memory.Get(), bitmap.Get(), 0, height, shot.pixels, reinterpret_cast<BITMAPINFO*>(&header),
            DIB_RGB_COLORS);
  SaveBmp(shot, TestOutputPath(name).c_str(), {0, 0, width, height});
}

std::wstring StatusText(int part) {
  wchar_t text[1024] = L"";
  SendMessageW(StatusBarWindow(), SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text));
  return text;
}
