// The live update's rules that need no system: texts of the description
// file, the downloaded file's name, the replacement script, and the forms
// of hashes, keys and signatures.
#pragma once

#include <cstddef>
#include <cstdint>

// The build number of this program; an offered build above it is newer.
constexpr uint32_t kProgramBuild = 2600;

// Turns every back-quote of text into a line feed, in place.
void BackQuotesToLineFeeds(wchar_t* text);

// The downloaded executable's path: the running executable's path with its
// last four characters (".exe") replaced by ".<build>.exe". False when it
// does not fit `chars` characters or the path is shorter than four.
bool DownloadedFilePath(const wchar_t* executable, uint32_t build, wchar_t* out, size_t chars);

// The batch file that replaces the running executable with the downloaded
// one once the program has ended, starts it and deletes itself. It tries
// to delete the old executable once a second and gives up after
// `attempts` tries. quotedTitle: START takes an empty title first (Windows
// 5 and later). False when the text does not fit `chars` characters.
bool ReplacementScript(const wchar_t* executable, const wchar_t* downloaded, bool quotedTitle, int attempts,
                       wchar_t* out, size_t chars);

// Exactly 64 hexadecimal digits into 32 bytes.
bool ParseSha256(const wchar_t* text, uint8_t (&digest)[32]);
// Hexadecimal digits (an even number) into bytes; false for anything else
// or a count other than `count`.
bool ParseHex(const char* text, uint8_t* bytes, size_t count);

// An ECDSA P-256 signature as the raw pair r, s (32 bytes each): given raw
// already (64 bytes) or as the DER sequence of two integers that openssl
// and the cryptography package write. False for anything else.
bool EcdsaSignatureToRaw(const uint8_t* signature, size_t size, uint8_t (&raw)[64]);
