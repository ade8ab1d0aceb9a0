/*
 * Checks two text helpers against tables of input and expected output. StripQuotes reports a start
 * pointer and a length inside the path it is given, so the lambda builds the string from them.
 * MenuLabel writes a caption into a caller's fixed buffer and shortens it to fit.
 */
#include "app/image_path.h"

#include <gtest/gtest.h>

#include <string>

#include "app/menu_text.h"
#include "tests/native/text_cases.h"

namespace {

TEST(StripQuotes, RemovesSurroundingQuotesOnly) {
  // Quotes come off both ends repeatedly: three opening and two closing quotes around a still
  // leave "a", while a quote inside the text stays.
  const TextCase cases[] = {
      {L"\"C:\\My Scans\\page 1.jpg\"", L"C:\\My Scans\\page 1.jpg"},
      {L"C:\\My Scans\\page 1.jpg", L"C:\\My Scans\\page 1.jpg"},
      {L"\"\"", L""},
      {L"\"", L""},
      {L"", L""},
      {L"\"\"\"a\"\"", L"a"},
      {L"a\"b", L"a\"b"},
  };
  ExpectEachMade(cases, [](const wchar_t* path) {
    const wchar_t* begin = nullptr;
    size_t length = 0;
    StripQuotes(path, &begin, &length);
    return std::wstring(begin, length);
  });
}

TEST(MenuLabel, DropsAmpersandsAndTheAccelerator) {
  const TextCase cases[] = {
      {L"&Open...\tCtrl+O", L"Open..."},
      {L"Zoom &In\tShift+I", L"Zoom In"},
      {L"Save && Quit", L"Save & Quit"},
      {L"Trailing&", L"Trailing"},
      {L"", L""},
  };
  ExpectEachMade(cases, [](const wchar_t* text) {
    wchar_t label[80];
    MenuLabel(text, label, 80);
    return std::wstring(label);
  });
  wchar_t small[4];
  // A buffer of 4 holds 3 characters and the terminator, so "Delete All" without its ampersand is
  // cut to "Del".
  MenuLabel(L"&Delete All\tCtrl+Del", small, 4);
  EXPECT_EQ(std::wstring(small), L"Del");
}

}  // namespace
