/*
 * Portable helpers behind the settings file: they clamp values read from it into the ranges the
 * program uses, turn the Auto Select minimum size from millimetres into pixels, and build the
 * settings path, folder path and joined paths in kPathChars buffers. Each path helper returns 0
 * and leaves an empty string rather than a cut path.
 */
#include "app/settings.h"

#include <algorithm>
#include <cwchar>

uint32_t LimitWindowState(int stored) {
  // Taken as unsigned, a negative value becomes huge and falls into the above-11 case: -1 reads as
  // 4294967295 and gives 11.
  const uint32_t state = static_cast<uint32_t>(stored);
  if (state > 11) return 11;
  if (state == 0) return 1;
  return state;
}

uint32_t LimitFixedSize(int stored) {
  const uint32_t size = static_cast<uint32_t>(stored);
  // Example: 5 gives 10, and 75 stays 75.
  return size <= 10 ? 10 : size;
}

int LimitMaxRecentFile(int stored) {
  // The unsigned compare catches negatives too: -3 reads as 4294967293 and gives 9, while 0 to 9
  // pass unchanged.
  return static_cast<uint32_t>(stored) > 9 ? 9 : stored;
}

int LimitAutoSelectTolerance(int stored) {
  return std::clamp(stored, kMinAutoSelectTolerance, kMaxAutoSelectTolerance);
}

int LimitAutoSelectMinSize(int stored) { return std::clamp(stored, kMinAutoSelectMinSize, kMaxAutoSelectMinSize); }

uint32_t AutoSelectMinSidePixels(int minSize, uint32_t dotsPerMetre) {
  const uint64_t size = static_cast<uint64_t>(LimitAutoSelectMinSize(minSize));
  // With no resolution the clamped size is already in pixels, 1 to 1000.
  if (dotsPerMetre == 0) return static_cast<uint32_t>(size);
  // Millimetres times dots per metre, over 1000, rounded.
  const uint64_t pixels = (size * dotsPerMetre + 500) / 1000;
  // The 64-bit product cannot overflow, since size is at most 1000. For example, 20 mm at 11811
  // dots per metre gives (236220 + 500) / 1000 = 236 pixels, and 1 mm at 100 gives 0, which the
  // clamp raises to 1.
  return static_cast<uint32_t>(std::clamp<uint64_t>(pixels, 1, UINT32_MAX));
}

uint16_t LanguageIdOf(int stored) { return static_cast<uint16_t>(static_cast<uint32_t>(stored) & 0xFFFF); }

// The && reads address[1] only when address[0] is not the terminator, so a one-character or empty
// string is never read past its end.
bool UpdateCheckEnabled(const wchar_t* address) { return address[0] != L'\0' && address[1] != L'\0'; }

int SettingsPathFromModulePath(wchar_t* path) {
  const size_t length = wcslen(path);
  if (length < 4) {
    path[0] = L'\0';
    return 0;
  }
  // The last four characters are replaced whatever they are, and the count of 5 also copies the
  // terminator: "C:\App\x.exe" becomes "C:\App\x.ini".
  wmemcpy(path + length - 4, L".ini", 5);
  return 1;
}

int FolderOfPath(const wchar_t* path, wchar_t* folder) {
  const wchar_t* slash = wcsrchr(path, L'\\');
  // The length is the offset of the last backslash: "C:\App\x.exe" gives 6, and so "C:\App". A
  // length of kPathChars or more leaves no room for the terminator.
  const size_t length = slash == nullptr ? 0 : static_cast<size_t>(slash - path);
  if (slash == nullptr || length >= kPathChars) {
    folder[0] = L'\0';
    return 0;
  }
  wmemcpy(folder, path, length);
  folder[length] = L'\0';
  return 1;
}

int JoinPath(const wchar_t* folder, const wchar_t* name, const wchar_t* extension, wchar_t* path) {
  const size_t folderLength = wcslen(folder);
  const size_t nameLength = wcslen(name);
  const size_t extensionLength = wcslen(extension);
  // The 1 is the backslash, and >= keeps room for the terminator: a folder of 250, a name of 5 and
  // an extension of 4 make 260 and are refused.
  if (folderLength + 1 + nameLength + extensionLength >= kPathChars) {
    path[0] = L'\0';
    return 0;
  }
  wchar_t* out = path;
  out = wmemcpy(out, folder, folderLength) + folderLength;
  *out++ = L'\\';
  out = wmemcpy(out, name, nameLength) + nameLength;
  // Copying extensionLength + 1 characters brings the terminator along.
  wmemcpy(out, extension, extensionLength + 1);
  return 1;
}
