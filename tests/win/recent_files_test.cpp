// The recent-file list in the real File popup of the real main window:
// loading, adding, reordering, the maximum, Clear, the settings file, and
// reopening an entry by its raw text.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window_win.h"
#include "app/recent_files_win.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "res/resource.h"
#include "test_support_win.h"

namespace {

// Position in the File popup where the first recent entry sits. With an empty list MenuEntries
// expects E&xit itself here, so any item added above the list changes this number.
constexpr int kPosition = 9;  // in front of "E&xit"

// One menu item as the tests compare it: the command identifier and the full shown text,
// accelerator prefix included. The equality operator lets EXPECT_EQ compare whole vectors.
struct Entry {
  UINT command;
  std::wstring text;
  bool operator==(const Entry& other) const { return command == other.command && text == other.text; }
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << e.command << " \"" << std::string(e.text.begin(), e.text.end()) << "\"";
}

HMENU FilePopup() { return GetSubMenu(MainMenu(), 0); }

std::wstring ItemText(HMENU menu, int position) {
  wchar_t text[300] = L"";
  GetMenuStringW(menu, static_cast<UINT>(position), text, 300, MF_BYPOSITION);
  return text;
}

// The entries as the File popup holds them, after checking that a
// separator follows a non-empty list and that "E&xit" comes next.
std::vector<Entry> MenuEntries() {
  HMENU menu = FilePopup();
  std::vector<Entry> entries;
  int position = kPosition;
  // Walks forward from kPosition until the first item whose identifier lies outside the
  // recent-file range, so the separator or E&xit ends the list.
  for (;; ++position) {
    const UINT id = GetMenuItemID(menu, position);
    if (id < IDM_RECENT_FILE_FIRST || id > IDM_RECENT_FILE_LAST) break;
    entries.push_back({id, ItemText(menu, position)});
  }
  // The separator is required only behind a non-empty list; an empty list must leave E&xit
  // directly at kPosition.
  if (!entries.empty()) {
    EXPECT_TRUE(GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR)
        << "no separator behind the list";
    ++position;
  }
  EXPECT_EQ(GetMenuItemID(menu, position), static_cast<UINT>(IDM_EXIT)) << "E&xit does not follow the list";
  return entries;
}

// Builds what the popup should hold, newest first: identifiers counting up from
// IDM_RECENT_FILE_FIRST and text "&N. path" with N from 1, so for {a, b} the entry for b is
// IDM_RECENT_FILE_FIRST + 1 with "&2. b".
std::vector<Entry> Expected(const std::vector<std::wstring>& paths) {
  std::vector<Entry> entries;
  for (size_t i = 0; i < paths.size(); ++i) {
    entries.push_back({static_cast<UINT>(IDM_RECENT_FILE_FIRST + i), L"&" + std::to_wstring(i + 1) + L". " + paths[i]});
  }
  return entries;
}

// Reads key RecentFileN of section RecentFile, with keys counted from 0; a missing key reads as
// the empty string.
std::wstring StoredRecent(int index) {
  wchar_t value[300] = L"";
  GetPrivateProfileStringW(L"RecentFile", (L"RecentFile" + std::to_wstring(index)).c_str(), L"", value, 300,
                           SettingsFilePath());
  return value;
}

// Writes consecutive keys from RecentFile<first>; a first above 0 leaves the lower keys unwritten,
// which is how a gap is made.
void StoreRecent(const std::vector<std::wstring>& paths, int first = 0) {
  for (size_t i = 0; i < paths.size(); ++i) {
    WritePrivateProfileStringW(L"RecentFile", (L"RecentFile" + std::to_wstring(first + i)).c_str(),
                               paths[i].c_str(), SettingsFilePath());
  }
}

std::wstring Title() {
  wchar_t title[512] = L"";
  GetWindowTextW(MainWindow(), title, 512);
  return title;
}

class RecentFilesTest : public ProgramTest {
 protected:
  RecentFilesTest() : ProgramTest(L"recent-files", RecordBox) {}

  // A picture file of that name in the test's folder.
  std::wstring Page(const std::wstring& name) {
    const std::wstring path = folder_ + L"\\" + name;
    CopyFileW(FixturePath(L"pattern24.bmp").c_str(), path.c_str(), FALSE);
    return path;
  }
  void Start() { ASSERT_TRUE(StartProgramWindow()); }
  // The lower-maximum test shows that a value written here takes hold at the next start.
  void SetMaximum(int maximum) {
    WritePrivateProfileStringW(L"Picselle", L"MaxRecentFile", std::to_wstring(maximum).c_str(), SettingsFilePath());
  }
};

// The three stored paths show in stored order. Reopening y moves it first and a new file goes in
// front. At the fifth distinct file the oldest, z, drops, so four entries show here.
TEST_F(RecentFilesTest, OpeningMovesTheFileFirstAndTheOldestDropsOut) {
  const std::wstring x = Page(L"x.bmp"), y = Page(L"y.bmp"), z = Page(L"z.bmp"), u = Page(L"u.bmp"),
                     v = Page(L"v.bmp");
  StoreRecent({x, y, z});
  Start();
  EXPECT_EQ(MenuEntries(), Expected({x, y, z}));
  OpenImage(y.c_str());
  EXPECT_EQ(MenuEntries(), Expected({y, x, z}));
  OpenImage(u.c_str());
  EXPECT_EQ(MenuEntries(), Expected({u, y, x, z}));
  OpenImage(v.c_str());
  EXPECT_EQ(MenuEntries(), Expected({v, u, y, x}));
  CloseProgramWindow();
  // Closing writes the list back from key 0, newest first: v at 0, x at 3, and key 4 stays empty.
  EXPECT_EQ(StoredRecent(0), v);
  EXPECT_EQ(StoredRecent(3), x);
  EXPECT_EQ(StoredRecent(4), L"");
}

TEST_F(RecentFilesTest, TheSameFileInAnotherCaseIsOneEntryInTheNewerSpelling) {
  const std::wstring lower = Page(L"case.bmp");
  const std::wstring upper = folder_ + L"\\CASE.BMP";  // the same file to the system
  Start();
  OpenImage(lower.c_str());
  OpenImage(upper.c_str());
  // The system treats both spellings as one file, so the second open replaces the entry instead of
  // adding one, and the spelling used last is shown.
  EXPECT_EQ(MenuEntries(), Expected({upper}));
}

TEST_F(RecentFilesTest, MaximumZeroLoadsAndAddsNothingAndLeavesTheSectionAlone) {
  const std::wstring x = Page(L"x.bmp");
  SetMaximum(0);
  StoreRecent({L"C:\\a.bmp", L"C:\\b.bmp"});
  Start();
  // With maximum zero the two stored paths are not shown, and opening a file adds nothing.
  EXPECT_TRUE(MenuEntries().empty());
  OpenImage(x.c_str());
  EXPECT_TRUE(MenuEntries().empty());
  CloseProgramWindow();
  EXPECT_EQ(StoredRecent(0), L"C:\\a.bmp");
  EXPECT_EQ(StoredRecent(1), L"C:\\b.bmp");
}

TEST_F(RecentFilesTest, ALowerMaximumKeepsTheListLengthUntilTheNextStart) {
  std::vector<std::wstring> six;
  for (int i = 0; i < 6; ++i) six.push_back(Page(L"p" + std::to_wstring(i) + L".bmp"));
  const std::wstring fresh = Page(L"fresh.bmp");
  SetMaximum(9);
  StoreRecent(six);
  Start();
  ASSERT_EQ(MenuEntries().size(), 6u);
  SetRecentFileMaximum(3);  // as the Setting dialog's OK does
  OpenImage(fresh.c_str());
  // After the maximum drops from 9 to 3 during the session, adding fresh keeps six entries: six[5]
  // falls off rather than the list shrinking to three.
  EXPECT_EQ(MenuEntries(), Expected({fresh, six[0], six[1], six[2], six[3], six[4]}));
  CloseProgramWindow();
  SetMaximum(3);
  Start();
  EXPECT_EQ(MenuEntries(), Expected({fresh, six[0], six[1]}));
  // This session writes only keys 0 to 2, so key 5 still holds six[4] from the first session's
  // list of fresh and six[0] to six[4].
  CloseProgramWindow();
  // Keys above the count stay as they were.
  EXPECT_EQ(StoredRecent(5), six[4]);
}

TEST_F(RecentFilesTest, ClearRemovesEveryEntryTheSeparatorAndAllTenKeys) {
  std::vector<std::wstring> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(L"C:\\page" + std::to_wstring(i) + L".bmp");
  StoreRecent(ten);
  Start();
  // Ten keys are stored but four entries show, the maximum these tests leave unset. Clear still
  // empties all ten keys.
  ASSERT_EQ(MenuEntries().size(), 4u);
  ClearRecentFiles();
  EXPECT_TRUE(MenuEntries().empty());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(StoredRecent(i), L"") << i;
  // The list starts again behind a new separator.
  const std::wstring x = Page(L"x.bmp");
  OpenImage(x.c_str());
  EXPECT_EQ(MenuEntries(), Expected({x}));
}

TEST_F(RecentFilesTest, AGapEndsTheStoredList) {
  StoreRecent({L"C:\\first.bmp"});
  StoreRecent({L"C:\\third.bmp"}, 2);
  Start();
  // Key 1 is missing, so loading stops after key 0 and key 2 is never shown.
  EXPECT_EQ(MenuEntries(), Expected({L"C:\\first.bmp"}));
}

TEST_F(RecentFilesTest, AnAmpersandPathReopensAndIsStoredAsItIs) {
  const std::wstring odd = Page(L"R&D page.bmp");
  const std::wstring other = Page(L"other.bmp");
  Start();
  OpenImage(odd.c_str());
  OpenImage(other.c_str());
  ASSERT_EQ(MenuEntries(), Expected({other, odd}));
  // Entry 2 shows "&2. " followed by a path holding an ampersand. The command must reopen the
  // stored path: no box is recorded and the title carries the path.
  OnCommand(IDM_RECENT_FILE_FIRST + 1, 0);
  EXPECT_TRUE(RecordedBoxes().empty());
  EXPECT_EQ(Title(), L"Picselle - " + odd);
  EXPECT_EQ(MenuEntries(), Expected({odd, other}));
  CloseProgramWindow();
  EXPECT_EQ(StoredRecent(0), odd);
}

TEST_F(RecentFilesTest, AMissingFileFailsToOpenAndStaysWhereItIs) {
  const std::wstring x = Page(L"x.bmp");
  const std::wstring gone = folder_ + L"\\gone.bmp";
  StoreRecent({x, gone});
  Start();
  OnCommand(IDM_RECENT_FILE_FIRST + 1, 0);
  // Opening the missing second entry records exactly one box naming the path, and the failed path
  // does not move first.
  ASSERT_EQ(RecordedBoxes().size(), 1u);
  EXPECT_EQ(RecordedBoxes()[0].text, L"Failed to open file " + gone + L".");
  EXPECT_EQ(MenuEntries(), Expected({x, gone}));
}

}  // namespace
