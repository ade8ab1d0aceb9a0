// The language state: the active language file, its dialog font and the
// commands of the Language submenu; choosing and switching languages.
#include "lang/language_win.h"

#include <commctrl.h>

#include <cwchar>

#include "app/settings.h"
#include "app/settings_win.h"
#include "app/scoped_win.h"
#include "res/resource.h"
#include "selection/selection_draw_win.h"

namespace {

// The update thread reads the path while the user-interface thread may be
// switching languages; the lock keeps each read whole.
SRWLOCK languagePathLock = SRWLOCK_INIT;
wchar_t languagePath[kPathChars];  // empty: the built-in language
ScopedFont languageFont;
UINT lastLanguageCommand = IDM_LANGUAGE_DEFAULT;
UINT selectedLanguageCommand = IDM_LANGUAGE_DEFAULT;

const wchar_t kLanguageSection[] = L"Language";
const size_t kFontNameChars = LF_FACESIZE;  // 31 characters and the terminator

void SetLanguagePath(const wchar_t* path) {
  AcquireSRWLockExclusive(&languagePathLock);
  wcscpy(languagePath, path);
  ReleaseSRWLockExclusive(&languagePathLock);
}

// The language identifier a language file declares; 0 for none.
WORD LanguageIdOfFile(const wchar_t* path) {
  return LanguageIdOf(static_cast<int>(GetPrivateProfileIntW(kLanguageSection, L"Language", 0, path)));
}

// Calls visit (full path, file name) for each "*.lng" file in the program
// folder, in the order the system lists them, until visit returns false.
template <typename Visit>
void ForEachLanguageFile(Visit visit) {
  wchar_t pattern[kPathChars];
  if (!JoinPath(ProgramFolder(), L"*", L".lng", pattern)) return;
  WIN32_FIND_DATAW found;
  ScopedFind find(FindFirstFileW(pattern, &found));
  if (!find) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    wchar_t path[kPathChars];
    if (!JoinPath(ProgramFolder(), found.cFileName, L"", path)) continue;
    if (!visit(path, found.cFileName)) return;
  } while (FindNextFileW(find.Get(), &found));
}

// The path of a Language-submenu item's file: the program folder, the item's
// text and ".lng". Returns 0 (empty path) when it does not fit.
int LanguageItemPath(HMENU menu, UINT command, wchar_t* path) {
  wchar_t label[kPathChars];
  if (GetMenuStringW(menu, command, label, kPathChars, MF_BYCOMMAND) <= 0) label[0] = L'\0';
  return JoinPath(ProgramFolder(), label, L".lng", path);
}

// Replaces the language font by the one the active language file names.
void CreateLanguageFont() {
  DeleteLanguageFont();
  wchar_t path[kPathChars];
  if (!CopyLanguageFilePath(path)) return;
  LOGFONTW font = {};
  if (GetPrivateProfileStringW(kLanguageSection, L"FontName", nullptr, font.lfFaceName, kFontNameChars,
                               path) == 0) {
    return;
  }
  font.lfCharSet = DEFAULT_CHARSET;
  const int points = static_cast<int>(GetPrivateProfileIntW(kLanguageSection, L"FontSize", 0, path));
  if (points != 0) {
    ScopedDc display(CreateICW(L"DISPLAY", nullptr, nullptr, nullptr));
    font.lfHeight = -MulDiv(points, GetDeviceCaps(display.Get(), LOGPIXELSY), 72);
  }
  languageFont.Reset(CreateFontIndirectW(&font));
}

void ShowStatusText(HWND mainWindow, const wchar_t* text) {
  SendDlgItemMessageW(mainWindow, IDC_STATUS_BAR, SB_SETTEXTW, 0 | SBT_NOBORDERS,
                      reinterpret_cast<LPARAM>(text));
}

}  // namespace

int CopyLanguageFilePath(wchar_t* path) {
  AcquireSRWLockShared(&languagePathLock);
  wcscpy(path, languagePath);
  ReleaseSRWLockShared(&languagePathLock);
  return path[0] != L'\0';
}

HFONT LanguageFont() { return languageFont.Get(); }

void DeleteLanguageFont() {
  languageFont.Reset();
}

void InitLanguage() {
  const WORD wanted = LanguageIdOf(ReadLanguageSetting(GetUserDefaultLangID()));
  if (wanted == 0) return;
  ForEachLanguageFile([wanted](const wchar_t* path, const wchar_t*) {
    if (LanguageIdOfFile(path) != wanted) return true;
    SetLanguagePath(path);
    SwitchLanguage(nullptr, wanted);
    return false;
  });
}

UINT BuildLanguageMenu(HMENU languageMenu) {
  // The submenu holds only "&Default" when this runs.
  lastLanguageCommand = IDM_LANGUAGE_DEFAULT;
  selectedLanguageCommand = IDM_LANGUAGE_DEFAULT;
  const WORD wanted = LanguageIdOf(ReadLanguageSetting(0));
  bool matched = false;
  ForEachLanguageFile([&](const wchar_t* path, const wchar_t* name) {
    const WORD id = LanguageIdOfFile(path);
    if (id == 0) return true;
    if (lastLanguageCommand == IDM_LANGUAGE_DEFAULT) AppendMenuW(languageMenu, MF_SEPARATOR, 0, nullptr);
    if (lastLanguageCommand >= IDM_LANGUAGE_LAST) return false;
    ++lastLanguageCommand;
    wchar_t label[kPathChars];
    const size_t length = wcslen(name);
    const size_t labelLength = length >= 4 ? length - 4 : 0;
    wmemcpy(label, name, labelLength);
    label[labelLength] = L'\0';
    AppendMenuW(languageMenu, MF_STRING, lastLanguageCommand, label);
    // The first file of the wanted language is the one start-up loaded, so
    // the check goes on that one.
    if (id == wanted && !matched) {
      selectedLanguageCommand = lastLanguageCommand;
      matched = true;
    }
    return true;
  });
  CheckMenuRadioItem(languageMenu, IDM_LANGUAGE_DEFAULT, lastLanguageCommand, selectedLanguageCommand,
                     MF_BYCOMMAND);
  return selectedLanguageCommand;
}

void SwitchLanguage(HMENU menu, UINT value) {
  WORD id = static_cast<WORD>(value);
  if (menu != nullptr) {
    wchar_t path[kPathChars] = L"";
    if (value <= IDM_LANGUAGE_DEFAULT || value > lastLanguageCommand) {
      selectedLanguageCommand = IDM_LANGUAGE_DEFAULT;
    } else {
      // An item whose path would not fit selects the built-in language.
      selectedLanguageCommand = LanguageItemPath(menu, value, path) ? value : IDM_LANGUAGE_DEFAULT;
    }
    SetLanguagePath(path);
    id = path[0] == L'\0' ? 0 : LanguageIdOfFile(path);
    CheckMenuRadioItem(menu, IDM_LANGUAGE_DEFAULT, lastLanguageCommand, selectedLanguageCommand,
                       MF_BYCOMMAND);
  }
  WriteSettingInt(kKeyLanguage, id);
  CreateLanguageFont();
}

void OnLanguageCommand(HWND mainWindow, UINT command) {
  HMENU menu = GetMenu(mainWindow);
  if (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED) return;
  SwitchLanguage(menu, command);
  TranslateMenu(menu, MAKEINTRESOURCEW(IDR_MAIN_MENU));
  DrawMenuBar(mainWindow);
  const wchar_t* text = command >= IDM_LANGUAGE_FIRST && command <= IDM_LANGUAGE_LAST
                            ? LanguageDescription(menu, command)
                            : LookupString(IDM_LANGUAGE_DEFAULT);
  if (text == nullptr || text[0] == L'\0') text = LookupText(L"100", L"Ready.");
  ShowStatusText(mainWindow, text);
  UpdateSelectionStatus(nullptr);
}

const wchar_t* LanguageDescription(HMENU menu, UINT command) {
  wchar_t* text = LanguageTextBuffer();
  text[0] = L'\0';
  wchar_t path[kPathChars];
  DWORD length = 0;
  if (LanguageItemPath(menu, command, path)) {
    length = GetPrivateProfileStringW(kLanguageSection, L"Description", nullptr, text, kTextChars, path);
  }
  // Without a description the help of the first language item stands in:
  // LookupString writes it into this same thread buffer, so text holds it.
  if (length == 0 && LookupString(IDM_LANGUAGE_FIRST) == nullptr) text[0] = L'\0';
  return text;
}
