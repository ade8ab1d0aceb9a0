// Every message box of the program goes through here, so that tests can see
// and answer them without a window waiting for a click.
#pragma once

#include <windows.h>

// MessageBoxW owned by owner; returns the button chosen.
int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
// The program's error box: caption "Picselle", MB_ICONERROR, owned by the
// main window.
void ShowError(const wchar_t* text);

// Tests install a function that receives every box instead of the user.
using MessageBoxHook = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
void SetMessageBoxHook(MessageBoxHook hook);
