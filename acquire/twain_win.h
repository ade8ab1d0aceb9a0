// Scanning through a TWAIN source manager: the source chosen in the
// manager's dialog, its own user interface, and every picture it has ready
// written by the source straight into a file (file transfer mode).
#pragma once

#include <windows.h>

#include "acquire/twain_types.h"

// The source manager's one entry point.
using DsmEntryProc = TW_UINT16(WINAPI*)(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group,
                                        TW_UINT16 argument, TW_UINT16 message, TW_MEMREF data);
// Reaches a source manager: returns its entry point (null when there is
// none) and sets *module to what must be freed afterwards (null: nothing).
using TwainLoader = DsmEntryProc (*)(HMODULE* module);
// The loader in use; null restores the platform's: TWAINDSM.DLL (the
// 64-bit manager), else TWAIN_32.DLL.
void SetTwainLoader(TwainLoader loader);

// True when a source manager is there and names a default source; the
// manager is unloaded again. Keeps the main window as the parent.
int TwainAvailable(HWND mainWindow);
// Command 5004: opens the manager, lets the user choose a source, opens it
// in file transfer mode for up to count pictures and shows its interface.
// Returns non-zero when open or cancelled, 0 on failure. Does nothing
// (returns 1) while an acquisition is open.
int TwainAcquire(UINT count);
// Called for every message before accelerators: non-zero when it was the
// source's, which then must not be dispatched. Sends the image-ready command
// for each picture ready, and closes on the source's request.
int TwainProcessMessage(MSG* message);
// Writes the source's current picture into path: JPEG for ".jpg" (any
// case), else BMP. Non-zero on success.
int TwainTransferFile(const wchar_t* path);
// Ends the acquisition and unloads the manager; safe at any time.
void TwainClose();
// The identity the program presents to the manager (filled by TwainAvailable).
const TW_IDENTITY& TwainApplicationIdentity();
