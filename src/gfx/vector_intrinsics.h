#pragma once
// The vector intrinsics, for the files with hand-written vector paths.
// GCC 12 takes the undefined registers its 512-bit intrinsics start from for
// uninitialised values, so those two warnings are off in every such file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include <immintrin.h>
