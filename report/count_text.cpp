#include "report/count_text.h"

namespace zundral {

std::string WithThousandsSeparators(int64_t n) {
  const std::string digits = std::to_string(n);
  const size_t first_digit = digits[0] == '-' ? 1 : 0;
  std::string text = digits.substr(0, first_digit);
  for (size_t i = first_digit; i < digits.size(); ++i) {
    // A comma before every group of three digits but the first.
    if (i > first_digit && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string CountOf(int64_t n, std::string_view one, std::string_view many) {
  return WithThousandsSeparators(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace zundral
