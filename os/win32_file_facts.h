#pragma once

#include <windows.h>

#include "os/file_facts.h"

namespace zundral {

// The facts that a file's attributes alone give (kind and read-only).
FileFacts FileFactsOf(DWORD attributes);
// The facts of an open file.
FileFacts FileFactsOf(const BY_HANDLE_FILE_INFORMATION& info);

}  // namespace zundral
