/*
 * Byte-level text helpers: trimming, case folding, line splitting, key lines and the whole-number
 * reader. Only ASCII letters change case, and only bytes at or below the space count as blanks, so
 * every byte above 0x7F passes through untouched.
 */
#include "base/text_rules.h"

#include <climits>
#include <cstdint>

namespace nocturne {

namespace {

// The unsigned cast keeps UTF-8 bytes, which are negative as signed char, from counting as blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// A result of -1 marks a character that ends the number.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlankOrControl(text[first])) ++first;
  while (last > first && IsBlankOrControl(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

std::string TrimRightBlanks(std::string_view text) {
  size_t last = text.size();
  while (last > 0 && IsBlankOrControl(text[last - 1])) --last;
  return std::string(text.substr(0, last));
}

std::string JoinText(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperChar(c);
  return result;
}

std::string WithoutBlanks(std::string_view text) {
  std::string result;
  for (char c : text)
    if (c != ' ') result += c;
  return result;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

bool IsKeyLine(std::string_view line) {
  return !line.empty() && line.front() == '[' && line.back() == ']';
}

std::string KeyLineFor(std::string_view key) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "[" + text + "]".
  std::string line = "[";
  line += UpperCase(key);
  line += ']';
  return line;
}

int ReadWholeNumber(std::string_view text) {
  const std::string s = WithoutBlanks(text);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  // The hex marker comes after the sign, so "-$1F" reads as -31. "0x" needs a character after the
  // "0", so "0" alone is read as decimal zero.
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Accumulate in 64 bits and stop before leaving the int range of the sign.
  const int64_t limit = negative ? -int64_t(INT_MIN) : INT_MAX;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    const int digit = base == 16 ? HexDigitValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (digit < 0) break;
    const int64_t next = value * base + digit;
    if (next > limit) break;
    value = next;
  }
  // Negating 2147483648 in 64 bits gives exactly INT_MIN before the narrowing to int.
  return int(negative ? -value : value);
}

std::vector<std::string> SplitLines(std::string_view contents) {
  std::vector<std::string> lines;
  size_t start = 0, i = 0;
  while (i < contents.size()) {
    const char c = contents[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(contents.substr(start, i - start));
      // A CR directly followed by LF ends one line, not two: "a\r\n\nb" gives "a", "" and "b".
      i += (c == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  // A trailing line end adds no empty last line.
  if (start < contents.size()) lines.emplace_back(contents.substr(start));
  return lines;
}

}  // namespace nocturne
