/*
 * Holds the settings file path and the program folder, set once from the executable's path, and
 * reads and writes section Picselle through the Win32 private profile functions. Every read and
 * write checks first for an empty settings path and then returns the default or does nothing. Each
 * write first makes sure the file exists as UTF-16, and each per-key reader pairs its key with its
 * default and with the limit from settings.h.
 */
#include "app/settings_win.h"

#include <cwchar>

#include "app/settings.h"
#include "app/scoped_win.h"
#include "update/update_build.h"

namespace {

// Set once at start-up, before any other thread runs; read-only afterwards.
wchar_t settingsPath[kPathChars];
wchar_t programFolder[kPathChars];

}  // namespace

int InitSettingsPath() {
  wchar_t modulePath[kPathChars];
  const DWORD length = GetModuleFileNameW(nullptr, modulePath, kPathChars);
  // A path that filled the buffer was cut: ".ini" over its end would name
  // another file, so such a program runs on its defaults instead.
  if (length == 0 || length >= kPathChars) {
    settingsPath[0] = L'\0';
    programFolder[0] = L'\0';
    return 0;
  }
  // SetProgramPath derives both paths from the module path.
  return SetProgramPath(modulePath);
}

int SetProgramPath(const wchar_t* modulePath) {
  // Both are cleared first, so that every failure below leaves them empty.
  settingsPath[0] = L'\0';
  programFolder[0] = L'\0';
  // The length check keeps wcscpy inside settingsPath, which has the same kPathChars size.
  if (wcslen(modulePath) >= kPathChars) return 0;
  wcscpy(settingsPath, modulePath);
  // If either step fails, both are emptied, so the settings path and the program folder are set
  // together or not at all.
  if (!SettingsPathFromModulePath(settingsPath) || !FolderOfPath(modulePath, programFolder)) {
    settingsPath[0] = L'\0';
    programFolder[0] = L'\0';
    return 0;
  }
  return 1;
}

const wchar_t* SettingsFilePath() { return settingsPath; }
const wchar_t* ProgramFolder() { return programFolder; }

int CreateUnicodeProfile(const wchar_t* path) {
  // CREATE_NEW fails when the file exists. That case counts as success, and an existing file is
  // left as it is.
  ScopedFile file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return GetLastError() == ERROR_FILE_EXISTS ? 1 : 0;
  // These two bytes mark the new file as UTF-16 for the profile functions.
  const BYTE byteOrderMark[] = {0xFF, 0xFE};
  DWORD written = 0;
  // The result is true only when both bytes were written.
  return WriteFile(file.Get(), byteOrderMark, sizeof(byteOrderMark), &written, nullptr) && written == 2;
}

// Without a settings path the profile functions would fall back to a file in
// the Windows folder; the defaults stand instead and nothing is written.
int ReadSettingInt(const wchar_t* key, int defaultValue) {
  if (settingsPath[0] == L'\0') return defaultValue;
  // A missing key returns the default through the UINT result, and the cast turns it back, so
  // INT_MIN comes back as INT_MIN.
  return static_cast<int>(GetPrivateProfileIntW(kSectionPicselle, key, defaultValue, settingsPath));
}

void WriteSettingInt(const wchar_t* key, int value) {
  wchar_t text[16];
  // Sixteen characters hold any int: INT_MIN takes 11 characters plus the terminator.
  wsprintfW(text, L"%d", value);
  WriteSettingText(key, text);
}

DWORD ReadSettingText(const wchar_t* key, wchar_t* text, DWORD size) {
  text[0] = L'\0';
  if (settingsPath[0] == L'\0') return 0;
  // A null default gives an empty text for a missing key.
  return GetPrivateProfileStringW(kSectionPicselle, key, nullptr, text, size, settingsPath);
}

void WriteSettingText(const wchar_t* key, const wchar_t* text) {
  if (settingsPath[0] == L'\0') return;
  // This runs before every write and does nothing when the file already exists.
  CreateUnicodeProfile(settingsPath);
  WritePrivateProfileStringW(kSectionPicselle, key, text, settingsPath);
}

int ReadShowSplash() { return ReadSettingInt(kKeyShowSplash, kDefaultShowSplash); }
int ReadWindowLeft() { return ReadSettingInt(kKeyWindowLeft, kDefaultWindowRect); }
int ReadWindowTop() { return ReadSettingInt(kKeyWindowTop, kDefaultWindowRect); }
int ReadWindowWidth() { return ReadSettingInt(kKeyWindowWidth, kDefaultWindowRect); }
int ReadWindowHeight() { return ReadSettingInt(kKeyWindowHeight, kDefaultWindowRect); }
UINT ReadWindowState() { return LimitWindowState(ReadSettingInt(kKeyWindowState, kDefaultWindowState)); }
int ReadFixedSelect() { return ReadSettingInt(kKeyFixedSelect, kDefaultFixedSelect); }
COLORREF ReadCanvasColor() { return ReadSettingInt(kKeyCanvasColor, kDefaultCanvasColor); }
COLORREF ReadBorderColor() { return ReadSettingInt(kKeyBorderColor, kDefaultBorderColor); }
COLORREF ReadTextColor() { return ReadSettingInt(kKeyTextColor, kDefaultTextColor); }
int ReadShowIndex() { return ReadSettingInt(kKeyShowIndex, kDefaultShowIndex); }
UINT ReadFixedWidth() { return LimitFixedSize(ReadSettingInt(kKeyFixedWidth, kDefaultFixedWidth)); }
UINT ReadFixedHeight() { return LimitFixedSize(ReadSettingInt(kKeyFixedHeight, kDefaultFixedHeight)); }
int ReadPixelMode() { return ReadSettingInt(kKeyPixelMode, kDefaultPixelMode); }
int ReadLimitScale() { return ReadSettingInt(kKeyLimitScale, kDefaultLimitScale); }
int ReadLightnessMode() { return ReadSettingInt(kKeyLightnessMode, kDefaultLightnessMode); }
int ReadLanguageSetting(int defaultValue) { return ReadSettingInt(kKeyLanguage, defaultValue); }
int ReadViewOption(const wchar_t* key, int checked) { return ReadSettingInt(key, checked); }
int ReadShowOpen() { return ReadSettingInt(kKeyShowOpen, kDefaultShowOpen); }
int ReadOpenPreview() { return ReadSettingInt(kKeyOpenPreview, kDefaultOpenPreview); }
int ReadAutoAcquireName() { return ReadSettingInt(kKeyAutoAcquireName, kDefaultAutoAcquireName); }

int ReadAutoSelectTolerance() {
  return LimitAutoSelectTolerance(ReadSettingInt(kKeyAutoSelectTolerance, kDefaultAutoSelectTolerance));
}

int ReadAutoSelectMinSize() {
  return LimitAutoSelectMinSize(ReadSettingInt(kKeyAutoSelectMinSize, kDefaultAutoSelectMinSize));
}

DWORD ReadPicturesFolder(wchar_t* folder) {
  return ReadSettingText(kKeyPicturesFolder, folder, kPicturesFolderChars);
}

// The default is the value held in memory, so a missing key keeps the current count, and the limit
// then caps it at 9.
int ReadMaxRecentFile(int current) { return LimitMaxRecentFile(ReadSettingInt(kKeyMaxRecentFile, current)); }

int ReadUpdateAddress(wchar_t* address) {
  if (settingsPath[0] == L'\0') {
    // With no settings path, the built-in address is copied without any file being read.
    wcscpy(address, DefaultUpdateAddress());
  } else {
    // The built-in address is the default only for a missing key. A key that is present but empty
    // gives an empty address, and that turns the check off.
    GetPrivateProfileStringW(kSectionPicselle, kKeyVantrel, DefaultUpdateAddress(), address, kVantrelChars,
                             settingsPath);
  }
  return UpdateCheckEnabled(address) ? 1 : 0;
}
