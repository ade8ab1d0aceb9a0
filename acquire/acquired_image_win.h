// Pictures that come from a scanner: each is named in the pictures folder,
// transferred into that file by the scanner interface, and opened (or
// handed to a second instance of the program while a page is open).
#pragma once

#include <windows.h>

enum class ScannerKind { kTwain, kWia };

// Stores the scanner's current picture into path (JPEG for a ".jpg" name,
// else BMP). Returns non-zero when the file was written.
using ImageTransfer = int (*)(const wchar_t* path);
// The transfer each kind of scanner uses (TwainTransferFile, WiaTransferFile);
// tests install their own, null leaves that kind without one.
void SetImageTransfer(ScannerKind kind, ImageTransfer transfer);

// Starts another instance of the program to open file; by default the
// program's own executable through the shell.
using InstanceStarter = void (*)(const wchar_t* program, const wchar_t* file);
void SetInstanceStarter(InstanceStarter starter);

// Commands 51234 (TWAIN) and 45123 (WIA): names, stores and opens one
// picture. Returns 0 when it was stored, 1 when not (naming cancelled,
// no room for the name, no folder, failed transfer), which tells the
// scanner interface to stop.
int OnImageAcquired(ScannerKind kind);

// The folder for acquired pictures (kPathChars): the PicturesFolder setting
// when useSetting and it is set, else the user's pictures folder, else the
// documents folder's "My Pictures", else "C:\My Pictures". Neither created
// nor tested here. Returns folder.
wchar_t* GetPicturesFolder(wchar_t* folder, bool useSetting);

// Lets the user pick a folder, starting at the one in path (kPathChars).
// Returns non-zero with the choice in path, or 0 with path unchanged.
int BrowseForFolder(wchar_t* path, HWND owner);
