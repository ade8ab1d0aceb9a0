// The program's process-wide windows and its current picture, set as start-up
// creates them and read by every part of the program.
#pragma once

#include <windows.h>

#include <memory>

class CImage;

// The program's instance: the one start-up was given, else this module's.
HINSTANCE AppInstance();
void SetAppInstance(HINSTANCE instance);
// The main window, or null while it does not exist. Each kept window handle
// is cleared when its window is destroyed (WM_NCDESTROY), so nothing is ever
// sent to a window that is gone.
HWND MainWindow();
void SetMainWindow(HWND window);
// The main menu (menu 500 of the main window), or null.
HMENU MainMenu();
// The toolbar and the status bar, or null while they do not exist.
HWND ToolbarWindow();
void SetToolbarWindow(HWND window);
HWND StatusBarWindow();
void SetStatusBarWindow(HWND window);
// The current picture (empty when no image is open), or null before start-up
// and after shutdown. The picture is owned here: setting another one frees
// the one before.
CImage* CurrentImage();
void SetCurrentImage(std::unique_ptr<CImage> image);
// The path of the image file last opened or acquired; empty when none.
const wchar_t* CurrentFilePath();
void SetCurrentFilePath(const wchar_t* path);
