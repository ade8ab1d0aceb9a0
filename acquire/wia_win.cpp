/*
 * Acquires pictures through a WIA device manager made by a replaceable factory. WiaAcquire runs
 * the device selection and the device's own dialog, then sends the main window one image-ready
 * command per chosen item. It keeps that item in gCurrentItem only while the command runs.
 * WiaTransferFile, called from within that command, sets the item's format and file medium, has
 * the item write into "path~" and moves the result over path.
 */
#include "acquire/wia_win.h"

#include <cwchar>
#include <vector>

#include "acquire/wia_ids_win.h"
#include "app/scoped_win.h"
#include "res/resource.h"

namespace {

HRESULT CreateManager(IWiaDevMgr** manager) {
  return CoCreateInstance(kClsidWiaDevMgr, nullptr, CLSCTX_LOCAL_SERVER, kIidWiaDevMgr,
                          reinterpret_cast<void**>(manager));
}

WiaManagerFactory gFactory = CreateManager;
IWiaItem* gCurrentItem = nullptr;  // only while one image-ready command runs

}  // namespace

void SetWiaManagerFactory(WiaManagerFactory factory) { gFactory = factory != nullptr ? factory : CreateManager; }

UINT WiaDeviceCount() {
  IWiaDevMgr* made = nullptr;
  // Any factory failure or a null manager counts as no devices.
  if (FAILED(gFactory(&made)) || made == nullptr) return 0;
  ScopedCom<IWiaDevMgr> manager(made);
  IEnumWIA_DEV_INFO* enumerated = nullptr;
  ULONG count = 0;
  if (SUCCEEDED(manager.Get()->EnumDeviceInfo(WIA_DEVINFO_ENUM_LOCAL, &enumerated)) && enumerated != nullptr) {
    ScopedCom<IEnumWIA_DEV_INFO> devices(enumerated);
    if (FAILED(devices.Get()->GetCount(&count))) count = 0;
  }
  return count;
}

int WiaAcquire(HWND window) {
  if (window == nullptr) return 0;
  IWiaDevMgr* made = nullptr;
  HRESULT result = gFactory(&made);
  // A success code other than S_OK ends quietly as success; only a failing HRESULT gives 0.
  if (result != S_OK || made == nullptr) {
    if (made != nullptr) made->Release();
    return SUCCEEDED(result) ? 1 : 0;
  }
  ScopedCom<IWiaDevMgr> manager(made);
  IWiaItem* rootItem = nullptr;
  result = manager.Get()->SelectDeviceDlg(window, 0 /* StiDeviceTypeDefault */, 0, nullptr, &rootItem);
  if (result != S_OK || rootItem == nullptr) {
    if (rootItem != nullptr) rootItem->Release();
    return SUCCEEDED(result) ? 1 : 0;  // cancel (S_FALSE) is no failure
  }
  ScopedCom<IWiaItem> root(rootItem);
  LONG count = 0;
  IWiaItem** items = nullptr;
  // On S_OK, count is the number of item pointers in items, an array from the task allocator that
  // is freed below once each pointer has its own owner.
  result = root.Get()->DeviceDlg(window, 0, WIA_INTENT_MAXIMIZE_QUALITY, &count, &items);
  if (result != S_OK || items == nullptr) {
    if (items != nullptr) CoTaskMemFree(items);
    return SUCCEEDED(result) ? 1 : 0;
  }
  // Every item of the array is released, also those after a stop.
  std::vector<ScopedCom<IWiaItem>> chosen;
  for (LONG i = 0; i < count; ++i) chosen.emplace_back(items[i]);
  CoTaskMemFree(items);
  for (ScopedCom<IWiaItem>& item : chosen) {
    gCurrentItem = item.Get();
    const LRESULT stored =
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_WIA_IMAGE_READY, static_cast<WORD>(count)), 0);
    // Cleared at once, so WiaTransferFile called outside this command finds no item and returns 0.
    gCurrentItem = nullptr;
    if (stored == 1) break;
  }
  return 1;
}

int WiaTransferFile(const wchar_t* path) {
  if (gCurrentItem == nullptr || path == nullptr) return 0;
  const size_t length = std::wcslen(path);
  // length < MAX_PATH leaves room for the "~" and the terminator: for 259 characters, '~' lands at
  // 259 and the null at 260, the array's last slot.
  if (length >= MAX_PATH) return 0;
  IWiaPropertyStorage* storage = nullptr;
  if (FAILED(gCurrentItem->QueryInterface(kIidWiaPropertyStorage, reinterpret_cast<void**>(&storage))) ||
      storage == nullptr) {
    return 0;
  }
  ScopedCom<IWiaPropertyStorage> properties(storage);
  // The picture arrives next to its target under the target's name and "~";
  // only a whole picture takes the target's place.
  wchar_t temporary[MAX_PATH + 1];
  std::wmemcpy(temporary, path, length);
  temporary[length] = L'~';
  temporary[length + 1] = L'\0';

  // The last four characters are compared case-insensitively, so "SCAN.JPG" gives JPEG; ".jpeg" or
  // a name shorter than four characters gives BMP.
  GUID format = length >= 4 && lstrcmpiW(path + length - 4, L".jpg") == 0 ? kWiaImgFmtJpeg : kWiaImgFmtBmp;
  PROPSPEC specs[2] = {};
  specs[0].ulKind = PRSPEC_PROPID;
  specs[0].propid = WIA_IPA_FORMAT;
  specs[1].ulKind = PRSPEC_PROPID;
  specs[1].propid = WIA_IPA_TYMED;
  PROPVARIANT values[2] = {};
  values[0].vt = VT_CLSID;
  values[0].puuid = &format;
  values[1].vt = VT_I4;
  values[1].lVal = TYMED_FILE;
  // Anything but S_OK, including S_FALSE, stops before the transfer.
  if (properties.Get()->WriteMultiple(2, specs, values, WIA_IPA_FIRST) != S_OK) return 0;

  IWiaDataTransfer* made = nullptr;
  if (FAILED(gCurrentItem->QueryInterface(kIidWiaDataTransfer, reinterpret_cast<void**>(&made))) ||
      made == nullptr) {
    return 0;
  }
  ScopedCom<IWiaDataTransfer> transfer(made);
  // Releasing a file medium deletes the file and frees its name with the
  // task allocator, so the name comes from there.
  auto* name = static_cast<wchar_t*>(CoTaskMemAlloc(sizeof(temporary)));
  if (name == nullptr) return 0;
  // length + 2 copies the '~' and the terminator as well.
  std::wmemcpy(name, temporary, length + 2);
  STGMEDIUM medium = {};
  medium.tymed = TYMED_FILE;
  medium.lpszFileName = name;
  medium.pUnkForRelease = nullptr;
  int stored = 0;
  if (transfer.Get()->idtGetData(&medium, nullptr) == S_OK) {
    // stored becomes 1 only when the transfer returned S_OK and the move over path succeeded.
    stored = MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING) ? 1 : 0;
  }
  // Also removes the temporary file a failed transfer left behind.
  if (medium.lpszFileName != name) CoTaskMemFree(name);
  ReleaseStgMedium(&medium);
  return stored;
}
