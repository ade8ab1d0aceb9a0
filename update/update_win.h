// The live update: a background thread that fetches the update description,
// trusts it only with a valid signature by a key built into the program,
// offers a newer build, downloads it, accepts it only when its size and
// SHA-256 are the ones the description names, and starts it or replaces
// the program with it. Every step is reported to the update report window
// as WM_COMMAND 51426 with the kind in the high word and a text in lParam.
#pragma once

#include <windows.h>

#include <cstdint>

// Report kinds, as the high word of the report command.
enum UpdateReport : WORD {
  kUpdateBegin = 0,
  kUpdateCheckFailed = 1,
  kUpdateUpToDate = 2,
  kUpdateNewsBox = 3,
  kUpdateNews = 4,
  kUpdateQuestion = 5,
  kUpdateDownloadBegins = 6,
  kUpdateProgress = 7,
  kUpdateApplyQuestion = 8,
  kUpdateExitProgram = 9,
  kUpdateFailed = 10,
  kUpdateDone = 11,
};

// Starts a check reporting to window, unless one runs: the window becomes
// the report window and the cancel flag is cleared.
void StartUpdateCheck(HWND reportWindow);
// True while a check runs.
bool UpdateCheckRunning();
// The report window (the About box hands it back to the main window).
HWND UpdateReportWindow();
void SetUpdateReportWindow(HWND window);
// Asks a running check to stop at its next test (Escape, or a No answer).
void CancelUpdateCheck();
bool UpdateCheckCancelled();
// At shutdown: cancels the check, breaks off a blocked download and waits
// for the thread at most about two seconds; never kills it.
void StopUpdateCheck();
// True while shutdown waits for the thread: reports are then ignored.
bool UpdateCheckStopping();

// The thread procedure.
DWORD WINAPI UpdateThread(void* unused);
// Downloads url into path (replacing it) in blocks of 4096 bytes, testing
// the cancel flag before every read; with progress, reports kind 7 after
// each block. Returns the number of bytes written.
uint32_t HttpDownload(const wchar_t* path, const wchar_t* url, bool progress);
// A text of section Vantrel of the description: the key's language variant
// ("key.<Language>") first, else the key; back-quotes become line feeds.
// Returns non-zero when a value was found. text holds 1024 characters.
int LookupUpdateText(const wchar_t* description, const wchar_t* key, wchar_t* text);
// Starts the downloaded file, or with replace the batch file that puts it
// in place of the program. Returns non-zero when it was started.
int ApplyUpdate(const wchar_t* downloaded, int replace);
