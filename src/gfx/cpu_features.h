#pragma once
// What the processor offers beyond the baseline, each asked once, on first use.
//
// The environment variable NS_CPU=plain|avx2|avx512 caps the vector paths
// for the whole process, so that tests can run the lower paths on a
// processor that has the higher ones: plain takes none of them, avx2
// everything but AVX-512. A cap never adds what the processor
// lacks. Plain loops run through RunVectorised follow the cap too (use it
// rather than target_clones, whose choice at load time ignores the cap).
#include <string>

namespace nocturne::cpu {

enum class TLevel { Plain, Avx2, Avx512 };

// The cap a value of NS_CPU asks for. Unset or empty means no cap (Avx512);
// an unknown value also means no cap and sets complaint to say so.
TLevel ParseCap(const char* value, std::string& complaint);
// The highest level whose paths this processor can run some of: avx512 with
// AVX-512 F, avx2 with AVX2, else plain.
TLevel MachineLevel();
// This process's cap, read from NS_CPU once; an unknown value is reported
// on standard error once.
TLevel Cap();
// The level the paths actually run at: the lower of the two.
TLevel EffectiveLevel();
const char* LevelName(TLevel level);

namespace detail {
inline bool Allows(TLevel tier) { return Cap() >= tier; }
}  // namespace detail

inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") && detail::Allows(TLevel::Avx2);
  return has;
}

inline bool HasAvx2Fma() {
  static const bool has = HasAvx2() && __builtin_cpu_supports("fma");
  return has;
}

// AVX-512 F, BW, DQ and VL: what the compiler's 512-bit vectors of plain loops need.
inline bool HasAvx512Vectors() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
                          detail::Allows(TLevel::Avx512);
  return has;
}

namespace detail {
// The body inlined whole into a function built for the wider instruction
// set, where the compiler vectorises its loops for it. The arguments are
// passed by value so that they are the function's own, which nothing the
// body stores to can reach. AVX-512 F has fused multiply-adds: only files
// built with -ffp-contract=off (the gfx library) may use this, so that every
// level computes the plain sums.
template <typename Body, typename... Args>
[[gnu::target("avx2,avx512f,avx512bw,avx512dq,avx512vl,prefer-vector-width=512"), gnu::flatten]] auto RunAvx512(
    Body body, Args... args) {
  return body(args...);
}
template <typename Body, typename... Args>
[[gnu::target("avx2"), gnu::flatten]] auto RunAvx2(Body body, Args... args) {
  return body(args...);
}
}  // namespace detail

// Runs a plain loop, given as a lambda without captures and its arguments,
// built for the widest vectors this processor and NS_CPU allow.
template <typename Body, typename... Args>
auto RunVectorised(Body body, Args... args) {
  if (HasAvx512Vectors()) return detail::RunAvx512(body, args...);
  if (HasAvx2()) return detail::RunAvx2(body, args...);
  return body(args...);
}

}  // namespace nocturne::cpu
