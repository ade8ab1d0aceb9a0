// The settings file on the platform's private-profile functions: defaults
// without a file, the limits applied when keys are read, and the path beside
// the running executable.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/scoped_win.h"
#include "app/settings.h"
#include "app/settings_win.h"
#include "test_support_win.h"
#include "update/update_build.h"

namespace {

// The helper returns void, which ASSERT_TRUE needs; a failed write stops only the helper.
void Store(const wchar_t* key, const wchar_t* value) {
  ASSERT_TRUE(WritePrivateProfileStringW(L"Picselle", key, value, SettingsFilePath()));
}

TEST(Settings, EveryDefaultWithoutASettingsFile) {
  // The settings path is pointed into its own folder, and no settings file exists there yet.
  const std::wstring folder = UseProgramFolder(L"settings-defaults");
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(std::wstring(SettingsFilePath()), folder + L"\\Picselle.ini");
  EXPECT_EQ(std::wstring(ProgramFolder()), folder);

  EXPECT_EQ(ReadShowSplash(), 1);
  // CW_USEDEFAULT lets the system place and size the window when none is stored.
  EXPECT_EQ(ReadWindowLeft(), static_cast<int>(CW_USEDEFAULT));
  EXPECT_EQ(ReadWindowTop(), static_cast<int>(CW_USEDEFAULT));
  EXPECT_EQ(ReadWindowWidth(), static_cast<int>(CW_USEDEFAULT));
  EXPECT_EQ(ReadWindowHeight(), static_cast<int>(CW_USEDEFAULT));
  EXPECT_EQ(ReadWindowState(), static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(ReadFixedSelect(), 0);
  EXPECT_EQ(ReadCanvasColor(), RGB(128, 128, 128));
  EXPECT_EQ(ReadBorderColor(), RGB(255, 128, 64));
  EXPECT_EQ(ReadTextColor(), RGB(0, 0, 255));
  EXPECT_EQ(ReadShowIndex(), 1);
  EXPECT_EQ(ReadFixedWidth(), 75u);
  EXPECT_EQ(ReadFixedHeight(), 100u);
  EXPECT_EQ(ReadPixelMode(), 1);
  EXPECT_EQ(ReadLimitScale(), 1);
  EXPECT_EQ(ReadLightnessMode(), 0);
  // Without a key, ReadLanguageSetting returns the value it is given.
  EXPECT_EQ(ReadLanguageSetting(GetUserDefaultLangID()), GetUserDefaultLangID());
  EXPECT_EQ(ReadLanguageSetting(0), 0);
  EXPECT_EQ(ReadViewOption(kKeyToolbar, 1), 1);
  EXPECT_EQ(ReadViewOption(kKeyAlwaysOnTop, 0), 0);
  EXPECT_EQ(ReadShowOpen(), 0);
  EXPECT_EQ(ReadOpenPreview(), 1);
  EXPECT_EQ(ReadAutoAcquireName(), 1);
  wchar_t folderText[kPathChars] = L"stale";
  // With no key, the length is 0 and the buffer is emptied, overwriting "stale".
  EXPECT_EQ(ReadPicturesFolder(folderText), 0u);
  EXPECT_STREQ(folderText, L"");
  EXPECT_EQ(ReadMaxRecentFile(kDefaultMaxRecentFile), 4);
  wchar_t address[kVantrelChars];
  // The tests' build has no address of its own: the check is off.
  EXPECT_EQ(ReadUpdateAddress(address), 0);
  EXPECT_STREQ(address, DefaultUpdateAddress());

  EXPECT_FALSE(FileExists(SettingsFilePath())) << "reading must not create the file";
  WriteSettingInt(kKeyWindowLeft, -20);  // the first write creates it
  EXPECT_TRUE(FileExists(SettingsFilePath()));
  EXPECT_EQ(ReadWindowLeft(), -20);
}

TEST(Settings, LimitsAppliedOnReading) {
  ASSERT_FALSE(UseProgramFolder(L"settings-limits").empty());
  struct Case {
    const wchar_t* key;
    const wchar_t* stored;
    long long expected;
  };
  // Window state is held to 1..11 (0 gives 1, while 12 and -1 give 11); the sizes are raised to at
  // least 10; the history count becomes 9 when above 9 or negative; LanguageIdOf keeps only the
  // low 16 bits, so 67569 gives 2033.
  const Case cases[] = {
      {kKeyWindowState, L"0", 1},    {kKeyWindowState, L"12", 11},  {kKeyWindowState, L"-1", 11},
      {kKeyWindowState, L"3", 3},    {kKeyWindowState, L"11", 11},  {kKeyFixedWidth, L"5", 10},
      {kKeyFixedWidth, L"0", 10},    {kKeyFixedWidth, L"10", 10},   {kKeyFixedWidth, L"11", 11},
      {kKeyFixedHeight, L"5", 10},   {kKeyFixedHeight, L"11", 11},  {kKeyMaxRecentFile, L"15", 9},
      {kKeyMaxRecentFile, L"-1", 9}, {kKeyMaxRecentFile, L"-7", 9}, {kKeyMaxRecentFile, L"0", 0},
      {kKeyMaxRecentFile, L"9", 9},  {kKeyLanguage, L"67569", 2033},  // 65536 + 2033
  };
  for (const Case& c : cases) {
    Store(c.key, c.stored);
    long long read = 0;
    // The keys are compared by address, so each case must use these same kKey constants.
    if (c.key == kKeyWindowState) read = ReadWindowState();
    if (c.key == kKeyFixedWidth) read = ReadFixedWidth();
    if (c.key == kKeyFixedHeight) read = ReadFixedHeight();
    if (c.key == kKeyMaxRecentFile) read = ReadMaxRecentFile(4);
    if (c.key == kKeyLanguage) read = LanguageIdOf(ReadLanguageSetting(0));
    EXPECT_EQ(read, c.expected) << c.key << "=" << c.stored;
  }
  // A negative fixed size reads as a large unsigned number and is kept.
  Store(kKeyFixedWidth, L"-5");
  // -5 read as a 32-bit unsigned value is 4294967291, which is above 10, so the clamp does not
  // raise it.
  EXPECT_EQ(ReadFixedWidth(), 0xFFFFFFFBu);

  wchar_t address[kVantrelChars];
  // An empty address or a single character leaves the check off; "ab", with two characters, turns
  // it on.
  const wchar_t* offAddresses[] = {L"", L"x"};
  for (const wchar_t* stored : offAddresses) {
    Store(kKeyVantrel, stored);
    EXPECT_EQ(ReadUpdateAddress(address), 0) << "Vantrel=" << stored;
  }
  Store(kKeyVantrel, L"ab");
  EXPECT_EQ(ReadUpdateAddress(address), 1);
  EXPECT_STREQ(address, L"ab");
}

TEST(Settings, IntegersAndTextsReadBackAsWritten) {
  ASSERT_FALSE(UseProgramFolder(L"settings-values").empty());
  // INT_MIN and INT_MAX show that the whole int range survives the write and read.
  const int values[] = {0, 1, -1, 8421504, INT_MIN, INT_MAX, -32000};
  for (int value : values) {
    WriteSettingInt(kKeyWindowTop, value);
    EXPECT_EQ(ReadWindowTop(), value);
  }
  wchar_t stored[16];
  GetPrivateProfileStringW(L"Picselle", kKeyWindowTop, nullptr, stored, 16, SettingsFilePath());
  EXPECT_STREQ(stored, L"-32000");  // written with "%d"

  // Non-ASCII letters show that the text goes through the wide functions unchanged.
  const std::wstring folder = L"D:\\Bilder m\x00FCller \x5199\x771F";
  WriteSettingText(kKeyPicturesFolder, folder.c_str());
  wchar_t read[kPathChars];
  // The return value is the number of characters read.
  EXPECT_EQ(ReadPicturesFolder(read), folder.size());
  EXPECT_EQ(std::wstring(read), folder);
  const std::wstring tooLong(400, L'p');  // cut to 259 characters on reading
  WriteSettingText(kKeyPicturesFolder, tooLong.c_str());
  EXPECT_EQ(ReadPicturesFolder(read), kPathChars - 1);
  EXPECT_EQ(std::wstring(read), tooLong.substr(0, kPathChars - 1));
}

// Run by SettingsPath.BesideTheRunningExecutable from a copy of this program.
TEST(SettingsChild, DISABLED_WritesItsPath) {
  // In the child, InitSettingsPath derives the path from its own executable, and the two values
  // written record what it found.
  ASSERT_EQ(InitSettingsPath(), 1);
  WriteSettingText(L"SeenPath", SettingsFilePath());
  WriteSettingText(L"SeenFolder", ProgramFolder());
}

TEST(SettingsPath, BesideTheRunningExecutable) {
  // The folder has spaces and non-ASCII letters, to test that the path is built from them
  // correctly.
  const std::wstring folder = ScratchFolder(L"settings path M\x00FCller \x5199\x771F");
  const std::wstring program = folder + L"\\Picselle Copy.exe";
  const std::wstring settings = folder + L"\\Picselle Copy.ini";
  // An old settings file is deleted, so its presence afterwards shows the child wrote it.
  DeleteFileW(settings.c_str());
  wchar_t self[kPathChars];
  // A return below kPathChars means the module path was not cut off.
  ASSERT_LT(GetModuleFileNameW(nullptr, self, kPathChars), kPathChars);
  ASSERT_TRUE(CopyFileW(self, program.c_str(), FALSE));

  // The gtest flags make the copy run only the disabled child test.
  std::wstring commandLine = L"\"" + program +
                             L"\" --gtest_also_run_disabled_tests --gtest_filter=SettingsChild.*";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             folder.c_str(), &startup, &process));
  const ScopedProcess child(process);
  // Waits up to 60 seconds for the child.
  const DWORD waited = WaitForSingleObject(child.process.Get(), 60000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(child.process.Get(), 1);  // a hung child ends with the test
  ASSERT_EQ(waited, WAIT_OBJECT_0);
  DWORD exitCode = 1;
  GetExitCodeProcess(child.process.Get(), &exitCode);
  // An exit code of 0 means the child's test passed.
  EXPECT_EQ(exitCode, 0u);

  ASSERT_TRUE(FileExists(settings));
  wchar_t seen[kPathChars];
  GetPrivateProfileStringW(L"Picselle", L"SeenPath", nullptr, seen, kPathChars, settings.c_str());
  // The child saw its path in its own spelling; compare without case.
  EXPECT_EQ(CompareStringOrdinal(seen, -1, settings.c_str(), -1, TRUE), CSTR_EQUAL) << seen;
  GetPrivateProfileStringW(L"Picselle", L"SeenFolder", nullptr, seen, kPathChars, settings.c_str());
  EXPECT_EQ(CompareStringOrdinal(seen, -1, folder.c_str(), -1, TRUE), CSTR_EQUAL) << seen;
  // The copied executable is removed; the settings file stays in the scratch folder.
  DeleteFileW(program.c_str());
}

}  // namespace
