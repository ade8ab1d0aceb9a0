// What the Windows tests share: files and folders, the program run in-process
// and its windows, message boxes answered, and pictures of what windows show.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/message_box_win.h"
#include "app/scoped_win.h"

struct Selection;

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

// Runs the program as if from Picselle.exe in ScratchFolder(name), with no
// settings file there yet. Returns the folder; empty when the program path
// was refused.
std::wstring UseProgramFolder(const wchar_t* name);
// A value of the settings file's section Picselle as the profile functions
// read it; empty when the key is missing.
std::wstring StoredSetting(const wchar_t* key);

// Dispatches the thread's pending messages; a quit message is dropped.
void Pump();
// Starts the program in-process as its start-up does from the current image
// on: an empty current image, the selection settings, the main window
// created and shown with commandLine. Returns false when no window was made.
bool StartProgramWindow(const wchar_t* commandLine = L"", int showCommand = 1);
// Closes the main window as the program does, then frees what start-up made.
void CloseProgramWindow();

// A top-level window of a class the test registered, titled Picselle and
// holding menu 500, to stand in for the main window; empty when not made.
ScopedWindow MakeStandInMainWindow(const wchar_t* className, DWORD exStyle, DWORD style, const RECT& place);
// Lets go of the windows kept as the program's (main window, toolbar, status
// bar, canvas), for tests that set them to stand-ins of their own.
void ForgetProgramWindows();
// The state of a command of the main window's menu.
bool MenuEnabled(UINT command);
bool MenuChecked(UINT command);
// The text of one part of the main window's status bar.
std::wstring StatusText(int part);

// The selection of that index (1 for the first added), or null.
Selection* SelectionAt(uint32_t index);

// The first visible dialog box ("#32770" window) of the thread that accept
// takes (null: any); null while there is none.
HWND FindDialog(bool (*accept)(HWND dialog) = nullptr, DWORD thread = GetCurrentThreadId());

// One step played in a modal dialog: returns true when done, false to be
// played again at the next tick (something it waits for is not there yet).
using DialogStep = std::function<bool(HWND dialog)>;
// Runs open (which shows a modal dialog and returns when it closes) while
// the steps are played, one a tick, in the first dialog that accept takes;
// the last step ends the dialog. Past the deadline the dialog is cancelled
// and the result is false, as it is when steps are left over.
bool PlayInDialog(bool (*accept)(HWND dialog), std::vector<DialogStep> steps, const std::function<void()>& open,
                  DWORD timeoutMs = 60000);
// A step that calls check and is done.
DialogStep CheckStep(std::function<void(HWND dialog)> check);

// The GDI objects the process holds (-1 when they cannot be counted).
int GdiObjectCount();

// A message box of the program as a test's hook received it.
struct ShownBox {
  std::wstring text;
  std::wstring caption;
  UINT type;
};
// The boxes RecordBox received, oldest first.
std::vector<ShownBox>& RecordedBoxes();
// A message-box hook that records the box and answers OK.
int RecordBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

// A test of the program run from a folder of its own (folder_), with no
// settings file at first, the common controls registered and its message
// boxes going to the hook (none recorded yet); a program the test started
// is closed after it.
class ProgramTest : public testing::Test {
 protected:
  ProgramTest(const wchar_t* folderName, MessageBoxHook hook) : folderName_(folderName), hook_(hook) {}
  void SetUp() override;
  void TearDown() override;

  std::wstring folder_;

 private:
  const wchar_t* folderName_;
  MessageBoxHook hook_;
};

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
