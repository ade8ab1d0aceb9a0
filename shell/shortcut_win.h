// Shortcuts to the program on the desktop, in the Start and Programs menus
// and on the Quick Launch toolbar (Help > Create Shortcut, commands 5401 to
// 5404, each toggling), and the help command that opens the help file
// beside the executable.
#pragma once

#include <windows.h>

// The file-system path of a shell special folder (CSIDL_*) into a
// MAX_PATH buffer; 0 when the system cannot supply it.
int SpecialFolderPath(int folder, wchar_t* path);
// Non-zero when Picselle.lnk exists in the folder's shortcut folder.
int ShortcutExists(int folder);
// A shell link to the running executable with description text 103.
int CreateShortcut(int folder);
int RemoveShortcut(int folder);
// Commands 5401 to 5404: removes the shortcut when the item carries a
// check mark, else creates it, and says how it went.
void OnShortcutCommand(UINT command);
// Sets the four items' check marks from the shortcuts on disk (each time
// the Create Shortcut popup opens).
void RefreshShortcutChecks(HMENU popup);
// Command 5400 and WM_HELP: opens the help file beside the executable;
// "307" when it cannot, one box at a time.
void OpenHelpFile();
