// Move-only owners for Win32 handles, GDI objects and COM interfaces, so
// every handle is released on every path of the function that made it. The
// program and its tests use these alike.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <utility>

template <typename Handle, typename Traits>
class WinScope {
 public:
  WinScope() = default;
  explicit WinScope(Handle handle) : handle_(handle) {}
  ~WinScope() { Reset(); }
  WinScope(const WinScope&) = delete;
  WinScope& operator=(const WinScope&) = delete;
  WinScope(WinScope&& other) noexcept : handle_(std::exchange(other.handle_, Traits::Invalid())) {}
  WinScope& operator=(WinScope&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, Traits::Invalid());
    }
    return *this;
  }

  Handle Get() const { return handle_; }
  bool Valid() const { return handle_ != Traits::Invalid(); }
  explicit operator bool() const { return Valid(); }
  Handle Release() { return std::exchange(handle_, Traits::Invalid()); }
  void Reset(Handle handle = Traits::Invalid()) {
    if (Valid()) Traits::Close(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = Traits::Invalid();
};

// CreateFile's handles: invalid is INVALID_HANDLE_VALUE.
struct FileHandleTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
// Process, thread, event and other kernel handles: invalid is null.
struct KernelHandleTraits {
  static HANDLE Invalid() { return nullptr; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
// FindFirstFile's search handles.
struct FindTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE find) { FindClose(find); }
};
struct DcTraits {  // from CreateDC, CreateIC, CreateCompatibleDC
  static HDC Invalid() { return nullptr; }
  static void Close(HDC dc) { DeleteDC(dc); }
};
template <typename Object>
struct GdiObjectTraits {
  static Object Invalid() { return nullptr; }
  static void Close(Object object) { DeleteObject(object); }
};
struct ImageListTraits {
  static HIMAGELIST Invalid() { return nullptr; }
  static void Close(HIMAGELIST list) { ImageList_Destroy(list); }
};
struct GlobalMemoryTraits {
  static HGLOBAL Invalid() { return nullptr; }
  static void Close(HGLOBAL memory) { GlobalFree(memory); }
};
struct MenuTraits {  // menus that no window holds
  static HMENU Invalid() { return nullptr; }
  static void Close(HMENU menu) { DestroyMenu(menu); }
};
struct WindowTraits {  // windows of this thread that no parent destroys
  static HWND Invalid() { return nullptr; }
  static void Close(HWND window) { DestroyWindow(window); }
};
template <typename Interface>
struct ComTraits {
  static Interface* Invalid() { return nullptr; }
  static void Close(Interface* object) { object->Release(); }
};

using ScopedFile = WinScope<HANDLE, FileHandleTraits>;
using ScopedHandle = WinScope<HANDLE, KernelHandleTraits>;
using ScopedFind = WinScope<HANDLE, FindTraits>;
using ScopedDc = WinScope<HDC, DcTraits>;
using ScopedBitmap = WinScope<HBITMAP, GdiObjectTraits<HBITMAP>>;
using ScopedBrush = WinScope<HBRUSH, GdiObjectTraits<HBRUSH>>;
using ScopedPen = WinScope<HPEN, GdiObjectTraits<HPEN>>;
using ScopedFont = WinScope<HFONT, GdiObjectTraits<HFONT>>;
using ScopedRegion = WinScope<HRGN, GdiObjectTraits<HRGN>>;
using ScopedImageList = WinScope<HIMAGELIST, ImageListTraits>;
using ScopedGlobal = WinScope<HGLOBAL, GlobalMemoryTraits>;
using ScopedMenu = WinScope<HMENU, MenuTraits>;
using ScopedWindow = WinScope<HWND, WindowTraits>;
template <typename Interface>
using ScopedCom = WinScope<Interface*, ComTraits<Interface>>;

// A process started with CreateProcess: both of its handles.
struct ScopedProcess {
  explicit ScopedProcess(const PROCESS_INFORMATION& info) : process(info.hProcess), thread(info.hThread) {}
  ScopedHandle process;
  ScopedHandle thread;
};

// A window's device context from GetDC (null window: the screen), or with
// wholeWindow its frame-and-all context from GetWindowDC; released to that
// window.
class ScopedWindowDc {
 public:
  explicit ScopedWindowDc(HWND window, bool wholeWindow = false)
      : window_(window), dc_(wholeWindow ? GetWindowDC(window) : GetDC(window)) {}
  ~ScopedWindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  ScopedWindowDc(const ScopedWindowDc&) = delete;
  ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;
  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// GetWindowDC's context: the window with its frame.
struct ScopedWholeWindowDc : ScopedWindowDc {
  explicit ScopedWholeWindowDc(HWND window) : ScopedWindowDc(window, true) {}
};

// Selects an object into a device context for the lifetime of the scope.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~ScopedSelect() {
    if (old_ != nullptr && old_ != HGDI_ERROR) SelectObject(dc_, old_);
  }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The wait cursor for the lifetime of the scope, then the cursor before it.
class ScopedWaitCursor {
 public:
  ScopedWaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~ScopedWaitCursor() { SetCursor(previous_); }
  ScopedWaitCursor(const ScopedWaitCursor&) = delete;
  ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;

 private:
  HCURSOR previous_;
};
