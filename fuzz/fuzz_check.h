#pragma once

// A failed property ends the fuzz run the way a sanitizer report does: a
// message on standard error, then abort(), which libFuzzer records as a
// crash with its input.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zundral::fuzz {

// The bytes with everything outside printable ASCII as \xNN.
inline std::string Printable(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

[[noreturn]] inline void Fail(const char* check, const char* file, int line, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, check);
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", Printable(detail).c_str());
  std::abort();
}

}  // namespace zundral::fuzz

// `detail` is evaluated only when the check fails.
#define FUZZ_CHECK(condition, detail) \
  ((condition) ? (void)0 : ::zundral::fuzz::Fail(#condition, __FILE__, __LINE__, (detail)))
