#include "app/image_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StripQuotes, RemovesSurroundingQuotesOnly) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"\"C:\\My Scans\\page 1.jpg\"", L"C:\\My Scans\\page 1.jpg"},
      {L"C:\\My Scans\\page 1.jpg", L"C:\\My Scans\\page 1.jpg"},
      {L"\"\"", L""},
      {L"\"", L""},
      {L"", L""},
      {L"\"\"\"a\"\"", L"a"},
      {L"a\"b", L"a\"b"},
  };
  for (const auto& c : cases) {
    const wchar_t* begin = nullptr;
    size_t length = 0;
    StripQuotes(c.in, &begin, &length);
    EXPECT_EQ(std::wstring(begin, length), c.out);
  }
}

}  // namespace

#include "app/menu_text.h"

namespace {

TEST(MenuLabel, DropsAmpersandsAndTheAccelerator) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"&Open...\tCtrl+O", L"Open..."},
      {L"Zoom &In\tShift+I", L"Zoom In"},
      {L"Save && Quit", L"Save & Quit"},
      {L"Trailing&", L"Trailing"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    wchar_t label[80];
    MenuLabel(c.in, label, 80);
    EXPECT_EQ(std::wstring(label), c.out);
  }
  wchar_t small[4];
  MenuLabel(L"&Delete All\tCtrl+Del", small, 4);
  EXPECT_EQ(std::wstring(small), L"Del");
}

}  // namespace
