/*
 * Checks update data with Windows CNG. A generic helper opens the SHA-256 provider, creates a hash
 * and lets a caller-supplied feed push bytes into it. The digest is then verified as an ECDSA
 * P-256 signature against each trusted public key in turn. Provider, key and hash handles are held
 * in unique_ptr wrappers whose deleters call the matching BCrypt release, so each early return
 * frees them.
 */
#include "update/update_signature_win.h"

#include <bcrypt.h>

#include <cstring>
#include <climits>
#include <memory>

#include "update/update_build.h"
#include "update/update_rules.h"

namespace {

struct AlgorithmCloser {
  void operator()(void* algorithm) const { BCryptCloseAlgorithmProvider(algorithm, 0); }
};
using Algorithm = std::unique_ptr<void, AlgorithmCloser>;
struct KeyDestroyer {
  void operator()(void* key) const { BCryptDestroyKey(key); }
};
using Key = std::unique_ptr<void, KeyDestroyer>;
struct HashDestroyer {
  void operator()(void* hash) const { BCryptDestroyHash(hash); }
};
using Hash = std::unique_ptr<void, HashDestroyer>;

// Returns null when the provider cannot be opened, so callers test the pointer rather than an
// NTSTATUS.
Algorithm Open(const wchar_t* name) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, name, nullptr, 0))) return nullptr;
  return Algorithm(algorithm);
}

// A SHA-256 of whatever feed hands to its argument, add(bytes, count).
template <typename Feed>
bool Sha256(Feed feed, uint8_t (&digest)[32]) {
  Algorithm algorithm = Open(BCRYPT_SHA256_ALGORITHM);
  if (algorithm == nullptr) return false;
  BCRYPT_HASH_HANDLE handle = nullptr;
  if (!BCRYPT_SUCCESS(BCryptCreateHash(algorithm.get(), &handle, nullptr, 0, nullptr, 0, 0))) return false;
  Hash hash(handle);
  // BCryptHashData takes a non-const buffer, hence the cast; the feed may call add any number of
  // times and must return false once a call fails.
  const auto add = [&hash](const uint8_t* bytes, ULONG count) {
    return BCRYPT_SUCCESS(BCryptHashData(hash.get(), const_cast<PUCHAR>(bytes), count, 0));
  };
  // The hash is finished only when the feed succeeded; otherwise the handle is just destroyed.
  return feed(add) && BCRYPT_SUCCESS(BCryptFinishHash(hash.get(), digest, sizeof(digest), 0));
}

bool VerifyWithKey(const char* keyHex, const uint8_t (&digest)[32], uint8_t (&raw)[64]) {
  uint8_t point[65];
  // The key must parse to an uncompressed P-256 point of 65 bytes: the 0x04 prefix, then 32 bytes
  // of X and 32 of Y.
  if (!ParseHex(keyHex, point, sizeof(point)) || point[0] != 0x04) return false;
  // CNG reads the public blob as the header immediately followed by X then Y, each cbKey (32)
  // bytes.
  struct {
    BCRYPT_ECCKEY_BLOB header;
    uint8_t xy[64];
  } blob = {};
  blob.header.dwMagic = BCRYPT_ECDSA_PUBLIC_P256_MAGIC;
  blob.header.cbKey = 32;
  std::memcpy(blob.xy, point + 1, 64);
  Algorithm algorithm = Open(BCRYPT_ECDSA_P256_ALGORITHM);
  if (algorithm == nullptr) return false;
  BCRYPT_KEY_HANDLE handle = nullptr;
  if (!BCRYPT_SUCCESS(BCryptImportKeyPair(algorithm.get(), nullptr, BCRYPT_ECCPUBLIC_BLOB, &handle,
                                          reinterpret_cast<PUCHAR>(&blob), sizeof(blob), 0))) {
    return false;
  }
  Key key(handle);
  return BCRYPT_SUCCESS(BCryptVerifySignature(key.get(), nullptr, const_cast<PUCHAR>(digest), sizeof(digest), raw,
                                              sizeof(raw), 0));
}

}  // namespace

bool VerifyUpdateSignature(const uint8_t* bytes, size_t size, const uint8_t* signature, size_t signatureSize) {
  uint8_t raw[64];
  // The signature is first brought to raw r, s form, 32 bytes each, which is what CNG verifies.
  if (!EcdsaSignatureToRaw(signature, signatureSize, raw)) return false;
  uint8_t digest[32];
  // BCryptHashData takes a ULONG count, so a larger buffer is refused rather than truncated; the
  // whole buffer goes in one add call.
  if (size > ULONG_MAX || !Sha256([&](auto add) { return add(bytes, static_cast<ULONG>(size)); }, digest)) {
    return false;
  }
  // The key list ends with a null entry; the first key that verifies is enough, and an empty list
  // rejects everything.
  for (const char* const* key = TrustedUpdateKeys(); *key != nullptr; ++key) {
    if (VerifyWithKey(*key, digest, raw)) return true;
  }
  return false;
}

bool FileSha256(HANDLE file, uint8_t (&digest)[32]) {
  LARGE_INTEGER start = {};
  // The file is rewound so the hash covers it from byte zero, whatever the handle's position was.
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
  return Sha256(
      [file](auto add) {
        uint8_t block[64 * 1024];
        for (;;) {
          DWORD read = 0;
          // ReadFile reporting zero bytes marks the end and finishes the hash; a read error
          // abandons it.
          if (!ReadFile(file, block, sizeof(block), &read, nullptr)) return false;
          if (read == 0) return true;
          if (!add(block, read)) return false;
        }
      },
      digest);
}
