// Language files, the Language submenu, menu and dialog translation and the
// text lookups, on real files written with the platform's profile functions.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/scoped_win.h"
#include "app/settings.h"
#include "app/settings_win.h"
#include "app/window_class_win.h"
#include "lang/language_win.h"
#include "resource.h"
#include "test_support_win.h"

namespace {

struct Entry {
  const wchar_t* section;
  const wchar_t* key;
  std::wstring value;
};

// Reads an item's text by position or by command, as flags says, into a 2048-character buffer;
// when the call fails, the buffer stays empty and so does the result.
std::wstring MenuText(HMENU menu, UINT item, UINT flags) {
  wchar_t text[2048] = L"";
  GetMenuStringW(menu, item, text, 2048, flags);
  return text;
}

// Menu 500 as the resource holds it, owned by the caller.
ScopedMenu LoadMainMenu() { return ScopedMenu(LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAIN_MENU))); }

// Top-level position 3 is "&View", and item 13 of View is the "&Language" popup, as the expected
// menu in MainMenuAsTheProgramShowsIt lays out.
HMENU LanguageSubmenu(HMENU mainMenu) { return GetSubMenu(GetSubMenu(mainMenu, 3), 13); }

// Every item's text by its position path ("|3|13|0"), popups included.
void CollectTexts(HMENU menu, const std::wstring& prefix, std::map<std::wstring, std::wstring>& texts) {
  // The count is read again on each pass, and an invalid menu gives -1, so the loop does not run.
  // Keys grow one "|position" per level: "|3" is View, "|3|13" is the Language popup and "|3|13|0"
  // is its Default item. Separators are stored with empty text.
  for (int position = 0; position < GetMenuItemCount(menu); ++position) {
    const std::wstring key = prefix + L"|" + std::to_wstring(position);
    texts[key] = MenuText(menu, position, MF_BYPOSITION);
    if (HMENU submenu = GetSubMenu(menu, position)) CollectTexts(submenu, key, texts);
  }
}

// One item of menu 500 as the resource must hold it: "-" a separator, a
// popup marked by command 0 and its items following in a nested list.
struct MenuItem {
  // "-" for a separator; text is not compared for separators.
  const wchar_t* text;
  // 0 marks a popup, whose items must match the nested list; any other value must equal the item's
  // command id.
  UINT command;
  // Only these two bits are compared, so a popup's item count in the high byte of GetMenuState
  // does not interfere.
  UINT state;  // MF_GRAYED, MF_CHECKED
  std::vector<MenuItem> items;
};

// where is the position path of menu, such as "|4|2", and appears in every failure message. An
// ASSERT here returns only from this level, so a wrong item count skips this popup's items while
// checks elsewhere go on.
void ExpectMenu(HMENU menu, const std::vector<MenuItem>& expected, const std::wstring& where) {
  ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(expected.size())) << where;
  for (UINT position = 0; position < expected.size(); ++position) {
    const MenuItem& item = expected[position];
    const std::wstring at = where + L"|" + std::to_wstring(position);
    // GetMenuState by position also works for separators and popups, which have no command id to
    // look them up by.
    const UINT state = GetMenuState(menu, position, MF_BYPOSITION);
    if (std::wstring(item.text) == L"-") {
      EXPECT_TRUE(state & MF_SEPARATOR) << at;
      continue;
    }
    EXPECT_EQ(MenuText(menu, position, MF_BYPOSITION), item.text) << at;
    EXPECT_EQ(state & (MF_GRAYED | MF_CHECKED), item.state) << at;
    HMENU submenu = GetSubMenu(menu, position);
    if (item.command == 0) {
      ASSERT_NE(submenu, nullptr) << at;
      ExpectMenu(submenu, item.items, at);
    } else {
      EXPECT_EQ(submenu, nullptr) << at;
      EXPECT_EQ(GetMenuItemID(menu, position), item.command) << at;
    }
  }
}

// Holds the loaded resource menu to an exact tree: texts with accelerators, command ids, grayed
// and checked states, separators and nesting. Command ids do not follow positions; for example,
// Setting (5304) sits after the zoom items (5305 to 5308).
TEST(Resources, MainMenuAsTheProgramShowsIt) {
  const UINT G = MF_GRAYED;
  const MenuItem sep = {L"-", 0, 0, {}};
  const std::vector<MenuItem> expected = {
      {L"&File", 0, 0,
       {{L"&Open...\tCtrl+O", 5000, 0, {}}, {L"Re&load\tCtrl+L", 5001, G, {}}, {L"&Close\tCtrl+W", 5002, G, {}},
        sep, {L"&Save Selection\tCtrl+S", 5003, G, {}}, sep,
        {L"Acquire From &TWAIN Device...", 5004, G, {}}, {L"Acquire From &WIA Device...", 5005, G, {}}, sep,
        {L"E&xit", 5006, 0, {}}}},
      {L"&Selection", 0, 0,
       {{L"Dra&g Select\tCtrl+D", 5100, G, {}}, {L"&Fixed Select\tCtrl+F", 5101, G, {}}, sep,
        {L"A&uto Select\tCtrl+U", 5102, G, {}}, sep, {L"Select &All\tCtrl+A", 5103, G, {}},
        {L"Select &Inverse\tCtrl+Q", 5104, G, {}}, sep, {L"&Delete\tDel", 5105, G, {}},
        {L"D&elete All\tCtrl+Del", 5106, G, {}}, sep, {L"Ad&just Index\tCtrl+J", 5107, G, {}}, sep,
        {L"Load &Templet...\tCtrl+T", 5108, G, {}}, {L"Save As Te&mplet...\tCtrl+M", 5109, G, {}},
        {L"Save As Defau&lt Templet\tCtrl+K", 5110, G, {}}}},
      {L"&Image", 0, 0,
       {{L"&Undo\tCtrl+Z", 5200, G, {}}, sep, {L"&Image Size...\tCtrl+I", 5201, G, {}}, sep,
        {L"Flip &Horizon\tCtrl+H", 5202, G, {}}, {L"Flip &Vertical\tCtrl+V", 5203, G, {}}, sep,
        {L"Rotate &90\tCtrl+9", 5204, G, {}}, {L"Rotate &180\tCtrl+1", 5205, G, {}},
        {L"Rotate &270\tCtrl+2", 5206, G, {}}, {L"&Rotate...\tCtrl+R", 5207, G, {}}, sep,
        {L"&Decolourize\tCtrl+G", 5208, G, {}}, {L"&Negative\tCtrl+N", 5209, G, {}},
        {L"E&xpose\tCtrl+X", 5210, G, {}}, {L"&Emboss\tCtrl+E", 5211, G, {}}, sep,
        {L"Adjust &Color...\tCtrl+B", 5212, G, {}}}},
      {L"&View", 0, 0,
       {{L"&Toolbar", 5300, MF_CHECKED, {}}, {L"Stat&us Bar", 5301, MF_CHECKED, {}}, sep,
        {L"Always O&n Top", 5302, 0, {}}, {L"Minimize To Tra&y\tCtrl+Y", 5303, 0, {}}, sep,
        {L"Zoom &In\tShift+I", 5305, G, {}}, {L"Zoom &Out\tShift+O", 5306, G, {}},
        {L"Zoom &Window\tShift+W", 5307, G, {}}, {L"Zoom &Actual\tShift+A", 5308, G, {}}, sep,
        {L"&Setting...\tF4", 5304, 0, {}}, sep, {L"&Language", 0, 0, {{L"&Default", 5309, 0, {}}}}}},
      {L"&Help", 0, 0,
       {{L"&Help Content", 5400, 0, {}}, sep,
        {L"Create &Shortcut", 0, 0,
         {{L"On Des&ktop", 5401, 0, {}}, {L"On Sta&rt Menu", 5402, 0, {}}, {L"On &Program Menu", 5403, 0, {}},
          {L"On &Quick Launch Toolbar", 5404, 0, {}}}},
        sep, {L"&About Picselle...", 5406, 0, {}}}},
  };
  // The ScopedMenu destroys the loaded menu when the test ends.
  const ScopedMenu menu = LoadMainMenu();
  ASSERT_TRUE(menu);
  ExpectMenu(menu.Get(), expected, L"");
}

// Every help text in the string table, the doubled spaces of 5100 and 5101 included, as
// LoadStringW returns them.
TEST(Resources, StringTableHelpTexts) {
  const struct {
    UINT id;
    const wchar_t* text;
  } strings[] = {
      {5000, L"Open an image file."}, {5001, L"Reload the opened file."}, {5002, L"Close the opened file."},
      {5003, L"Save selection(s) as bitmap file."}, {5004, L"Acquire image from TWAIN device."},
      {5005, L"Acquire image from WIA device."}, {5006, L"Quit the application."}, {5050, L"Open this file."},
      {5100, L"Use mouse drag mode to  generate selection."},
      {5101, L"Use fixed rectangle mode to  generate selection."},
      {5102, L"Generate selection automatically based on the picture content."},
      {5103, L"Select all selections."}, {5104, L"Inverse selection's state."},
      {5105, L"Delete selected selection(s)."}, {5106, L"Delete all selections."},
      {5107, L"Adjust selection order automatically."}, {5108, L"Load selection templet from file."},
      {5109, L"Save all selections as selection templet to file."},
      {5110, L"Save all selections as default templet (Default templet will be loaded automatically on file open)."},
      {5200, L"Undo the last image operation."}, {5201, L"Adjust image size."},
      {5202, L"Flip image horizontally."}, {5203, L"Flip image vertically."},
      {5204, L"Rotate image widdershins in 90 degrees."}, {5205, L"Rotate image widdershins in 180 degrees."},
      {5206, L"Rotate image widdershins in 270 degrees."}, {5207, L"Rotate image in specified degrees."},
      {5208, L"Decolourize image."}, {5209, L"Negative image."}, {5210, L"Expose image."},
      {5211, L"Emboss image."}, {5212, L"Adjust image color."}, {5300, L"Show or hide toolbar."},
      {5301, L"Show or hide status bar."}, {5302, L"Put the main window at the top of all the other windows."},
      {5303, L"Minimize the main window to system tray."}, {5304, L"Change program settings."},
      {5305, L"Increase the scale at which the image is displayed."},
      {5306, L"Reduce the scale at which the image is displayed."},
      {5307, L"Resize the image to the size of the window."}, {5308, L"Display the image in true size."},
      {5309, L"Switch to built-in language."}, {5310, L"Switch to this language."},
      {5400, L"Display help content."}, {5401, L"Create shortcut on Desktop."},
      {5402, L"Create shortcut on Start Menu."}, {5403, L"Create shortcut on Program Menu."},
      {5404, L"Create shortcut on Quick Launch Toolbar."},
      {5406, L"Display program information, version number and copyright."},
  };
  int present = 0;
  // Counts every id from 5000 to 5406 with a non-empty string, so one extra entry in that range,
  // such as 5405, fails the count below even though each listed text matches.
  for (UINT id = 5000; id <= 5406; ++id) {
    wchar_t text[1024];
    if (LoadStringW(GetModuleHandleW(nullptr), id, text, 1024) > 0) ++present;
  }
  // LoadStringW returns 0 for an id without a string, so only the ids listed above may be present.
  EXPECT_EQ(present, static_cast<int>(std::size(strings)));  // no others
  for (const auto& s : strings) {
    wchar_t text[1024] = L"";
    LoadStringW(GetModuleHandleW(nullptr), s.id, text, 1024);
    EXPECT_STREQ(text, s.text) << s.id;
  }
}

// A program folder of its own for each test: language files beside a
// pretended Picselle.exe, and its settings file. The language state goes
// back to the built-in language afterwards.
class LanguageTest : public ::testing::Test {
 protected:
  // Points the program folder at a folder named for the test, then deletes every plain file in it,
  // language files and settings file alike. Leftovers from an earlier run would otherwise show up
  // in the menu or in the stored setting; subfolders are left alone.
  void UseFolder(const wchar_t* name) {
    folder_ = UseProgramFolder(name);
    ASSERT_FALSE(folder_.empty());
    WIN32_FIND_DATAW found;
    // The ScopedFind closes the search handle. When the first search fails, nothing is deleted.
    const ScopedFind find(FindFirstFileW((folder_ + L"\\*").c_str(), &found));
    if (find) {
      do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
          DeleteFileW((folder_ + L"\\" + found.cFileName).c_str());
        }
      } while (FindNextFileW(find.Get(), &found));
    }
  }

  // Builds the file with WritePrivateProfileStringW, one call per entry in order; the first call
  // creates the file. An entry with the same section and key as an earlier one replaces it. The
  // name gets ".lng" appended, and the full path is returned.
  std::wstring WriteLanguageFile(const std::wstring& name, const std::vector<Entry>& entries) {
    const std::wstring path = folder_ + L"\\" + name + L".lng";
    for (const Entry& e : entries) {
      EXPECT_TRUE(WritePrivateProfileStringW(e.section, e.key, e.value.c_str(), path.c_str()));
    }
    return path;
  }

  // The name must include its extension. The bytes go to disk unchanged, for content the profile
  // functions could not produce.
  void WriteRawFile(const std::wstring& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileBytes(folder_ + L"\\" + name, bytes));
  }

  // -99 comes back when the key or the settings file is absent, so a test can tell "never written"
  // apart from a stored 0.
  int StoredLanguage() { return static_cast<int>(GetPrivateProfileIntW(L"Picselle", L"Language", -99, SettingsFilePath())); }

  // Switching to Default through a freshly loaded menu resets the module's language state. The
  // temporary menu is destroyed at the end of the statement. Tests also call this in the middle of
  // a test to get back to the built-in texts.
  void TearDown() override { SwitchLanguage(LoadMainMenu().Get(), IDM_LANGUAGE_DEFAULT); }

  std::wstring folder_;
};

// Loads a language file as start-up does, by the Language setting.
void LoadByInitLanguage(int languageId) {
  // The setting must be written first, because InitLanguage reads it to choose the file.
  WriteSettingInt(kKeyLanguage, languageId);
  InitLanguage();
}

// With an empty folder, BuildLanguageMenu leaves the resource's single Default item, draws it as a
// checked radio item and reports it as the selection.
TEST_F(LanguageTest, WithoutLanguageFilesTheSubmenuHoldsOnlyDefault) {
  UseFolder(L"lang-none");
  const ScopedMenu menu = LoadMainMenu();
  HMENU languages = LanguageSubmenu(menu.Get());
  // BuildLanguageMenu returns the command id of the item it checked.
  EXPECT_EQ(BuildLanguageMenu(languages), static_cast<UINT>(IDM_LANGUAGE_DEFAULT));
  ASSERT_EQ(GetMenuItemCount(languages), 1);
  EXPECT_EQ(MenuText(languages, 0, MF_BYPOSITION), L"&Default");
  // GetMenuState does not report MFT_RADIOCHECK, so the type and state are read with
  // GetMenuItemInfoW.
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE | MIIM_STATE;
  GetMenuItemInfoW(languages, 0, TRUE, &info);
  EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
  EXPECT_TRUE(info.fState & MFS_CHECKED);
}

// Of six files, only the two whose Language value has non-zero low 16 bits are listed. The file
// declaring 0, the one declaring 65536, the one without a Language key and the binary one are all
// skipped.
TEST_F(LanguageTest, ListsFilesByNameSkippingThoseWithoutALanguage) {
  UseFolder(L"lang-list");
  WriteLanguageFile(L"Deutsch", {{L"Language", L"Language", L"1031"}});
  WriteLanguageFile(L"Chinese Simplified", {{L"Language", L"Language", L"2052"}});
  WriteLanguageFile(L"Zero", {{L"Language", L"Language", L"0"}, {L"Text", L"100", L"Zero"}});
  WriteLanguageFile(L"Wrapped", {{L"Language", L"Language", L"65536"}});  // low 16 bits 0
  WriteLanguageFile(L"Missing", {{L"Language", L"Description", L"no id"}, {L"Text", L"100", L"Missing"}});
  // The explicit length of 16 keeps the embedded zero bytes, which the string constructor would
  // otherwise stop at.
  WriteRawFile(L"Binary.lng", std::string("\x00\x01\x02\xFF\xFE\x80garbage\r\n[", 16));
  WriteSettingInt(kKeyLanguage, 2052);

  const ScopedMenu menu = LoadMainMenu();
  HMENU languages = LanguageSubmenu(menu.Get());
  const UINT selected = BuildLanguageMenu(languages);
  // Four items: Default, a separator, then the two language files.
  ASSERT_EQ(GetMenuItemCount(languages), 4);
  EXPECT_EQ(GetMenuState(languages, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  std::set<std::wstring> labels;
  // Language items take consecutive ids from IDM_LANGUAGE_FIRST. A set is used because the test
  // does not fix their order.
  for (int position = 2; position < 4; ++position) {
    EXPECT_EQ(GetMenuItemID(languages, position), static_cast<UINT>(IDM_LANGUAGE_FIRST + position - 2));
    labels.insert(MenuText(languages, position, MF_BYPOSITION));
  }
  EXPECT_EQ(labels, (std::set<std::wstring>{L"Deutsch", L"Chinese Simplified"}));
  // The item whose file declares the stored 2052 is the one checked and returned.
  EXPECT_EQ(MenuText(languages, selected, MF_BYCOMMAND), L"Chinese Simplified");
  EXPECT_TRUE(GetMenuState(languages, selected, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(languages, IDM_LANGUAGE_DEFAULT, MF_BYCOMMAND) & MF_CHECKED);

  // Neither the file declaring 0 nor the one without an id is ever loaded.
  LoadByInitLanguage(0);
  // Text 100 exists only in "Zero" and "Missing", so getting the built-in text back shows that
  // neither was loaded.
  EXPECT_STREQ(LookupText(L"100", L"Ready."), L"Ready.");
}

// 52 files but 49 language items. With Default and the separator at positions 0 and 1, the 49th
// item sits at position 50 and carries IDM_LANGUAGE_LAST, so the extra files are dropped rather
// than given ids past it.
TEST_F(LanguageTest, FortyNineLanguageItemsAtMost) {
  UseFolder(L"lang-many");
  for (int i = 0; i < 52; ++i) WriteLanguageFile(L"L" + std::to_wstring(i), {{L"Language", L"Language", L"1031"}});
  const ScopedMenu menu = LoadMainMenu();
  HMENU languages = LanguageSubmenu(menu.Get());
  BuildLanguageMenu(languages);
  EXPECT_EQ(GetMenuItemCount(languages), 2 + 49);
  EXPECT_EQ(GetMenuItemID(languages, 50), static_cast<UINT>(IDM_LANGUAGE_LAST));
}

TEST_F(LanguageTest, InitLanguagePicksTheUsersLanguageAndWritesIt) {
  const WORD user = GetUserDefaultLangID();
  // other always differs from the user's language, so the "Other" file can never match it.
  const WORD other = user == 1031 ? 1036 : 1031;
  UseFolder(L"lang-init");
  WriteLanguageFile(L"Other", {{L"Language", L"Language", std::to_wstring(other)}, {L"Text", L"100", L"Other"}});
  // UseFolder deleted any earlier settings file, so no Language setting is stored yet, and
  // InitLanguage goes by GetUserDefaultLangID.
  ASSERT_FALSE(FileExists(SettingsFilePath()));
  InitLanguage();  // no matching file: nothing written, built-in texts
  EXPECT_FALSE(FileExists(SettingsFilePath()));
  EXPECT_STREQ(LookupText(L"100", L"Ready."), L"Ready.");

  // Once a file declares the user's language, InitLanguage loads it and stores its id.
  WriteLanguageFile(L"Mine", {{L"Language", L"Language", std::to_wstring(user)}, {L"Text", L"100", L"Bereit."}});
  InitLanguage();
  EXPECT_STREQ(LookupText(L"100", L"Ready."), L"Bereit.");
  EXPECT_EQ(StoredLanguage(), user);

  // A stored Language counts by its low 16 bits; 0 keeps the built-in texts
  // even though a file matches the user's language.
  const struct {
    int stored;
    const wchar_t* expected;
  } cases[] = {{0, L"Ready."}, {0x10000, L"Ready."}, {0x10000 + other, L"Other"}, {user, L"Bereit."}};
  for (const auto& c : cases) {
    // Each case starts from the built-in language, so a text left over from the previous case
    // cannot pass by chance.
    TearDown();
    LoadByInitLanguage(c.stored);
    EXPECT_STREQ(LookupText(L"100", L"Ready."), c.expected) << c.stored;
  }
}

// Adds a real top-level window, which carries the main menu that Menu() reads, and a status bar
// child, so OnLanguageCommand can be checked on the window, its menu and the status text together.
class MainWindowTest : public LanguageTest {
 protected:
  void SetUp() override {
    // The status bar class must be registered before the CreateWindowExW call below can create
    // one.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    ASSERT_TRUE(RegisterWindowClass(WindowClass(L"PicselleLangTest", DefWindowProcW)));
    window_ = MakeStandInMainWindow(L"PicselleLangTest", 0, WS_OVERLAPPEDWINDOW, {0, 0, 400, 300});
    ASSERT_TRUE(window_);
    // The status bar carries the IDC_STATUS_BAR id. OnLanguageCommand is given only the main
    // window, yet the status text it shows ends up here. The bar is hidden and has no size, since
    // only its text is read.
    statusBar_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD, 0, 0, 0, 0, window_.Get(),
                                 reinterpret_cast<HMENU>(IDC_STATUS_BAR), GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(statusBar_, nullptr);
  }
  // The language is reset before the window goes. Destroying the window also destroys its menu and
  // the status bar.
  void TearDown() override {
    LanguageTest::TearDown();
    window_.Reset();
  }

  // Reads part 0. The buffer has room beyond the 1023-character cut the lookups apply.
  std::wstring StatusText() {
    wchar_t text[1100] = L"";
    SendMessageW(statusBar_, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    return text;
  }
  HMENU Menu() { return GetMenu(window_.Get()); }
  // Finds a language item by its label, which is the file name without ".lng", and returns its
  // command id, or 0 when no item has that label.
  UINT CommandOf(const wchar_t* label) {
    HMENU languages = LanguageSubmenu(Menu());
    for (int position = 0; position < GetMenuItemCount(languages); ++position) {
      if (MenuText(languages, position, MF_BYPOSITION) == label) return GetMenuItemID(languages, position);
    }
    return 0;
  }

  ScopedWindow window_;
  // Not destroyed separately: it goes with window_.
  HWND statusBar_ = nullptr;  // its child
};

TEST_F(MainWindowTest, SwitchingKeepsTextsTheNextFileLeavesOutAndDefaultRestoresAll) {
  UseFolder(L"lang-switch");
  // Section "500" translates menu 500. Its keys are either command ids ("5000") or position paths:
  // "|0" is the File popup, "|3|13" the Language popup, "|4|2" the Create Shortcut popup.
  // Description is what the status bar shows after the switch.
  WriteLanguageFile(L"Alpha", {{L"Language", L"Language", L"1031"},
                               {L"Language", L"Description", L"Deutsch (Alpha)"},
                               {L"500", L"5000", L"\x00D6" L"ffnen...\tStrg+O"},
                               {L"500", L"5006", L"Beenden"},
                               {L"500", L"|0", L"&Datei"},
                               {L"500", L"|3|13", L"&Sprache"},
                               {L"500", L"|4|2", L"Verkn\x00FCpfung"},
                               {L"500", L"5401", L"Auf dem Desktop"},
                               {L"500", L"5309", L"&Standard"}});
  WriteLanguageFile(L"Beta", {{L"Language", L"Language", L"1036"},
                              {L"String", L"5310", L"Passer \x00E0 cette langue."},
                              {L"500", L"5000", L"&Ouvrir..."}});
  // Built-in texts by position path, taken from a fresh resource menu before anything is
  // translated.
  std::map<std::wstring, std::wstring> builtIn;
  CollectTexts(LoadMainMenu().Get(), L"", builtIn);

  // Nothing is stored yet, so Default is the one checked.
  ASSERT_EQ(BuildLanguageMenu(LanguageSubmenu(Menu())), static_cast<UINT>(IDM_LANGUAGE_DEFAULT));
  const UINT alpha = CommandOf(L"Alpha");
  const UINT beta = CommandOf(L"Beta");
  ASSERT_NE(alpha, 0u);
  ASSERT_NE(beta, 0u);

  // Switching translates the listed items and keeps every grayed and checked state. It checks the
  // chosen item, stores its language id and shows its Description.
  OnLanguageCommand(window_.Get(), alpha);
  EXPECT_EQ(MenuText(Menu(), IDM_OPEN, MF_BYCOMMAND), L"\x00D6" L"ffnen...\tStrg+O");
  EXPECT_EQ(MenuText(Menu(), 0, MF_BYPOSITION), L"&Datei");
  EXPECT_EQ(MenuText(GetSubMenu(Menu(), 3), 13, MF_BYPOSITION), L"&Sprache");
  EXPECT_EQ(MenuText(GetSubMenu(Menu(), 4), 2, MF_BYPOSITION), L"Verkn\x00FCpfung");
  EXPECT_EQ(MenuText(Menu(), IDM_SHORTCUT_DESKTOP, MF_BYCOMMAND), L"Auf dem Desktop");
  EXPECT_EQ(MenuText(Menu(), IDM_RELOAD, MF_BYCOMMAND), L"Re&load\tCtrl+L");  // not in the file
  EXPECT_TRUE(GetMenuState(Menu(), IDM_RELOAD, MF_BYCOMMAND) & MF_GRAYED);   // states stay
  EXPECT_TRUE(GetMenuState(Menu(), IDM_TOOLBAR, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(Menu(), alpha, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(StoredLanguage(), 1031);
  EXPECT_EQ(StatusText(), L"Deutsch (Alpha)");

  // Beta changes only Open. Exit and File keep Alpha's texts, so a switch writes the new file over
  // the current texts without first restoring the built-in ones.
  OnLanguageCommand(window_.Get(), beta);
  EXPECT_EQ(MenuText(Menu(), IDM_OPEN, MF_BYCOMMAND), L"&Ouvrir...");
  EXPECT_EQ(MenuText(Menu(), IDM_EXIT, MF_BYCOMMAND), L"Beenden");  // as Alpha set it
  EXPECT_EQ(MenuText(Menu(), 0, MF_BYPOSITION), L"&Datei");
  EXPECT_TRUE(GetMenuState(Menu(), beta, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(Menu(), alpha, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(StoredLanguage(), 1036);
  // With no Description, the status bar shows the file's own String 5310.
  EXPECT_EQ(StatusText(), L"Passer \x00E0 cette langue.");  // no Description: its String 5310

  // The checked item: nothing happens at all.
  SendMessageW(statusBar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"untouched"));
  // A changed setting that must survive shows that choosing the checked item writes nothing.
  WriteSettingInt(kKeyLanguage, 77);
  OnLanguageCommand(window_.Get(), beta);
  EXPECT_EQ(StatusText(), L"untouched");
  EXPECT_EQ(StoredLanguage(), 77);
  EXPECT_EQ(MenuText(Menu(), IDM_EXIT, MF_BYCOMMAND), L"Beenden");

  // Default restores every built-in text by position from the resource, stores 0 and shows the
  // built-in help text of 5309.
  OnLanguageCommand(window_.Get(), IDM_LANGUAGE_DEFAULT);
  std::map<std::wstring, std::wstring> restored;
  CollectTexts(Menu(), L"", restored);
  // Positions that exist in the built-in menu only are compared. operator[] yields an empty text
  // for a position that restored lacks, so a missing item fails here.
  for (const auto& [position, text] : builtIn) EXPECT_EQ(restored[position], text) << position;
  // Language items added by BuildLanguageMenu are not in the resource, so the restore leaves their
  // labels as they are.
  EXPECT_EQ(MenuText(Menu(), alpha, MF_BYCOMMAND), L"Alpha");  // added at run time: kept
  EXPECT_TRUE(GetMenuState(Menu(), IDM_LANGUAGE_DEFAULT, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(Menu(), IDM_RELOAD, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(GetMenuState(GetSubMenu(Menu(), 0), 3, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(StoredLanguage(), 0);
  EXPECT_EQ(StatusText(), L"Switch to built-in language.");
}

// Two files declare 1031, and the test does not fix which one InitLanguage loads.
// BuildLanguageMenu must check that same file, which is told apart by its text 100.
TEST_F(MainWindowTest, StartUpSelectsTheFileInitLanguageLoaded) {
  UseFolder(L"lang-same-id");
  WriteLanguageFile(L"First", {{L"Language", L"Language", L"1031"}, {L"Text", L"100", L"Bereit."}});
  WriteLanguageFile(L"Second", {{L"Language", L"Language", L"1031"}, {L"Text", L"100", L"Fertig."}});
  LoadByInitLanguage(1031);
  const std::wstring loaded = LookupText(L"100", L"Ready.");
  const UINT selected = BuildLanguageMenu(LanguageSubmenu(Menu()));
  EXPECT_EQ(loaded, MenuText(Menu(), selected, MF_BYCOMMAND) == L"First" ? L"Bereit." : L"Fertig.");
}

// Plain lookups return ` and ~ unchanged. Filter lookups turn each ` into a newline and each ~
// into a null character, which gives multi-line message texts and null-separated file filter
// lists.
TEST_F(LanguageTest, BackQuoteAndTildeOnlyInFilterLookups) {
  UseFolder(L"lang-filter");
  WriteLanguageFile(L"Filters", {{L"Language", L"Language", L"1031"},
                                 {L"Text", L"103", L"Erste Zeile`zweite Zeile ~ Ende"},
                                 {L"Text", L"203", L"Vorlagen (*.sel)~*.sel~Alle (*.*)~*.*~~"},
                                 {L"Text", L"202", L"Bilder~*.bmp"},
                                 {L"Text", L"119", L"Fertig:``    %s``Jetzt anwenden?"}});
  LoadByInitLanguage(1031);
  EXPECT_STREQ(LookupText(L"103", L"x"), L"Erste Zeile`zweite Zeile ~ Ende");
  const wchar_t* multi = LookupFilterText(L"103", L"x");
  // 31 characters are compared because of the embedded null: 11 for "Erste Zeile", 1 newline, 13
  // for "zweite Zeile ", 1 null and 5 for " Ende".
  EXPECT_EQ(std::wstring(multi, 31), std::wstring(L"Erste Zeile\nzweite Zeile \0 Ende", 31));

  const wchar_t* filter = LookupFilterText(L"203", L"Selection Templet Files (*.sel)\0*.sel\0\0");
  const wchar_t expected[] = L"Vorlagen (*.sel)\0*.sel\0Alle (*.*)\0*.*\0\0";
  // wchar_t is two bytes on Windows, so sizeof(expected) / 2 counts the characters including the
  // final null, which makes the trailing double null part of the comparison.
  EXPECT_EQ(std::wstring(filter, sizeof(expected) / 2), std::wstring(expected, sizeof(expected) / 2));
  // Without its closing "~~" the list still ends.
  filter = LookupFilterText(L"202", L"BMP Files (*.bmp)\0*.bmp\0\0");
  // 14 characters are compared: 6 for "Bilder", a null, 5 for "*.bmp", then two nulls. The lookup
  // itself supplies the end of the list.
  EXPECT_EQ(std::wstring(filter, 14), std::wstring(L"Bilder\0*.bmp\0\0", 14));

  wchar_t formatted[1024];
  wsprintfW(formatted, LookupFilterText(L"119", L"Downloaded:\n\n    %s\n\nApply this update now?"),
            L"C:\\x.exe");
  // Each `` turns into a blank line, so the format keeps the built-in layout and its single %s.
  EXPECT_STREQ(formatted, L"Fertig:\n\n    C:\\x.exe\n\nJetzt anwenden?");
}

// Values of 1022 up to 5000 characters come back from both text lookups cut to their first 1023
// characters. A String value of 2000 characters is cut the same way by LookupString.
TEST_F(LanguageTest, LongValuesAreCutTo1023) {
  UseFolder(L"lang-long");
  const size_t lengths[] = {1022, 1023, 1024, 1500, 5000};
  std::vector<Entry> entries = {{L"Language", L"Language", L"1031"}};
  for (size_t length : lengths) {
    std::wstring value(length, L'x');
    // A digit every 100 characters, counting 0 to 9 and wrapping, makes a cut at the wrong place
    // show up as a mismatch.
    for (size_t i = 0; i < length; i += 100) value[i] = L'0' + static_cast<wchar_t>(i / 100 % 10);
    // The key is filled in later, once all entries exist.
    entries.push_back({L"Text", nullptr, value});
  }
  std::vector<std::wstring> keys;
  for (size_t i = 0; i < std::size(lengths); ++i) keys.push_back(std::to_wstring(700 + i));
  // keys is complete before any c_str() is taken, so no later push_back can move the strings these
  // pointers refer to.
  for (size_t i = 0; i < std::size(lengths); ++i) entries[i + 1].key = keys[i].c_str();
  entries.push_back({L"String", L"5000", std::wstring(2000, L's')});
  WriteLanguageFile(L"Long", entries);
  LoadByInitLanguage(1031);
  for (size_t i = 0; i < std::size(lengths); ++i) {
    // For the 1022-character value, substr returns the whole value.
    const std::wstring expected = entries[i + 1].value.substr(0, 1023);
    EXPECT_EQ(std::wstring(LookupText(keys[i].c_str(), L"d")), expected) << lengths[i];
    EXPECT_EQ(std::wstring(LookupFilterText(keys[i].c_str(), L"d")), expected) << lengths[i];
  }
  // IDM_OPEN is 5000, so this reads the long String entry.
  EXPECT_EQ(std::wstring(LookupString(IDM_OPEN)), std::wstring(1023, L's'));
}

TEST_F(LanguageTest, LookupStringFromFileThenStringTable) {
  UseFolder(L"lang-strings");
  // Without a language file, LookupString reads the string table.
  EXPECT_STREQ(LookupString(IDM_OPEN), L"Open an image file.");
  EXPECT_STREQ(LookupString(IDM_FIXED_SELECT), L"Use fixed rectangle mode to  generate selection.");
  // 4999 has no string table entry, so the result is nullptr and not an empty text.
  EXPECT_EQ(LookupString(4999), nullptr);
  WriteLanguageFile(L"Strings", {{L"Language", L"Language", L"1031"},
                                 {L"String", L"5000", L"Eine Bilddatei \x00F6" L"ffnen."},
                                 {L"String", L"5001", L""}});
  LoadByInitLanguage(1031);
  EXPECT_STREQ(LookupString(IDM_OPEN), L"Eine Bilddatei \x00F6" L"ffnen.");
  // An empty value in the file falls back to the string table, just like Close, which the file
  // lacks.
  EXPECT_STREQ(LookupString(IDM_RELOAD), L"Reload the opened file.");  // empty counts as missing
  EXPECT_STREQ(LookupString(IDM_CLOSE), L"Close the opened file.");
  EXPECT_EQ(LookupString(4999), nullptr);
}

TEST_F(LanguageTest, LanguageFont) {
  UseFolder(L"lang-font");
  WriteLanguageFile(L"Sized", {{L"Language", L"Language", L"1031"},
                               {L"Language", L"FontName", L"Tahoma"},
                               {L"Language", L"FontSize", L"9"}});
  WriteLanguageFile(L"Unsized", {{L"Language", L"Language", L"1036"}, {L"Language", L"FontName", L"Arial"}});
  WriteLanguageFile(L"NoFont", {{L"Language", L"Language", L"1040"}, {L"Language", L"FontSize", L"9"}});
  // Height -12 assumes 96 dpi: -MulDiv(9, 96, 72) is -12. On any other display the test stops here
  // instead of failing on height.
  const ScopedDc display(CreateICW(L"DISPLAY", nullptr, nullptr, nullptr));
  const int dpi = GetDeviceCaps(display.Get(), LOGPIXELSY);
  ASSERT_EQ(dpi, 96);

  const struct {
    int language;
    bool font;
    const wchar_t* face;
    LONG height;
  } cases[] = {{1031, true, L"Tahoma", -12}, {1036, true, L"Arial", 0}, {1040, false, L"", 0}};
  for (const auto& c : cases) {
    LoadByInitLanguage(c.language);
    ASSERT_EQ(LanguageFont() != nullptr, c.font) << c.language;
    if (!c.font) continue;
    LOGFONTW font = {};
    ASSERT_EQ(GetObjectW(LanguageFont(), sizeof(font), &font), static_cast<int>(sizeof(font)));
    EXPECT_STREQ(font.lfFaceName, c.face);
    EXPECT_EQ(font.lfHeight, c.height);
    EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
  }
  TearDown();
  // Returning to the built-in language drops the font.
  EXPECT_EQ(LanguageFont(), nullptr);
}

TEST_F(LanguageTest, TranslateDialogOnlyWithALanguageFile) {
  UseFolder(L"lang-dialog");
  // Section "140" is keyed by control id, and key "0" is the dialog's own caption. Control 2 has
  // an empty value and control 1402 has none; both keep their texts.
  WriteLanguageFile(L"Dialog", {{L"Language", L"Language", L"1031"},
                                {L"Language", L"FontName", L"Tahoma"},
                                {L"140", L"0", L"Bildgr\x00F6\x00DF" L"e"},
                                {L"140", L"1", L"OK!"},
                                {L"140", L"1401", L"&Breite:"},
                                {L"140", L"2", L""}});
  // A plain popup window whose child buttons carry the control ids 1, 2, 1401 and 1402 is what
  // TranslateDialog works on here.
  const ScopedWindow dialog(CreateWindowExW(0, L"STATIC", L"Image Size", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                           GetModuleHandleW(nullptr), nullptr));
  const struct {
    int id;
    const wchar_t* text;
  } controls[] = {{1, L"OK"}, {2, L"Cancel"}, {1401, L"&Width:"}, {1402, L"Height"}};
  for (const auto& c : controls) {
    CreateWindowExW(0, L"BUTTON", c.text, WS_CHILD, 0, 0, 50, 20, dialog.Get(),
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), GetModuleHandleW(nullptr), nullptr);
  }
  auto text = [](HWND window) {
    wchar_t buffer[256] = L"";
    GetWindowTextW(window, buffer, 256);
    return std::wstring(buffer);
  };

  // Before any language file is loaded, neither the caption nor the controls change.
  TranslateDialog(dialog.Get(), MAKEINTRESOURCEW(140));  // built-in: nothing changes
  EXPECT_EQ(text(dialog.Get()), L"Image Size");
  EXPECT_EQ(text(GetDlgItem(dialog.Get(), 1)), L"OK");

  LoadByInitLanguage(1031);
  TranslateDialog(dialog.Get(), MAKEINTRESOURCEW(140));
  EXPECT_EQ(text(dialog.Get()), L"Bildgr\x00F6\x00DF" L"e");
  const wchar_t* expected[] = {L"OK!", L"Cancel", L"&Breite:", L"Height"};
  for (size_t i = 0; i < std::size(controls); ++i) {
    HWND control = GetDlgItem(dialog.Get(), controls[i].id);
    EXPECT_EQ(text(control), expected[i]);
    // Every control, untranslated ones included, gets the language font.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), LanguageFont());
  }
}

// Formats the way the program's callers do, with the arguments the built-in
// format expects.
std::wstring FormatLikeCaller(const wchar_t* id, const wchar_t* builtIn) {
  wchar_t out[1100] = L"";
  const std::wstring defaultText = builtIn;
  const wchar_t* format = LookupText(id, builtIn);
  if (defaultText.find(L"%s") != std::wstring::npos) {
    wsprintfW(out, format, L"C:\\page.bmp");
  } else if (defaultText.find(L"(%u%%)") != std::wstring::npos) {
    wsprintfW(out, format, 1234u, 56u);
  } else {
    wsprintfW(out, format, 7u);
  }
  return out;
}

TEST_F(LanguageTest, AHostileLanguageFileNeverReachesAFormattingCall) {
  UseFolder(L"lang-hostile");
  const std::string huge(5000, 'A');
  // FontName is 5000 characters long and FontSize is far outside the int range. Each Text entry's
  // comment says how its conversions differ from the built-in format; the [500] section also has
  // an overlong value and a position path that does not exist.
  std::string bytes =
      "[Language]\r\nLanguage=1031\r\nFontName=" + huge + "\r\nFontSize=-99999999999\r\n"
      "[Text]\r\n"
      "300=Datei %s %s nicht ge\xF6" "ffnet.\r\n"  // an extra conversion
      "301=Nicht gespeichert.\r\n"                    // a missing one
      "205=Index: %x\r\n"                             // another type
      "206=Gesamt: %u%n\r\n"                          // %n
      "118=%s Bytes (%u%%)\r\n"                       // another order of types
      "117=Empfangen: %u Bytes ...\r\n"               // a good one
      "400=" + huge + "%s\r\n"                      // its %s is cut off at 1023
      "101=Version %s " + huge + "\r\n"
      "401=\xFF\xFE\x80\x81\xC3\x28 %s \xED\xA0\x80\r\n"
      "[String]\r\n5000=" + huge + "\r\n5001=\x80\x81\x82\r\n"
      "[500]\r\n5000=" + huge + "\r\n|0=\x9D\x8D\r\n|9|9|9=x\r\n";
  WriteRawFile(L"Hostile.lng", bytes);
  // Ends right after a lone "%" and declares 1032, so it is listed but not loaded.
  WriteRawFile(L"Truncated.lng", std::string("[Language]\r\nLanguage=1032\r\n[Text]\r\n300=%"));
  std::string utf16("\xFF\xFE[\0L\0", 6);
  utf16 += '\xD8';  // an odd byte count and a lone surrogate half
  // Listing the folder must cope with this file as well.
  WriteRawFile(L"Odd.lng", utf16);
  LoadByInitLanguage(1031);
  wchar_t loaded[kPathChars];
  // Makes sure the file declaring 1031 is the one that was loaded, so the checks below test its
  // texts.
  ASSERT_TRUE(CopyLanguageFilePath(loaded));
  ASSERT_NE(std::wstring(loaded).find(L"Hostile.lng"), std::wstring::npos);

  const struct {
    const wchar_t* id;
    const wchar_t* builtIn;
    bool translated;
  } texts[] = {{L"300", L"Failed to open file %s.", false},
               {L"301", L"Failed to save file %s.", false},
               {L"205", L"Index: %u", false},
               {L"206", L"Total: %u", false},
               {L"118", L"Received %u bytes (%u%%) ...", false},
               {L"117", L"Received %u bytes ...", true},
               {L"400", L"Saving %s ...", false},
               {L"101", L"Ver: %s", true},
               {L"401", L"Save selection(s) in %s successfully.", true}};
  for (const auto& t : texts) {
    const wchar_t* found = LookupText(t.id, t.builtIn);
    // A rejected text is returned as the very pointer that was passed in, so a pointer comparison
    // tells translated from built-in.
    EXPECT_EQ(found != t.builtIn, t.translated) << t.id;
    const std::wstring formatted = FormatLikeCaller(t.id, t.builtIn);
    // Even a value cut at 1023 characters formats into fewer than 1024.
    EXPECT_LT(formatted.size(), 1024u);
    if (!t.translated) {
      // Resets to the built-in language, formats, then loads the file again, so the next case
      // still looks up in it.
      const std::wstring builtInOnly = [&] {
        TearDown();
        std::wstring text = FormatLikeCaller(t.id, t.builtIn);
        LoadByInitLanguage(1031);
        return text;
      }();
      // A rejected text formats exactly as the built-in one would.
      EXPECT_EQ(formatted, builtInOnly) << t.id;
    }
  }
  EXPECT_EQ(wcslen(LookupString(IDM_OPEN)), 1023u);
  // Bytes that form no readable text still give a String result, not nullptr.
  ASSERT_NE(LookupString(IDM_RELOAD), nullptr);

  const ScopedMenu menu = LoadMainMenu();
  BuildLanguageMenu(LanguageSubmenu(menu.Get()));
  // Translating a menu from this file must keep every text within 1023 characters; the path
  // "|9|9|9" matches no item.
  TranslateMenu(menu.Get(), MAKEINTRESOURCEW(IDR_MAIN_MENU));
  EXPECT_LE(MenuText(menu.Get(), IDM_OPEN, MF_BYCOMMAND).size(), 1023u);
  const ScopedWindow dialog(
      CreateWindowExW(0, L"STATIC", L"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
  // The test only requires that translating a window without controls returns.
  TranslateDialog(dialog.Get(), MAKEINTRESOURCEW(140));
}

// A text returned to one thread must stay intact while another thread makes its own lookups, as it
// does when each thread has buffers of its own.
TEST_F(LanguageTest, LookupsOnTwoThreadsKeepTheirOwnTexts) {
  UseFolder(L"lang-threads");
  WriteLanguageFile(L"Threads", {{L"Language", L"Language", L"1031"},
                                 {L"Text", L"100", L"Bereit."},
                                 {L"Text", L"117", L"%u Bytes empfangen ..."},
                                 {L"Text", L"119", L"Fertig:``%s``Anwenden?"}});
  LoadByInitLanguage(1031);
  const int kRounds = 5000;
  std::atomic<int> updateThreadWrong{0};
  std::atomic<bool> go{false};
  std::atomic<int> updateLookups{0};
  std::atomic<bool> updateDone{false};
  // The thread spins until go, so both loops run at the same time.
  std::thread updateThread([&] {
    while (!go) std::this_thread::yield();
    for (int i = 0; i < kRounds; ++i) {
      const wchar_t* received = LookupText(L"117", L"Received %u bytes ...");
      ++updateLookups;
      if (wcscmp(received, L"%u Bytes empfangen ...") != 0) ++updateThreadWrong;
      const wchar_t* question = LookupFilterText(L"119", L"x %s");
      if (wcscmp(question, L"Fertig:\n\n%s\n\nAnwenden?") != 0) ++updateThreadWrong;
    }
    updateDone = true;
  });
  int mainThreadWrong = 0;
  go = true;
  for (int i = 0; i < kRounds; ++i) {
    // If the two threads shared one result buffer, the other thread's lookup made during the wait
    // below would overwrite ready before it is compared.
    const wchar_t* ready = LookupText(L"100", L"Ready.");
    // Hold the text until the other thread has made a lookup of its own, as
    // a caller that formats and shows a text may.
    const int seen = updateLookups;
    while (updateLookups == seen && !updateDone) SwitchToThread();
    if (wcscmp(ready, L"Bereit.") != 0) ++mainThreadWrong;
    const wchar_t* help = LookupString(IDM_EXIT);
    // Exit has no String entry in the file, so its help text comes from the string table.
    if (help == nullptr || wcscmp(help, L"Quit the application.") != 0) ++mainThreadWrong;
  }
  updateThread.join();
  EXPECT_EQ(mainThreadWrong, 0);
  EXPECT_EQ(updateThreadWrong.load(), 0);
}

}  // namespace
