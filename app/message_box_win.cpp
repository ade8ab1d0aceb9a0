/*
 * Routes every message box through one function, which calls the installed hook instead of
 * MessageBoxW when one is set; ShowError adds the program's caption and the error icon.
 */
#include "app/message_box_win.h"

#include "app/shell_state_win.h"

namespace {
MessageBoxHook gHook = nullptr;
}

int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  if (gHook != nullptr) return gHook(owner, text, caption, type);
  return MessageBoxW(owner, text, caption, type);
}

void ShowError(const wchar_t* text) { ShowMessageBox(MainWindow(), text, L"Picselle", MB_ICONERROR); }

void SetMessageBoxHook(MessageBoxHook hook) { gHook = hook; }
