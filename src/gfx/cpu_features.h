#pragma once
// What the processor offers beyond the baseline, each asked once, on first use.
namespace nocturne::cpu {

inline bool HasSsse3() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
  return has;
}

inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

inline bool HasAvx2Fma() {
  static const bool has = HasAvx2() && __builtin_cpu_supports("fma");
  return has;
}

// AVX-512 F with fused multiply-adds.
inline bool HasAvx512Fma() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma");
  return has;
}

// AVX-512 with byte and word lanes and byte permutations (F, BW and VBMI).
inline bool HasAvx512Bytes() {
  static const bool has =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
  return has;
}

// HasAvx512Bytes, with DQ and VL too.
inline bool HasAvx512BytesDqVl() {
  static const bool has = HasAvx512Bytes() && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
  return has;
}

}  // namespace nocturne::cpu
