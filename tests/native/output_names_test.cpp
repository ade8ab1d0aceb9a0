#include "selection/output_names.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/native/text_cases.h"

namespace {

std::wstring Folder(const std::wstring& image) {
  wchar_t folder[kPathChars];
  EXPECT_TRUE(SelectionOutputFolder(image.c_str(), folder));
  return folder;
}

TEST(SelectionOutputFolder, CutsAtTheLastPeriodOfTheFileName) {
  const TextCase cases[] = {  // the page's path and its pictures' folder
      {L"C:\\Scans\\page.jpg", L"C:\\Scans\\page"},
      {L"D:\\a\\scan.bmp", L"D:\\a\\scan"},
      {L"D:\\a\\scan", L"D:\\a\\scan"},                // no period: the whole path
      // A period in a folder name does not count: the pictures never leave
      // the page's own folder (which cannot be made beside the page).
      {L"D:\\my.photos\\scan", L"D:\\my.photos\\scan"},
      {L"D:\\my.photos\\scan.jpg", L"D:\\my.photos\\scan"},
      {L"D:\\my.photos/scan", L"D:\\my.photos/scan"},
      {L"D:\\a\\.bmp", L"D:\\a\\.bmp"},                // nothing before the period: not cut to the parent
      {L"D:\\a\\scan.", L"D:\\a\\scan"},
      {L"D:\\a\\scan.2024.bmp", L"D:\\a\\scan.2024"},
      {L"scan.bmp", L"scan.bmp"},                      // no backslash: the whole path
  };
  ExpectEachMade(cases, Folder);
}

TEST(SelectionOutputFolder, RefusesAPathThatDoesNotFit) {
  wchar_t folder[kPathChars];
  const std::wstring longest = L"C:\\" + std::wstring(kPathChars - 1 - 7, L'x') + L".bmp";
  ASSERT_EQ(longest.size(), kPathChars - 1);
  EXPECT_TRUE(SelectionOutputFolder(longest.c_str(), folder));
  EXPECT_EQ(std::wstring(folder), longest.substr(0, longest.size() - 4));
  const std::wstring tooLong = longest + L"x";
  EXPECT_FALSE(SelectionOutputFolder(tooLong.c_str(), folder));
  EXPECT_EQ(folder[0], L'\0');
}

TEST(SelectionOutputFile, NamesByIndexAndNeverCuts) {
  wchar_t path[kPathChars];
  ASSERT_TRUE(SelectionOutputFile(L"D:\\a\\scan", 5, path));
  EXPECT_EQ(std::wstring(path), L"D:\\a\\scan\\5.bmp");
  ASSERT_TRUE(SelectionOutputFile(L"D:\\a\\scan", 4294967295u, path));
  EXPECT_EQ(std::wstring(path), L"D:\\a\\scan\\4294967295.bmp");

  // "\12.bmp" is 7 characters: a folder of 252 fits exactly, 253 does not.
  const std::wstring fits(252, L'f'), over(253, L'f');
  EXPECT_TRUE(SelectionOutputFile(fits.c_str(), 12, path));
  EXPECT_EQ(std::wstring(path).size(), kPathChars - 1);
  EXPECT_FALSE(SelectionOutputFile(over.c_str(), 12, path));
  EXPECT_EQ(path[0], L'\0');
  EXPECT_TRUE(SelectionOutputFile(over.c_str(), 1, path));  // "\1.bmp" still fits
}

}  // namespace
