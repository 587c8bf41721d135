#pragma once

// The DESCRIPT.ION store of the host this program is built for.

#ifdef _WIN32
#include "store/win32_directory_store.h"
#else
#include "store/posix_directory_store.h"
#endif

namespace zundral {

#ifdef _WIN32
using DirectoryStoreOfThisHost = Win32DirectoryStore;
#else
using DirectoryStoreOfThisHost = PosixDirectoryStore;
#endif

}  // namespace zundral
