// The real main window, created as start-up creates it: View defaults,
// command enabling, opening by command line, by drop and by Reload, Close,
// menu help, the window modes and the placement kept between runs.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/commands_win.h"
#include "app/main_window_win.h"
#include "app/scoped_win.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/startup_win.h"
#include "canvas/canvas_win.h"
#include "image/image.h"
#include "image/picture_file_win.h"
#include "res/resource.h"
#include "selection/selection_win.h"
#include "test_support_win.h"

namespace {

// Reads the caption into a 512-character buffer, so a longer caption comes back cut; the tests
// compare it with "Picselle" or with "Picselle - " followed by the full path.
std::wstring Title() {
  wchar_t title[512] = L"";
  GetWindowTextW(MainWindow(), title, 512);
  return title;
}

// Copies a fixture into the test's folder under another name.
std::wstring CopyFixture(const wchar_t* fixture, const std::wstring& to) {
  // FALSE lets the copy overwrite an existing file of that name, and returning the destination
  // lets a test name, copy and keep the path in one expression.
  CopyFileW(FixturePath(fixture).c_str(), to.c_str(), FALSE);
  return to;
}

// These are the commands the tests expect to need a picture: disabled after a bare start and after
// Close, enabled once a file is opened from the command line.
const UINT kImageCommands[] = {5001, 5002, 5100, 5101, 5102, 5108, 5110, 5201, 5202, 5203, 5204, 5205,
                               5206, 5207, 5208, 5209, 5210, 5211, 5212, 5305, 5306, 5307, 5308};

// Each test drives the program's own start-up through ProgramTest with a folder of its own, and
// the message boxes the program raises are checked afterwards through RecordedBoxes.
class MainWindowTest : public ProgramTest {
 protected:
  MainWindowTest() : ProgramTest(L"main-window", RecordBox) {}

  // Start-up from the current image on, as the program does it.
  void Start(const wchar_t* commandLine = L"", int show = SW_SHOWNORMAL) {
    // An ASSERT inside a helper returns only from the helper, so after a failed start the test
    // body goes on and its later checks fail too.
    ASSERT_TRUE(StartProgramWindow(commandLine, show));
  }
  // A Close followed by another Start stands for a second run of the program, with whatever was
  // stored in the settings file in between.
  void Close() { CloseProgramWindow(); }
};

TEST_F(MainWindowTest, StartsWithTheViewDefaultsAndNoImage) {
  Start();
  EXPECT_EQ(Title(), L"Picselle");
  EXPECT_TRUE(MenuChecked(IDM_TOOLBAR));
  EXPECT_TRUE(MenuChecked(IDM_STATUS_BAR));
  EXPECT_FALSE(MenuChecked(IDM_ALWAYS_ON_TOP));
  EXPECT_FALSE(MenuChecked(IDM_MIN_TO_TRAY));
  EXPECT_TRUE(IsWindowVisible(ToolbarWindow()));
  EXPECT_TRUE(IsWindowVisible(StatusBarWindow()));
  EXPECT_TRUE(IsWindowVisible(MainWindow()));
  EXPECT_FALSE(GetWindowLongW(MainWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(StatusText(0), L"Ready.");

  // Commands that need no picture: they stay enabled with nothing open.
  for (UINT command : {5000u, 5006u, 5300u, 5301u, 5302u, 5303u, 5304u, 5309u, 5400u, 5401u, 5402u, 5403u, 5404u,
                       5406u}) {
    EXPECT_TRUE(MenuEnabled(command)) << command;
  }
  for (UINT command : kImageCommands) EXPECT_FALSE(MenuEnabled(command)) << command;
  // Disabled with no picture and not part of kImageCommands, so opening a file does not by itself
  // turn these on.
  for (UINT command : {5003u, 5103u, 5104u, 5105u, 5106u, 5107u, 5109u, 5200u, 5004u, 5005u}) {
    EXPECT_FALSE(MenuEnabled(command)) << command;
  }
  EXPECT_FALSE(MenuChecked(IDM_DRAG_SELECT));
  EXPECT_FALSE(MenuChecked(IDM_FIXED_SELECT));
  EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(MainWindowTest, AcceleratorTable) {
  Start();
  HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCELERATORS));
  ACCEL entries[64];
  // CopyAcceleratorTableW returns how many entries it copied, at most the 64 the buffer holds, so
  // 34 means the table has exactly 34 entries.
  const int count = CopyAcceleratorTableW(table, entries, 64);
  ASSERT_EQ(count, 34);
  auto find = [&](WORD key, BYTE modifiers) -> int {
    for (int i = 0; i < count; ++i) {
      // FNOINVERT is masked off so an entry matches with or without it, and FVIRTKEY must be set,
      // so 'Y' is read as a virtual-key code; for example, find('Y', FCONTROL) needs fVirt to be
      // FVIRTKEY | FCONTROL.
      if (entries[i].key == key && (entries[i].fVirt & ~FNOINVERT) == (FVIRTKEY | modifiers)) return entries[i].cmd;
    }
    return -1;
  };
  EXPECT_EQ(find('Y', FCONTROL), IDM_MIN_TO_TRAY);
  EXPECT_EQ(find(VK_DELETE, 0), IDM_DELETE);
  EXPECT_EQ(find(VK_DELETE, FCONTROL), IDM_DELETE_ALL);
  EXPECT_EQ(find('9', FCONTROL), IDM_ROTATE_90);
  EXPECT_EQ(find('A', FSHIFT), IDM_ZOOM_ACTUAL);
  EXPECT_EQ(find('A', FCONTROL), IDM_SELECT_ALL);
  EXPECT_EQ(find(VK_F4, 0), IDM_SETTING);
}

TEST_F(MainWindowTest, OpensTheCommandLineQuotedOrWithSpaces) {
  const std::wstring page = CopyFixture(L"pattern24.bmp", folder_ + L"\\my scan page.bmp");
  WritePrivateProfileStringW(L"Picselle", L"FixedSelect", L"7", SettingsFilePath());
  // The same file is opened once quoted and once bare; its name has spaces, so the bare command
  // line passes only if it is taken whole rather than split at a space.
  for (const std::wstring& commandLine : {L"\"" + page + L"\"", page}) {
    Start(commandLine.c_str());
    EXPECT_EQ(Title(), L"Picselle - " + page);
    EXPECT_EQ(std::wstring(CurrentFilePath()), page);
    ASSERT_NE(CurrentImage()->pixels, nullptr);
    EXPECT_EQ(CurrentImage()->width, 7u);
    for (UINT command : kImageCommands) EXPECT_TRUE(MenuEnabled(command)) << command;
    EXPECT_FALSE(MenuEnabled(IDM_UNDO));
    EXPECT_EQ(FixedSelectMode(), 1);  // 7 stored
    EXPECT_TRUE(MenuChecked(IDM_FIXED_SELECT));
    EXPECT_FALSE(MenuChecked(IDM_DRAG_SELECT));
    EXPECT_TRUE(RecordedBoxes().empty());
    Close();
  }
  // The 7 read at start-up is written back at close as the mode actually used, 1.
  EXPECT_EQ(StoredSetting(L"FixedSelect"), L"1");
}

TEST_F(MainWindowTest, OnlyQuotesShowTheOpenDialog) {
  // Answer the dialog from another thread: cancel it as soon as it shows.
  std::atomic<bool> sawDialog{false}, done{false};
  // FindDialog looks for a dialog of this thread, which is the one running the program's window.
  const DWORD thread = GetCurrentThreadId();
  // Start blocks while the dialog is open, so a second thread has to find it; it polls every 50 ms
  // and posts IDCANCEL, and done is atomic so the loop sees it once Start returns.
  std::thread canceller([&] {
    while (!done) {
      if (HWND dialog = FindDialog(nullptr, thread)) {
        sawDialog = true;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      }
      Sleep(50);
    }
  });
  Start(L"\"\"");
  done = true;
  canceller.join();
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(Title(), L"Picselle");
  EXPECT_EQ(CurrentImage()->pixels, nullptr);
}

TEST_F(MainWindowTest, FailedOpenChangesNothingAndSaysWhy) {
  const std::wstring page = CopyFixture(L"pattern24.bmp", folder_ + L"\\page.bmp");
  Start(page.c_str());
  // A selection is added so the check at the end can show that a failed open leaves it in place.
  InsertSelection({1, 1, 5, 4}, 1);
  // Comparing this pointer later shows that no new picture object replaced the old one.
  CImage* image = CurrentImage();
  const std::wstring missing = folder_ + L"\\missing.bmp";
  OpenImage(missing.c_str());
  ASSERT_EQ(RecordedBoxes().size(), 1u);
  EXPECT_EQ(RecordedBoxes()[0].text, L"Failed to open file " + missing + L".");
  EXPECT_EQ(Title(), L"Picselle - " + page);
  EXPECT_EQ(std::wstring(CurrentFilePath()), page);
  EXPECT_EQ(CurrentImage(), image);
  EXPECT_EQ(SelectionCount(), 1u);

  // A path too long for the program's buffers is refused whole, never cut.
  const std::wstring tooLong = folder_ + L"\\" + std::wstring(300, L'x') + L".bmp";
  // Three hundred characters in the file name alone already exceed MAX_PATH, which is 260.
  OpenImage(tooLong.c_str());
  ASSERT_EQ(RecordedBoxes().size(), 2u);
  EXPECT_EQ(RecordedBoxes()[1].text, L"Failed to open file " + tooLong + L".");
  EXPECT_EQ(CurrentImage(), image);

  // A header claiming 65500 x 65500 pixels never reaches a decoder.
  const std::wstring hostile = FixturePath(L"formats\\refused-65500.jpg");
  OpenImage(hostile.c_str());
  ASSERT_EQ(RecordedBoxes().size(), 3u);
  EXPECT_EQ(RecordedBoxes()[2].text, L"Failed to open file " + hostile + L".");
  EXPECT_EQ(CurrentImage(), image);
  EXPECT_EQ(Title(), L"Picselle - " + page);
}

TEST_F(MainWindowTest, CloseGraysTheImageCommandsAndClearsTheChecks) {
  const std::wstring page = CopyFixture(L"pattern24.bmp", folder_ + L"\\page.bmp");
  Start(page.c_str());
  // Undo is enabled first, so the check below proves that Close grays it, not that it was never
  // on.
  EnableCommand(IDM_UNDO, true);
  OnCommand(IDM_CLOSE, 0);
  for (UINT command : kImageCommands) EXPECT_FALSE(MenuEnabled(command)) << command;
  EXPECT_FALSE(MenuEnabled(IDM_UNDO));
  EXPECT_TRUE(MenuEnabled(IDM_OPEN));
  EXPECT_FALSE(MenuChecked(IDM_DRAG_SELECT));
  EXPECT_FALSE(MenuChecked(IDM_FIXED_SELECT));
  EXPECT_EQ(Title(), L"Picselle");
  EXPECT_EQ(CurrentImage()->pixels, nullptr);
  EXPECT_EQ(CurrentImage()->scale, 1.0);
}

TEST_F(MainWindowTest, ReloadReadsTheFileAgainWithTheDefaultTemplet) {
  const std::wstring page = folder_ + L"\\reload.jpg";
  CopyFixture(L"gradient.jpg", page);
  Start(page.c_str());
  InsertSelection({2, 2, 30, 20}, 1);
  SetSelectionCount(1);
  // The templet saved here holds one selection, the rectangle whose right edge is 30.
  OnCommand(IDM_SAVE_DEFAULT_TEMPLET, 0);
  EXPECT_EQ(StatusText(0), L"Save default templet successfully.");
  DeleteAllSelections();
  InsertSelection({40, 5, 60, 30}, 0);
  InsertSelection({0, 0, 20, 20}, 0);
  SetSelectionCount(2);
  // XOR with 0xFF always changes the byte, so when it matches a fresh decode after Reload, the
  // file was read again.
  CurrentImage()->pixels[0] ^= 0xFF;
  // With an undo copy taken, the check on undoPixels shows that Reload drops it.
  CurrentImage()->SaveUndo();

  OnCommand(IDM_RELOAD, 0);
  ASSERT_EQ(SelectionCount(), 1u);
  EXPECT_EQ(SelectionHead()->rect.right, 30);
  EXPECT_EQ(CurrentImage()->undoPixels, nullptr);
  CImage fresh;
  // Load returns 1 when it succeeds.
  ASSERT_EQ(Load(fresh, page.c_str()), 1);
  EXPECT_EQ(CurrentImage()->pixels[0], fresh.pixels[0]);
  EXPECT_TRUE(MenuEnabled(IDM_SAVE_SELECTION));
}

TEST_F(MainWindowTest, DroppingThreeFilesOpensTheFirst) {
  Start();
  const std::wstring first = CopyFixture(L"pattern24.bmp", folder_ + L"\\first.bmp");
  const std::wstring second = CopyFixture(L"pattern.gif", folder_ + L"\\second.gif");
  const std::wstring third = CopyFixture(L"gradient.jpg", folder_ + L"\\third.jpg");
  // Each name ends in a NUL; the extra character counted below adds the NUL that ends the whole
  // list.
  const std::wstring names = first + L'\0' + second + L'\0' + third + L'\0';
  // GHND gives zeroed movable memory, so the DROPFILES fields not set below, the drop point and
  // fNC, are zero.
  ScopedGlobal memory(GlobalAlloc(GHND, sizeof(DROPFILES) + (names.size() + 1) * sizeof(wchar_t)));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory.Get()));
  ASSERT_NE(drop, nullptr);
  // pFiles is the byte offset from the start of the block to the first name.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.c_str(), (names.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory.Get());
  // The window's DragFinish frees the block.
  SendMessageW(MainWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory.Release()), 0);
  // Only the first file is opened; width 7 is that of pattern24.bmp, as at the command-line test.
  EXPECT_EQ(Title(), L"Picselle - " + first);
  EXPECT_EQ(CurrentImage()->width, 7u);
}

TEST_F(MainWindowTest, MenuHelpAndReady) {
  Start();
  SendMessageW(MainWindow(), WM_MENUSELECT, MAKEWPARAM(IDM_OPEN, MF_STRING), reinterpret_cast<LPARAM>(MainMenu()));
  EXPECT_EQ(StatusText(0), L"Open an image file.");
  // A command's help text goes into part 0 of the status bar, whatever the menu handle.
  SendMessageW(MainWindow(), WM_MENUSELECT, MAKEWPARAM(IDM_DRAG_SELECT, MF_STRING), 0);
  EXPECT_EQ(StatusText(0), L"Use mouse drag mode to  generate selection.");
  SendMessageW(MainWindow(), WM_MENUSELECT, MAKEWPARAM(5057, MF_STRING), 0);
  EXPECT_EQ(StatusText(0), L"Open this file.");
  // Selecting a popup title rather than a command puts "Ready." back.
  SendMessageW(MainWindow(), WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP), 0);  // a popup title
  EXPECT_EQ(StatusText(0), L"Ready.");
  SendMessageW(MainWindow(), WM_MENUSELECT, MAKEWPARAM(IDM_ABOUT, MF_STRING), 0);
  // Leaving the menu loop restores "Ready." even though the About command's help was the last
  // shown.
  SendMessageW(MainWindow(), WM_EXITMENULOOP, FALSE, 0);
  EXPECT_EQ(StatusText(0), L"Ready.");

  // A toolbar button's tooltip: its menu label and its help text.
  NMTTDISPINFOW info = {};
  info.hdr.hwndFrom = ToolbarWindow();
  info.hdr.idFrom = IDM_ZOOM_IN;
  info.hdr.code = TTN_GETDISPINFOW;
  // The one notification fills the tooltip's text with the menu label and puts the command's help
  // into the status bar.
  SendMessageW(MainWindow(), WM_NOTIFY, IDM_ZOOM_IN, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(std::wstring(info.szText), L"Zoom In");
  EXPECT_EQ(StatusText(0), L"Increase the scale at which the image is displayed.");
}

TEST_F(MainWindowTest, KeysAndWheelReachingTheMainWindowScrollTheCanvas) {
  const std::wstring page = CopyFixture(L"gradient.jpg", folder_ + L"\\wheel.jpg");
  Start(page.c_str());
  // At this scale the picture is larger than the canvas in both directions, so both scroll ranges
  // are open.
  CurrentImage()->scale = 40.0;  // 2560 x 1280 window pixels: both bars in use
  LayoutCanvas();
  ASSERT_EQ(CanvasScrollY(), 0);
  // The WORD cast keeps -WHEEL_DELTA as 0xFF88 in the high word, which reads back as -120: one
  // notch down, which moves the view 120 pixels.
  SendMessageW(MainWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(CanvasScrollY(), 120);
  SendMessageW(MainWindow(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_GT(CanvasScrollX(), 0);
}

TEST_F(MainWindowTest, MinimizeToTrayCommandHidesTheWindowAndIsStored) {
  Start();
  OnCommand(IDM_MIN_TO_TRAY, 0);  // Ctrl+Y (see the accelerator table)
  Pump();
  EXPECT_TRUE(MenuChecked(IDM_MIN_TO_TRAY));
  EXPECT_EQ(StoredSetting(L"MinToTray"), L"1");
  EXPECT_FALSE(IsWindowVisible(MainWindow()));
  // Tray clicks come in as ID_TRAY_ICON with the mouse message as the second argument; only the
  // button-up restores the window.
  OnCommand(ID_TRAY_ICON, WM_LBUTTONDOWN);  // a press does nothing
  EXPECT_FALSE(IsWindowVisible(MainWindow()));
  OnCommand(ID_TRAY_ICON, WM_LBUTTONUP);
  Pump();
  EXPECT_TRUE(IsWindowVisible(MainWindow()));
}

TEST_F(MainWindowTest, AlwaysOnTopFromTheSettingsWritesNothing) {
  WritePrivateProfileStringW(L"Picselle", L"AlwaysOnTop", L"1", SettingsFilePath());
  Start();
  EXPECT_TRUE(GetWindowLongW(MainWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(MenuChecked(IDM_ALWAYS_ON_TOP));
  wchar_t keys[1024];
  // A null key name returns every key of the section, each ending in a NUL, and the returned
  // length leaves out the final terminator, so a single key reads as "AlwaysOnTop" followed by one
  // NUL.
  const DWORD length = GetPrivateProfileStringW(L"Picselle", nullptr, nullptr, keys, 1024, SettingsFilePath());
  EXPECT_EQ(std::wstring(keys, length), std::wstring(L"AlwaysOnTop") + L'\0');
}

TEST_F(MainWindowTest, PlacementIsKeptBetweenRuns) {
  Start();
  // GetWindowRect later reads the outer rectangle, so the stored 700 x 500 is the size including
  // the frame.
  SetWindowPos(MainWindow(), nullptr, 40, 30, 700, 500, SWP_NOZORDER);
  OnCommand(IDM_FIXED_SELECT, 0);
  Close();
  EXPECT_EQ(StoredSetting(L"WindowLeft"), L"40");
  EXPECT_EQ(StoredSetting(L"WindowTop"), L"30");
  EXPECT_EQ(StoredSetting(L"WindowWidth"), L"700");
  EXPECT_EQ(StoredSetting(L"WindowHeight"), L"500");
  // WindowState 1 is stored for a normal window and 2 for a minimised one, as the checks below
  // show.
  EXPECT_EQ(StoredSetting(L"WindowState"), L"1");
  EXPECT_EQ(StoredSetting(L"FixedSelect"), L"1");

  Start();
  RECT r;
  GetWindowRect(MainWindow(), &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right - r.left, 700);
  EXPECT_EQ(r.bottom - r.top, 500);
  // Closing while minimised keeps the normal rectangle.
  ShowWindow(MainWindow(), SW_MINIMIZE);
  Pump();
  Close();
  EXPECT_EQ(StoredSetting(L"WindowState"), L"2");
  EXPECT_EQ(StoredSetting(L"WindowLeft"), L"40");
  // The stored left and width are the normal position, not the minimised one.
  EXPECT_EQ(StoredSetting(L"WindowWidth"), L"700");

  Start();  // WindowState 2: starts minimised
  EXPECT_TRUE(IsIconic(MainWindow()));
  Close();
  Start(L"", SW_SHOWMAXIMIZED);  // a show command other than 0 or 1 wins
  EXPECT_TRUE(IsZoomed(MainWindow()));
}

}  // namespace
