// SSSE3's byte shuffle moves 3-byte pixels in and out of 4-byte lanes, and
// reverses or repeats them, in one step. It is not part of every x86-64
// processor: functions that use it are compiled for it one by one, marked
// PICSELLE_SSSE3_FUNCTION, and called only when HasByteShuffle() says so.
#pragma once

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#include <tmmintrin.h>
#define PICSELLE_SSSE3 1
#if defined(__GNUC__)
#define PICSELLE_SSSE3_FUNCTION __attribute__((target("ssse3")))
#else
#define PICSELLE_SSSE3_FUNCTION
#endif

// True when the processor has SSSE3 (every one made since about 2011 has).
bool HasByteShuffle();

// AVX2 does the same on 32 bytes at a time. Functions using it are marked
// PICSELLE_AVX2_FUNCTION and called only when HasWideVectors() says the
// processor has it and the system saves its registers.
#include <immintrin.h>
#if defined(__GNUC__)
#define PICSELLE_AVX2_FUNCTION __attribute__((target("avx2")))
#else
#define PICSELLE_AVX2_FUNCTION
#endif
bool HasWideVectors();
#endif
