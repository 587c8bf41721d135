#pragma once

// Letter case of ASCII text, as DOS names compare: only A-Z and a-z have a
// case; every other byte (CP437 letters, UTF-8) is compared as it is.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace zundral {

constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiUpperCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
  return out;
}

inline std::string AsciiLowerCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
  return out;
}

// Eight bytes at once, each as AsciiUpper gives it: for comparing names
// with many lines of a file a word at a time.
constexpr uint64_t AsciiUpperEight(uint64_t bytes) {
  constexpr uint64_t kEach = 0x0101010101010101ull;
  const uint64_t low_seven = bytes & (0x7f * kEach);
  const uint64_t from_a = low_seven + (0x80 - 'a') * kEach;      // high bit: at least 'a'
  const uint64_t past_z = low_seven + (0x80 - 'z' - 1) * kEach;  // high bit: beyond 'z'
  const uint64_t lower = from_a & ~past_z & ~bytes & (0x80 * kEach);
  return bytes - (lower >> 2);  // 0x20 off each lower-case letter
}

constexpr bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

}  // namespace zundral
