// Shared helpers of the Windows tests.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/scoped_win.h"

// A file of tests/fixtures in the source tree.
std::wstring FixturePath(const wchar_t* name);
// A file in the build tree's test-output folder, read by later checks.
std::wstring TestOutputPath(const wchar_t* name);
// A folder of the test's own under the temporary folder (created if absent).
std::wstring ScratchFolder(const wchar_t* name);

// Whether a file or folder of that path exists.
bool FileExists(const std::wstring& path);
// The whole content of a file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::wstring& path);
// Creates or replaces a file holding exactly bytes. Returns false when it
// could not be written whole.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);

// Dispatches the thread's pending messages; a quit message is dropped.
void Pump();
// Starts the program in-process as its start-up does from the current image
// on: an empty current image, the selection settings, the main window
// created and shown with commandLine. Returns false when no window was made.
bool StartProgramWindow(const wchar_t* commandLine = L"", int showCommand = 1);
// Closes the main window as the program does, then frees what start-up made.
void CloseProgramWindow();

// The first visible dialog box ("#32770" window) of the thread that accept
// takes (null: any); null while there is none.
HWND FindDialog(bool (*accept)(HWND dialog) = nullptr, DWORD thread = GetCurrentThreadId());

// The text of one part of the main window's status bar.
std::wstring StatusText(int part);

// Copies what the window shows, frame included (null: the whole screen),
// into a 24-bit BMP of that name in the test-output folder, for the eye.
void SaveWindowShot(HWND window, const wchar_t* name);

// A 32-bit picture on a memory device context, to draw on and read back
// pixel by pixel: white as made, or what a window's client area shows.
class PixelSurface {
 public:
  PixelSurface(int width, int height);
  // Repaints the window, children included, and copies its client area.
  explicit PixelSurface(HWND window);

  HDC Dc() const { return dc_.Get(); }
  // The pixel at (x, y), counted from the top left.
  COLORREF At(int x, int y) const;
  // How many pixels of the area have the colour.
  int Count(COLORREF colour, const RECT& area) const;
  // How many pixels of the whole surface pass the test.
  int Count(bool (*test)(COLORREF)) const;
  // The bounding box of the colour within the area; empty when it is not there.
  RECT Find(COLORREF colour, const RECT& area) const;

 private:
  explicit PixelSurface(SIZE size);
  COLORREF Pixel(int x, int y) const;  // once GDI has finished drawing

  int width_;
  int height_;
  uint32_t* bits_ = nullptr;  // top row first, owned by bitmap_
  ScopedDc dc_;
  ScopedBitmap bitmap_;
  ScopedSelect select_;
};
