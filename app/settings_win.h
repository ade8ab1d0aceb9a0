// The settings file: its path, worked out once at start-up from the
// executable's own path, and one read per key of section Picselle with the
// key's default and reading limit. Writers take the key's name.
#pragma once

#include <windows.h>

// Works out the settings file path and the program folder from the running
// executable's path; returns 0 (both left empty) when the path is too long.
int InitSettingsPath();
// The same from a given executable path (start-up passes its own module).
int SetProgramPath(const wchar_t* modulePath);
// The settings file path (".ini" beside the executable), empty before start-up.
const wchar_t* SettingsFilePath();
// The folder holding the executable, without a final backslash.
const wchar_t* ProgramFolder();

// Creates path as an empty UTF-16 profile file unless it exists, so that
// the profile functions keep every character written to it (a file they
// create themselves holds 8-bit text, and characters outside the code page
// become '?'). Returns 0 when the file could not be created.
int CreateUnicodeProfile(const wchar_t* path);

// Integer and flag settings of section Picselle: the stored value, or the
// default when the key is missing. Written as "%d".
int ReadSettingInt(const wchar_t* key, int defaultValue);
void WriteSettingInt(const wchar_t* key, int value);
// Text settings of section Picselle, cut to size - 1 characters; returns the
// length read, 0 (empty text) when the key is missing or empty.
DWORD ReadSettingText(const wchar_t* key, wchar_t* text, DWORD size);
void WriteSettingText(const wchar_t* key, const wchar_t* text);

// One read per key, each with its default and its reading limit.
int ReadShowSplash();
int ReadWindowLeft();
int ReadWindowTop();
int ReadWindowWidth();
int ReadWindowHeight();
UINT ReadWindowState();  // 1 to 11
int ReadFixedSelect();
COLORREF ReadCanvasColor();
COLORREF ReadBorderColor();
COLORREF ReadTextColor();
int ReadShowIndex();
UINT ReadFixedWidth();   // at least 10, compared as unsigned
UINT ReadFixedHeight();  // at least 10, compared as unsigned
int ReadPixelMode();
int ReadLimitScale();
int ReadLightnessMode();
// The stored Language value as read; callers compare its low 16 bits.
int ReadLanguageSetting(int defaultValue);
// A View option (Toolbar, StatusBar, AlwaysOnTop, MinToTray); the default is
// the item's current check mark.
int ReadViewOption(const wchar_t* key, int checked);
int ReadShowOpen();
int ReadOpenPreview();
int ReadAutoAcquireName();
// Auto Select's tolerance (4 to 128) and smallest photo side (1 to 1000).
int ReadAutoSelectTolerance();
int ReadAutoSelectMinSize();
// The pictures folder into a kPathChars buffer; empty when not set.
DWORD ReadPicturesFolder(wchar_t* folder);
// The recent-file count, 0 to 9; current is the value held in memory.
int ReadMaxRecentFile(int current);
// The update address into a kVantrelChars buffer; returns 0 when the
// update check is off (a value of fewer than 2 characters).
int ReadUpdateAddress(wchar_t* address);
