/*
 * Replaces a file's whole content so that readers see either the old bytes or the new ones.
 * ReplaceWhole first lets MakeDirectories create the path's missing directories, then fills and
 * flushes a temporary and moves it over the target. The first failure is kept in `written`, which
 * skips the steps after it and leads to the temporary's removal.
 */
#include "os/win32_state_files.h"

#include <windows.h>

#include "os/win32_error.h"
#include "os/win32_handle.h"
#include "os/win32_text.h"

namespace zundral {
namespace {

// Makes every directory of `directory` that is missing.
Status<Errno> MakeDirectories(const std::string& directory) {
  // Outer directories come first, as CreateDirectoryW makes one level only: "C:\a\b" gives "C:"
  // (skipped), "C:\a" and "C:\a\b".
  for (size_t end = 1; end <= directory.size(); ++end) {
    if (end != directory.size() && directory[end] != '\\' && directory[end] != '/') continue;
    const std::string prefix = directory.substr(0, end);
    if (prefix.size() <= 3 && prefix.size() >= 2 && prefix[1] == ':') continue;  // a drive's root
    if (!::CreateDirectoryW(WideFromUtf8(prefix).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
      return LastWin32Error();
  }
  return {};
}

}  // namespace

Status<Errno> Win32StateFiles::ReplaceWhole(const std::string& path, std::string_view bytes) {
  const HostPathParts parts = SplitHostPath(path, HostPathRules::kWindows);
  if (!parts.directory.empty())
    if (Status<Errno> made = MakeDirectories(parts.directory); !made.ok()) return made;
  const std::wstring temporary = WideFromUtf8(path + ".tmp-" + std::to_string(::GetCurrentProcessId()));
  Status<Errno> written;
  {
    // Share mode 0 locks others out, so the handle must close with this block before MoveFileExW
    // can rename the file.
    UniqueHandle file(
        ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return LastWin32Error();
    while (written.ok() && !bytes.empty()) {
      DWORD done = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
      if (!::WriteFile(file.get(), bytes.data(), chunk, &done, nullptr))
        written = LastWin32Error();
      else
        bytes.remove_prefix(done);
    }
    if (written.ok() && !::FlushFileBuffers(file.get())) written = LastWin32Error();
  }
  if (written.ok() &&
      !::MoveFileExW(temporary.c_str(), WideFromUtf8(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    written = LastWin32Error();
  if (!written.ok()) ::DeleteFileW(temporary.c_str());
  return written;
}

}  // namespace zundral
