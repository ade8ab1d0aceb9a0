/*
 * Checks the guards on translated texts: a translated format string is accepted only when its
 * conversions match the built-in text's in type and order, and filter text markers are expanded in
 * place. Rows cover width and flags, length modifiers, star widths, %n, literal %% and stray %
 * signs.
 */
#include "lang/translated_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FormatCase {
  const wchar_t* translated;
  const wchar_t* builtIn;
  bool accepted;
};

TEST(FormatMatchesDefault, AcceptsOnlyTheSameConversionsInTheSameOrder) {
  const FormatCase cases[] = {
      {L"Fehler beim \xD6" L"ffnen von %s.", L"Failed to open file %s.", true},
      {L"Index : %u", L"Index: %u", true},
      {L"%u Bytes empfangen (%u%%) ...", L"Received %u bytes (%u%%) ...", true},
      {L"Empfangen: %5u Bytes (%-3u%%)", L"Received %u bytes (%u%%) ...", true},  // width, flags
      {L"Bereit.", L"Ready.", true},
      {L"100%% fertig", L"Ready.", true},  // %% is text
      {L"Index", L"Index: %u", false},     // missing
      {L"Index: %u %u", L"Index: %u", false},  // extra
      {L"Index: %s", L"Index: %u", false},     // type
      {L"Index: %x", L"Index: %u", false},
      {L"Index: %lu", L"Index: %u", false},
      {L"Index: %I64u", L"Index: %u", false},
      {L"Index: %*u", L"Index: %u", false},  // '*' reads another argument
      {L"(%u%%) %u bytes", L"Received %u bytes (%u%%) ...", true},
      {L"%s %u", L"%u %s", false},  // order
      {L"Index: %u%n", L"Index: %u", false},
      {L"%n", L"%n", false},  // never, even where the default has it
      {L"Index: %u %", L"Index: %u", false},  // a lone '%' at the end
      {L"Bereit %s", L"Ready.", false},
      {L"Fertig: 50%", L"Ready.", false},
      {L"", L"Ready.", true},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatMatchesDefault(c.translated, c.builtIn), c.accepted)
        << std::wstring(c.translated).size() << " chars, case default " << c.builtIn[0];
  }
}

TEST(FormatMatchesDefault, SurvivesLongAndStrangeTexts) {
  std::wstring manyPercents(5000, L'%');
  // Pairs of % are literal, so 5000 of them add no conversion.
  EXPECT_TRUE(FormatMatchesDefault(manyPercents.c_str(), L"Ready."));  // 2500 times "%%"
  manyPercents.back() = L'u';  // the last pair becomes "%u"
  EXPECT_FALSE(FormatMatchesDefault(manyPercents.c_str(), L"Ready."));
  std::wstring flags = L"%" + std::wstring(3000, L'0') + L"u";
  // Flags and width are skipped at any length, even 3000 characters.
  EXPECT_TRUE(FormatMatchesDefault(flags.c_str(), L"Index: %u"));
  const wchar_t surrogates[] = {0xD800, L'%', 0xDFFF, L'u', 0};  // % followed by a lone surrogate
  // A lone surrogate after % is not a conversion type, so the text is rejected.
  EXPECT_FALSE(FormatMatchesDefault(surrogates, L"Index: %u"));
}

TEST(ExpandFilterText, TurnsBackQuotesIntoLineFeedsAndTildesIntoNuls) {
  std::wstring value = L"Bilder (*.bmp)~*.bmp~~";
  ExpandFilterText(value.data(), value.size());
  // Tilde becomes NUL, giving the double-NUL list form. Building the expected string with length
  // 22 keeps the embedded NULs in the comparison.
  EXPECT_EQ(value, std::wstring(L"Bilder (*.bmp)\0*.bmp\0\0", 22));
  value = L"Erste`Zweite``Dritte";
  ExpandFilterText(value.data(), value.size());
  EXPECT_EQ(value, L"Erste\nZweite\n\nDritte");
  value = L"a~b";
  // Only the first character is processed, so the tilde at index 1 stays.
  ExpandFilterText(value.data(), 1);  // only the given length
  EXPECT_EQ(value, L"a~b");
}

}  // namespace
