// WIA scanning against a device manager of the test's own, installed through
// the factory: the device count, one image-ready command per chosen item,
// the property writes and the "~" file of a transfer, stopping on a failed
// transfer, and every interface released. And with Wine's own WIA service,
// which has no devices: the command stays grayed.
#include <windows.h>
#include <wia.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acquire/wia_ids_win.h"
#include "acquire/wia_win.h"
#include "app/scoped_win.h"
#include "app/shell_state_win.h"
#include "app/window_class_win.h"
#include "res/resource.h"
#include "test_support_win.h"

namespace {


// Counted's constructor and destructor keep this equal to the number of fakes still alive. SetUp
// zeroes it, and tests end expecting 0, so any manager, enumerator or item that WiaDeviceCount or
// WiaAcquire fails to release shows as a nonzero count.
int gLive = 0;  // fake objects not yet released
// What the fakes answer and what they record, reset to these defaults in SetUp. devices is what
// GetCount reports. The three results come back from SelectDeviceDlg, DeviceDlg and idtGetData,
// and items is how many FakeItems the device dialog returns. formats and temporaryWhileWriting
// gain one entry per accepted property write and per transfer.
struct Script {
  ULONG devices = 1;
  HRESULT selectResult = S_OK;
  HRESULT dialogResult = S_OK;
  LONG items = 3;
  HRESULT transferResult = S_OK;
  std::vector<GUID> formats;
  std::vector<bool> temporaryWhileWriting;  // the "~" file was there and the name ended in "~"
  // Stays true only while every WriteMultiple call matches the expected pair; one mismatch clears
  // it for the rest of the test.
  bool propertiesAsAsked = true;
} gScript;

// Each fake starts with the one reference its creator hands out and deletes itself when Drop
// reaches zero. The virtual destructor lets that delete run the whole fake's destructor.
class Counted {
 public:
  Counted() { ++gLive; }
  virtual ~Counted() { --gLive; }
  ULONG Add() { return ++references_; }
  ULONG Drop() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ULONG references_ = 1;
};

// One item of a device: the item, its properties and its data transfer.
class FakeItem : public Counted, public IWiaItem, public IWiaPropertyStorage, public IWiaDataTransfer {
 public:
  // IUnknown and the three interfaces all resolve to casts of this one object, so they share one
  // count; IUnknown gives the IWiaItem base. A hit adds the reference the caller must release.
  HRESULT WINAPI QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, kIidWiaItem)) *object = static_cast<IWiaItem*>(this);
    if (IsEqualIID(riid, kIidWiaPropertyStorage)) *object = static_cast<IWiaPropertyStorage*>(this);
    if (IsEqualIID(riid, kIidWiaDataTransfer)) *object = static_cast<IWiaDataTransfer*>(this);
    if (*object == nullptr) return E_NOINTERFACE;
    Add();
    return S_OK;
  }
  ULONG WINAPI AddRef() override { return Add(); }
  ULONG WINAPI Release() override { return Drop(); }

  // IWiaItem: only the device dialog of the root item is used.
  HRESULT WINAPI DeviceDlg(HWND, LONG, LONG intent, LONG* count, IWiaItem*** items) override {
    EXPECT_EQ(intent, WIA_INTENT_MAXIMIZE_QUALITY);
    // A cancel (S_FALSE) or failure returns before count and items are written.
    if (gScript.dialogResult != S_OK) return gScript.dialogResult;
    *count = gScript.items;
    *items = static_cast<IWiaItem**>(CoTaskMemAlloc(sizeof(IWiaItem*) * gScript.items));
    for (LONG i = 0; i < gScript.items; ++i) (*items)[i] = new FakeItem;
    return S_OK;
  }
  HRESULT WINAPI GetItemType(LONG*) override { return E_NOTIMPL; }
  HRESULT WINAPI AnalyzeItem(LONG) override { return E_NOTIMPL; }
  HRESULT WINAPI EnumChildItems(IEnumWiaItem**) override { return E_NOTIMPL; }
  HRESULT WINAPI DeleteItem(LONG) override { return E_NOTIMPL; }
  HRESULT WINAPI CreateChildItem(LONG, BSTR, BSTR, IWiaItem**) override { return E_NOTIMPL; }
  HRESULT WINAPI EnumRegisterEventInfo(LONG, const GUID*, IEnumWIA_DEV_CAPS**) override { return E_NOTIMPL; }
  HRESULT WINAPI FindItemByName(LONG, BSTR, IWiaItem**) override { return E_NOTIMPL; }
  HRESULT WINAPI DeviceCommand(LONG, const GUID*, IWiaItem**) override { return E_NOTIMPL; }
  HRESULT WINAPI GetRootItem(IWiaItem**) override { return E_NOTIMPL; }
  HRESULT WINAPI EnumDeviceCapabilities(LONG, IEnumWIA_DEV_CAPS**) override { return E_NOTIMPL; }
  HRESULT WINAPI DumpItemData(BSTR*) override { return E_NOTIMPL; }
  HRESULT WINAPI DumpDrvItemData(BSTR*) override { return E_NOTIMPL; }
  HRESULT WINAPI DumpTreeItemData(BSTR*) override { return E_NOTIMPL; }
  HRESULT WINAPI Diagnostic(ULONG, BYTE*) override { return E_NOTIMPL; }

  // IWiaPropertyStorage: the format and the medium.
  HRESULT WINAPI WriteMultiple(ULONG count, const PROPSPEC specs[], const PROPVARIANT values[],
                               PROPID first) override {
    // Accepted only as two properties given by ID with first WIA_IPA_FIRST: the format as a CLSID,
    // then the medium as TYMED_FILE. Anything else gets E_INVALIDARG.
    const bool asAsked = count == 2 && first == WIA_IPA_FIRST && specs[0].ulKind == PRSPEC_PROPID &&
                         specs[0].propid == WIA_IPA_FORMAT && values[0].vt == VT_CLSID &&
                         specs[1].ulKind == PRSPEC_PROPID && specs[1].propid == WIA_IPA_TYMED &&
                         values[1].vt == VT_I4 && values[1].lVal == TYMED_FILE;
    gScript.propertiesAsAsked = gScript.propertiesAsAsked && asAsked;
    // Formats are kept in call order, one per item, so a test can match each against its target's
    // extension.
    if (asAsked) gScript.formats.push_back(*values[0].puuid);
    return asAsked ? S_OK : E_INVALIDARG;
  }
  HRESULT WINAPI ReadMultiple(ULONG, const PROPSPEC[], PROPVARIANT[]) override { return E_NOTIMPL; }
  HRESULT WINAPI DeleteMultiple(ULONG, const PROPSPEC[]) override { return E_NOTIMPL; }
  HRESULT WINAPI ReadPropertyNames(ULONG, const PROPID[], LPOLESTR[]) override { return E_NOTIMPL; }
  HRESULT WINAPI WritePropertyNames(ULONG, const PROPID[], const LPOLESTR[]) override { return E_NOTIMPL; }
  HRESULT WINAPI DeletePropertyNames(ULONG, const PROPID[]) override { return E_NOTIMPL; }
  HRESULT WINAPI Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT WINAPI Revert() override { return E_NOTIMPL; }
  HRESULT WINAPI Enum(IEnumSTATPROPSTG**) override { return E_NOTIMPL; }
  HRESULT WINAPI SetTimes(const FILETIME*, const FILETIME*, const FILETIME*) override { return E_NOTIMPL; }
  HRESULT WINAPI SetClass(REFCLSID) override { return E_NOTIMPL; }
  HRESULT WINAPI Stat(STATPROPSETSTG*) override { return E_NOTIMPL; }
  HRESULT WINAPI GetPropertyAttributes(ULONG, PROPSPEC[], ULONG[], PROPVARIANT[]) override { return E_NOTIMPL; }
  HRESULT WINAPI GetCount(ULONG*) override { return E_NOTIMPL; }
  HRESULT WINAPI GetPropertyStream(GUID*, IStream**) override { return E_NOTIMPL; }
  HRESULT WINAPI SetPropertyStream(GUID*, IStream*) override { return E_NOTIMPL; }

  // IWiaDataTransfer: writes a few bytes into the medium's file.
  HRESULT WINAPI idtGetData(LPSTGMEDIUM medium, IWiaDataCallback*) override {
    // The file name is whatever file the caller asked the transfer to fill.
    if (medium->tymed != TYMED_FILE || medium->lpszFileName == nullptr) return E_INVALIDARG;
    const std::wstring name = medium->lpszFileName;
    {
      // The file is opened with no sharing and closed at the end of this scope, before returning,
      // so the caller can move or delete it afterwards.
      ScopedFile file(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
      DWORD written = 0;
      WriteFile(file.Get(), "scan", 4, &written, nullptr);
    }
    // True only when the name given ends in "~" and that file now exists, which shows the transfer
    // writes a temporary beside the target rather than the target itself.
    gScript.temporaryWhileWriting.push_back(name.back() == L'~' &&
                                            GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES);
    // The bytes are written even when the scripted result is a failure, so a test can check that
    // the written "~" file does not survive.
    return gScript.transferResult;
  }
  HRESULT WINAPI idtGetBandedData(PWIA_DATA_TRANSFER_INFO, IWiaDataCallback*) override { return E_NOTIMPL; }
  HRESULT WINAPI idtQueryGetData(WIA_FORMAT_INFO*) override { return E_NOTIMPL; }
  HRESULT WINAPI idtEnumWIA_FORMAT_INFO(IEnumWIA_FORMAT_INFO**) override { return E_NOTIMPL; }
  HRESULT WINAPI idtGetExtendedTransferInfo(PWIA_EXTENDED_TRANSFER_INFO) override { return E_NOTIMPL; }
};

// Only GetCount works, reporting gScript.devices; no interface is answered through QueryInterface.
class FakeDevices : public Counted, public IEnumWIA_DEV_INFO {
 public:
  HRESULT WINAPI QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG WINAPI AddRef() override { return Add(); }
  ULONG WINAPI Release() override { return Drop(); }
  HRESULT WINAPI GetCount(ULONG* count) override {
    *count = gScript.devices;
    return S_OK;
  }
  HRESULT WINAPI Next(ULONG, IWiaPropertyStorage**, ULONG*) override { return E_NOTIMPL; }
  HRESULT WINAPI Skip(ULONG) override { return E_NOTIMPL; }
  HRESULT WINAPI Reset() override { return E_NOTIMPL; }
  HRESULT WINAPI Clone(IEnumWIA_DEV_INFO**) override { return E_NOTIMPL; }
};

class FakeManager : public Counted, public IWiaDevMgr {
 public:
  HRESULT WINAPI QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG WINAPI AddRef() override { return Add(); }
  ULONG WINAPI Release() override { return Drop(); }
  // Each call creates a new enumerator whose one reference goes to the caller.
  HRESULT WINAPI EnumDeviceInfo(LONG flag, IEnumWIA_DEV_INFO** devices) override {
    EXPECT_EQ(flag, WIA_DEVINFO_ENUM_LOCAL);
    *devices = new FakeDevices;
    return S_OK;
  }
  // No device type filter, no flags and no device ID out-parameter are expected. On success the
  // caller owns the new root FakeItem, whose DeviceDlg then yields the items.
  HRESULT WINAPI SelectDeviceDlg(HWND, LONG type, LONG flags, BSTR* id, IWiaItem** root) override {
    EXPECT_EQ(type, 0);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(id, nullptr);
    if (gScript.selectResult != S_OK) return gScript.selectResult;
    *root = new FakeItem;
    return S_OK;
  }
  HRESULT WINAPI CreateDevice(BSTR, IWiaItem**) override { return E_NOTIMPL; }
  HRESULT WINAPI SelectDeviceDlgID(HWND, LONG, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT WINAPI GetImageDlg(HWND, LONG, LONG, LONG, IWiaItem*, BSTR, GUID*) override { return E_NOTIMPL; }
  HRESULT WINAPI RegisterEventCallbackProgram(LONG, BSTR, const GUID*, BSTR, BSTR, BSTR, BSTR) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI RegisterEventCallbackInterface(LONG, BSTR, const GUID*, IWiaEventCallback*, IUnknown**) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI RegisterEventCallbackCLSID(LONG, BSTR, const GUID*, const GUID*, BSTR, BSTR, BSTR) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI AddDeviceDlg(HWND, LONG) override { return E_NOTIMPL; }
};

// Each call creates a fresh manager, so every count or acquisition starts from one owned
// reference.
HRESULT MakeFake(IWiaDevMgr** manager) {
  *manager = new FakeManager;
  return S_OK;
}
// No manager can be made: a null pointer with a failed result, which both WiaDeviceCount and
// WiaAcquire are tested against.
HRESULT MakeNothing(IWiaDevMgr** manager) {
  *manager = nullptr;
  return E_NOTIMPL;
}

// The window: each image-ready command transfers into the next target.
std::vector<std::wstring> gTargets;
// Each IDM_WIA_IMAGE_READY WPARAM, in arrival order; its size before a push is the index of the
// target that command fills.
std::vector<WPARAM> gCommands;
// Returns 0 when the transfer into the n-th target succeeds and 1 when it fails or the targets
// have run out; with three targets, a fourth command returns 1 without any transfer.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDM_WIA_IMAGE_READY) {
    const size_t n = gCommands.size();
    gCommands.push_back(wParam);
    return n < gTargets.size() && WiaTransferFile(gTargets[n].c_str()) ? 0 : 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class WiaTest : public testing::Test {
 protected:
  // The ASSERTs end SetUp if the class or window cannot be made. The globals are then reset and
  // the fake factory installed, so each test starts with one device and three items that transfer
  // successfully.
  void SetUp() override {
    ASSERT_TRUE(RegisterWindowClass(WindowClass(L"WiaTestWindow", WindowProc)));
    window_.Reset(CreateWindowExW(0, L"WiaTestWindow", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(window_);
    folder_ = ScratchFolder(L"wia");
    gScript = Script();
    gTargets.clear();
    gCommands.clear();
    gLive = 0;
    SetWiaManagerFactory(MakeFake);
  }
  // Clears the fake factory; WiaProgramTest's first menu check runs with no factory set.
  void TearDown() override { SetWiaManagerFactory(nullptr); }
  // Deletes both the target and its "~" temporary, so existence checks see only what the test
  // itself produced.
  std::wstring Target(const wchar_t* name) {
    const std::wstring path = folder_ + L"\\" + name;
    DeleteFileW(path.c_str());
    DeleteFileW((path + L"~").c_str());
    return path;
  }

  ScopedWindow window_;
  std::wstring folder_;
};

// Zero devices and a factory that yields no manager both count as 0, and neither leaves a fake
// alive.
TEST_F(WiaTest, DevicesAreCountedThroughTheManager) {
  gScript.devices = 2;
  EXPECT_EQ(WiaDeviceCount(), 2u);
  gScript.devices = 0;
  EXPECT_EQ(WiaDeviceCount(), 0u);
  SetWiaManagerFactory(MakeNothing);
  EXPECT_EQ(WiaDeviceCount(), 0u);
  EXPECT_EQ(gLive, 0);
}

// The test expects "two.JPG" to be sent as JPEG despite its case, and "three.jpeg" to fall back to
// BMP like "one.bmp".
TEST_F(WiaTest, EachChosenItemIsSentAndStoredThroughItsTemporaryFile) {
  gTargets = {Target(L"one.bmp"), Target(L"two.JPG"), Target(L"three.jpeg")};
  // The first target is there already (the user agreed to replace it).
  { ScopedFile old(CreateFileW(gTargets[0].c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)); }
  // One image-ready command arrives per item, and the HIWORD of each carries the item count, 3.
  EXPECT_EQ(WiaAcquire(window_.Get()), 1);
  ASSERT_EQ(gCommands.size(), 3u);
  for (WPARAM command : gCommands) {
    EXPECT_EQ(LOWORD(command), IDM_WIA_IMAGE_READY);
    EXPECT_EQ(HIWORD(command), 3);
  }
  EXPECT_TRUE(gScript.propertiesAsAsked);
  ASSERT_EQ(gScript.formats.size(), 3u);
  EXPECT_TRUE(IsEqualGUID(gScript.formats[0], kWiaImgFmtBmp));
  EXPECT_TRUE(IsEqualGUID(gScript.formats[1], kWiaImgFmtJpeg));
  EXPECT_TRUE(IsEqualGUID(gScript.formats[2], kWiaImgFmtBmp));
  // All three transfers wrote into a "~" file. Afterwards each target holds the four bytes and no
  // "~" remains, so each temporary ended up as its target, including the first target that existed
  // beforehand.
  EXPECT_EQ(gScript.temporaryWhileWriting, (std::vector<bool>{true, true, true}));
  for (const std::wstring& target : gTargets) {
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{'s', 'c', 'a', 'n'}));
    EXPECT_FALSE(Exists(target + L"~"));
  }
  EXPECT_EQ(gLive, 0);  // manager, root and every item released
}

// A failed transfer stops after the first command, yet WiaAcquire still returns 1. Neither the
// first target nor its temporary is left behind.
TEST_F(WiaTest, AFailedTransferStopsTheLoopAndReleasesTheRest) {
  gTargets = {Target(L"a.bmp"), Target(L"b.bmp"), Target(L"c.bmp")};
  gScript.transferResult = E_FAIL;
  EXPECT_EQ(WiaAcquire(window_.Get()), 1);
  EXPECT_EQ(gCommands.size(), 1u);
  EXPECT_FALSE(Exists(gTargets[0]));
  EXPECT_FALSE(Exists(gTargets[0] + L"~"));  // the medium's release removed it
  // The two items never transferred are released as well.
  EXPECT_EQ(gLive, 0);
}

// A cancel (S_FALSE) from either dialog gives 1 and an error gives 0, neither sending a command
// nor leaving a fake alive. A null window and a missing manager also give 0.
TEST_F(WiaTest, CancelIsNoFailureAndErrorsAre) {
  const struct {
    HRESULT select;
    HRESULT dialog;
    int result;
  } cases[] = {{S_FALSE, S_OK, 1}, {E_FAIL, S_OK, 0}, {S_OK, S_FALSE, 1}, {S_OK, E_FAIL, 0}};
  for (const auto& c : cases) {
    gScript.selectResult = c.select;
    gScript.dialogResult = c.dialog;
    EXPECT_EQ(WiaAcquire(window_.Get()), c.result) << std::hex << c.select << " " << c.dialog;
    EXPECT_TRUE(gCommands.empty());
    EXPECT_EQ(gLive, 0);
  }
  EXPECT_EQ(WiaAcquire(nullptr), 0);
  SetWiaManagerFactory(MakeNothing);
  EXPECT_EQ(WiaAcquire(window_.Get()), 0);
  // Outside an image-ready command there is no item to transfer.
  EXPECT_EQ(WiaTransferFile(Target(L"none.bmp").c_str()), 0);
}

// Runs the program's own window through the ProgramTest harness; RecordedBoxes is expected to stay
// empty by the end of the test.
class WiaProgramTest : public ProgramTest {
 protected:
  WiaProgramTest() : ProgramTest(L"wia-program", RecordBox) {}
};

// COM is initialized around the whole run, since with no factory set the menu state comes from the
// system's WIA service. Each WM_INITMENUPOPUP for the first submenu lets the window recompute
// IDM_ACQUIRE_WIA's state, so installing the one-device fake between the two sends ungrays it.
TEST_F(WiaProgramTest, WithWinesOwnServiceTheCommandStaysGrayed) {
  CoInitialize(nullptr);
  ASSERT_TRUE(StartProgramWindow());
  SendMessageW(MainWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(MainMenu(), 0)), 0);
  EXPECT_TRUE(GetMenuState(MainMenu(), IDM_ACQUIRE_WIA, MF_BYCOMMAND) & MF_GRAYED);
  // A device plugged in shows at the next opening of the menu.
  SetWiaManagerFactory(MakeFake);
  SendMessageW(MainWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(MainMenu(), 0)), 0);
  EXPECT_FALSE(GetMenuState(MainMenu(), IDM_ACQUIRE_WIA, MF_BYCOMMAND) & MF_GRAYED);
  // The factory is cleared before the window closes, so nothing after this point reaches the fake
  // manager.
  SetWiaManagerFactory(nullptr);
  EXPECT_TRUE(RecordedBoxes().empty());
  CloseProgramWindow();
  CoUninitialize();
}

}  // namespace
