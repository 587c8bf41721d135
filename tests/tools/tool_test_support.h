#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace zundral::tools::testing {

using TempDir = test::TempDirectory;

// The whole content of a host file ("" when it cannot be read).
std::string ReadHostFile(const std::filesystem::path& path);

struct ProgramResult {
  int exit_code = -1;  // -1 when the program did not end normally
  std::string output;  // standard output
};

// Runs `program` with `args` (argv[1]...) and exactly the environment
// `env` ("NAME=value" strings), capturing its standard output.
ProgramResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {});

// Little-endian and counted-string reads, for checking written files.
int Int16At(const std::string& bytes, std::size_t offset);
std::string CountedAt(const std::string& bytes, std::size_t offset);

}  // namespace zundral::tools::testing
