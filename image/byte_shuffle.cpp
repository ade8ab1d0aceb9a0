#include "image/byte_shuffle.h"

#if defined(PICSELLE_SSSE3)
#if defined(_MSC_VER)
#include <intrin.h>
#endif

bool HasByteShuffle() {
  static const bool has = [] {
#if defined(_MSC_VER)
    int info[4];
    __cpuid(info, 1);
    return (info[2] & (1 << 9)) != 0;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
#endif
  }();
  return has;
}

bool HasWideVectors() {
  static const bool has = [] {
#if defined(_MSC_VER)
    int info[4];
    __cpuid(info, 0);
    if (info[0] < 7) return false;
    __cpuid(info, 1);
    // The system saves the 256-bit registers on a switch (OSXSAVE, then
    // XCR0's SSE and AVX state bits).
    if ((info[2] & (1 << 27)) == 0 || (info[2] & (1 << 28)) == 0) return false;
    if ((_xgetbv(0) & 6) != 6) return false;
    __cpuidex(info, 7, 0);
    return (info[1] & (1 << 5)) != 0;
#else
    // GCC's check includes the system's saving of the registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#endif
  }();
  return has;
}
#endif
