#pragma once
// What the processor offers beyond the baseline, asked once.
namespace nocturne::cpu {

// AVX-512 with byte and word lanes and byte permutations (F, BW and VBMI).
inline bool HasAvx512Bytes() {
  static const bool has =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
  return has;
}

}  // namespace nocturne::cpu
