// Pixels are three bytes; the transforms and filters move them four bytes
// at a time where the fourth byte is known to be harmless. Unaligned word
// access through memcpy, which compilers turn into one load or store.
#pragma once

#include <cstdint>
#include <cstring>

inline uint32_t LoadWord(const uint8_t* p) {
  uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

inline void StoreWord(uint8_t* p, uint32_t word) { std::memcpy(p, &word, 4); }
