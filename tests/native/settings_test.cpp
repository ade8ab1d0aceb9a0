/*
 * Checks how values read from the settings store are held to their ranges, and how the helpers
 * build the settings, folder and joined paths in fixed-size wide buffers. Each table row pairs an
 * input with the value the function must return, and the row's input is printed when it fails.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SettingsLimits, ClampAsRead) {
  // Window state is held to 1..11. Negative inputs land on 11, as they would if read as large
  // unsigned values.
  const int windowStates[][2] = {{0, 1}, {1, 1}, {3, 3}, {11, 11}, {12, 11}, {-1, 11}, {INT_MIN, 11}};
  for (const auto& c : windowStates) EXPECT_EQ(LimitWindowState(c[0]), uint32_t(c[1])) << c[0];

  // Fixed size has a floor of 10 and, in these rows, no ceiling.
  const int fixedSizes[][2] = {{5, 10}, {0, 10}, {10, 10}, {11, 11}, {75, 75}};
  for (const auto& c : fixedSizes) EXPECT_EQ(LimitFixedSize(c[0]), uint32_t(c[1])) << c[0];
  EXPECT_EQ(LimitFixedSize(-5), 0xFFFFFFFBu);  // taken as unsigned, so not raised

  const int recent[][2] = {{0, 0}, {4, 4}, {9, 9}, {10, 9}, {15, 9}, {-1, 9}, {INT_MIN, 9}};
  for (const auto& c : recent) EXPECT_EQ(LimitMaxRecentFile(c[0]), c[1]) << c[0];

  // Tolerance is held to 4..128. Unlike the counts above, negative inputs go to the floor of 4, as
  // in a signed comparison.
  const int tolerances[][2] = {{20, 20}, {3, 4}, {4, 4}, {128, 128}, {129, 128}, {-1, 4}, {INT_MIN, 4}};
  for (const auto& c : tolerances) EXPECT_EQ(LimitAutoSelectTolerance(c[0]), c[1]) << c[0];
  const int minSizes[][2] = {{20, 20}, {0, 1}, {1000, 1000}, {1001, 1000}, {INT_MAX, 1000}, {-7, 1}};
  for (const auto& c : minSizes) EXPECT_EQ(LimitAutoSelectMinSize(c[0]), c[1]) << c[0];

  // Only the low 16 bits are kept: 0x10000 + 1033 gives 1033, and -1 gives 0xFFFF.
  EXPECT_EQ(LanguageIdOf(2052), 2052);
  EXPECT_EQ(LanguageIdOf(0x10000 + 1033), 1033);
  EXPECT_EQ(LanguageIdOf(0x10000), 0);
  EXPECT_EQ(LanguageIdOf(-1), 0xFFFF);

  // In these rows, an empty or one-character value turns the check off, and a two-character value
  // turns it on.
  EXPECT_FALSE(UpdateCheckEnabled(L""));
  EXPECT_FALSE(UpdateCheckEnabled(L"x"));
  EXPECT_TRUE(UpdateCheckEnabled(L"xy"));
}

// Millimetres at the page's resolution, pixels when it has none.
TEST(SettingsLimits, AutoSelectMinSideInPixels) {
  // The second argument is pixels per metre: 20 mm at 11811 gives 20 * 11811 / 1000 = 236.22,
  // truncated to 236.
  EXPECT_EQ(AutoSelectMinSidePixels(20, 11811), 236u);  // 300 dpi
  EXPECT_EQ(AutoSelectMinSidePixels(20, 23622), 472u);  // 600 dpi
  EXPECT_EQ(AutoSelectMinSidePixels(20, 0), 20u);
  EXPECT_EQ(AutoSelectMinSidePixels(5000, 11811), 11811u);  // held to 1000 mm
  // 1 mm at 1 pixel per metre is 0 before the floor, which raises the result to 1.
  EXPECT_EQ(AutoSelectMinSidePixels(1, 1), 1u);
  // 1000 * UINT32_MAX does not fit in 32 bits, yet the result is exact, so the multiplication must
  // not wrap.
  EXPECT_EQ(AutoSelectMinSidePixels(1000, UINT32_MAX), 4294967295u);
}

TEST(SettingsPath, OverwritesTheLastFourCharacters) {
  wchar_t path[kPathChars] = L"C:\\Tools\\Picselle.exe";
  EXPECT_EQ(SettingsPathFromModulePath(path), 1);
  EXPECT_STREQ(path, L"C:\\Tools\\Picselle.ini");
  wcscpy(path, L"C:\\Fotos m\x00FCller\\\x5199\x771F\\Picselle.EXE");
  EXPECT_EQ(SettingsPathFromModulePath(path), 1);
  EXPECT_STREQ(path, L"C:\\Fotos m\x00FCller\\\x5199\x771F\\Picselle.ini");
  wcscpy(path, L"C:\\Picselle");  // the four characters are not inspected
  EXPECT_EQ(SettingsPathFromModulePath(path), 1);
  EXPECT_STREQ(path, L"C:\\Pics.ini");
  // Three characters are too few to overwrite, so the call returns 0 and leaves an empty string.
  wcscpy(path, L"abc");
  EXPECT_EQ(SettingsPathFromModulePath(path), 0);
  EXPECT_STREQ(path, L"");
}

TEST(SettingsPath, FolderAndJoinNeverCutAPath) {
  wchar_t folder[kPathChars];
  // The folder is what comes before the last backslash. A bare file name has none and gives 0 with
  // an empty folder.
  EXPECT_EQ(FolderOfPath(L"C:\\Tools\\Picselle.exe", folder), 1);
  EXPECT_STREQ(folder, L"C:\\Tools");
  EXPECT_EQ(FolderOfPath(L"Picselle.exe", folder), 0);
  EXPECT_STREQ(folder, L"");

  wchar_t path[kPathChars];
  EXPECT_EQ(JoinPath(L"C:\\Tools", L"Deutsch", L".lng", path), 1);
  EXPECT_STREQ(path, L"C:\\Tools\\Deutsch.lng");
  // C:\Tools\ is 9 characters, ".lng" 4: a name of 246 fills all 259.
  const std::wstring fits(246, L'a');
  EXPECT_EQ(JoinPath(L"C:\\Tools", fits.c_str(), L".lng", path), 1);
  EXPECT_EQ(wcslen(path), 259u);
  // One more character needs 260. The join then fails whole, returning 0 and an empty result
  // instead of a cut path.
  const std::wstring tooLong(247, L'a');
  EXPECT_EQ(JoinPath(L"C:\\Tools", tooLong.c_str(), L".lng", path), 0);
  EXPECT_STREQ(path, L"");
}

}  // namespace
