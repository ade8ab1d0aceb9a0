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
#endif
