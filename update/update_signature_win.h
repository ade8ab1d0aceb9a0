// Checks of what the live update downloads, through the system's CNG:
// the description's detached ECDSA P-256 signature, and the SHA-256 of a
// file.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// True when signature (DER or raw r, s) is a valid ECDSA P-256 / SHA-256
// signature of the bytes by one of the build's trusted keys.
bool VerifyUpdateSignature(const uint8_t* bytes, size_t size, const uint8_t* signature, size_t signatureSize);
// The SHA-256 of everything the open file holds from its start.
bool FileSha256(HANDLE file, uint8_t (&digest)[32]);
