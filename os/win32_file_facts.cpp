/*
 * Turns Win32 attribute bits and handle information into FileFacts; the handle overload starts
 * from the attribute one and adds identity, size, times and link count.
 */
#include "os/win32_file_facts.h"

namespace zundral {

FileFacts FileFactsOf(DWORD attributes) {
  FileFacts facts;
  // The order matters: a junction has the directory bit too and would otherwise pass for a plain
  // directory.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    facts.kind = FileKind::kReparsePoint;
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    facts.kind = FileKind::kDirectory;
  } else if (attributes & FILE_ATTRIBUTE_DEVICE) {
    facts.kind = FileKind::kDevice;
  }
  facts.read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return facts;
}

FileFacts FileFactsOf(const BY_HANDLE_FILE_INFORMATION& info) {
  FileFacts facts = FileFactsOf(info.dwFileAttributes);
  facts.volume = info.dwVolumeSerialNumber;
  facts.id = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  facts.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // A count of 10000005 becomes 1 second and 500 ns.
  const uint64_t written =
      (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
  // FILETIME counts 100 ns from 1601.
  facts.modified = FileTime{static_cast<int64_t>(written / 10000000), static_cast<int64_t>(written % 10000000) * 100};
  // The Win32 structure has no change time, so the last write stands in.
  facts.changed = facts.modified;
  facts.links = info.nNumberOfLinks;
  return facts;
}

}  // namespace zundral
