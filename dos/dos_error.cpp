/*
 * Folds host errno values into the few DOS error numbers; several causes share one number, so the
 * errno cannot be recovered from the result.
 */
#include "dos/dos_error.h"

#include <cerrno>

namespace zundral {

DosError DosErrorFromErrno(Errno error) {
  switch (error.value) {
    case 0:
      return DosError::kNone;
    case ENOENT:
      return DosError::kFileNotFound;
    case ENOTDIR:
      return DosError::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosError::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return DosError::kAccessDenied;
    case ENODEV:
    case ENXIO:
      return DosError::kInvalidDrive;
    case ENAMETOOLONG:
      return DosError::kNameTooLong;
    // An errno not listed above, such as EIO, becomes 162.
    default:
      return DosError::kGeneralFailure;
  }
}

}  // namespace zundral
