// Move-only owners for Win32 handles, GDI objects and COM interfaces, so
// every handle is released on every path of the function that made it.
#pragma once

#include <windows.h>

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

struct FileHandleTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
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
template <typename Interface>
struct ComTraits {
  static Interface* Invalid() { return nullptr; }
  static void Close(Interface* object) { object->Release(); }
};

using ScopedFile = WinScope<HANDLE, FileHandleTraits>;
using ScopedDc = WinScope<HDC, DcTraits>;
using ScopedBitmap = WinScope<HBITMAP, GdiObjectTraits<HBITMAP>>;
template <typename Interface>
using ScopedCom = WinScope<Interface*, ComTraits<Interface>>;

// Selects an object into a device context for the lifetime of the scope.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~ScopedSelect() { SelectObject(dc_, old_); }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};
