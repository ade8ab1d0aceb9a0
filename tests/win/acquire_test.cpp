// Pictures from a scanner, with the scanner interface replaced by a transfer
// that copies a fixture: named in the pictures folder, stored, opened in the
// window or handed to a second instance, and every failure reported.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acquire/acquired_image_win.h"
#include "app/commands_win.h"
#include "app/settings.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "image/image.h"
#include "test_support_win.h"

namespace {

std::vector<std::wstring> gTransferred;
int CopyPage(const wchar_t* path) {
  gTransferred.push_back(path);
  return CopyFileW(FixturePath(L"pattern24.bmp").c_str(), path, TRUE);
}
int FailTransfer(const wchar_t* path) {
  gTransferred.push_back(path);
  return 0;
}

std::vector<std::wstring> gStarted;  // program, then file, per instance
void RecordInstance(const wchar_t* program, const wchar_t* file) {
  gStarted.push_back(program);
  gStarted.push_back(file);
}

std::wstring Title() {
  wchar_t title[512] = L"";
  GetWindowTextW(MainWindow(), title, 512);
  return title;
}

bool NamedForNow(const std::wstring& path, const std::wstring& folder) {
  // folder\Picselle.YYYY-MM-DD.hh-mm-ss[ (n)].bmp
  const std::wstring prefix = folder + L"\\Picselle.";
  return path.compare(0, prefix.size(), prefix) == 0 && path.size() >= prefix.size() + 23 &&
         path.compare(path.size() - 4, 4, L".bmp") == 0;
}

class AcquireTest : public ProgramTest {
 protected:
  AcquireTest() : ProgramTest(L"acquire", RecordBox) {}
  void SetUp() override {
    ProgramTest::SetUp();
    pictures_ = folder_ + L"\\Scans";
    // Left from an earlier run: the pictures and the folder itself.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((pictures_ + L"\\*.bmp").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do DeleteFileW((pictures_ + L"\\" + found.cFileName).c_str());
      while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(pictures_.c_str());
    WriteSetting(kKeyPicturesFolder, (pictures_ + L"\\").c_str());
    gTransferred.clear();
    gStarted.clear();
    SetImageTransfer(ScannerKind::kTwain, CopyPage);
    SetImageTransfer(ScannerKind::kWia, CopyPage);
    SetInstanceStarter(RecordInstance);
  }
  void TearDown() override {
    SetImageTransfer(ScannerKind::kTwain, nullptr);
    SetImageTransfer(ScannerKind::kWia, nullptr);
    SetInstanceStarter(nullptr);
    ProgramTest::TearDown();
  }
  void WriteSetting(const wchar_t* key, const wchar_t* value) {
    WritePrivateProfileStringW(L"Picselle", key, value, SettingsFilePath());
  }

  std::wstring pictures_;
};

TEST_F(AcquireTest, TheFirstPictureOpensHereAndTheNextGoToSecondInstances) {
  ASSERT_TRUE(StartProgramWindow());
  // The folder does not exist yet: it is made for the first picture.
  EXPECT_EQ(OnImageAcquired(ScannerKind::kTwain), 0);
  ASSERT_EQ(gTransferred.size(), 1u);
  EXPECT_TRUE(NamedForNow(gTransferred[0], pictures_)) << std::string(gTransferred[0].begin(), gTransferred[0].end());
  EXPECT_EQ(Title(), L"Picselle - " + gTransferred[0]);
  EXPECT_TRUE(gStarted.empty());

  // While a page is open, each further picture goes to a new instance; two
  // of the same second keep two files.
  EXPECT_EQ(OnImageAcquired(ScannerKind::kTwain), 0);
  EXPECT_EQ(OnImageAcquired(ScannerKind::kWia), 0);
  ASSERT_EQ(gTransferred.size(), 3u);
  ASSERT_EQ(gStarted.size(), 4u);
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  EXPECT_EQ(gStarted[0], program);
  EXPECT_EQ(gStarted[1], gTransferred[1]);
  EXPECT_EQ(gStarted[3], gTransferred[2]);
  EXPECT_NE(gTransferred[0], gTransferred[1]);
  EXPECT_NE(gTransferred[1], gTransferred[2]);
  for (const std::wstring& file : gTransferred) {
    EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  }
  EXPECT_EQ(Title(), L"Picselle - " + gTransferred[0]);  // this window keeps its page
}

TEST_F(AcquireTest, AFailedTransferIsReportedAndStopsTheScanner) {
  ASSERT_TRUE(StartProgramWindow());
  const struct {
    ScannerKind kind;
    const wchar_t* text;
  } cases[] = {{ScannerKind::kTwain, L"Failed to acquire image from TWAIN device."},
               {ScannerKind::kWia, L"Failed to acquire image from WIA device."}};
  for (const auto& c : cases) {
    SetImageTransfer(c.kind, FailTransfer);
    EXPECT_EQ(OnImageAcquired(c.kind), 1);
    EXPECT_EQ(StatusText(0), c.text);
  }
  EXPECT_EQ(Title(), L"Picselle");
  // No interface installed: the same failure.
  SetImageTransfer(ScannerKind::kTwain, nullptr);
  EXPECT_EQ(OnImageAcquired(ScannerKind::kTwain), 1);

  // A folder whose names would not fit a path: refused without a transfer.
  gTransferred.clear();
  SetImageTransfer(ScannerKind::kTwain, CopyPage);
  WriteSetting(kKeyPicturesFolder, (L"C:\\" + std::wstring(230, L'f')).c_str());
  SetStatusText(0, L"", 0);
  EXPECT_EQ(OnImageAcquired(ScannerKind::kTwain), 1);
  EXPECT_TRUE(gTransferred.empty());
  EXPECT_EQ(StatusText(0), L"Failed to acquire image from TWAIN device.");
}

TEST_F(AcquireTest, PicturesFolderFromTheSettingOrTheSystem) {
  ASSERT_TRUE(StartProgramWindow());
  wchar_t folder[kPathChars];
  EXPECT_EQ(std::wstring(GetPicturesFolder(folder, true)), pictures_ + L"\\");  // as written
  const std::wstring system = GetPicturesFolder(folder, false);  // the setting ignored
  EXPECT_FALSE(system.empty());
  EXPECT_NE(system, pictures_ + L"\\");
  WriteSetting(kKeyPicturesFolder, L"");
  EXPECT_EQ(std::wstring(GetPicturesFolder(folder, true)), system);
}

// Answers the save dialog when it shows: OK keeps the proposed name.
std::wstring gProposed;
int gAnswer = IDCANCEL;
void CALLBACK AnswerSaveDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = FindDialog();
  if (dialog == nullptr) return;
  KillTimer(nullptr, timer);
  wchar_t name[MAX_PATH] = L"";
  // The file name box of the save dialog (edit 1152, or the combo box's edit).
  if (!GetDlgItemTextW(dialog, 1152, name, MAX_PATH)) {
    HWND combo = GetDlgItem(dialog, 1148);
    if (combo != nullptr) GetWindowTextW(combo, name, MAX_PATH);
  }
  gProposed = name;
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(gAnswer, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, gAnswer)));
}

TEST_F(AcquireTest, WithoutAutomaticNamesTheSaveDialogAsks) {
  WriteSetting(kKeyAutoAcquireName, L"0");
  CreateDirectoryW(pictures_.c_str(), nullptr);
  ASSERT_TRUE(StartProgramWindow());
  const struct {
    int answer;
    int result;
    size_t transfers;
  } cases[] = {{IDCANCEL, 1, 0}, {IDOK, 0, 1}};
  for (const auto& c : cases) {
    gAnswer = c.answer;
    gProposed.clear();
    gTransferred.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerSaveDialog);
    EXPECT_EQ(OnImageAcquired(ScannerKind::kTwain), c.result);
    KillTimer(nullptr, timer);
    EXPECT_NE(gProposed.find(L"Picselle."), std::wstring::npos) << std::string(gProposed.begin(), gProposed.end());
    ASSERT_EQ(gTransferred.size(), c.transfers);
  }
  EXPECT_TRUE(NamedForNow(gTransferred[0], pictures_)) << std::string(gTransferred[0].begin(), gTransferred[0].end());
  EXPECT_EQ(Title(), L"Picselle - " + gTransferred[0]);
}

}  // namespace
