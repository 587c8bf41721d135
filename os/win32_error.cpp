/*
 * Folds Win32 error codes into errno values with one switch and no state. Several codes share a
 * value, so the Win32 code cannot be recovered from the result.
 */
#include "os/win32_error.h"

#include <cerrno>

namespace zundral {

Errno ErrnoFromWin32(DWORD error) {
  switch (error) {
    // LastWin32Error() wraps this value as a failure too, so it belongs only after a call that has
    // failed.
    case ERROR_SUCCESS:
      return Errno{0};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return Errno{ENOENT};
    case ERROR_DIRECTORY:
      return Errno{ENOTDIR};
    // The entry may well exist but is held or guarded: a file that another process has open
    // without sharing gives EACCES, not ENOENT.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_CANT_ACCESS_FILE:
      return Errno{EACCES};
    case ERROR_CANT_RESOLVE_FILENAME:  // a loop of links
      return Errno{ELOOP};
    case ERROR_WRITE_PROTECT:
      return Errno{EROFS};
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
      return Errno{ENODEV};
    case ERROR_FILENAME_EXCED_RANGE:
      return Errno{ENAMETOOLONG};
    case ERROR_TOO_MANY_OPEN_FILES:
      return Errno{EMFILE};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Errno{ENOSPC};
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return Errno{EEXIST};
    case ERROR_DIR_NOT_EMPTY:
      return Errno{ENOTEMPTY};
    // Both codes come from a pipe whose other end has closed or is closing.
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return Errno{EPIPE};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return Errno{ENOMEM};
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
      return Errno{ENOEXEC};
    case ERROR_FILE_TOO_LARGE:
      return Errno{EFBIG};
    case ERROR_INVALID_HANDLE:
      return Errno{EBADF};
    default:
      return Errno{EIO};
  }
}

}  // namespace zundral
