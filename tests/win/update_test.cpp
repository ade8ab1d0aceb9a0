// The live update against a local HTTP server (tests/doubles/update_server.py,
// started and stopped by ctest around this test), with a report window of
// the test's that records every report and answers the questions: the
// steps and their reports, language variants, progress texts, Escape, every
// way a description or a download can fail its checks, and the good case,
// which starts the downloaded program. Also the signature check against a
// signature made by the maintainer tool.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/window_class_win.h"
#include "res/resource.h"
#include "test_support_win.h"
#include "update/update_signature_win.h"
#include "update/update_win.h"

namespace {

// One report: the kind from the command's high word and a copy of its text.
struct Shown {
  WORD kind;
  std::wstring text;
};

struct Recorder {
  std::vector<Shown> reports;
  // False answers No to both questions by cancelling the check from inside the report handler.
  bool answerYes = true;
  bool cancelAtProgress = false;
  bool exitPosted = false;
};
Recorder gRecorder;

// Cancellation is modelled by calling CancelUpdateCheck while the report is handled. A null text
// is stored as an empty string.
LRESULT CALLBACK RecordReport(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDM_UPDATE_REPORT) {
    const WORD kind = HIWORD(wParam);
    const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);
    gRecorder.reports.push_back({kind, text != nullptr ? text : L""});
    if (kind == kUpdateExitProgram) gRecorder.exitPosted = true;
    if ((kind == kUpdateQuestion || kind == kUpdateApplyQuestion) && !gRecorder.answerYes) CancelUpdateCheck();
    if (kind == kUpdateProgress && gRecorder.cancelAtProgress) CancelUpdateCheck();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The server writes its port to this file. Each byte is widened to one wide character, which holds
// for the ASCII digits of a port.
std::wstring ServerPort() {
  const std::vector<uint8_t> bytes = ReadFileBytes(TestOutputPath(L"update-server\\port"));
  return std::wstring(bytes.begin(), bytes.end());
}

// Picselle*.tmp files of the temporary folder.
std::set<std::wstring> TemporaryFiles() {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  std::set<std::wstring> names;
  WIN32_FIND_DATAW found;
  // If nothing matches, `find` is invalid and the set stays empty.
  ScopedFind find(FindFirstFileW((std::wstring(folder) + L"Picselle*.tmp").c_str(), &found));
  if (find) {
    do {
      names.insert(found.cFileName);
    } while (FindNextFileW(find.Get(), &found));
  }
  return names;
}

std::wstring ProgramPath() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

class UpdateTest : public ProgramTest {
 protected:
  // RecordBox takes the place of the message box for this program test.
  UpdateTest() : ProgramTest(L"update", RecordBox) {}
  void SetUp() override {
    ProgramTest::SetUp();
    port_ = ServerPort();
    // An empty port means the server was not started.
    ASSERT_FALSE(port_.empty()) << "no update server: run through ctest";
    WNDCLASSEXW windowClass = WindowClass(L"PicselleUpdateRecorder", RecordReport);
    ASSERT_TRUE(RegisterWindowClass(windowClass));
    // A message-only window, so it only receives the reports.
    window_.Reset(CreateWindowExW(0, L"PicselleUpdateRecorder", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(window_);
    gRecorder = Recorder();
    downloaded_ = ProgramPath();
    // Drops ".exe" (4 characters) and appends ".2700.exe". For example, C:\t\tests.exe becomes
    // C:\t\tests.2700.exe, the name the download is expected to get. The ".ran" file beside it
    // marks that the download was started.
    downloaded_ = downloaded_.substr(0, downloaded_.size() - 4) + L".2700.exe";
    RemoveDownload();
    // Leftovers are removed before the snapshot, so the later comparison sees only this test's
    // temporary files.
    temporaryBefore_ = TemporaryFiles();
  }
  void TearDown() override {
    window_.Reset();
    RemoveDownload();
    ProgramTest::TearDown();
  }
  void RemoveDownload() {
    DeleteFileW(downloaded_.c_str());
    DeleteFileW((downloaded_ + L".ran").c_str());
  }

  // The update address is kept in the "Vantrel" setting.
  void SetAddress(const std::wstring& address) { WriteSettingText(L"Vantrel", address.c_str()); }
  std::wstring CaseAddress(const wchar_t* name) {
    return L"http://127.0.0.1:" + port_ + L"/" + name + L"/Picselle.vtl";
  }

  // Runs one check to its end, dispatching the reports.
  void RunCheck() {
    // The check runs in the background and reports through window messages, so they are pumped
    // while it runs, waking at least every 20 ms, for at most 30 s. The last Pump delivers reports
    // posted just before the check ended.
    StartUpdateCheck(window_.Get());
    const DWORD deadline = GetTickCount() + 30000;
    while (UpdateCheckRunning() && GetTickCount() < deadline) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      Pump();
    }
    Pump();
    EXPECT_FALSE(UpdateCheckRunning()) << "the check did not end";
    EXPECT_EQ(TemporaryFiles(), temporaryBefore_) << "a temporary file was left";
  }

  // Progress reports are left out, so the expected sequences do not depend on how many chunks
  // arrive.
  std::vector<WORD> Kinds() const {
    std::vector<WORD> kinds;
    for (const Shown& shown : gRecorder.reports) {
      if (shown.kind != kUpdateProgress) kinds.push_back(shown.kind);
    }
    return kinds;
  }
  std::vector<std::wstring> Progress() const {
    std::vector<std::wstring> texts;
    for (const Shown& shown : gRecorder.reports) {
      if (shown.kind == kUpdateProgress) texts.push_back(shown.text);
    }
    return texts;
  }
  // Returns the first report of the kind. The static fallback keeps the returned reference valid.
  const std::wstring& TextOf(WORD kind) const {
    static const std::wstring none = L"(no such report)";
    for (const Shown& shown : gRecorder.reports) {
      if (shown.kind == kind) return shown.text;
    }
    return none;
  }

  std::wstring port_;
  ScopedWindow window_;
  std::wstring downloaded_;
  std::set<std::wstring> temporaryBefore_;
};

using KindList = std::vector<WORD>;

TEST_F(UpdateTest, AnAddressOfOneCharacterChecksNothing) {
  SetAddress(L"x");
  RunCheck();
  // A one-character address starts no check and produces no report.
  EXPECT_TRUE(gRecorder.reports.empty());
}

TEST_F(UpdateTest, UpToDateThenTheNews) {
  SetAddress(CaseAddress(L"uptodate"));
  RunCheck();
  EXPECT_EQ(Kinds(), (KindList{kUpdateBegin, kUpdateUpToDate, kUpdateNewsBox, kUpdateNews}));
  EXPECT_EQ(TextOf(kUpdateUpToDate), L"The current version is up to date.");
  EXPECT_EQ(TextOf(kUpdateNews), L"News of the day");
}

TEST_F(UpdateTest, ANewerBuildAsksInTheUsersLanguage) {
  const struct {
    const wchar_t* language;
    const wchar_t* text;
  } cases[] = {{L"2052", L"Chinese text"}, {L"0", L"Zero text"}, {L"1031", L"A new version.\nDownload it?"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Language " << std::string(c.language, c.language + wcslen(c.language)));
    gRecorder = Recorder();
    gRecorder.answerYes = false;
    WriteSettingText(L"Language", c.language);
    SetAddress(CaseAddress(L"newer"));
    RunCheck();
    // No: nothing is downloaded, the news follows.
    EXPECT_EQ(Kinds(), (KindList{kUpdateBegin, kUpdateQuestion, kUpdateNews}));
    EXPECT_EQ(TextOf(kUpdateQuestion), c.text);
    // Declining leaves no file with the offered build's name.
    EXPECT_FALSE(FileExists(ProgramPath().substr(0, ProgramPath().size() - 4) + L".2601.exe"));
  }
}

TEST_F(UpdateTest, ProgressWithAndWithoutATotalSize) {
  gRecorder.answerYes = false;  // keep the download, apply nothing
  SetAddress(CaseAddress(L"progress"));
  RunCheck();
  // 4096 of 8192 bytes is 50%, and 8192 of 8192 is 100%.
  EXPECT_EQ(Progress(), (std::vector<std::wstring>{L"Recieved 4096 bytes (50%) ...", L"Recieved 8192 bytes (100%) ..."}));
  EXPECT_EQ(Kinds(), (KindList{kUpdateBegin, kUpdateDownloadBegins, kUpdateApplyQuestion, kUpdateDone}));
  EXPECT_EQ(TextOf(kUpdateDone), L"Ready.");
  EXPECT_TRUE(FileExists(downloaded_)) << "declined: the download stays";
  RemoveDownload();

  gRecorder = Recorder();
  gRecorder.answerYes = false;
  SetAddress(CaseAddress(L"unsized"));
  RunCheck();
  // Without a total size the texts carry no percentage.
  EXPECT_EQ(Progress(), (std::vector<std::wstring>{L"Recieved 4096 bytes ...", L"Recieved 8192 bytes ..."}));
}

TEST_F(UpdateTest, EscapeBreaksOffADownload) {
  gRecorder.cancelAtProgress = true;
  SetAddress(CaseAddress(L"trickle"));
  RunCheck();
  EXPECT_EQ(Progress().size(), 1u);
  // Cancelling at the first progress report stops the download after one report and deletes the
  // partial file.
  EXPECT_EQ(Kinds(), (KindList{kUpdateBegin, kUpdateDownloadBegins, kUpdateFailed, kUpdateDone}));
  EXPECT_EQ(TextOf(kUpdateFailed), L"DareRodeda completed unsuccessfully.");
  EXPECT_EQ(TextOf(kUpdateDone), L"DareRodeda completed unsuccessfully.");
  EXPECT_FALSE(FileExists(downloaded_));
}

// Whatever the network, the server or a damaged download does: a failed
// check, nothing started, nothing left.
TEST_F(UpdateTest, NothingUnverifiedIsEverKeptOrStarted) {
  const struct {
    const wchar_t* name;
    bool descriptionTrusted;
  } cases[] = {
      {L"unsigned", false},    {L"otherkey", false},  {L"otherbytes", false}, {L"edited", false},
      {L"changedbyte", true},  {L"wrongsize", true},  {L"nosize", true},      {L"nohash", true},
      {L"cutoff", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
    gRecorder = Recorder();
    SetAddress(CaseAddress(c.name));
    RunCheck();
    if (c.descriptionTrusted) {
      EXPECT_EQ(Kinds(), (KindList{kUpdateBegin, kUpdateQuestion, kUpdateDownloadBegins, kUpdateFailed, kUpdateDone}));
    } else {
      EXPECT_EQ(Kinds(), (KindList{kUpdateBegin, kUpdateCheckFailed}));
      EXPECT_EQ(TextOf(kUpdateCheckFailed), L"Failed to check update.");
    }
    EXPECT_FALSE(FileExists(downloaded_));
    // Gives a program that was wrongly started time to write its ".ran" file.
    Sleep(300);
    EXPECT_FALSE(FileExists(downloaded_ + L".ran")) << "a program was started";
  }
}

TEST_F(UpdateTest, YesToBothStartsTheVerifiedDownload) {
  SetAddress(CaseAddress(L"good"));
  RunCheck();
  EXPECT_EQ(Kinds(), (KindList{kUpdateBegin, kUpdateQuestion, kUpdateDownloadBegins, kUpdateApplyQuestion, kUpdateDone}));
  // The apply question names the downloaded file's path.
  EXPECT_NE(TextOf(kUpdateApplyQuestion).find(downloaded_), std::wstring::npos);
  bool ran = false;
  // Waits up to 100 × 100 ms for the started program to leave its mark.
  for (int i = 0; i < 100 && !ran; ++i) {
    ran = FileExists(downloaded_ + L".ran");
    if (!ran) Sleep(100);
  }
  EXPECT_TRUE(ran) << "the downloaded program did not run";
  EXPECT_FALSE(gRecorder.exitPosted);

  // With UpdateExit the report window is asked to end the program.
  RemoveDownload();
  gRecorder = Recorder();
  SetAddress(CaseAddress(L"exit"));
  RunCheck();
  EXPECT_TRUE(gRecorder.exitPosted);
}

// Records the box as RecordBox does, then answers No to every box.
int AnswerNo(HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
  RecordBox(nullptr, text, caption, type);
  return IDNO;
}

class MainWindowReportsTest : public ProgramTest {
 protected:
  MainWindowReportsTest() : ProgramTest(L"update-main-window", AnswerNo) {}
  // Sent, not posted, so the text pointer only has to live for the call.
  void Send(WORD kind, const wchar_t* text) {
    SendMessageW(MainWindow(), WM_COMMAND, MAKEWPARAM(IDM_UPDATE_REPORT, kind), reinterpret_cast<LPARAM>(text));
  }
};

// The main window shows what concerns the user and nothing of a check that
// merely ran; Escape and No stop a check; the exit request closes it.
TEST_F(MainWindowReportsTest, EachKindAsTheMainWindowShowsIt) {
  ASSERT_TRUE(StartProgramWindow());
  for (WORD kind : {kUpdateBegin, kUpdateCheckFailed, kUpdateUpToDate}) Send(kind, L"not shown");
  // Begin, check-failed and up-to-date reports show neither status text nor box.
  EXPECT_NE(StatusText(0), L"not shown");
  EXPECT_TRUE(RecordedBoxes().empty());
  for (WORD kind : {kUpdateNews, kUpdateDownloadBegins, kUpdateProgress, kUpdateDone}) {
    const std::wstring text = L"status " + std::to_wstring(kind);
    Send(kind, text.c_str());
    EXPECT_EQ(StatusText(0), text);
  }
  const struct {
    WORD kind;
    UINT type;
  } boxes[] = {{kUpdateNewsBox, MB_ICONINFORMATION},
               {kUpdateQuestion, MB_ICONQUESTION | MB_YESNO},
               {kUpdateApplyQuestion, MB_ICONQUESTION | MB_YESNO},
               {kUpdateFailed, MB_ICONERROR}};
  for (const auto& box : boxes) {
    // Each start is expected to leave the cancel flag clear, since a No in the previous round set
    // it.
    StartUpdateCheck(nullptr);  // a check that ends at once: only the flag matters here
    while (UpdateCheckRunning()) Sleep(10);
    ASSERT_FALSE(UpdateCheckCancelled());
    RecordedBoxes().clear();
    Send(box.kind, L"box text");
    ASSERT_EQ(RecordedBoxes().size(), 1u) << box.kind;
    EXPECT_EQ(RecordedBoxes()[0].caption, L"Vantrel");
    EXPECT_EQ(RecordedBoxes()[0].type, box.type);
    // No to a question stops the check.
    EXPECT_EQ(UpdateCheckCancelled(), (box.type & MB_YESNO) != 0) << box.kind;
  }
  StartUpdateCheck(nullptr);
  while (UpdateCheckRunning()) Sleep(10);
  // Escape in the main window cancels a check.
  SendMessageW(MainWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(UpdateCheckCancelled());

  // The exit request is posted, and Pump lets the main window handle it and close.
  PostMessageW(MainWindow(), WM_COMMAND, MAKEWPARAM(IDM_UPDATE_REPORT, kUpdateExitProgram), 0);
  Pump();
  EXPECT_EQ(MainWindow(), nullptr) << "the exit request did not close the program";
}

TEST(UpdateSignature, TheMaintainerToolsSignatureVerifiesAndOneBitBreaksIt) {
  const std::vector<uint8_t> description = ReadFileBytes(TestOutputPath(L"update-server\\good\\Picselle.vtl"));
  std::vector<uint8_t> signature = ReadFileBytes(TestOutputPath(L"update-server\\good\\Picselle.vtl.sig"));
  ASSERT_FALSE(description.empty());
  ASSERT_FALSE(signature.empty());
  EXPECT_TRUE(VerifyUpdateSignature(description.data(), description.size(), signature.data(), signature.size()));
  std::vector<uint8_t> flipped = description;
  // Flipping one bit in the middle of the description must break verification, and so must one bit
  // in the signature.
  flipped[flipped.size() / 2] ^= 0x01;
  EXPECT_FALSE(VerifyUpdateSignature(flipped.data(), flipped.size(), signature.data(), signature.size()));
  signature[signature.size() - 3] ^= 0x10;
  EXPECT_FALSE(VerifyUpdateSignature(description.data(), description.size(), signature.data(), signature.size()));
}

}  // namespace
