#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_directory.h"

namespace zundral::test {

// Runs `program` with `args` (argv[1]...) and exactly the environment
// `env` ("NAME=value" strings), in the test's directory.
ChildResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {});

// Little-endian and counted-string reads, for checking written files.
int Int16At(const std::string& bytes, std::size_t offset);
std::string CountedAt(const std::string& bytes, std::size_t offset);

}  // namespace zundral::test
