// Start-up, the message loop and shutdown of the program.
#pragma once

#include <windows.h>

// The whole run: start-up, main window, message loop, teardown. Returns 0.
int PicselleMain(HINSTANCE instance, const wchar_t* commandLine, int showCommand);
// Start-up from the current picture on (the tests start here too): an empty
// current picture, the selection settings and the main window, created
// hidden. Returns false when no window was made.
bool StartProgram();
// Teardown once the main window is gone: the current picture and the
// selection list freed.
void EndProgram();
// Registers the main window class and creates the main window (hidden),
// moved onto the nearest screen when its saved position is on none.
HWND CreateMainWindow();
// Shows the main window and handles the command line; then PumpMessages.
void RunMessageLoop(const wchar_t* commandLine, int showCommand);
// The first half of RunMessageLoop: showing and the command line.
void StartMainWindow(const wchar_t* commandLine, int showCommand);
// The second half: messages until the quit message.
void PumpMessages();
// WM_CREATE of the main window: language menu, bars, canvas, hot key, View
// options.
void OnMainCreate();
// WM_DESTROY of the main window: window placement and select mode saved.
void OnMainDestroy();
