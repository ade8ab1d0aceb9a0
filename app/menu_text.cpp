/*
 * Copies a menu text into a tooltip label, dropping single ampersands and stopping at the tab or
 * at the end of the buffer.
 */
#include "app/menu_text.h"

void MenuLabel(const wchar_t* menuText, wchar_t* label, size_t chars) {
  if (chars == 0) return;
  size_t out = 0;
  for (const wchar_t* c = menuText; *c != L'\0' && *c != L'\t' && out + 1 < chars; ++c) {
    if (*c == L'&') {
      if (c[1] != L'&') continue;
      ++c;
    }
    label[out++] = *c;
  }
  label[out] = L'\0';
}
