// The Setting dialog of the real main window, driven by messages: its
// initial values, the history box, Clear, the size boxes and spins,
// Default, the folder check, OK, the close box, Cancel, the colours applied
// to the canvas, and the brushes' ownership over many openings.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acquire/acquired_image_win.h"
#include "app/main_window_win.h"
#include "app/recent_files_win.h"
#include "app/settings_dialog_win.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "canvas/canvas_win.h"
#include "lang/language_win.h"
#include "image/image.h"
#include "image/picture_file_win.h"
#include "res/resource.h"
#include "selection/selection_win.h"
#include "test_support_win.h"

namespace {

// PlayInDialog is given this test to pick out the Setting dialog: among the windows that open,
// only this one has a splash check box.
bool IsSettingsDialog(HWND dialog) { return GetDlgItem(dialog, IDC_SHOW_SPLASH) != nullptr; }

std::wstring Text(HWND dialog, int id) {
  // GetDlgItemTextW cuts off any text longer than MAX_PATH - 1 characters.
  wchar_t text[MAX_PATH] = L"";
  GetDlgItemTextW(dialog, id, text, MAX_PATH);
  return text;
}
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// BM_CLICK goes through the button itself, so a check box flips its state before the dialog gets
// BN_CLICKED, as it would on a mouse click.
void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
// Press sends only the command to the dialog and leaves the control's own state as it is, which
// suits push buttons such as OK, Cancel, Default and Clear.
void Press(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// One press of the up arrow in a spin's buddy, as the keyboard gives it.
void ArrowUp(HWND dialog, int box) {
  HWND edit = GetDlgItem(dialog, box);
  // The edit takes the focus first, as it would when the user types, so the arrow key goes to the
  // box the spin is buddied to.
  SetFocus(edit);
  SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);
  // For a key release, lParam 0xC0000001 gives a repeat count of 1 and sets the previous-state and
  // transition bits (30 and 31).
  SendMessageW(edit, WM_KEYUP, VK_UP, 0xC0000001);
}

// The tests write each step as a lambda, and CheckStep turns it into a DialogStep.
DialogStep Step(std::function<void(HWND dialog)> action) { return CheckStep(std::move(action)); }

// The colours the test's colour dialog answers, in turn.
std::vector<COLORREF> gChosenColours;
// Each call takes the first queued colour and returns true; with the queue empty it returns false
// and leaves *colour untouched.
bool ChooseForTest(HWND, COLORREF* colour, COLORREF*) {
  if (gChosenColours.empty()) return false;
  *colour = gChosenColours.front();
  // Taking from the front keeps the queue's order: the first colour click gets element 0 and the
  // second gets element 1, and NewColoursShowAtOnce relies on this for canvas then border.
  gChosenColours.erase(gChosenColours.begin());
  return true;
}

class SettingsDialogTest : public ProgramTest {
 protected:
  // RecordBox puts the program's message boxes into RecordedBoxes, which the folder test reads.
  SettingsDialogTest() : ProgramTest(L"settings-dialog", RecordBox) {}
  void SetUp() override {
    ProgramTest::SetUp();
    // The chooser is installed and the queue emptied before any dialog opens, so no colour queued
    // by an earlier test is answered.
    SetColourChooser(ChooseForTest);
    gChosenColours.clear();
  }
  void TearDown() override {
    // Cleared so that no later test calls this file's chooser.
    SetColourChooser(nullptr);
    ProgramTest::TearDown();
  }
  // ASSERT_TRUE needs a function that returns void, so the start has its own helper; a failure
  // returns from Start, not from the test.
  void Start() { ASSERT_TRUE(StartProgramWindow()); }
  // Writes straight into the Picselle section of the same settings file the program reads.
  void Store(const wchar_t* key, const std::wstring& value) {
    WritePrivateProfileStringW(L"Picselle", key, value.c_str(), SettingsFilePath());
  }
  bool Run(std::vector<DialogStep> steps) {
    // The dialog is opened the way the Setting menu item opens it, by passing IDM_SETTING to
    // OnCommand.
    return PlayInDialog(IsSettingsDialog, std::move(steps), [] { OnCommand(IDM_SETTING, 0); });
  }
  std::wstring SystemPictures() {
    wchar_t folder[MAX_PATH] = L"";
    // The folder that Default is expected to write.
    GetPicturesFolder(folder, false);
    return folder;
  }
};

TEST_F(SettingsDialogTest, ShowsTheStoredAndInMemoryValues) {
  const std::wstring pictures = folder_ + L"\\scans";
  // Read at start-up into the values in use.
  Store(L"ShowIndex", L"0");
  // These four keys are stored before Start because they are read only at start-up; the next four
  // are stored afterwards, which shows the dialog reads them when it opens.
  Store(L"MaxRecentFile", L"6");
  Store(L"FixedWidth", L"120");
  Store(L"FixedHeight", L"45");
  Start();
  // Read from the file when the dialog opens (ShowOpen would show the open
  // dialog at start-up).
  Store(L"ShowSplash", L"0");
  Store(L"ShowOpen", L"1");
  Store(L"AutoAcquireName", L"0");
  Store(L"PicturesFolder", pictures);
  Run({Step([&](HWND dialog) {
         EXPECT_FALSE(Checked(dialog, IDC_SHOW_SPLASH));
         EXPECT_TRUE(Checked(dialog, IDC_SHOW_OPEN));
         EXPECT_FALSE(Checked(dialog, IDC_SHOW_INDEX));
         // Save history is checked because the count in use, 6, is above 0.
         EXPECT_TRUE(Checked(dialog, IDC_SAVE_HISTORY));
         EXPECT_EQ(Text(dialog, IDC_HISTORY_COUNT), L"6");
         EXPECT_TRUE(Enabled(dialog, IDC_HISTORY_COUNT));
         EXPECT_FALSE(Checked(dialog, IDC_AUTO_ACQUIRE_NAME));
         EXPECT_EQ(Text(dialog, IDC_PICTURES_FOLDER), pictures);
         EXPECT_EQ(Text(dialog, IDC_FIXED_WIDTH), L"120");
         EXPECT_EQ(Text(dialog, IDC_FIXED_HEIGHT), L"45");
         SaveWindowShot(dialog, L"settings_dialog.bmp");
       }),
       Step([](HWND dialog) { Press(dialog, IDCANCEL); })});
}

TEST_F(SettingsDialogTest, TheHistoryBoxSetsTheCountAndOkWritesIt) {
  Start();
  Run({Step([](HWND dialog) {
         // The count is changed first, so the test shows that unchecking still clears it to 0.
         SetDlgItemTextW(dialog, IDC_HISTORY_COUNT, L"2");
         Click(dialog, IDC_SAVE_HISTORY);  // off
         EXPECT_EQ(Text(dialog, IDC_HISTORY_COUNT), L"0");
         EXPECT_FALSE(Enabled(dialog, IDC_HISTORY_COUNT));
         Click(dialog, IDC_SAVE_HISTORY);  // on again: the stored count, 4 without a key
         EXPECT_EQ(Text(dialog, IDC_HISTORY_COUNT), L"4");
         EXPECT_TRUE(Enabled(dialog, IDC_HISTORY_COUNT));
         Click(dialog, IDC_SAVE_HISTORY);  // off for OK
       }),
       Step([](HWND dialog) { Press(dialog, IDOK); })});
  // With history off, OK writes 0 to the file and the count in use changes to 0 at once.
  EXPECT_EQ(StoredSetting(L"MaxRecentFile"), L"0");
  EXPECT_EQ(RecentFileMaximum(), 0);
  // With a stored count, checking again shows it.
  Store(L"MaxRecentFile", L"7");
  Run({Step([](HWND dialog) {
         // The box stays unchecked because the count in use is still 0, though the file now holds
         // 7; checking it reads the 7.
         EXPECT_FALSE(Checked(dialog, IDC_SAVE_HISTORY));
         EXPECT_FALSE(Enabled(dialog, IDC_HISTORY_COUNT));
         Click(dialog, IDC_SAVE_HISTORY);
         EXPECT_EQ(Text(dialog, IDC_HISTORY_COUNT), L"7");
       }),
       Step([](HWND dialog) { Press(dialog, IDCANCEL); })});
}

TEST_F(SettingsDialogTest, SizeBoxesAndSpins) {
  Start();
  Run({Step([](HWND dialog) {
         // Below 10 becomes 10 when the box loses the focus.
         SetDlgItemTextW(dialog, IDC_FIXED_WIDTH, L"5");
         // The clamp happens only when the width box loses the focus, so the focus passes through
         // it to the height box.
         SetFocus(GetDlgItem(dialog, IDC_FIXED_WIDTH));
         SetFocus(GetDlgItem(dialog, IDC_FIXED_HEIGHT));
         EXPECT_EQ(Text(dialog, IDC_FIXED_WIDTH), L"10");
         // The spins wrap: 999 up is 10, the count 9 up is 0.
         SetDlgItemTextW(dialog, IDC_FIXED_HEIGHT, L"999");
         ArrowUp(dialog, IDC_FIXED_HEIGHT);
         EXPECT_EQ(Text(dialog, IDC_FIXED_HEIGHT), L"10");
         SetDlgItemTextW(dialog, IDC_HISTORY_COUNT, L"9");
         ArrowUp(dialog, IDC_HISTORY_COUNT);
         EXPECT_EQ(Text(dialog, IDC_HISTORY_COUNT), L"0");
         SetDlgItemTextW(dialog, IDC_FIXED_WIDTH, L"250");
       }),
       Step([](HWND dialog) { Press(dialog, IDOK); })});
  // The width is the 250 typed last; the height is the 10 that came from the wrap.
  EXPECT_EQ(SelectionFixedWidth(), 250u);
  EXPECT_EQ(SelectionFixedHeight(), 10u);
  // The sizes hold for this run only.
  EXPECT_EQ(StoredSetting(L"FixedWidth"), L"");
}

TEST_F(SettingsDialogTest, DefaultThenOkWritesTheDefaults) {
  // The count is 0 before start, so the history box opens disabled, and Default must enable it
  // again with 4.
  Store(L"MaxRecentFile", L"0");
  Start();
  Store(L"ShowSplash", L"0");
  Store(L"ShowOpen", L"1");
  // A stored non-default colour, so the test shows Default replacing it.
  Store(L"CanvasColor", L"255");
  Run({Step([](HWND dialog) {
         // 300 is typed before Default, so the width of 75 after OK shows Default overwrote it.
         SetDlgItemTextW(dialog, IDC_FIXED_WIDTH, L"300");
         Press(dialog, IDC_DEFAULTS);
         EXPECT_TRUE(Enabled(dialog, IDC_HISTORY_COUNT));
         EXPECT_EQ(Text(dialog, IDC_HISTORY_COUNT), L"4");
       }),
       Step([](HWND dialog) { Press(dialog, IDOK); })});
  const struct {
    const wchar_t* key;
    std::wstring value;
  } written[] = {{L"ShowSplash", L"1"},      {L"ShowOpen", L"0"},        {L"ShowIndex", L"1"},
                 {L"MaxRecentFile", L"4"},   {L"AutoAcquireName", L"1"}, {L"CanvasColor", L"8421504"},
                 {L"BorderColor", L"4227327"}, {L"TextColor", L"16711680"}};
  // For the failure message, the key is copied character by character into a narrow string; this
  // is enough for these ASCII keys.
  for (const auto& w : written) EXPECT_EQ(StoredSetting(w.key), w.value) << std::string(w.key, w.key + wcslen(w.key));
  wchar_t folder[MAX_PATH] = L"";
  GetPrivateProfileStringW(L"Picselle", L"PicturesFolder", L"", folder, MAX_PATH, SettingsFilePath());
  EXPECT_EQ(std::wstring(folder), SystemPictures());
  // Default also resets the fixed selection to 75 by 100, the same sizes that ReadFixedWidth and
  // ReadFixedHeight give without a file.
  EXPECT_EQ(SelectionFixedWidth(), 75u);
  EXPECT_EQ(SelectionFixedHeight(), 100u);
}

TEST_F(SettingsDialogTest, AFolderThatCannotBeMadeKeepsTheDialogOpen) {
  // Neither level exists under the test folder; the dialog makes only one level, so this path
  // fails.
  const std::wstring deep = folder_ + L"\\no-such-parent\\pictures";
  Start();
  Run({Step([&](HWND dialog) {
         SetDlgItemTextW(dialog, IDC_PICTURES_FOLDER, deep.c_str());
         Press(dialog, IDOK);
         // A single error box appears, and the dialog stays open with the focus on the folder box.
         ASSERT_EQ(RecordedBoxes().size(), 1u);
         EXPECT_EQ(RecordedBoxes()[0].text, L"Pictures folder is invalid. Please re-select it.");
         EXPECT_EQ(RecordedBoxes()[0].type, static_cast<UINT>(MB_ICONERROR));
         EXPECT_TRUE(IsWindowVisible(dialog));
         EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_PICTURES_FOLDER));
         // The close box is OK, validation included.
         SendMessageW(dialog, WM_CLOSE, 0, 0);
         // Closing ran the same check and added a second box.
         EXPECT_EQ(RecordedBoxes().size(), 2u);
         EXPECT_TRUE(IsWindowVisible(dialog));
       }),
       // One level is made: a new folder under the test's own is accepted.
       Step([&](HWND dialog) {
         SetDlgItemTextW(dialog, IDC_PICTURES_FOLDER, (folder_ + L"\\new-pictures").c_str());
         // ShowOpen starts unchecked, so this click turns it on, and the close box then writes 1.
         Click(dialog, IDC_SHOW_OPEN);
         SendMessageW(dialog, WM_CLOSE, 0, 0);
       })});
  EXPECT_FALSE(FileExists(deep));
  EXPECT_TRUE(FileExists(folder_ + L"\\new-pictures"));
  EXPECT_EQ(StoredSetting(L"ShowOpen"), L"1");
}

TEST_F(SettingsDialogTest, CancelWritesNothingButClearIsDoneAtOnce) {
  // A single recent-file entry, so Clear starts enabled and has something to remove.
  WritePrivateProfileStringW(L"RecentFile", L"RecentFile0", L"C:\\a.bmp", SettingsFilePath());
  Start();
  Run({Step([](HWND dialog) {
         // The splash check and Default change only the dialog; the Cancel below has to discard
         // both.
         Click(dialog, IDC_SHOW_SPLASH);
         Press(dialog, IDC_DEFAULTS);
         Press(dialog, IDC_CLEAR_HISTORY);
         // Clear disables itself after it runs, and the focus is expected on the automatic-name
         // box.
         EXPECT_FALSE(Enabled(dialog, IDC_CLEAR_HISTORY));
         EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_AUTO_ACQUIRE_NAME));
       }),
       Step([](HWND dialog) { Press(dialog, IDCANCEL); })});
  // Cancel wrote none of these keys.
  for (const wchar_t* key : {L"ShowSplash", L"ShowOpen", L"MaxRecentFile", L"PicturesFolder", L"CanvasColor"}) {
    EXPECT_EQ(StoredSetting(key), L"") << std::string(key, key + wcslen(key));
  }
  wchar_t value[64] = L"";
  // The recent-file entry is gone even after Cancel, because Clear takes effect when pressed.
  GetPrivateProfileStringW(L"RecentFile", L"RecentFile0", L"", value, 64, SettingsFilePath());
  EXPECT_EQ(std::wstring(value), L"");
  // Exit is at position 9 of the first menu, so no recent-file item is left above it.
  EXPECT_EQ(GetMenuItemID(GetSubMenu(MainMenu(), 0), 9), static_cast<UINT>(IDM_EXIT));
}

TEST_F(SettingsDialogTest, ALanguageFileTranslatesTheDialog) {
  const std::wstring language = folder_ + L"\\Deutsch.lng";
  const struct {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
  } entries[] = {
      {L"Language", L"Language", L"1031"},
      {L"170", L"0", L"Einstellungen"},
      {L"170", L"1700", L"Allgemein"},
      {L"170", L"1701", L"&Startbild beim Programmstart zeigen."},
      {L"170", L"1702", L"\x00D6" L"ffnen-&Dialog beim Programmstart zeigen."},
      {L"170", L"1703", L"&Nummer in der Auswahl zeigen."},
      {L"170", L"1704", L"&Verlauf speichern."},
      {L"170", L"1705", L"&Anzahl:"},
      {L"170", L"1708", L"&Leeren"},
      {L"170", L"1709", L"Datei&namen beim Scannen selbst w\x00E4hlen."},
      {L"170", L"1711", L"&Ordner:"},
      {L"170", L"1712", L"&Durchsuchen..."},
      {L"170", L"1713", L"Feste Auswahl"},
      {L"170", L"1714", L"&Breite:"},
      {L"170", L"1717", L"&H\x00F6he:"},
      {L"170", L"1720", L"Farben"},
      {L"170", L"1721", L"Fl\x00E4" L"che:"},
      {L"170", L"1723", L"Rahmen:"},
      {L"170", L"1725", L"Text:"},
      {L"170", L"2", L"Abbrechen"},
      {L"170", L"1727", L"&Standard"},
  };
  // Section 170 holds the dialog's texts: key 0 is its caption and the other keys are control ids,
  // 2 being IDCANCEL; 1031 is the German language id.
  for (const auto& e : entries) WritePrivateProfileStringW(e.section, e.key, e.value, language.c_str());
  Store(L"Language", L"1031");
  InitLanguage();  // as the program's start does before its window
  Start();
  Run({Step([](HWND dialog) {
         wchar_t caption[64] = L"";
         GetWindowTextW(dialog, caption, 64);
         EXPECT_EQ(std::wstring(caption), L"Einstellungen");
         EXPECT_EQ(Text(dialog, IDC_SAVE_HISTORY), L"&Verlauf speichern.");
         EXPECT_EQ(Text(dialog, IDCANCEL), L"Abbrechen");
         EXPECT_EQ(Text(dialog, IDOK), L"OK");  // not in the file: as the template has it
         SaveWindowShot(dialog, L"settings_dialog_deutsch.bmp");
       }),
       Step([](HWND dialog) { Press(dialog, IDCANCEL); })});
  ScopedMenu menu(LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAIN_MENU)));
  // Switches back to the default language so later tests do not run in German.
  SwitchLanguage(menu.Get(), IDM_LANGUAGE_DEFAULT);
}

// A new canvas colour shows on the canvas at once, a new border colour on
// the selections' borders.
TEST_F(SettingsDialogTest, NewColoursShowAtOnce) {
  const COLORREF canvasColour = RGB(10, 200, 30);
  const COLORREF borderColour = RGB(250, 20, 140);
  const std::wstring page = folder_ + L"\\page.bmp";
  CImage white;
  // With nullptr, SetPixels only allocates the pixels; the fill below then sets every byte of all
  // 150 rows to 255, making the image white.
  ASSERT_EQ(white.SetPixels(200, 150, nullptr), 1);
  std::fill(white.pixels, white.pixels + ImageStride(200) * 150, uint8_t{255});
  ASSERT_EQ(SaveBmp(white, page.c_str(), {0, 0, 200, 150}), 1);
  ASSERT_TRUE(StartProgramWindow(page.c_str()));
  OnCommand(IDM_ZOOM_ACTUAL, 0);
  ASSERT_TRUE(AddSelection(RECT{20, 20, 120, 100}));
  // Queued in click order: the canvas swatch takes the first colour and the border swatch the
  // second.
  gChosenColours = {canvasColour, borderColour};
  Run({Step([](HWND dialog) {
         // The colour swatches report clicks as STN_CLICKED, the notification sent by static
         // controls.
         SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_CANVAS_COLOR, STN_CLICKED), 0);
         SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_BORDER_COLOR, STN_CLICKED), 0);
         // The swatch shows the chosen colour.
         RECT swatch = {};
         GetClientRect(GetDlgItem(dialog, IDC_CANVAS_COLOR), &swatch);
         const PixelSurface capture(GetDlgItem(dialog, IDC_CANVAS_COLOR));
         EXPECT_EQ(capture.At(swatch.right / 2, swatch.bottom / 2), RGB(10, 200, 30));
       }),
       Step([](HWND dialog) { Press(dialog, IDOK); })});
  EXPECT_EQ(StoredSetting(L"CanvasColor"), std::to_wstring(canvasColour));
  EXPECT_EQ(SelectionBorderColor(), borderColour);
  HWND canvas = CanvasWindow();
  UpdateWindow(canvas);
  const PixelSurface capture(canvas);
  RECT client = {};
  GetClientRect(canvas, &client);
  // The pixel 2 in from the client's lower right lies outside the page, so it shows the canvas
  // colour.
  EXPECT_EQ(capture.At(client.right - 2, client.bottom - 2), canvasColour);
  RECT all = client;
  // Some pixels of the whole client area must be in the border colour, which comes from the
  // selection added at 20,20–120,100.
  EXPECT_GT(capture.Count(borderColour, all), 0);
  SaveWindowShot(MainWindow(), L"settings_dialog_colours.bmp");
}

// Twenty openings with OK, Cancel, Default and colour choices leave the
// process holding as many GDI objects as before.
TEST_F(SettingsDialogTest, BrushesHaveOneOwnerAndNoneLeaks) {
  Start();
  // One opening first: the colour dialog's and the dialog's own first-use
  // objects are not the dialog's leaks.
  Run({Step([](HWND dialog) { Press(dialog, IDOK); })});
  // The count is taken after that first opening, so objects created once are already included.
  const int before = GdiObjectCount();
  ASSERT_GT(before, 0);
  for (int i = 0; i < 20; ++i) {
    // Three colours for the three colour clicks below: canvas, border, then text after Default.
    gChosenColours = {RGB(i, 2 * i, 3 * i), RGB(100, i, 7), RGB(5, 5, i)};
    // Even-numbered rounds end with OK and odd-numbered ones with Cancel, so brushes are released
    // on both paths.
    const int end = i % 2 == 0 ? IDOK : IDCANCEL;
    Run({Step([end](HWND dialog) {
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_CANVAS_COLOR, STN_CLICKED), 0);
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_BORDER_COLOR, STN_CLICKED), 0);
      Press(dialog, IDC_DEFAULTS);
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_TEXT_COLOR, STN_CLICKED), 0);
      Press(dialog, end);
    })});
  }
  EXPECT_EQ(GdiObjectCount(), before);
}

}  // namespace
