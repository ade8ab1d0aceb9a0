/*
 * Keeps the process-wide handles and the current picture in file-local variables, reached only
 * through the plain getters and setters below, so each value changes only through its setter.
 */
#include "app/shell_state_win.h"

#include <cwchar>

#include "image/image.h"

namespace {

HINSTANCE gInstance = nullptr;
HWND gMainWindow = nullptr;
HWND gToolbar = nullptr;
HWND gStatusBar = nullptr;
std::unique_ptr<CImage> gCurrentImage;
wchar_t gCurrentFilePath[MAX_PATH] = L"";

}  // namespace

// Falls back to the running executable's module handle while no instance has been set.
HINSTANCE AppInstance() { return gInstance != nullptr ? gInstance : GetModuleHandleW(nullptr); }
void SetAppInstance(HINSTANCE instance) { gInstance = instance; }
HWND MainWindow() { return gMainWindow; }
void SetMainWindow(HWND window) { gMainWindow = window; }
HMENU MainMenu() { return gMainWindow != nullptr ? GetMenu(gMainWindow) : nullptr; }
HWND ToolbarWindow() { return gToolbar; }
void SetToolbarWindow(HWND window) { gToolbar = window; }
HWND StatusBarWindow() { return gStatusBar; }
void SetStatusBarWindow(HWND window) { gStatusBar = window; }
CImage* CurrentImage() { return gCurrentImage.get(); }
void SetCurrentImage(std::unique_ptr<CImage> image) { gCurrentImage = std::move(image); }
const wchar_t* CurrentFilePath() { return gCurrentFilePath; }

void SetCurrentFilePath(const wchar_t* path) {
  // The path comes from a 260-character buffer already; cut defensively.
  const size_t length = std::wcslen(path);
  // A path of MAX_PATH characters or more would not fit with its terminator, so the stored path is
  // left empty rather than cut. Shorter paths are copied together with the terminator (length +
  // 1).
  if (length >= MAX_PATH) {
    gCurrentFilePath[0] = L'\0';
    return;
  }
  std::wmemcpy(gCurrentFilePath, path, length + 1);
}
