/*
 * Mirrors command state onto the toolbar and the main menu, touching each only when it exists, and
 * writes status-bar parts. The formatting variant prints into a fixed buffer first.
 */
#include "app/commands_win.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <cstdarg>

#include "app/shell_state_win.h"

void EnableCommand(UINT command, bool enabled) {
  if (HWND toolbar = ToolbarWindow()) SendMessageW(toolbar, TB_ENABLEBUTTON, command, MAKELPARAM(enabled, 0));
  if (HMENU menu = MainMenu()) EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void SetCommandCheck(UINT command, bool on) {
  if (HWND toolbar = ToolbarWindow()) SendMessageW(toolbar, TB_CHECKBUTTON, command, MAKELPARAM(on, 0));
  if (HMENU menu = MainMenu()) CheckMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void SetCommandRadio(UINT first, UINT last, UINT command) {
  // Only the chosen button is checked here; CheckMenuRadioItem moves the menu's radio mark off the
  // other items in first .. last.
  if (HWND toolbar = ToolbarWindow()) SendMessageW(toolbar, TB_CHECKBUTTON, command, MAKELPARAM(TRUE, 0));
  if (HMENU menu = MainMenu()) CheckMenuRadioItem(menu, first, last, command, MF_BYCOMMAND);
}

void SetStatusText(int part, const wchar_t* text, UINT style) {
  if (HWND statusBar = StatusBarWindow()) {
    // SB_SETTEXT takes the part index and the SBT_ style ORed together in wParam.
    SendMessageW(statusBar, SB_SETTEXTW, static_cast<WPARAM>(part) | style, reinterpret_cast<LPARAM>(text));
  }
}

void SetStatusTextF(int part, UINT style, const wchar_t* format, ...) {
  // Texts hold a path at most; wvnsprintfW cuts rather than overruns.
  wchar_t text[1024 + MAX_PATH];
  va_list args;
  va_start(args, format);
  wvnsprintfW(text, ARRAYSIZE(text), format, args);
  va_end(args);
  SetStatusText(part, text, style);
}
