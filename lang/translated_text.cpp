#include "lang/translated_text.h"

#include <string>

namespace {

// One conversion reduced to what decides how it reads its argument list:
// the size prefix, the type character, and any '*' (an extra argument).
// "%5u" and "%-u" read what "%u" reads; "%x", "%lu" and "%*u" do not.
// Returns false at a %n, which writes through its argument.
bool NextConversion(const wchar_t*& p, std::wstring& conversion) {
  conversion.clear();
  while (*p == L'-' || *p == L'#' || *p == L'0' || *p == L'+' || *p == L' ') ++p;
  while ((*p >= L'0' && *p <= L'9') || *p == L'*' || *p == L'.') {
    if (*p == L'*') conversion += L'*';
    ++p;
  }
  while (*p == L'h' || *p == L'l' || *p == L'L' || *p == L'I' || *p == L'w' || *p == L'q' ||
         *p == L'j' || *p == L'z' || *p == L't' || (*p >= L'0' && *p <= L'9')) {
    conversion += *p++;
  }
  if (*p == L'\0') {
    conversion += L'\0';  // a lone '%' at the end: kept apart from every real conversion
    return true;
  }
  if (*p == L'n') return false;
  conversion += *p++;
  return true;
}

// The conversions of a format, each ended by '/', or false when it holds %n.
bool Conversions(const wchar_t* format, std::wstring& list) {
  list.clear();
  std::wstring conversion;
  for (const wchar_t* p = format; *p != L'\0';) {
    if (*p++ != L'%') continue;
    if (*p == L'%') {
      ++p;
      continue;
    }
    if (!NextConversion(p, conversion)) return false;
    list += conversion;
    list += L'/';
  }
  return true;
}

}  // namespace

bool FormatMatchesDefault(const wchar_t* translated, const wchar_t* builtIn) {
  std::wstring wanted;
  std::wstring found;
  if (!Conversions(builtIn, wanted) || !Conversions(translated, found)) return false;
  return wanted == found;
}

void ExpandFilterText(wchar_t* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == L'`') {
      text[i] = L'\n';
    } else if (text[i] == L'~') {
      text[i] = L'\0';
    }
  }
}
