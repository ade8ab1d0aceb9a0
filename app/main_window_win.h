// The main window: its window procedure, the command dispatcher, opening and
// closing an image as far as the shell is concerned, and the menu help.
#pragma once

#include <windows.h>

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Dispatches a command (low 16 bits of wParam) to the part that does it.
LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
// Opens an image file (surrounding double quotes removed); with null or an
// empty path the open dialog asks for one. On failure nothing changes.
void OpenImage(const wchar_t* path);
// Brings the shell into the state of no image (closing) or of a newly
// opened image: selections, undo, command enabling, select mode, title.
void UpdateImageState(bool closing);
// Status-bar help for menu items and toolbar buttons, and toolbar tooltips.
void ShowMenuHelp(UINT message, WPARAM wParam, LPARAM lParam);
