/*
 * Checks how AcquiredImageName builds a path from a folder, a fixed program prefix, the date and
 * time of acquisition and an optional copy counter. It also checks how FreeAcquiredImageName picks
 * the first such path that the caller's predicate does not report as taken. The tests pin the
 * exact text and the dropping of a trailing backslash. A name longer than kPathChars allows is
 * refused and left empty, never shortened. The file-scope set gTaken drives the predicate, so each
 * test clears it first.
 */
#include "acquire/acquired_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Copy 1 is the default and, as the first case shows, adds no counter to the name.
std::wstring Name(const wchar_t* folder, const AcquiredTime& time, uint32_t copy = 1) {
  wchar_t name[kPathChars];
  EXPECT_TRUE(AcquiredImageName(folder, time, copy, name));
  return name;
}

TEST(AcquiredImageName, FolderProgramDateAndTime) {
  const AcquiredTime evening = {2005, 1, 23, 21, 46, 59};
  const AcquiredTime morning = {2005, 3, 7, 9, 5, 3};
  EXPECT_EQ(Name(L"C:\\Scans", evening), L"C:\\Scans\\Picselle.2005-01-23.21-46-59.bmp");
  EXPECT_EQ(Name(L"D:\\Photos\\", morning), L"D:\\Photos\\Picselle.2005-03-07.09-05-03.bmp");  // one backslash dropped
  EXPECT_EQ(Name(L"C:\\Scans", evening, 2), L"C:\\Scans\\Picselle.2005-01-23.21-46-59 (2).bmp");
  EXPECT_EQ(Name(L"C:\\Scans", evening, 13), L"C:\\Scans\\Picselle.2005-01-23.21-46-59 (13).bmp");
}

TEST(AcquiredImageName, NeverCutsALongFolder) {
  const AcquiredTime time = {2005, 1, 23, 21, 46, 59};
  // "\Picselle.2005-01-23.21-46-59.bmp" is 33 characters: a folder of 226 fits.
  const std::wstring fits(226, L'f'), over(227, L'f');
  // The 226-character folder plus the 33 characters of the name fill kPathChars - 1, so this
  // buffer is exactly full.
  wchar_t name[kPathChars];
  ASSERT_TRUE(AcquiredImageName(fits.c_str(), time, 1, name));
  EXPECT_EQ(std::wstring(name).size(), kPathChars - 1);
  EXPECT_FALSE(AcquiredImageName(over.c_str(), time, 1, name));
  EXPECT_EQ(name[0], L'\0');
  EXPECT_FALSE(AcquiredImageName(fits.c_str(), time, 2, name));  // " (2)" no longer fits
}

// Names that count as existing. Taken is the predicate given to FreeAcquiredImageName, so the test
// decides what is free.
std::set<std::wstring> gTaken;
bool Taken(const wchar_t* path) { return gTaken.count(path) != 0; }

TEST(FreeAcquiredImageName, TwoScansInOneSecondGetTwoNames) {
  const AcquiredTime time = {2005, 1, 23, 21, 46, 59};
  gTaken.clear();
  wchar_t name[kPathChars];
  ASSERT_TRUE(FreeAcquiredImageName(L"C:\\Scans", time, Taken, name));
  EXPECT_EQ(std::wstring(name), L"C:\\Scans\\Picselle.2005-01-23.21-46-59.bmp");
  // Each name found is added here, so the next call must skip it and try the next counter.
  gTaken.insert(name);
  ASSERT_TRUE(FreeAcquiredImageName(L"C:\\Scans", time, Taken, name));
  EXPECT_EQ(std::wstring(name), L"C:\\Scans\\Picselle.2005-01-23.21-46-59 (2).bmp");
  gTaken.insert(name);
  ASSERT_TRUE(FreeAcquiredImageName(L"C:\\Scans", time, Taken, name));
  EXPECT_EQ(std::wstring(name), L"C:\\Scans\\Picselle.2005-01-23.21-46-59 (3).bmp");

  // Taken names that no longer fit with a counter: refused, never cut.
  const std::wstring folder(226, L'f');
  gTaken.clear();
  ASSERT_TRUE(FreeAcquiredImageName(folder.c_str(), time, Taken, name));
  gTaken.insert(name);
  // The only name without a counter is taken, and the next candidate needs " (2)", which no longer
  // fits.
  EXPECT_FALSE(FreeAcquiredImageName(folder.c_str(), time, Taken, name));
  EXPECT_EQ(name[0], L'\0');
}

}  // namespace
