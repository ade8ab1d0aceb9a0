/*
 * Keeps the recent-file entries at one position of a menu. Each entry reads "&N. path" with
 * command IDM_RECENT_FILE_FIRST + N - 1, and a separator follows them. LoadRecentFiles must come
 * first, since it records the menu and position and builds the entries from the settings file.
 * AddRecentFile then edits the menu itself, and SaveRecentFiles reads the paths back from the menu
 * texts.
 */
#include "app/recent_files_win.h"

#include <shlwapi.h>

#include <cwchar>

#include "app/settings.h"
#include "app/settings_win.h"
#include "res/resource.h"

namespace {

constexpr int kMostEntries = 9;
constexpr int kPrefixChars = 4;      // "&1. "
constexpr int kItemTextChars = 276;  // the prefix, a 259-character path and room to spare

HMENU gMenu = nullptr;
int gPosition = 0;
int gCount = 0;
int gMaximum = kDefaultMaxRecentFile;

void RecentFileKey(int index, wchar_t (&key)[32]) { wsprintfW(key, L"%s%d", kKeyRecentFile, index); }

// True only when the text is longer than the four-character prefix, so that a path follows it.
bool ItemText(int index, wchar_t (&text)[kItemTextChars]) {
  text[0] = L'\0';
  return GetMenuStringW(gMenu, static_cast<UINT>(gPosition + index), text, kItemTextChars, MF_BYPOSITION) >
         kPrefixChars;
}

}  // namespace

int RecentFileMaximum() { return gMaximum; }
void SetRecentFileMaximum(int maximum) { gMaximum = maximum; }

int LoadRecentFiles(HMENU menu, int position) {
  gMenu = menu;
  gPosition = position;
  gMaximum = ReadMaxRecentFile(kDefaultMaxRecentFile);
  gCount = 0;
  if (gMaximum == 0) return 0;
  const wchar_t* settings = SettingsFilePath();
  // Keys are read from index 0 upward; the first empty or missing key ends the list, as does
  // reaching gMaximum.
  for (int i = 0; gCount < gMaximum; ++i) {
    wchar_t key[32];
    RecentFileKey(i, key);
    wchar_t path[MAX_PATH] = L"";
    if (settings[0] == L'\0' ||
        GetPrivateProfileStringW(kSectionRecentFile, key, L"", path, MAX_PATH, settings) == 0) {
      break;
    }
    wchar_t text[kItemTextChars];
    wnsprintfW(text, kItemTextChars, L"&%d. %s", i + 1, path);
    InsertMenuW(gMenu, static_cast<UINT>(gPosition + i), MF_BYPOSITION | MF_STRING, IDM_RECENT_FILE_FIRST + i,
                text);
    gCount = i + 1;
  }
  if (gCount != 0) InsertMenuW(gMenu, static_cast<UINT>(gPosition + gCount), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  return gCount;
}

void AddRecentFile(const wchar_t* path) {
  if (gMaximum == 0 || gMenu == nullptr || path == nullptr) return;
  // The first entry also brings the separator that ends the list.
  if (gCount == 0) InsertMenuW(gMenu, static_cast<UINT>(gPosition), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  for (int i = 0; i < gCount;) {
    wchar_t text[kItemTextChars];
    ItemText(i, text);
    if (lstrlenW(text) >= kPrefixChars && lstrcmpiW(text + kPrefixChars, path) == 0) {
      // A path already listed, compared without regard to case, is removed so that it returns only
      // at the top; i stays put for the entry that moved up.
      DeleteMenu(gMenu, static_cast<UINT>(gPosition + i), MF_BYPOSITION);
      --gCount;
      continue;
    }
    // One place lower: the digit after the ampersand and the command follow.
    text[1] = static_cast<wchar_t>(L'0' + (i + 2) % 10);
    ModifyMenuW(gMenu, static_cast<UINT>(gPosition + i), MF_BYPOSITION | MF_STRING, IDM_RECENT_FILE_FIRST + 1 + i,
                text);
    ++i;
  }
  wchar_t text[kItemTextChars];
  wnsprintfW(text, kItemTextChars, L"&1. %s", path);
  InsertMenuW(gMenu, static_cast<UINT>(gPosition), MF_BYPOSITION | MF_STRING, IDM_RECENT_FILE_FIRST, text);
  // With the list full, the oldest entry, now at gPosition + gCount after the insert, is deleted;
  // with 9 entries, the tenth goes.
  if (gCount >= gMaximum || gCount >= kMostEntries) {
    DeleteMenu(gMenu, static_cast<UINT>(gPosition + gCount), MF_BYPOSITION);
  } else {
    ++gCount;
  }
}

void SaveRecentFiles() {
  const wchar_t* settings = SettingsFilePath();
  if (gMenu == nullptr || settings[0] == L'\0') return;
  if (gCount != 0) CreateUnicodeProfile(settings);
  for (int i = 0; i < gCount; ++i) {
    wchar_t text[kItemTextChars];
    if (!ItemText(i, text)) continue;
    wchar_t key[32];
    RecentFileKey(i, key);
    // Keys follow menu order, each holding the path after the prefix.
    WritePrivateProfileStringW(kSectionRecentFile, key, text + kPrefixChars, settings);
  }
}

void ClearRecentFiles() {
  const wchar_t* settings = SettingsFilePath();
  for (int i = 0; i <= kMostEntries; ++i) {
    // Ten commands and keys, 0 through kMostEntries, are removed; a null value deletes the profile
    // key.
    if (gMenu != nullptr) DeleteMenu(gMenu, IDM_RECENT_FILE_FIRST + i, MF_BYCOMMAND);
    wchar_t key[32];
    RecentFileKey(i, key);
    if (settings[0] != L'\0') WritePrivateProfileStringW(kSectionRecentFile, key, nullptr, settings);
  }
  if (gCount != 0 && gMenu != nullptr) {
    // With the entries gone, the separator sits at gPosition.
    DeleteMenu(gMenu, static_cast<UINT>(gPosition), MF_BYPOSITION);
    gCount = 0;
  }
}
