// A TWAIN data source for the end-to-end tests, loaded by the platform's
// source manager like a scanner's driver: it names itself "Picselle Test
// Source", takes file transfer, reports two pictures ready as soon as it is
// enabled, writes each as the fixture picture (BMP, or JPEG when asked), and
// asks to be closed after the last. It has no user interface.
#include <windows.h>

#include <cstring>
#include <string>

#include "acquire/twain_types.h"

namespace {

using DsmEntryProc = TW_UINT16(WINAPI*)(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32, TW_UINT16, TW_UINT16, TW_MEMREF);
constexpr TW_UINT16 DAT_NULL = 0;
constexpr TW_UINT16 TWRC_NOTDSEVENT = 5;
constexpr TW_UINT16 kPictures = 2;

TW_IDENTITY gSelf = {};
TW_IDENTITY gApplication = {};
TW_SETUPFILEXFER gSetup = {};
TW_UINT16 gPending = 0;

// The fixtures of the source tree, in the form Windows programs see them.
std::string Fixture(const char* name) {
  std::string path = std::string("Z:") + PICSELLE_SOURCE_DIR + "/tests/fixtures/" + name;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Tells the application through the source manager (its events arrive in
// the application's message loop).
void Notify(TW_UINT16 message) {
  HMODULE manager = GetModuleHandleW(L"twain_32.dll");
  if (manager == nullptr) manager = GetModuleHandleW(L"twaindsm.dll");
  if (manager == nullptr) return;
  auto entry = reinterpret_cast<DsmEntryProc>(reinterpret_cast<void*>(GetProcAddress(manager, "DSM_Entry")));
  if (entry != nullptr) entry(&gSelf, &gApplication, DG_CONTROL, DAT_NULL, message, nullptr);
}

void FillIdentity(TW_IDENTITY* identity) {
  const TW_UINT32 id = identity->Id;
  *identity = {};
  identity->Id = id;
  identity->Version.MajorNum = 1;
  std::strcpy(identity->Version.Info, "1.0");
  identity->ProtocolMajor = 1;
  identity->ProtocolMinor = 9;
  identity->SupportedGroups = DG_CONTROL | DG_IMAGE;
  std::strcpy(identity->Manufacturer, "Picselle tests");
  std::strcpy(identity->ProductFamily, "Test");
  std::strcpy(identity->ProductName, "Picselle Test Source");
}

}  // namespace

extern "C" __declspec(dllexport) TW_UINT16 WINAPI DS_Entry(TW_IDENTITY* origin, TW_UINT32 group, TW_UINT16 argument,
                                                           TW_UINT16 message, TW_MEMREF data) {
  if (group == DG_CONTROL && argument == DAT_IDENTITY) {
    auto* identity = static_cast<TW_IDENTITY*>(data);
    if (message == MSG_GET || message == MSG_OPENDS) {
      FillIdentity(identity);
      if (message == MSG_OPENDS) {
        gSelf = *identity;
        if (origin != nullptr) gApplication = *origin;
        gPending = 0;
      }
    }
    return TWRC_SUCCESS;
  }
  if (group == DG_CONTROL && argument == DAT_CAPABILITY) return TWRC_SUCCESS;
  if (group == DG_CONTROL && argument == DAT_USERINTERFACE) {
    if (message == MSG_ENABLEDS) {
      gPending = kPictures;
      Notify(MSG_XFERREADY);
    }
    return TWRC_SUCCESS;
  }
  if (group == DG_CONTROL && argument == DAT_EVENT) return TWRC_NOTDSEVENT;
  if (group == DG_CONTROL && argument == DAT_SETUPFILEXFER && message == MSG_SET) {
    gSetup = *static_cast<TW_SETUPFILEXFER*>(data);
    return TWRC_SUCCESS;
  }
  if (group == DG_IMAGE && argument == DAT_IMAGEFILEXFER && message == MSG_GET) {
    if (gPending == 0) return TWRC_FAILURE;
    const std::string source = Fixture(gSetup.Format == TWFF_JFIF ? "gradient.jpg" : "pattern24.bmp");
    return CopyFileA(source.c_str(), gSetup.FileName, FALSE) ? TWRC_XFERDONE : TWRC_FAILURE;
  }
  if (group == DG_CONTROL && argument == DAT_PENDINGXFERS && message == MSG_ENDXFER) {
    if (gPending > 0) --gPending;
    static_cast<TW_PENDINGXFERS*>(data)->Count = gPending;
    if (gPending == 0) Notify(MSG_CLOSEDSREQ);
    return TWRC_SUCCESS;
  }
  return TWRC_SUCCESS;
}
