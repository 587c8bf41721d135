/*
 * Finds the data-files directory in the first record of STATUS.DAT, which must be whole even
 * though one string at its start is used.
 */
#include "bbsdata/status_file.h"

#include <array>

#include "bbsdata/record_decoding.h"
#include "bbsdata/record_file.h"
#include "bbsdata/record_layouts.h"

namespace zundral {

Result<std::string, StatusFileError> ReadDataFilesDirectory(DosFiles& files) {
  // Checked before opening so that an absent file is told apart from one that cannot be opened.
  if (!files.FileExists("STATUS.DAT")) return Fail(StatusFileError::kMissing);
  Result<RecordFile, DosError> file = RecordFile::Open(files, "STATUS.DAT", SYSTATREC::kSize);
  if (!file.ok()) return Fail(StatusFileError::kUnreadable);
  std::array<uint8_t, SYSTATREC::kSize> record{};
  if (!file->Read(0, record).ok()) return Fail(StatusFileError::kUnreadable);

  // Always ends in a backslash, even after 79 characters.
  std::string directory = ReadString(record, SYSTATREC::GFILEPATH);
  // The empty test comes first because back() needs a character; an empty field gives a lone
  // backslash.
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory;
}

}  // namespace zundral
