/*
 * Runs the update check on a worker thread started from the user-interface thread. The worker
 * downloads the description and its signature into temporary files and verifies them. It reads the
 * update entries from the description's Vantrel section, may ask the user, then downloads the
 * program and checks its size and SHA-256 before starting it or a replacement batch file. Reports
 * go to the report window through Report, which sends most kinds, so the worker waits for the
 * window, whose No answer sets the cancel flag. Connection handles are shared under an SRW lock so
 * that StopUpdateCheck can close them under a blocked read.
 */
#include "update/update_win.h"

#include <shellapi.h>
#include <shlwapi.h>
#include <wininet.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <vector>

#include "app/scoped_win.h"
#include "app/settings.h"
#include "app/settings_win.h"
#include "lang/language_win.h"
#include "res/resource.h"
#include "update/update_rules.h"
#include "update/update_signature_win.h"

namespace {

constexpr wchar_t kSection[] = L"Vantrel";
constexpr DWORD kBlock = 4096;
constexpr size_t kLargestDescription = 64 * 1024;
constexpr size_t kLargestSignature = 1024;
constexpr int kReplaceAttempts = 60;  // one a second
constexpr DWORD kShutdownWaitMs = 2000;

// Set by the user-interface thread and reread by the worker before each report; null makes reports
// do nothing.
HWND volatile gReportWindow = nullptr;
// Non-zero once a cancel was asked; touched only through Interlocked calls.
LONG volatile gCancel = 0;
HANDLE gThread = nullptr;  // the user-interface thread's; the thread never touches it

// The open connection, so that shutdown can close it under a blocked read.
SRWLOCK gConnectionLock = SRWLOCK_INIT;
HINTERNET gSession = nullptr;
HINTERNET gRequest = nullptr;
// Set under the lock while shutdown runs, so a connection opened meanwhile closes itself instead
// of being published.
bool gStopping = false;
bool gShuttingDown = false;  // the user-interface thread's

// A compare-exchange of 0 with 0 never changes the flag; it serves as an atomic read.
bool Cancelled() { return InterlockedCompareExchange(&gCancel, 0, 0) != 0; }

LRESULT Report(WORD kind, const wchar_t* text) {
  HWND window = gReportWindow;
  if (window == nullptr) return 0;
  // Exit is posted, not sent, so the worker does not wait while the window handles it, and its
  // lParam stays zero. Other kinds are sent, so a text on the worker's stack stays valid until the
  // window returns.
  if (kind == kUpdateExitProgram) return PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_UPDATE_REPORT, kind), 0);
  return SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_UPDATE_REPORT, kind), reinterpret_cast<LPARAM>(text));
}

// Caller holds gConnectionLock; the globals are cleared so nobody closes the same handles twice.
void CloseConnectionLocked() {
  if (gRequest != nullptr) InternetCloseHandle(gRequest);
  if (gSession != nullptr) InternetCloseHandle(gSession);
  gRequest = gSession = nullptr;
}

// The connection of one download, closed here unless shutdown closed it.
class Connection {
 public:
  // The session is published only if shutdown has not begun; otherwise it is closed here and the
  // download fails.
  bool Open(const wchar_t* url) {
    HINTERNET session = InternetOpenW(L"Picselle", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (session == nullptr) return false;
    AcquireSRWLockExclusive(&gConnectionLock);
    const bool stopping = gStopping;
    if (!stopping) gSession = session_ = session;
    ReleaseSRWLockExclusive(&gConnectionLock);
    if (stopping) {
      InternetCloseHandle(session);
      return false;
    }
    // Never from the cache, and nothing left in it: a downloaded program
    // must not stay behind anywhere it was not asked for.
    HINTERNET request = InternetOpenUrlW(session, url, nullptr, 0,
                                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
    // If shutdown closed the session while the URL was opening, gSession no longer matches, so a
    // request that still came back is closed here instead of being published.
    AcquireSRWLockExclusive(&gConnectionLock);
    if (gSession == session_) {
      gRequest = request_ = request;
    } else if (request != nullptr) {
      InternetCloseHandle(request);
      request = nullptr;
    }
    ReleaseSRWLockExclusive(&gConnectionLock);
    return request != nullptr;
  }
  HINTERNET Request() const { return request_; }
  // Closes only while this connection is still the published one; after shutdown closed and
  // cleared it, closing again would close the handles twice.
  ~Connection() {
    AcquireSRWLockExclusive(&gConnectionLock);
    if (session_ != nullptr && gSession == session_) CloseConnectionLocked();
    ReleaseSRWLockExclusive(&gConnectionLock);
  }

 private:
  HINTERNET session_ = nullptr;
  HINTERNET request_ = nullptr;
};

// The whole of a small file; false when it is larger than limit.
bool ReadSmallFile(const wchar_t* path, size_t limit, std::vector<uint8_t>& bytes) {
  // A size of zero or above limit is refused, so one ReadFile with a DWORD count covers the whole
  // file; a short read also fails.
  ScopedFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  LARGE_INTEGER size = {};
  if (!file || !GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0 ||
      static_cast<uint64_t>(size.QuadPart) > limit) {
    return false;
  }
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  return ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
}

// The description is fetched with its detached signature (its address and
// ".sig") and trusted only when the signature is valid over the bytes
// received; nothing of it is read before.
bool FetchTrustedDescription(const wchar_t* address, const wchar_t* description, const wchar_t* signature) {
  if (HttpDownload(description, address, false) == 0) return false;
  // Room for an address of kVantrelChars plus the four characters of .sig.
  wchar_t signatureAddress[kVantrelChars + 8];
  if (wnsprintfW(signatureAddress, ARRAYSIZE(signatureAddress), L"%s.sig", address) <= 0) return false;
  if (HttpDownload(signature, signatureAddress, false) == 0) return false;
  std::vector<uint8_t> bytes, signatureBytes;
  // Both files must fit their limits (64 KiB and 1 KiB), and the signature is checked over exactly
  // the bytes read.
  return ReadSmallFile(description, kLargestDescription, bytes) &&
         ReadSmallFile(signature, kLargestSignature, signatureBytes) &&
         VerifyUpdateSignature(bytes.data(), bytes.size(), signatureBytes.data(), signatureBytes.size());
}

UINT DescriptionInt(const wchar_t* description, const wchar_t* key, int defaultValue) {
  return GetPrivateProfileIntW(kSection, key, defaultValue, description);
}

// The downloaded file is good when it has exactly the size and the SHA-256
// that the signed description names. The file is opened without write or
// delete sharing, so that what was checked is what is started.
bool DownloadIsGood(const wchar_t* path, uint32_t written, const wchar_t* description, ScopedFile& checked) {
  // A missing UpdateSize reads as -1 and fails; the size must match both the count the download
  // returned and the file's size on disk.
  const int size = static_cast<int>(DescriptionInt(description, L"UpdateSize", -1));
  wchar_t hashText[80] = L"";
  GetPrivateProfileStringW(kSection, L"UpdateSha256", L"", hashText, ARRAYSIZE(hashText), description);
  uint8_t expected[32];
  if (size < 0 || written != static_cast<uint32_t>(size) || !ParseSha256(hashText, expected)) return false;
  // The handle stays open in checked after return, so others cannot rewrite or delete the file
  // until the caller resets it.
  checked.Reset(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  LARGE_INTEGER fileSize = {};
  uint8_t digest[32];
  return checked && GetFileSizeEx(checked.Get(), &fileSize) && fileSize.QuadPart == size &&
         FileSha256(checked.Get(), digest) && std::memcmp(digest, expected, sizeof(digest)) == 0;
}

// Reports the failure, deletes the rejected download, then ends the pass with kUpdateDone carrying
// the same failure text.
void ReportFailure(const wchar_t* downloaded) {
  const wchar_t* failed = LookupText(L"116", L"DareRodeda completed unsuccessfully.");
  Report(kUpdateFailed, failed);
  DeleteFileW(downloaded);
  Report(kUpdateDone, LookupText(L"116", L"DareRodeda completed unsuccessfully."));
}

void ShowNews(const wchar_t* description) {
  wchar_t news[kTextChars] = L"";
  LookupUpdateText(description, L"NewsText", news);
  if (DescriptionInt(description, L"NewsBox", 0) != 0) Report(kUpdateNewsBox, news);
  Report(kUpdateNews, news);
}

// Steps 5 to 11 of a check, with the trusted description.
void OfferUpdate(const wchar_t* description) {
  // A missing UpdateBuild reads as 0, so the program counts as up to date.
  const UINT build = DescriptionInt(description, L"UpdateBuild", 0);
  if (build <= kProgramBuild) {
    Report(kUpdateUpToDate, LookupText(L"114", L"The current version is up to date."));
    if (!Cancelled()) ShowNews(description);
    return;
  }
  // The question is asked unless UpdateBox is 0. Because the report is sent, the window has
  // answered when it returns, and a No answer has set the cancel flag.
  if (DescriptionInt(description, L"UpdateBox", 1) != 0) {
    wchar_t question[kTextChars] = L"";
    LookupUpdateText(description, L"UpdateText", question);
    Report(kUpdateQuestion, question);
    if (Cancelled()) {
      ShowNews(description);
      return;
    }
  }
  Report(kUpdateDownloadBegins, LookupText(L"113", L"Begin DareRodeda..."));
  wchar_t program[MAX_PATH];
  wchar_t downloaded[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  // A length of MAX_PATH or more means the module path was truncated, so no download path is built
  // from it.
  if (length == 0 || length >= MAX_PATH || !DownloadedFilePath(program, build, downloaded, MAX_PATH)) {
    Report(kUpdateFailed, LookupText(L"116", L"DareRodeda completed unsuccessfully."));
    Report(kUpdateDone, LookupText(L"116", L"DareRodeda completed unsuccessfully."));
    return;
  }
  wchar_t url[kVantrelChars] = L"";
  GetPrivateProfileStringW(kSection, L"UpdateUrl", L"", url, kVantrelChars, description);
  const uint32_t written = HttpDownload(downloaded, url, true);
  ScopedFile checked;
  // A cancel during the download also counts as failure, so a partial file is deleted like a bad
  // one.
  if (Cancelled() || !DownloadIsGood(downloaded, written, description, checked)) {
    // checked is closed first because it was opened without delete sharing; otherwise
    // ReportFailure's DeleteFileW would be refused.
    checked.Reset();
    ReportFailure(downloaded);
    return;
  }
  wchar_t applyQuestion[kTextChars + MAX_PATH];
  wnsprintfW(applyQuestion, ARRAYSIZE(applyQuestion),
             LookupFilterText(L"119", L"The update version has been downloaded successfully:\n\n    %s\n\nApply this "
                                      L"update now?"),
             downloaded);
  Report(kUpdateApplyQuestion, applyQuestion);
  if (Cancelled()) {
    Report(kUpdateDone, LookupText(L"100", L"Ready."));
    return;
  }
  const int replace = static_cast<int>(DescriptionInt(description, L"UpdateReplace", 0));
  // A replacement moves the file once the program has ended: it cannot stay
  // held open until then.
  if (replace != 0) checked.Reset();
  if (!ApplyUpdate(downloaded, replace)) {
    checked.Reset();
    ReportFailure(downloaded);
    return;
  }
  // The exit request comes only after the update was started, and before the final Ready report.
  if (DescriptionInt(description, L"UpdateExit", 0) != 0) Report(kUpdateExitProgram, nullptr);
  Report(kUpdateDone, LookupText(L"100", L"Ready."));
}

// A temporary file made for the pass, deleted at its end.
struct TemporaryFile {
  wchar_t path[MAX_PATH] = L"";
  // GetTempFileNameW with 0 creates the empty file, so path names an existing file for the
  // destructor to remove; a failed Make leaves path empty and nothing is deleted.
  bool Make() {
    wchar_t folder[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    return length > 0 && length < MAX_PATH && GetTempFileNameW(folder, L"Picselle", 0, path) != 0;
  }
  ~TemporaryFile() {
    if (path[0] != L'\0') DeleteFileW(path);
  }
};

}  // namespace

void StartUpdateCheck(HWND reportWindow) {
  // Only one check runs at a time; the ended thread's handle is closed before a new one replaces
  // it.
  if (UpdateCheckRunning()) return;
  if (gThread != nullptr) {
    CloseHandle(gThread);
    gThread = nullptr;
  }
  gReportWindow = reportWindow;
  InterlockedExchange(&gCancel, 0);
  // If CreateThread fails, gThread stays null and no check runs.
  gThread = CreateThread(nullptr, 0, UpdateThread, nullptr, 0, nullptr);
}

// A zero-time wait returns WAIT_TIMEOUT only while the thread has not ended.
bool UpdateCheckRunning() { return gThread != nullptr && WaitForSingleObject(gThread, 0) == WAIT_TIMEOUT; }

HWND UpdateReportWindow() { return gReportWindow; }
void SetUpdateReportWindow(HWND window) { gReportWindow = window; }
void CancelUpdateCheck() { InterlockedExchange(&gCancel, 1); }
bool UpdateCheckCancelled() { return Cancelled(); }

// Cancelling first stops the loop at its next test. Closing the connection under the lock makes a
// blocked read return, and gStopping keeps a connection opened meanwhile from being published.
void StopUpdateCheck() {
  if (gThread == nullptr) return;
  CancelUpdateCheck();
  gShuttingDown = true;
  AcquireSRWLockExclusive(&gConnectionLock);
  gStopping = true;
  CloseConnectionLocked();
  ReleaseSRWLockExclusive(&gConnectionLock);
  // A report already on its way to this thread is let through (its window
  // ignores it now), or the thread could never finish.
  const DWORD deadline = GetTickCount() + kShutdownWaitMs;
  for (;;) {
    const DWORD now = GetTickCount();
    // The signed difference keeps the wait right across a GetTickCount wraparound. Example:
    // deadline 2000 and now 2500 give -500, so left is 0 and the wait only polls.
    const DWORD left = static_cast<LONG>(deadline - now) > 0 ? deadline - now : 0;
    // WAIT_OBJECT_0 means the thread ended and WAIT_TIMEOUT the deadline. WAIT_OBJECT_0 + 1 means
    // a message was sent to this thread, which PeekMessageW dispatches so the worker's
    // SendMessageW can return.
    const DWORD woke = MsgWaitForMultipleObjects(1, &gThread, FALSE, left, QS_SENDMESSAGE);
    if (woke != WAIT_OBJECT_0 + 1) break;
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  // The handle is closed even if the thread still runs; the thread is never terminated.
  CloseHandle(gThread);
  gThread = nullptr;
  gReportWindow = nullptr;
  gShuttingDown = false;
  AcquireSRWLockExclusive(&gConnectionLock);
  gStopping = false;
  ReleaseSRWLockExclusive(&gConnectionLock);
}

bool UpdateCheckStopping() { return gShuttingDown; }

DWORD WINAPI UpdateThread(void*) {
  wchar_t address[kVantrelChars];
  // Without an update address nothing is reported and the thread ends.
  if (!ReadUpdateAddress(address)) return 1;
  Report(kUpdateBegin, LookupText(L"112", L"Begin Vantrel..."));
  TemporaryFile description, signature;
  if (!description.Make() || !signature.Make() ||
      !FetchTrustedDescription(address, description.path, signature.path)) {
    Report(kUpdateCheckFailed, LookupText(L"115", L"Failed to check update."));
    return 1;
  }
  wchar_t url[kVantrelChars] = L"";
  // A description without UpdateUrl is rejected here, even when it would lead to no download.
  if (GetPrivateProfileStringW(kSection, L"UpdateUrl", L"", url, kVantrelChars, description.path) == 0) {
    Report(kUpdateCheckFailed, LookupText(L"115", L"Failed to check update."));
    return 1;
  }
  // The temporary description and signature files are deleted when this function returns.
  OfferUpdate(description.path);
  return 1;
}

uint32_t HttpDownload(const wchar_t* path, const wchar_t* url, bool progress) {
  Connection connection;
  if (!connection.Open(url)) return 0;
  wchar_t lengthText[16] = L"";  // 31 bytes at most
  // The size is in bytes and leaves one character free, so the text stays terminated.
  DWORD lengthSize = sizeof(lengthText) - sizeof(wchar_t);
  const bool haveTotal = HttpQueryInfoW(connection.Request(), HTTP_QUERY_CONTENT_LENGTH, lengthText, &lengthSize,
                                        nullptr) != FALSE;
  // Without a Content-Length, or with zero, progress shows only the byte count.
  const uint32_t total = haveTotal ? static_cast<uint32_t>(StrToIntW(lengthText)) : 0;
  ScopedFile file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!file) return 0;
  uint32_t count = 0;
  uint8_t block[kBlock];
  // A read error, end of data or write error ends the loop and returns the bytes so far, so
  // callers must check the count.
  while (!Cancelled()) {
    DWORD read = 0;
    if (!InternetReadFile(connection.Request(), block, kBlock, &read) || read == 0) break;
    DWORD written = 0;
    if (!WriteFile(file.Get(), block, read, &written, nullptr)) break;
    count += written;
    if (progress) {
      wchar_t text[kTextChars];
      if (haveTotal && total != 0) {
        wnsprintfW(text, kTextChars, LookupText(L"118", L"Recieved %u bytes (%u%%) ..."), count,
                   static_cast<unsigned>(static_cast<uint64_t>(count) * 100 / total));
      } else {
        wnsprintfW(text, kTextChars, LookupText(L"117", L"Recieved %u bytes ..."), count);
      }
      Report(kUpdateProgress, text);
    }
  }
  return count;
}

int LookupUpdateText(const wchar_t* description, const wchar_t* key, wchar_t* text) {
  // Example: key NewsText with language 7 tries NewsText.7 first, then NewsText.
  const UINT language = static_cast<UINT>(ReadLanguageSetting(GetUserDefaultLangID()));
  wchar_t variant[64];
  wnsprintfW(variant, ARRAYSIZE(variant), L"%s.%u", key, language);
  DWORD length = GetPrivateProfileStringW(kSection, variant, L"", text, kTextChars, description);
  if (length == 0) length = GetPrivateProfileStringW(kSection, key, L"", text, kTextChars, description);
  if (length == 0) return 0;
  BackQuotesToLineFeeds(text);
  return 1;
}

int ApplyUpdate(const wchar_t* downloaded, int replace) {
  wchar_t start[MAX_PATH];
  int show = SW_SHOWNORMAL;
  // A replacement writes a batch file next to the program and starts it hidden; otherwise the
  // downloaded file itself is opened.
  if (replace != 0) {
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 0;
    wchar_t script[4096];
    // The flag passed is whether the system's major version is at least 5.
    if (!ReplacementScript(program, downloaded, LOBYTE(LOWORD(GetVersion())) >= 5, kReplaceAttempts, script,
                           ARRAYSIZE(script))) {
      return 0;
    }
    // The batch file is read in the ANSI code page: a path that does not
    // survive it would name another file, so it is never written.
    char ansi[4 * ARRAYSIZE(script)];
    BOOL lossy = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, script, -1, ansi, sizeof(ansi), nullptr,
                                          &lossy);
    // bytes counts the terminator, so 0 (failure) and 1 (empty script) are refused; lossy is set
    // when a character has no exact ANSI form.
    if (bytes <= 1 || lossy) return 0;
    lstrcpynW(start, program, MAX_PATH);
    wchar_t* slash = std::wcsrchr(start, L'\\');
    // The new name and its terminator need 13 characters from the slash on.
    if (slash == nullptr || (slash - start) + 13 >= MAX_PATH) return 0;
    std::wcscpy(slash, L"\\Vantrel.bat");
    ScopedFile batch(CreateFileW(start, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    // The terminator is not written, hence bytes - 1.
    if (!batch || !WriteFile(batch.Get(), ansi, static_cast<DWORD>(bytes - 1), &written, nullptr) ||
        written != static_cast<DWORD>(bytes - 1)) {
      return 0;
    }
    show = SW_HIDE;
  } else {
    lstrcpynW(start, downloaded, MAX_PATH);
  }
  // ShellExecuteW reports success with a value above 32.
  return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", start, nullptr, nullptr, show)) > 32;
}
