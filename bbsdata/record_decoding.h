#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bbsdata/record_layouts.h"

namespace zundral {

// A counted string's value. A length byte above the capacity (a damaged
// record) gives the capacity's characters: nothing outside the field is read.
std::string ReadString(std::span<const uint8_t> record, StringField field);

int16_t ReadInt16(std::span<const uint8_t> record, Int16Field field);

// The ordinals that are members of a set stored as a bit array whose lowest
// ordinal is `lowest` (element e lies in byte e/8 - lowest/8, bit e%8).
std::vector<int> DecodeSetMembers(std::span<const uint8_t> bytes, int lowest, int highest);

}  // namespace zundral
