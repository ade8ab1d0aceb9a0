/*
 * Text and byte rules for the live update that need no system calls. BackQuotesToLineFeeds edits
 * description text in place. DownloadedFilePath and ReplacementScript build the downloaded file's
 * path and the batch file that swaps the executable, and copy them out only when the whole text
 * fits. The parsers turn hexadecimal digests, keys and DER or raw ECDSA signatures into fixed-size
 * bytes. They share HexDigit and ParseHexDigits, and EcdsaSignatureToRaw reads its two integers
 * through DerInteger.
 */
#include "update/update_rules.h"

#include <cstring>
#include <cwchar>
#include <string>

void BackQuotesToLineFeeds(wchar_t* text) {
  for (; *text != L'\0'; ++text) {
    if (*text == L'`') *text = L'\n';
  }
}

// For example, "C:\p\app.exe" with build 2601 gives "C:\p\app.2601.exe"; the four characters
// dropped are not checked. `chars` must exceed the path's length to leave room for the terminator.
bool DownloadedFilePath(const wchar_t* executable, uint32_t build, wchar_t* out, size_t chars) {
  const size_t length = std::wcslen(executable);
  if (length < 4) return false;
  const std::wstring path = std::wstring(executable, length - 4) + L"." + std::to_wstring(build) + L".exe";
  if (path.size() >= chars) return false;
  std::wmemcpy(out, path.c_str(), path.size() + 1);
  return true;
}

bool ReplacementScript(const wchar_t* executable, const wchar_t* downloaded, bool quotedTitle, int attempts,
                       wchar_t* out, size_t chars) {
  const std::wstring exe = std::wstring(L"\"") + executable + L"\"";
  // The script deletes the quoted executable and goes on to MOVE once it is gone; otherwise it
  // counts a try and waits with two pings. After `attempts` tries it skips the move and START and
  // only deletes itself through %0.
  const std::wstring script = L"@ECHO OFF\r\nSET TRIES=0\r\n:REPEAT\r\nDEL " + exe + L"\r\nIF NOT EXIST " + exe +
                              L" GOTO MOVE\r\nSET /A TRIES=TRIES+1\r\nIF %TRIES% GEQ " + std::to_wstring(attempts) +
                              L" GOTO END\r\nPING -n 2 127.0.0.1 >NUL\r\nGOTO REPEAT\r\n:MOVE\r\nMOVE \"" + downloaded +
                              L"\" " + exe + L"\r\nSTART" + (quotedTitle ? L" \"\" " : L" ") + exe +
                              L"\r\n:END\r\nDEL %0\r\n";
  if (script.size() >= chars) return false;
  std::wmemcpy(out, script.c_str(), script.size() + 1);
  return true;
}

namespace {

// The terminator maps to -1 like any other non-digit, so a string that is too short fails at its
// first missing digit instead of being read past its end.
int HexDigit(unsigned c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

template <typename Char>
bool ParseHexDigits(const Char* text, uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const int high = HexDigit(static_cast<unsigned>(text[2 * i]));
    if (high < 0) return false;
    const int low = HexDigit(static_cast<unsigned>(text[2 * i + 1]));
    if (low < 0) return false;
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return text[2 * count] == 0;
}

// One DER integer of at most 32 bytes of value, right-aligned into out.
bool DerInteger(const uint8_t*& at, const uint8_t* end, uint8_t* out) {
  // Only one-byte lengths are read, so a long-form length byte such as 0x81 is over 33 and
  // rejected. 02 01 05 gives 31 zero bytes and then 05. `at` ends past the integer, so a second
  // call reads the next one.
  if (end - at < 2 || at[0] != 0x02) return false;
  size_t length = at[1];
  at += 2;
  if (length == 0 || length > 33 || static_cast<size_t>(end - at) < length) return false;
  const uint8_t* value = at;
  at += length;
  if (length == 33) {  // a leading zero keeps a high bit from reading as a sign
    if (value[0] != 0) return false;
    ++value;
    --length;
  }
  std::memset(out, 0, 32 - length);
  std::memcpy(out + 32 - length, value, length);
  return true;
}

}  // namespace

bool ParseSha256(const wchar_t* text, uint8_t (&digest)[32]) {
  if (std::wcslen(text) != 64) return false;
  return ParseHexDigits(text, digest, 32);
}

bool ParseHex(const char* text, uint8_t* bytes, size_t count) {
  if (std::strlen(text) != 2 * count) return false;
  return ParseHexDigits(text, bytes, count);
}

bool EcdsaSignatureToRaw(const uint8_t* signature, size_t size, uint8_t (&raw)[64]) {
  if (size == 64) {
    std::memcpy(raw, signature, 64);
    return true;
  }
  // SEQUENCE { INTEGER r, INTEGER s }, short lengths only (at most 72 bytes).
  if (size < 8 || signature[0] != 0x30 || signature[1] != size - 2) return false;
  const uint8_t* at = signature + 2;
  const uint8_t* end = signature + size;
  return DerInteger(at, end, raw) && DerInteger(at, end, raw + 32) && at == end;
}
