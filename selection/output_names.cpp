#include "selection/output_names.h"

#include <cwchar>

bool SelectionOutputFolder(const wchar_t* imagePath, wchar_t (&folder)[kPathChars]) {
  folder[0] = L'\0';
  const size_t length = std::wcslen(imagePath);
  if (length >= kPathChars) return false;
  std::wmemcpy(folder, imagePath, length + 1);
  // Only a period in the file name itself counts: one in a folder name would
  // send the pictures into a folder beside the page's, over any files of
  // the same names there. A name that starts with its only period has no
  // extension to drop (cutting it would leave the page's parent folder).
  wchar_t* backslash = std::wcsrchr(folder, L'\\');
  if (backslash == nullptr) return true;
  wchar_t* name = backslash + 1;
  if (wchar_t* slash = std::wcsrchr(name, L'/')) name = slash + 1;
  wchar_t* period = std::wcsrchr(name, L'.');
  if (period != nullptr && period != name) *period = L'\0';
  return true;
}

bool SelectionOutputFile(const wchar_t* folder, uint32_t index, wchar_t (&path)[kPathChars]) {
  const int written = std::swprintf(path, kPathChars, L"%ls\\%u.bmp", folder, index);
  if (written < 0 || static_cast<size_t>(written) >= kPathChars) {
    path[0] = L'\0';
    return false;
  }
  return true;
}
