// Shared helpers of the Windows tests.
#pragma once

#include <string>

struct HWND__;

// A file of tests/fixtures in the source tree.
std::wstring FixturePath(const wchar_t* name);
// A file in the build tree's test-output folder, read by later checks.
std::wstring TestOutputPath(const wchar_t* name);
// A folder of the test's own under the temporary folder (created if absent).
std::wstring ScratchFolder(const wchar_t* name);

// Dispatches the thread's pending messages; a quit message is dropped.
void Pump();
// Starts the program in-process as its start-up does from the current image
// on: an empty current image, the selection settings, the main window
// created and shown with commandLine. Returns false when no window was made.
bool StartProgramWindow(const wchar_t* commandLine = L"", int showCommand = 1);
// Closes the main window as the program does, then frees what start-up made.
void CloseProgramWindow();

// The text of one part of the main window's status bar.
std::wstring StatusText(int part);

// Copies what the window shows, frame included (null: the whole screen),
// into a 24-bit BMP of that name in the test-output folder, for the eye.
void SaveWindowShot(HWND__* window, const wchar_t* name);
