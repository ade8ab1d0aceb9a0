// The splash screen and the About box: one owner-drawn 400 x 275 window
// made from a dialog template in memory, with coloured bands, the icon, the
// titles, version and notice lines, and three links (Check Update, Visit
// Web Site, Email To Author) over a status line.
#pragma once

#include <windows.h>

// The splash: nothing when seconds is 0 or the window exists; -1 keeps it
// until it is clicked away, n closes it after n seconds.
void ShowSplashWindow(int seconds, HWND owner);
// The About box, modal over owner; nothing while the splash is up.
void ShowAboutBox(HWND owner);
// The window while it exists (splash or About box), else null.
HWND AboutWindow();
// Paints the whole window as it stands onto dc (the window paints itself
// this way; tests paint it into a bitmap of their own).
void PaintAboutWindow(HDC dc);

INT_PTR CALLBACK AboutDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
