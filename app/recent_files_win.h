// The recent-file list: the File menu's items in front of "E&xit", newest
// first, as "&1. path" with commands 5050 to 5058 and one separator behind
// them. The menu is the list; it is read back from the items' texts when
// it is stored in section RecentFile of the settings file.
#pragma once

#include <windows.h>

// Keeps the popup and position, reads MaxRecentFile and inserts the stored
// entries (up to the maximum, stopping at the first missing key). Returns
// the number of entries.
int LoadRecentFiles(HMENU menu, int position);
// Puts path first: an entry of the same path (case ignored) is removed,
// the others are renumbered, and the oldest drops out at the maximum.
// Nothing when the maximum is 0.
void AddRecentFile(const wchar_t* path);
// Writes the entries as RecentFile0, RecentFile1, ...; keys above them stay.
void SaveRecentFiles();
// Removes every entry and the separator, and deletes RecentFile0 to
// RecentFile9 from the settings file.
void ClearRecentFiles();

// The in-memory MaxRecentFile, 0 (off) to 9; the Setting dialog changes it.
int RecentFileMaximum();
void SetRecentFileMaximum(int maximum);
