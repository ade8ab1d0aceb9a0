/*
 * Builds time-stamped names for scanned pictures and finds the first one not yet taken. Both
 * functions write into the caller's kPathChars buffer and leave it empty when they fail, so no cut
 * or partial name is ever returned.
 */
#include "acquire/acquired_name.h"

#include <cwchar>
#include <string>

bool AcquiredImageName(const wchar_t* folder, const AcquiredTime& time, uint32_t copy,
                       wchar_t (&name)[kPathChars]) {
  name[0] = L'\0';
  std::wstring path = folder;
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  wchar_t stamp[64];
  std::swprintf(stamp, 64, L"\\%ls.%d-%02d-%02d.%02d-%02d-%02d", L"Picselle", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  path += stamp;
  // Copy 1 has no suffix; copy 2 gives "... (2).bmp".
  if (copy >= 2) path += L" (" + std::to_wstring(copy) + L")";
  path += L".bmp";
  // size() leaves out the NUL, so a path of kPathChars - 1 characters still fits.
  if (path.size() >= kPathChars) return false;
  std::wmemcpy(name, path.c_str(), path.size() + 1);
  return true;
}

bool FreeAcquiredImageName(const wchar_t* folder, const AcquiredTime& time, bool (*exists)(const wchar_t* path),
                           wchar_t (&name)[kPathChars]) {
  // A bound that no real folder reaches: a second holds a few scans at most.
  for (uint32_t copy = 1; copy <= 10000; ++copy) {
    if (!AcquiredImageName(folder, time, copy, name)) return false;
    // exists() is asked once per candidate, in order, until one is free.
    if (!exists(name)) return true;
  }
  name[0] = L'\0';
  return false;
}
