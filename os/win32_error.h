#pragma once

#include <windows.h>

#include "os/error_codes.h"
#include "os/result.h"

namespace zundral {

// The errno value that stands for a Win32 error code, so that the layers
// above see one kind of error on every host: ERROR_FILE_NOT_FOUND is
// ENOENT, ERROR_ACCESS_DENIED is EACCES, and so on; an error without a
// counterpart is EIO.
Errno ErrnoFromWin32(DWORD error);

// GetLastError() as a failure.
inline Failure<Errno> LastWin32Error() { return Fail(ErrnoFromWin32(::GetLastError())); }

}  // namespace zundral
