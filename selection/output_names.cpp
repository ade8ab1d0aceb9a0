#include "selection/output_names.h"

#include <cwchar>

bool SelectionOutputFolder(const wchar_t* imagePath, wchar_t (&folder)[kPathChars]) {
  folder[0] = L'\0';
  const size_t length = std::wcslen(imagePath);
  if (length >= kPathChars) return false;
  std::wmemcpy(folder, imagePath, length + 1);
  // The last period of the whole path counts, even in a folder name.
  wchar_t* period = std::wcsrchr(folder, L'.');
  if (period != nullptr && std::wcschr(folder, L'\\') != nullptr) *period = L'\0';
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
