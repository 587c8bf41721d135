#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bbsdata/record_layouts.h"

namespace zundral {

// A counted string's value. A length byte above the capacity (a damaged
// record) gives the capacity's characters: nothing outside the field is read.
std::string ReadString(std::span<const uint8_t> record, StringField field);

int16_t ReadInt16(std::span<const uint8_t> record, Int16Field field);

}  // namespace zundral
