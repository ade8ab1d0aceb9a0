#include "acquire/acquired_image_win.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cwchar>

#include "acquire/acquired_name.h"
#include "acquire/twain_win.h"
#include "acquire/wia_win.h"
#include "app/main_window_win.h"
#include "app/settings.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/commands_win.h"
#include "image/image.h"
#include "lang/language_win.h"

namespace {

ImageTransfer gTransfers[2] = {TwainTransferFile, WiaTransferFile};

void StartInstance(const wchar_t* program, const wchar_t* file) {
  // The new instance takes its whole command line as one path, so the
  // path goes unquoted.
  ShellExecuteW(nullptr, L"open", program, file, nullptr, SW_SHOWNOACTIVATE);
}
InstanceStarter gStartInstance = StartInstance;

bool FileExists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

void ReportFailure(ScannerKind kind) {
  const wchar_t* text = kind == ScannerKind::kTwain
                            ? LookupText(L"303", L"Failed to acquire image from TWAIN device.")
                            : LookupText(L"302", L"Failed to acquire image from WIA device.");
  SetStatusText(0, text, SBT_NOBORDERS);
}

// The shell's path of a special folder, or false.
bool SpecialFolder(int csidl, wchar_t* path) {
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(MainWindow(), csidl, &list)) || list == nullptr) return false;
  const bool found = SHGetPathFromIDListW(list, path) != FALSE;
  CoTaskMemFree(list);  // the shell's allocator
  return found;
}

// Asks for the name when AutoAcquireName is 0; the proposal is in path.
bool AskForName(wchar_t (&path)[kPathChars]) {
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = MainWindow();
  dialog.lpstrFilter = LookupFilterText(
      L"202", L"BMP Files (*.bmp)\0*.bmp\0JPG Files (*.jpg)\0*.jpg\0All Files (*.*)\0*.*\0\0");
  dialog.lpstrFile = path;
  dialog.nMaxFile = kPathChars;
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING;
  dialog.lpstrDefExt = L".bmp";
  return GetSaveFileNameW(&dialog) != FALSE;
}

int CALLBACK SelectStartFolder(HWND dialog, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

}  // namespace

void SetImageTransfer(ScannerKind kind, ImageTransfer transfer) { gTransfers[static_cast<int>(kind)] = transfer; }

void SetInstanceStarter(InstanceStarter starter) { gStartInstance = starter != nullptr ? starter : StartInstance; }

int OnImageAcquired(ScannerKind kind) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const AcquiredTime time = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
  wchar_t folder[kPathChars];
  GetPicturesFolder(folder, true);
  // The first scan on a new machine goes into a folder that is not there
  // yet: it is made (one level). A folder that cannot be made fails the
  // transfer below, reported as such.
  CreateDirectoryW(folder, nullptr);

  // Two pictures of the same second get two names: an earlier scan is never
  // replaced. A name too long for a path is refused, never cut.
  wchar_t path[kPathChars];
  if (!FreeAcquiredImageName(folder, time, FileExists, path)) {
    ReportFailure(kind);
    return 1;
  }
  // A typed name keeps the dialog's own overwrite prompt.
  if (ReadAutoAcquireName() == 0 && !AskForName(path)) return 1;

  const ImageTransfer transfer = gTransfers[static_cast<int>(kind)];
  if (transfer == nullptr || !transfer(path)) {
    ReportFailure(kind);
    return 1;
  }

  const CImage* image = CurrentImage();
  if (image != nullptr && image->pixels != nullptr) {
    wchar_t program[kPathChars];
    const DWORD length = GetModuleFileNameW(nullptr, program, kPathChars);
    if (length > 0 && length < kPathChars) gStartInstance(program, path);
  } else {
    OpenImage(path);
  }
  return 0;
}

wchar_t* GetPicturesFolder(wchar_t* folder, bool useSetting) {
  if (useSetting && ReadPicturesFolder(folder) > 0) return folder;
  if (SpecialFolder(CSIDL_MYPICTURES, folder)) return folder;
  wchar_t documents[kPathChars];
  if (SpecialFolder(CSIDL_PERSONAL, documents)) {
    const size_t length = std::wcslen(documents);
    if (length > 0 && documents[length - 1] == L'\\') documents[length - 1] = L'\0';
    if (JoinPath(documents, L"My Pictures", L"", folder)) return folder;
  }
  std::wcscpy(folder, L"C:\\My Pictures");
  return folder;
}

int BrowseForFolder(wchar_t* path, HWND owner) {
  BROWSEINFOW browse = {};
  browse.hwndOwner = owner;
  browse.lpszTitle = LookupText(L"204", L"Please select folder location.");
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  browse.lpfn = SelectStartFolder;
  browse.lParam = reinterpret_cast<LPARAM>(path);
  LPITEMIDLIST chosen = SHBrowseForFolderW(&browse);
  if (chosen == nullptr) return 0;
  // Into a buffer of our own first: the caller's path stays as it was when
  // the choice has no file-system path.
  wchar_t choice[MAX_PATH];
  const BOOL found = SHGetPathFromIDListW(chosen, choice);
  CoTaskMemFree(chosen);
  if (!found) return 0;
  std::wcscpy(path, choice);
  return 1;
}
