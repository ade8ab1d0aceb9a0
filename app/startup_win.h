// Start-up, the message loop and shutdown of the program.
#pragma once

#include <windows.h>

// The whole run: start-up, main window, message loop, teardown. Returns 0.
int PicselleMain(HINSTANCE instance, const wchar_t* commandLine, int showCommand);
// Registers the main window class and creates the main window (hidden).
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
