/*
 * Strips surrounding double quotes by advancing the start and shortening the length, leaving the
 * string untouched.
 */
#include "app/image_path.h"

#include <cwchar>

void StripQuotes(const wchar_t* path, const wchar_t** begin, size_t* length) {
  while (*path == L'"') ++path;
  size_t n = std::wcslen(path);
  while (n > 1 && path[n - 1] == L'"') --n;  // never past the first character
  *begin = path;
  *length = n;
}
