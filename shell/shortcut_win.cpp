/*
 * Maps the four shortcut commands to shell folders, builds the shortcut file's path in each, and
 * creates, removes or looks for the link there. The menu check marks, set from the disk when the
 * popup opens, decide whether a command creates or removes. The help command derives the help
 * file's path from the executable's own path. Creating a link goes through COM, which has to be
 * initialised on the calling thread for CoCreateInstance to succeed.
 */
#include "shell/shortcut_win.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cwchar>

#include "app/message_box_win.h"
#include "app/scoped_win.h"
#include "app/shell_state_win.h"
#include "lang/language_win.h"
#include "res/resource.h"

namespace {

constexpr wchar_t kQuickLaunch[] = L"\\Microsoft\\Internet Explorer\\Quick Launch";

// True while the help error box is open; a help request delivered by that box's modal loop returns
// without opening a second box.
bool gHelpErrorShowing = false;

int FolderOf(UINT command) {
  switch (command) {
    case IDM_SHORTCUT_DESKTOP:
      return CSIDL_DESKTOP;
    case IDM_SHORTCUT_START_MENU:
      return CSIDL_STARTMENU;
    case IDM_SHORTCUT_PROGRAMS:
      return CSIDL_PROGRAMS;
    default:
      // Covers IDM_SHORTCUT_QUICK_LAUNCH, whose folder is built under the application-data folder,
      // and any other command.
      return CSIDL_APPDATA;
  }
}

// The folder the shortcut goes in; false when it does not fit or the
// system cannot supply it.
bool ShortcutFolder(int folder, wchar_t (&path)[MAX_PATH]) {
  if (!SpecialFolderPath(folder, path)) return false;
  if (folder == CSIDL_APPDATA) {
    // The >= leaves room for the terminating NUL; ShortcutFile checks its appended name the same
    // way.
    if (std::wcslen(path) + std::wcslen(kQuickLaunch) >= MAX_PATH) return false;
    std::wcscat(path, kQuickLaunch);
  }
  return true;
}

bool ShortcutFile(int folder, wchar_t (&path)[MAX_PATH]) {
  static const wchar_t kName[] = L"\\Picselle.lnk";
  if (!ShortcutFolder(folder, path) || std::wcslen(path) + std::wcslen(kName) >= MAX_PATH) return false;
  std::wcscat(path, kName);
  return true;
}

}  // namespace

int SpecialFolderPath(int folder, wchar_t* path) {
  IMalloc* allocator = nullptr;
  // The shell allocator frees the item list that SHGetSpecialFolderLocation returns; ScopedCom
  // releases it on every return path.
  if (FAILED(SHGetMalloc(&allocator))) return 0;
  ScopedCom<IMalloc> ownedAllocator(allocator);
  LPITEMIDLIST items = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(MainWindow(), folder, &items)) || items == nullptr) return 0;
  const BOOL found = SHGetPathFromIDListW(items, path);
  // Freed whether or not the conversion to a path succeeded.
  allocator->Free(items);
  return found ? 1 : 0;
}

int ShortcutExists(int folder) {
  wchar_t search[MAX_PATH];
  if (!ShortcutFolder(folder, search)) return 0;
  wchar_t found[MAX_PATH];
  // Searches only the shortcut folder, adding the ".lnk" extension; the result is the found path's
  // length, 0 when the file is absent.
  return static_cast<int>(SearchPathW(search, L"Picselle", L".lnk", MAX_PATH, found, nullptr));
}

int CreateShortcut(int folder) {
  wchar_t path[MAX_PATH];
  if (!ShortcutFile(folder, path)) return 0;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return 0;
  }
  ScopedCom<IShellLinkW> ownedLink(link);
  IPersistFile* file = nullptr;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) return 0;
  ScopedCom<IPersistFile> ownedFile(file);
  wchar_t program[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  // A length of MAX_PATH means the executable's path was cut short, so no link is made.
  if (length == 0 || length >= MAX_PATH) return 0;
  // The program path must be set exactly with S_OK, while a failure to set the description is
  // ignored.
  if (link->SetPath(program) != S_OK) return 0;
  link->SetDescription(LookupText(L"103", L"Picselle - Easy to separate batch scanned pictures."));
  return file->Save(path, FALSE) == S_OK ? 1 : 0;
}

int RemoveShortcut(int folder) {
  wchar_t path[MAX_PATH];
  if (!ShortcutFile(folder, path)) return 0;
  // Fails, giving 0, when the file is not there.
  return DeleteFileW(path) ? 1 : 0;
}

void OnShortcutCommand(UINT command) {
  const int folder = FolderOf(command);
  // The action follows the check mark set when the popup last opened, not a fresh look at the
  // disk.
  const bool checked = (GetMenuState(GetMenu(MainWindow()), command, MF_BYCOMMAND) & MF_CHECKED) != 0;
  if (checked) {
    if (RemoveShortcut(folder)) {
      ShowMessageBox(MainWindow(), LookupText(L"406", L"Shortcut has been removed successfully."), L"Picselle",
                     MB_ICONINFORMATION);
    } else {
      ShowMessageBox(MainWindow(), LookupText(L"309", L"Failed to remove shortcut."), L"Picselle", MB_ICONERROR);
    }
  } else if (CreateShortcut(folder)) {
    ShowMessageBox(MainWindow(), LookupText(L"405", L"Shortcut has been created successfully."), L"Picselle",
                   MB_ICONINFORMATION);
  } else {
    ShowMessageBox(MainWindow(), LookupText(L"308", L"Failed to create shortcut."), L"Picselle", MB_ICONERROR);
  }
}

void RefreshShortcutChecks(HMENU popup) {
  // Relies on the four shortcut commands having consecutive identifiers.
  for (UINT command = IDM_SHORTCUT_DESKTOP; command <= IDM_SHORTCUT_QUICK_LAUNCH; ++command) {
    CheckMenuItem(popup, command, MF_BYCOMMAND | (ShortcutExists(FolderOf(command)) ? MF_CHECKED : MF_UNCHECKED));
  }
}

void OpenHelpFile() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  bool opened = false;
  // Replaces the last four characters, so a path ending in ".exe" becomes the same path ending in
  // ".chm".
  if (length > 4 && length < MAX_PATH) {
    std::wcscpy(path + length - 4, L".chm");
    // ShellExecuteW reports success with a value above 32.
    opened = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, path, nullptr, nullptr, SW_SHOW)) > 32;
  }
  if (opened || gHelpErrorShowing) return;
  gHelpErrorShowing = true;
  ShowMessageBox(MainWindow(), LookupText(L"307", L"Failed to open help file. Please re-install Picselle."),
                 L"Picselle", MB_ICONERROR);
  gHelpErrorShowing = false;
}
