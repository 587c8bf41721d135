/*
 * Starts a program with RunChild, and decodes numbers and strings from file bytes.
 */
#include "tool_test_support.h"

namespace zundral::test {

ChildResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env) {
  ChildOptions options;
  options.program = program.string();
  options.args = args;
  options.env = env;
  return RunChild(options);
}

int Int16At(const std::string& bytes, std::size_t offset) {
  // Unsigned bytes stop sign extension in the merge: FE FF gives -2.
  const auto low = static_cast<unsigned char>(bytes.at(offset));
  const auto high = static_cast<unsigned char>(bytes.at(offset + 1));
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

std::string CountedAt(const std::string& bytes, std::size_t offset) {
  // A count beyond the bytes left gives a shorter string, as substr clips.
  return bytes.substr(offset + 1, static_cast<unsigned char>(bytes.at(offset)));
}

}  // namespace zundral::test
