#pragma once

#include <sys/stat.h>

#include "os/file_facts.h"

namespace zundral {

// The facts of what lstat() or fstat() saw.
FileFacts FileFactsOf(const struct stat& st);

}  // namespace zundral
