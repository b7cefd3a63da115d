// The NS_CPU cap: what each value asks for, and that the running process's
// feature answers never pass the cap it was started with (the test command
// runs this program once per level).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gfx/cpu_features.h"

namespace nocturne::cpu {
namespace {

TEST(CpuCap, ValuesOfTheVariable) {
  struct TCase {
    const char* Value;
    TLevel Cap;
    bool Complains;
  };
  const TCase cases[] = {
      {nullptr, TLevel::Avx512, false},  {"", TLevel::Avx512, false},         {"plain", TLevel::Plain, false},
      {"avx2", TLevel::Avx2, false},     {"avx512", TLevel::Avx512, false},   {"AVX2", TLevel::Avx2, false},
      {"avx", TLevel::Avx512, true},     {"avx2 ", TLevel::Avx512, true},     {"sse", TLevel::Avx512, true},
      {"avx5120", TLevel::Avx512, true}, {"plainavx2", TLevel::Avx512, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value ? c.Value : "(unset)");
    std::string complaint = "stale";
    EXPECT_EQ(ParseCap(c.Value, complaint), c.Cap);
    EXPECT_EQ(!complaint.empty(), c.Complains) << complaint;
    if (c.Complains) {
      EXPECT_NE(complaint.find(c.Value), std::string::npos) << "the message names the value";
    }
  }
}

// Run with NS_CPU unset, at each level, above the machine and with garbage.
TEST(CpuCap, FeaturesFollowTheCapOfThisRun) {
  std::string complaint;
  const TLevel cap = ParseCap(std::getenv("NS_CPU"), complaint);
  EXPECT_EQ(Cap(), cap);
  const bool avx2Allowed = cap >= TLevel::Avx2, avx512Allowed = cap >= TLevel::Avx512;
  EXPECT_EQ(HasAvx2(), avx2Allowed && __builtin_cpu_supports("avx2"));
  EXPECT_EQ(HasAvx2Fma(), HasAvx2() && __builtin_cpu_supports("fma"));
  const bool vectors = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                       __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
  EXPECT_EQ(HasAvx512Vectors(), avx512Allowed && vectors);
  // Above the processor, the cap changes nothing.
  EXPECT_LE(EffectiveLevel(), MachineLevel());
  if (!avx2Allowed) {
    EXPECT_STREQ(LevelName(EffectiveLevel()), "plain");
  }
}

}  // namespace
}  // namespace nocturne::cpu
