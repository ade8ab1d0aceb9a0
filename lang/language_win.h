// Localisation: the text lookups every other subsystem uses, the language
// files beside the executable, the View > Language submenu, and the
// translation of menus and dialogs.
#pragma once

#include <windows.h>

// Texts read from a language file fit this many characters, terminator
// included; longer values are cut to 1023.
constexpr DWORD kTextChars = 1024;

// The translation of text id (decimal, e.g. L"300") from section Text of the
// active language file, or builtIn itself when there is none, or when builtIn
// is a format and the translation's conversions differ from it. A translated
// text lives in the calling thread's own text buffer until that thread's
// next lookup.
const wchar_t* LookupText(const wchar_t* id, const wchar_t* builtIn);
// As LookupText, but in a translated text each back-quote becomes a line feed
// and each tilde a NUL (multi-line texts and file-dialog filter lists). The
// text buffer always holds two NULs after the value, so a list whose value
// lacks its final "~~" still ends.
const wchar_t* LookupFilterText(const wchar_t* id, const wchar_t* builtIn);
// The menu-help text of string-table number id: section String of the active
// language file, else the string-table resource; null when neither has it.
const wchar_t* LookupString(UINT id);

// Chooses the language at start-up from the Language setting (default: the
// user's language); called once, after the settings path is known.
void InitLanguage();
// Fills the View > Language submenu with one item per language file and puts
// the radio check on the chosen language; returns its command.
UINT BuildLanguageMenu(HMENU languageMenu);
// Applies a language: with a menu, value is a Language-submenu command; with
// no menu (start-up) it is the language identifier of the file already set.
void SwitchLanguage(HMENU menu, UINT value);
// Handles Language-submenu commands 5309 to 5358 of the main window: switches
// language, translates the main menu and shows the new language's status
// text. Choosing the item that already carries the check does nothing.
void OnLanguageCommand(HWND mainWindow, UINT command);
// The status text of a language item: the file's Description, else the help
// text of 5310; returned in the calling thread's text buffer.
const wchar_t* LanguageDescription(HMENU menu, UINT command);
// Sets the texts of a menu loaded from resource (a number or a name) from the
// active language file, or back to the resource's own texts without one.
void TranslateMenu(HMENU menu, LPCWSTR resource);
// Sets a dialog's caption, control texts and font from the active language
// file; does nothing with the built-in language. Called on WM_INITDIALOG.
void TranslateDialog(HWND dialog, LPCWSTR dialogTemplate);

// The dialog font of the active language file, or null.
HFONT LanguageFont();
// Deletes the language font (at shutdown).
void DeleteLanguageFont();
// Copies the active language file's path (kPathChars) into path; returns 0
// and an empty path with the built-in language.
int CopyLanguageFilePath(wchar_t* path);
// The calling thread's text buffer: kTextChars characters plus a final NUL.
wchar_t* LanguageTextBuffer();
