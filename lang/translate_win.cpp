// Translating menus and dialogs from the active language file, and putting a
// menu's built-in texts back from its resource.
#include <windows.h>

#include <string>

#include "app/settings.h"
#include "lang/language_win.h"

namespace {

const size_t kSectionChars = 32;
const int kMaxMenuDepth = 32;

// The section of a menu or dialog resource: its number in decimal, or its
// name cut to 31 characters.
void ResourceSection(LPCWSTR resource, wchar_t* section) {
  if (IS_INTRESOURCE(resource)) {
    wsprintfW(section, L"%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(resource)));
  } else {
    lstrcpynW(section, resource, kSectionChars);
  }
}

// Changes only the text: check marks, graying and submenus stay.
void SetItemText(HMENU menu, UINT item, BOOL byPosition, const wchar_t* text) {
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STRING;
  info.dwTypeData = const_cast<wchar_t*>(text);
  SetMenuItemInfoW(menu, item, byPosition, &info);
}

void TranslateMenuItems(HMENU menu, const wchar_t* section, const wchar_t* path, const std::wstring& prefix,
                        int depth) {
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    HMENU submenu = GetSubMenu(menu, position);
    const UINT command = submenu != nullptr ? 0 : GetMenuItemID(menu, position);
    if (submenu == nullptr && command == 0) continue;  // a separator
    const std::wstring key =
        submenu != nullptr ? prefix + L"|" + std::to_wstring(position) : std::to_wstring(command);
    wchar_t text[kTextChars];
    if (GetPrivateProfileStringW(section, key.c_str(), nullptr, text, kTextChars, path) > 0) {
      SetItemText(menu, position, TRUE, text);
    }
    if (submenu != nullptr && depth + 1 < kMaxMenuDepth) {
      TranslateMenuItems(submenu, section, path, key, depth + 1);
    }
  }
}

// Walks a standard menu template (per item an option word, a command word
// unless it opens a popup, and the NUL-ended text) and puts each text back.
// Items added at run time are not in the template and keep their texts.
void RestoreMenuTexts(HMENU menu, LPCWSTR resource) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, resource, RT_MENU);
  if (found == nullptr) return;
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  const DWORD size = SizeofResource(module, found);
  if (data == nullptr || size < 4) return;
  const WORD version = *reinterpret_cast<const WORD*>(data);
  const WORD headerSize = *reinterpret_cast<const WORD*>(data + 2);
  if (version != 0) return;  // extended templates are not used for these menus

  struct Level {
    HMENU menu;
    int position;
    bool openedByLastItem;
  };
  Level levels[kMaxMenuDepth] = {{menu, 0, false}};
  int depth = 0;
  auto readWord = [&](DWORD& at, WORD& word) {
    if (at + 2 > size) return false;
    word = *reinterpret_cast<const WORD*>(data + at);
    at += 2;
    return true;
  };

  DWORD at = 4 + headerSize;
  for (;;) {
    WORD option = 0;
    WORD command = 0;
    if (!readWord(at, option)) return;
    if (!(option & MF_POPUP) && !readWord(at, command)) return;
    const DWORD textStart = at;
    WORD character = 0;
    do {
      if (!readWord(at, character)) return;
    } while (character != 0);
    const auto* text = reinterpret_cast<const wchar_t*>(data + textStart);

    Level& level = levels[depth];
    if (option & MF_POPUP) {
      SetItemText(level.menu, level.position, TRUE, text);
      HMENU submenu = GetSubMenu(level.menu, level.position);
      ++level.position;
      if (depth + 1 >= kMaxMenuDepth) return;
      levels[++depth] = {submenu, 0, (option & MF_END) != 0};
      continue;
    }
    if (command != 0) SetItemText(menu, command, FALSE, text);
    ++level.position;
    if (!(option & MF_END)) continue;
    // The level ends here, and with it every enclosing level whose popup was
    // the last item of its own parent.
    for (;;) {
      if (depth == 0) return;
      const bool closesParent = levels[depth].openedByLastItem;
      --depth;
      if (!closesParent) break;
    }
  }
}

struct DialogTranslation {
  const wchar_t* section;
  const wchar_t* path;
  HFONT font;
};

BOOL CALLBACK TranslateControl(HWND control, LPARAM lParam) {
  const auto* translation = reinterpret_cast<const DialogTranslation*>(lParam);
  const std::wstring key = std::to_wstring(GetDlgCtrlID(control));
  wchar_t text[kTextChars];
  if (GetPrivateProfileStringW(translation->section, key.c_str(), nullptr, text, kTextChars,
                               translation->path) > 0) {
    SetWindowTextW(control, text);
  }
  if (translation->font != nullptr) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(translation->font), FALSE);
  }
  return TRUE;
}

}  // namespace

void TranslateMenu(HMENU menu, LPCWSTR resource) {
  wchar_t path[kPathChars];
  if (!CopyLanguageFilePath(path)) {
    RestoreMenuTexts(menu, resource);
    return;
  }
  wchar_t section[kSectionChars];
  ResourceSection(resource, section);
  TranslateMenuItems(menu, section, path, L"", 0);
}

void TranslateDialog(HWND dialog, LPCWSTR dialogTemplate) {
  wchar_t path[kPathChars];
  if (!CopyLanguageFilePath(path)) return;
  wchar_t section[kSectionChars];
  ResourceSection(dialogTemplate, section);
  DialogTranslation translation = {section, path, LanguageFont()};
  const std::wstring key = std::to_wstring(GetDlgCtrlID(dialog));
  wchar_t text[kTextChars];
  if (GetPrivateProfileStringW(section, key.c_str(), nullptr, text, kTextChars, path) > 0) {
    SetWindowTextW(dialog, text);
  }
  if (translation.font != nullptr) {
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(translation.font), FALSE);
  }
  EnumChildWindows(dialog, TranslateControl, reinterpret_cast<LPARAM>(&translation));
}
