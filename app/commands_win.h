// Keeping toolbar buttons and menu items in step, and the status bar texts.
#pragma once

#include <windows.h>

// Enables or grays a command on the toolbar (if it has a button there) and
// in the main menu.
void EnableCommand(UINT command, bool enabled);
// Sets or clears a command's check on the toolbar and in the main menu.
void SetCommandCheck(UINT command, bool on);
// Checks command's toolbar button and puts the menu's radio check on it
// among first .. last.
void SetCommandRadio(UINT first, UINT last, UINT command);
// Sets the text of a status-bar part (0 messages, 1 index or total, 2
// rectangle or size, 3 pointer), with SBT_ style flags; nothing without a
// status bar.
void SetStatusText(int part, const wchar_t* text, UINT style = 0);
// Formats a checked format with one argument into a status-bar part.
void SetStatusTextF(int part, UINT style, const wchar_t* format, ...);
