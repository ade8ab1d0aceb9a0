// Help > Create Shortcut in the test prefix's own shell folders: creating,
// the check mark from the disk, removing, links of other names and of
// others, a moved program; and the help command without a help file.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

#include "app/main_window_win.h"
#include "app/shell_state_win.h"
#include "res/resource.h"
#include "shell/shortcut_win.h"
#include "test_support_win.h"

namespace {

std::wstring Desktop() {
  wchar_t path[MAX_PATH] = L"";
  SpecialFolderPath(CSIDL_DESKTOP, path);
  return path;
}

HMENU ShortcutPopup() {
  HMENU help = GetSubMenu(MainMenu(), 4);
  for (int i = 0; i < GetMenuItemCount(help); ++i) {
    HMENU popup = GetSubMenu(help, i);
    if (popup != nullptr && GetMenuItemID(popup, 0) == IDM_SHORTCUT_DESKTOP) return popup;
  }
  return nullptr;
}

// The popup about to open, as the menu loop announces it.
bool DesktopChecked() {
  HMENU popup = ShortcutPopup();
  SendMessageW(MainWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(1, 0));
  return (GetMenuState(popup, IDM_SHORTCUT_DESKTOP, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// A shell link at path to target, as someone else might make it.
bool MakeLink(const std::wstring& path, const std::wstring& target) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return false;
  }
  ScopedCom<IShellLinkW> owned(link);
  IPersistFile* file = nullptr;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) return false;
  ScopedCom<IPersistFile> ownedFile(file);
  link->SetPath(target.c_str());
  return file->Save(path.c_str(), FALSE) == S_OK;
}

class ShortcutTest : public ProgramTest {
 protected:
  ShortcutTest() : ProgramTest(L"shortcut", RecordBox) {}
  static void SetUpTestSuite() { CoInitialize(nullptr); }
  static void TearDownTestSuite() { CoUninitialize(); }
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(StartProgramWindow());
    link_ = Desktop() + L"\\Picselle.lnk";
    DeleteFileW(link_.c_str());
  }
  void TearDown() override {
    DeleteFileW(link_.c_str());
    DeleteFileW((Desktop() + L"\\My Picselle.lnk").c_str());
    ProgramTest::TearDown();
  }
  std::wstring link_;
};

TEST_F(ShortcutTest, TheDesktopItemCreatesChecksAndRemoves) {
  EXPECT_FALSE(DesktopChecked());
  OnCommand(IDM_SHORTCUT_DESKTOP, 0);
  ASSERT_EQ(RecordedBoxes().size(), 1u);
  EXPECT_EQ(RecordedBoxes()[0].text, L"Shortcut has been created successfully.");
  EXPECT_EQ(RecordedBoxes()[0].type, static_cast<UINT>(MB_ICONINFORMATION));
  ASSERT_TRUE(FileExists(link_));
  // Exactly the target and the description.
  {
    IShellLinkW* link = nullptr;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                              reinterpret_cast<void**>(&link)));
    ScopedCom<IShellLinkW> owned(link);
    IPersistFile* file = nullptr;
    ASSERT_HRESULT_SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    ScopedCom<IPersistFile> ownedFile(file);
    ASSERT_HRESULT_SUCCEEDED(file->Load(link_.c_str(), STGM_READ));
    wchar_t target[MAX_PATH] = L"", description[MAX_PATH] = L"", program[MAX_PATH] = L"", arguments[MAX_PATH] = L"";
    link->GetPath(target, MAX_PATH, nullptr, 0);
    link->GetDescription(description, MAX_PATH);
    link->GetArguments(arguments, MAX_PATH);
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    EXPECT_EQ(lstrcmpiW(target, program), 0) << std::wstring(target).c_str();
    EXPECT_STREQ(description, L"Picselle - Easy to separate batch scanned pictures.");
    EXPECT_STREQ(arguments, L"");
  }
  EXPECT_TRUE(DesktopChecked());
  OnCommand(IDM_SHORTCUT_DESKTOP, 0);
  ASSERT_EQ(RecordedBoxes().size(), 2u);
  EXPECT_EQ(RecordedBoxes()[1].text, L"Shortcut has been removed successfully.");
  EXPECT_FALSE(FileExists(link_));
  EXPECT_FALSE(DesktopChecked());
}

TEST_F(ShortcutTest, OnlyTheFileNameCounts) {
  // Another name is not the program's.
  ASSERT_TRUE(MakeLink(Desktop() + L"\\My Picselle.lnk", L"C:\\windows\\notepad.exe"));
  EXPECT_FALSE(DesktopChecked());
  // Picselle.lnk made by someone else, pointing elsewhere (or to where the
  // program was before it moved), counts and is removed.
  ASSERT_TRUE(MakeLink(link_, L"C:\\Old Place\\Picselle.exe"));
  EXPECT_TRUE(DesktopChecked());
  OnCommand(IDM_SHORTCUT_DESKTOP, 0);
  ASSERT_EQ(RecordedBoxes().size(), 1u);
  EXPECT_EQ(RecordedBoxes()[0].text, L"Shortcut has been removed successfully.");
  EXPECT_FALSE(FileExists(link_));
  EXPECT_TRUE(FileExists(Desktop() + L"\\My Picselle.lnk"));
}

TEST_F(ShortcutTest, AFolderTheSystemCannotSupplyFails) {
  wchar_t path[MAX_PATH] = L"unchanged";
  const int missing = 0x3F;  // no such special folder
  EXPECT_EQ(SpecialFolderPath(missing, path), 0);
  EXPECT_EQ(CreateShortcut(missing), 0);
  EXPECT_EQ(ShortcutExists(missing), 0);
  EXPECT_EQ(RemoveShortcut(missing), 0);
  // The menu's failure report, with a Quick Launch folder that is not there.
  wchar_t quickLaunch[MAX_PATH] = L"";
  ASSERT_NE(SpecialFolderPath(CSIDL_APPDATA, quickLaunch), 0);
  const std::wstring folder = std::wstring(quickLaunch) + L"\\Microsoft\\Internet Explorer\\Quick Launch";
  if (!FileExists(folder)) {
    OnCommand(IDM_SHORTCUT_QUICK_LAUNCH, 0);
    ASSERT_EQ(RecordedBoxes().size(), 1u);
    EXPECT_EQ(RecordedBoxes()[0].text, L"Failed to create shortcut.");
    EXPECT_EQ(RecordedBoxes()[0].type, static_cast<UINT>(MB_ICONERROR));
  }
}

// Without a help file each F1 shows "307", and a press while the box is up
// shows no second one.
int gNestedBoxes = 0;
int PressF1Again(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  RecordBox(owner, text, caption, type);
  if (++gNestedBoxes == 1) SendMessageW(MainWindow(), WM_HELP, 0, 0);
  --gNestedBoxes;
  return IDOK;
}

TEST_F(ShortcutTest, AMissingHelpFileShowsOneBoxAtATime) {
  SetMessageBoxHook(PressF1Again);
  OnCommand(IDM_HELP_CONTENT, 0);
  OnCommand(IDM_HELP_CONTENT, 0);
  SetMessageBoxHook(RecordBox);
  ASSERT_EQ(RecordedBoxes().size(), 2u);
  for (const ShownBox& box : RecordedBoxes()) {
    EXPECT_EQ(box.text, L"Failed to open help file. Please re-install Picselle.");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONERROR));
  }
}

// With the help file beside the program, F1 opens it in the system's help
// viewer (its window carries the help file's title).
TEST_F(ShortcutTest, F1OpensTheHelpFileBesideTheProgram) {
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring help = program;
  help = help.substr(0, help.size() - 4) + L".chm";
  const std::wstring built = std::wstring(program).substr(0, std::wstring(program).rfind(L'\\')) + L"\\Picselle.chm";
  if (!FileExists(built)) GTEST_SKIP() << "no help file was built (chmcmd missing)";
  ASSERT_TRUE(CopyFileW(built.c_str(), help.c_str(), FALSE));
  SendMessageW(MainWindow(), WM_HELP, 0, 0);
  HWND viewer = nullptr;
  for (int i = 0; i < 200 && viewer == nullptr; ++i) {
    viewer = FindWindowW(nullptr, L"Picselle Help");
    if (viewer == nullptr) Sleep(50);
  }
  EXPECT_NE(viewer, nullptr) << "no help viewer window";
  EXPECT_TRUE(RecordedBoxes().empty());
  if (viewer != nullptr) PostMessageW(viewer, WM_CLOSE, 0, 0);
  Sleep(500);
  DeleteFileW(help.c_str());
}

}  // namespace
