#include "os/ascii_case.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zundral {
namespace {

// The word-wide fold agrees with the byte one for every byte value in every
// position, next to neighbours that could carry or borrow into it.
TEST(AsciiCaseTest, EightBytesFoldAsEachByteDoes) {
  for (int value = 0; value < 256; ++value) {
    for (int position = 0; position < 8; ++position) {
      for (const unsigned char neighbour : {0x00, 0x60, 0x7a, 0x7b, 0xff}) {
        unsigned char bytes[8];
        std::memset(bytes, neighbour, sizeof bytes);
        bytes[position] = static_cast<unsigned char>(value);
        uint64_t word = 0;
        std::memcpy(&word, bytes, sizeof word);
        const uint64_t folded = AsciiUpperEight(word);
        unsigned char out[8];
        std::memcpy(out, &folded, sizeof out);
        for (int i = 0; i < 8; ++i)
          ASSERT_EQ(out[i], static_cast<unsigned char>(AsciiUpper(static_cast<char>(bytes[i]))))
              << "byte " << value << " at " << position << " beside " << int{neighbour};
      }
    }
  }
}

}  // namespace
}  // namespace zundral
