#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zundral {

// `n` in decimal with a comma between groups of three digits: "1,204",
// "-12,345", "7".
std::string WithThousandsSeparators(int64_t n);

// The count and its noun, singular for 1: "1 file", "1,204 files".
std::string CountOf(int64_t n, std::string_view one, std::string_view many);

}  // namespace zundral
