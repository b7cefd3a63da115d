/*
 * Tests the text helpers: how ReadWholeNumber takes signs, hex prefixes and stray text; how
 * SplitLines treats each line ending; and what TrimBlanks and UpperCase keep.
 */
#include "base/text_rules.h"

#include <gtest/gtest.h>

namespace nocturne {
namespace {

// For example, "2147483648" gives 214748364: the last digit, which would overflow, is dropped. "1
// 2" gives 12, so inner spaces are skipped, but "\t3" gives 0.
TEST(ReadWholeNumber, FollowsTheReadingRule) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"", 0},           {"abc", 0},       {"  2  ", 2},          {"2abc", 2},
      {"1 2", 12},       {"-7", -7},       {"+7", 7},             {"- 3", -3},
      {"$1F", 31},       {"x1f", 31},      {"0X10", 16},          {"-$10", -16},
      {"$", 0},          {"0x", 0},        {"12.5", 12},          {"\t3", 0},
      {"2147483647", 2147483647},          {"2147483648", 214748364},
      {"-2147483648", -2147483647 - 1},    {"99999999999", 999999999},
      {"$FFFFFFFF", 0xFFFFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadWholeNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(SplitLines, TakesEveryKindOfLineEnd) {
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // An empty line between two ends is kept, but a final line end adds no empty last line.
  EXPECT_EQ(SplitLines("a\n\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitLines("\r\n"), (std::vector<std::string>{""}));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST(TrimBlanks, RemovesBlanksAndControlCharactersButKeepsUtf8) {
  EXPECT_EQ(TrimBlanks("\t\x01 a b \r\x1f"), "a b");
  // Bytes above ASCII are kept as text, not trimmed as control characters.
  EXPECT_EQ(TrimBlanks("\xC3\xA9"), "\xC3\xA9");
  EXPECT_EQ(UpperCase("sf2\xC3\xA9"), "SF2\xC3\xA9");
}

}  // namespace
}  // namespace nocturne
