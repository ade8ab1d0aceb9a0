// Scanning through Windows Image Acquisition (WIA 1.0): the system's device
// dialog, the device's own dialog, and each chosen item handed to the main
// window and transferred into the file it names.
#pragma once

#include <windows.h>
#include <wia.h>

// Makes the device manager: CoCreateInstance of the WIA device manager as a
// local server by default; tests install a fake.
using WiaManagerFactory = HRESULT (*)(IWiaDevMgr** manager);
// null restores the default.
void SetWiaManagerFactory(WiaManagerFactory factory);

// The number of local WIA devices; 0 when the manager cannot be made or
// enumerated (Wine's service answers "not implemented").
UINT WiaDeviceCount();
// Command 5005: the dialogs and one image-ready command (45123, high word the
// number of items) per chosen item, stopping when the window answers 1.
// Non-zero on success or cancel, 0 on failure or without a window.
int WiaAcquire(HWND window);
// Writes the current item into path through "path~" (JPEG for ".jpg" in any
// case, else BMP), replacing path. Non-zero on success.
int WiaTransferFile(const wchar_t* path);
