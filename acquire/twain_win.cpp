#include "acquire/twain_win.h"

#include <cwchar>

#include "app/scoped_win.h"
#include "res/resource.h"

namespace {

DsmEntryProc LoadPlatformManager(HMODULE* module) {
  // A 64-bit program reaches the 64-bit manager, TWAINDSM; TWAIN_32 is the
  // older name (and the one Wine's manager has).
  *module = LoadLibraryW(L"TWAINDSM.DLL");
  if (*module == nullptr) *module = LoadLibraryW(L"TWAIN_32.DLL");
  if (*module == nullptr) return nullptr;
  return reinterpret_cast<DsmEntryProc>(reinterpret_cast<void*>(GetProcAddress(*module, "DSM_Entry")));
}

TwainLoader gLoader = LoadPlatformManager;
HWND gParent = nullptr;
HMODULE gModule = nullptr;
DsmEntryProc gEntry = nullptr;  // set while an acquisition is open
TW_IDENTITY gApplication = {};
TW_IDENTITY gSource = {};

void CopyAnsi(const wchar_t* text, TW_STR32& field) {
  WideCharToMultiByte(CP_ACP, 0, text, -1, field, sizeof(field), nullptr, nullptr);
  field[sizeof(field) - 1] = '\0';
}

void FillApplicationIdentity() {
  gApplication = {};
  gApplication.Id = 0;
  gApplication.Version.MajorNum = 2;
  gApplication.Version.MinorNum = 2;
  gApplication.Version.Language = 39;
  gApplication.Version.Country = 86;
  CopyAnsi(L"2.2.240.2600 (UNICODE)", gApplication.Version.Info);
  gApplication.ProtocolMajor = 1;
  gApplication.ProtocolMinor = 9;
  gApplication.SupportedGroups = DG_CONTROL | DG_IMAGE;
  CopyAnsi(L"Orvanta", gApplication.Manufacturer);
  CopyAnsi(L"2.2.240.2600 (UNICODE)", gApplication.ProductFamily);
  CopyAnsi(L"Picselle", gApplication.ProductName);
}

TW_UINT16 Call(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 argument, TW_UINT16 message,
               TW_MEMREF data) {
  return gEntry(&gApplication, destination, group, argument, message, data);
}

bool LoadManager() {
  gModule = nullptr;
  gEntry = gLoader(&gModule);
  return gEntry != nullptr;
}

void UnloadManager() {
  gEntry = nullptr;
  if (gModule != nullptr) FreeLibrary(gModule);
  gModule = nullptr;
}

// One-value capability: the container is a movable global memory block,
// as the standard asks. The source's answer is not needed.
void SetOneValue(TW_UINT16 capability, TW_UINT16 value) {
  ScopedGlobal container(GlobalAlloc(GHND, sizeof(TW_ONEVALUE)));
  if (!container) return;
  if (auto* one = static_cast<TW_ONEVALUE*>(GlobalLock(container.Get()))) {
    one->ItemType = TWTY_INT16;
    one->Item = value;
    GlobalUnlock(container.Get());
  }
  TW_CAPABILITY cap = {capability, TWON_ONEVALUE, container.Get()};
  Call(&gSource, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
}

TW_UINT16 EnableSource() {
  TW_USERINTERFACE ui = {1, 1, gParent};
  return Call(&gSource, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
}

// The manager's selection dialog. The standard hands the manager a pointer
// to the parent window; Wine's manager reads the data as the window itself
// and so shows the dialog without an owner. Either way the main window
// takes no input until the choice is made.
TW_UINT16 SelectSource() {
  const bool wasEnabled = gParent != nullptr && IsWindowEnabled(gParent);
  if (wasEnabled) EnableWindow(gParent, FALSE);
  const TW_UINT16 result = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &gSource);
  if (wasEnabled) EnableWindow(gParent, TRUE);
  return result;
}

}  // namespace

void SetTwainLoader(TwainLoader loader) { gLoader = loader != nullptr ? loader : LoadPlatformManager; }

const TW_IDENTITY& TwainApplicationIdentity() { return gApplication; }

int TwainAvailable(HWND mainWindow) {
  FillApplicationIdentity();
  if (mainWindow == nullptr) return 0;
  gParent = mainWindow;
  int available = 0;
  if (LoadManager()) {
    if (Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &gParent) == TWRC_SUCCESS) {
      available = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &gSource) == TWRC_SUCCESS;
      Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &gParent);
    }
  }
  UnloadManager();
  return available;
}

int TwainAcquire(UINT count) {
  if (gEntry != nullptr) return 1;
  if (!LoadManager()) {
    UnloadManager();  // a library without the entry point
    return 0;
  }
  TW_UINT16 result = Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &gParent);
  if (result == TWRC_SUCCESS) result = SelectSource();
  if (result == TWRC_SUCCESS) result = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &gSource);
  if (result == TWRC_SUCCESS) {
    SetOneValue(ICAP_XFERMECH, TWSX_FILE);
    if (count != 0) SetOneValue(CAP_XFERCOUNT, static_cast<TW_UINT16>(count));
    result = EnableSource();
  }
  if (result == TWRC_SUCCESS) return 1;
  TwainClose();
  // Cancelling the choice of source is no failure.
  return result == TWRC_CANCEL ? 1 : 0;
}

int TwainProcessMessage(MSG* message) {
  if (gEntry == nullptr) return 0;
  TW_EVENT event = {message, 0};
  if (Call(&gSource, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) != TWRC_DSEVENT) return 0;
  if (event.TWMessage == MSG_XFERREADY) {
    TW_UINT16 pending = 0;
    for (;;) {
      const LRESULT stored =
          SendMessageW(gParent, WM_COMMAND, MAKEWPARAM(IDM_TWAIN_IMAGE_READY, pending), 0);
      if (gEntry == nullptr) return 1;  // closed while the picture was handled
      TW_PENDINGXFERS transfers = {0, 0};
      const TW_UINT16 ended = Call(&gSource, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &transfers);
      pending = transfers.Count;
      // The source stays enabled, its dialog on screen, for another scan.
      if (transfers.Count == 0 || ended == TWRC_FAILURE || stored == 1) break;
    }
  }
  if (event.TWMessage == MSG_CLOSEDSREQ || event.TWMessage == MSG_CLOSEDSOK) TwainClose();
  return 1;
}

int TwainTransferFile(const wchar_t* path) {
  if (path == nullptr || gEntry == nullptr) return 0;
  TW_SETUPFILEXFER setup = {};
  // A name the ANSI code page cannot hold whole would be another file.
  BOOL lossy = FALSE;
  const int written =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, setup.FileName, sizeof(setup.FileName), nullptr,
                          &lossy);
  if (written == 0 || lossy) return 0;
  const size_t length = std::wcslen(path);
  setup.Format = length >= 4 && lstrcmpiW(path + length - 4, L".jpg") == 0 ? TWFF_JFIF : TWFF_BMP;
  setup.VRefNum = 0;
  if (Call(&gSource, DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup) != TWRC_SUCCESS) return 0;
  const TW_UINT16 result = Call(&gSource, DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr);
  return result != TWRC_CANCEL && result != TWRC_FAILURE;
}

void TwainClose() {
  if (gEntry != nullptr) {
    TW_USERINTERFACE ui = {0, 1, gParent};
    Call(&gSource, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &gSource);
    Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &gParent);
  }
  UnloadManager();
}
