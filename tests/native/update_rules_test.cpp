/*
 * Checks the update helpers that need no window, by calling each one with fixed inputs and
 * comparing its output or its refusal. They turn back quotes in notes into line feeds, name the
 * downloaded program beside the running one, and write the batch script that replaces and restarts
 * it. They also parse hex digests and turn an ECDSA signature into 64 raw bytes, whether it
 * arrives as DER or already raw.
 */
#include "update/update_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(UpdateRules, BackQuotesBecomeLineFeeds) {
  wchar_t text[] = L"New:`- faster``Get it?";
  BackQuotesToLineFeeds(text);
  EXPECT_STREQ(text, L"New:\n- faster\n\nGet it?");
}

TEST(UpdateRules, TheDownloadedFileStandsBesideTheProgram) {
  wchar_t out[64];
  ASSERT_TRUE(DownloadedFilePath(L"C:\\Apps\\Picselle.exe", 2700, out, 64));
  EXPECT_STREQ(out, L"C:\\Apps\\Picselle.2700.exe");
  // The expected path has 25 characters ("C:\Apps\" 8, "Picselle" 8, ".2700" 5, ".exe" 4), so 25
  // leaves no room for the NUL and 26 is just enough.
  EXPECT_FALSE(DownloadedFilePath(L"C:\\Apps\\Picselle.exe", 2700, out, 25));  // no room for the NUL
  EXPECT_TRUE(DownloadedFilePath(L"C:\\Apps\\Picselle.exe", 2700, out, 26));
  EXPECT_FALSE(DownloadedFilePath(L"exe", 1, out, 64));
}

TEST(UpdateRules, TheReplacementScriptGivesUpAfterItsAttempts) {
  wchar_t script[1024];
  ASSERT_TRUE(ReplacementScript(L"C:\\Apps\\Picselle.exe", L"C:\\Apps\\Picselle.2700.exe", true, 60, script, 1024));
  const std::wstring text = script;
  EXPECT_NE(text.find(L"DEL \"C:\\Apps\\Picselle.exe\"\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"IF %TRIES% GEQ 60 GOTO END\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"MOVE \"C:\\Apps\\Picselle.2700.exe\" \"C:\\Apps\\Picselle.exe\"\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"START \"\" \"C:\\Apps\\Picselle.exe\"\r\n"), std::wstring::npos);
  EXPECT_NE(text.rfind(L":END\r\nDEL %0\r\n"), std::wstring::npos);
  // Passing false drops the empty quoted title that START otherwise gets before the program path.
  ASSERT_TRUE(ReplacementScript(L"C:\\P.exe", L"C:\\P.1.exe", false, 60, script, 1024));
  EXPECT_NE(std::wstring(script).find(L"START \"C:\\P.exe\"\r\n"), std::wstring::npos);
  // A buffer of 100 characters cannot hold the whole script, so the call is refused rather than
  // cut short.
  EXPECT_FALSE(ReplacementScript(L"C:\\P.exe", L"C:\\P.1.exe", true, 60, script, 100));
}

TEST(UpdateRules, Sha256IsExactlySixtyFourHexDigits) {
  // Upper and lower case digits both count: byte 5 comes from characters 10 and 11 ("55"), and
  // byte 16 from characters 32 and 33 ("FF").
  const std::wstring good = L"00112233445566778899aabbccddeeffFFEEDDCCBBAA99887766554433221100";
  uint8_t digest[32];
  ASSERT_TRUE(ParseSha256(good.c_str(), digest));
  EXPECT_EQ(digest[0], 0x00);
  EXPECT_EQ(digest[5], 0x55);
  EXPECT_EQ(digest[16], 0xFF);
  EXPECT_EQ(digest[31], 0x00);
  // The refused inputs are 63 digits, 65 digits, a non-hex 'g', an empty string and a leading
  // space.
  for (const std::wstring& bad : {good.substr(1), good + L"0", good.substr(0, 63) + L"g", std::wstring(L""),
                                  L" " + good.substr(1)}) {
    EXPECT_FALSE(ParseSha256(bad.c_str(), digest)) << std::string(bad.begin(), bad.end());
  }
  uint8_t bytes[3];
  EXPECT_TRUE(ParseHex("0aFf10", bytes, 3));
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_FALSE(ParseHex("0aFf1", bytes, 3));
  EXPECT_FALSE(ParseHex("0aFf10ab", bytes, 3));
}

// Builds a DER sequence of two integers, with every length written as a single byte.
std::vector<uint8_t> Der(const std::vector<uint8_t>& r, const std::vector<uint8_t>& s) {
  std::vector<uint8_t> der = {0x30, static_cast<uint8_t>(4 + r.size() + s.size()), 0x02,
                              static_cast<uint8_t>(r.size())};
  der.insert(der.end(), r.begin(), r.end());
  der.push_back(0x02);
  der.push_back(static_cast<uint8_t>(s.size()));
  der.insert(der.end(), s.begin(), s.end());
  return der;
}

TEST(UpdateRules, EcdsaSignaturesInDerOrRaw) {
  // The 0x80 after r's leading zero keeps the DER integer positive. That zero is dropped, and the
  // 31-byte s is padded on the left to 32 bytes.
  std::vector<uint8_t> r(33, 0x11), s(31, 0x22);
  r[0] = 0x00;
  r[1] = 0x80;  // high bit: a leading zero byte
  uint8_t raw[64];
  const std::vector<uint8_t> der = Der(r, s);
  ASSERT_TRUE(EcdsaSignatureToRaw(der.data(), der.size(), raw));
  EXPECT_EQ(raw[0], 0x80);
  EXPECT_EQ(raw[31], 0x11);
  EXPECT_EQ(raw[32], 0x00);  // s of 31 bytes, right-aligned
  EXPECT_EQ(raw[33], 0x22);
  std::vector<uint8_t> plain(64, 0x5A);
  ASSERT_TRUE(EcdsaSignatureToRaw(plain.data(), plain.size(), raw));
  EXPECT_EQ(raw[63], 0x5A);
  std::vector<uint8_t> bad = der;
  bad[1] += 1;  // the sequence's length disagrees with the size
  EXPECT_FALSE(EcdsaSignatureToRaw(bad.data(), bad.size(), raw));
  std::vector<uint8_t> big = Der(std::vector<uint8_t>(33, 0x01), s);  // 33 bytes without a leading zero
  EXPECT_FALSE(EcdsaSignatureToRaw(big.data(), big.size(), raw));
  // One byte follows s inside the sequence, and the length is raised to match, yet the signature
  // is still refused.
  std::vector<uint8_t> trailing = Der(r, s);
  trailing.push_back(0);
  trailing[1] += 1;
  EXPECT_FALSE(EcdsaSignatureToRaw(trailing.data(), trailing.size(), raw));
  EXPECT_FALSE(EcdsaSignatureToRaw(der.data(), 5, raw));
}

}  // namespace
