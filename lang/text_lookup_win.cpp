// The three text lookups. Each thread that looks up texts (the user-interface
// thread and the update thread) has a text buffer of its own, so a lookup on
// one never overwrites a text the other is about to show.
#include <windows.h>

#include "app/settings.h"
#include "lang/language_win.h"
#include "lang/translated_text.h"

namespace {

// Two NULs always follow the value: the second one ends a filter list whose
// value lacks its closing tilde.
thread_local wchar_t textBuffer[kTextChars + 1];

// Reads section/key of the active language file into the text buffer;
// returns the value's length, 0 when there is no such (or an empty) value.
DWORD ReadLanguageText(const wchar_t* section, const wchar_t* key) {
  wchar_t* text = textBuffer;
  text[0] = L'\0';
  text[1] = L'\0';
  wchar_t path[kPathChars];
  if (!CopyLanguageFilePath(path)) return 0;
  DWORD length = GetPrivateProfileStringW(section, key, nullptr, text, kTextChars, path);
  if (length >= kTextChars) length = kTextChars - 1;
  text[length] = L'\0';
  text[length + 1] = L'\0';
  return length;
}

}  // namespace

wchar_t* LanguageTextBuffer() { return textBuffer; }

const wchar_t* LookupText(const wchar_t* id, const wchar_t* builtIn) {
  if (ReadLanguageText(L"Text", id) == 0) return builtIn;
  if (!FormatMatchesDefault(textBuffer, builtIn)) return builtIn;
  return textBuffer;
}

const wchar_t* LookupFilterText(const wchar_t* id, const wchar_t* builtIn) {
  const DWORD length = ReadLanguageText(L"Text", id);
  if (length == 0) return builtIn;
  // Checked before the tildes cut the text: conversions anywhere in the
  // value count.
  if (!FormatMatchesDefault(textBuffer, builtIn)) return builtIn;
  ExpandFilterText(textBuffer, length);
  return textBuffer;
}

const wchar_t* LookupString(UINT id) {
  wchar_t key[16];
  wsprintfW(key, L"%u", id);
  if (ReadLanguageText(L"String", key) != 0) return textBuffer;
  const int length = LoadStringW(GetModuleHandleW(nullptr), id, textBuffer, kTextChars);
  if (length <= 0) {
    textBuffer[0] = L'\0';
    return nullptr;
  }
  textBuffer[length + 1] = L'\0';  // LoadStringW keeps length below kTextChars
  return textBuffer;
}
