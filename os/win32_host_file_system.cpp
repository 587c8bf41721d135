/*
 * Answers questions about files by path through Win32, with UTF-8 going in and coming back. A path
 * is first checked for being nameable, then, save in OnReadOnlyFileSystem, for being a device
 * name, and only then converted to UTF-16 for the system. Stat decides the kind, Find adds the
 * name on disk, and FindFacts joins that name to details from an open handle; CurrentDirectory
 * passes its result through CanonicalPath. The file system object keeps no state between calls,
 * while an opened file owns its handle.
 */
#include "os/win32_host_file_system.h"

#include <windows.h>

#include <cerrno>

#include "os/win32_device_name.h"
#include "os/win32_error.h"
#include "os/win32_file_facts.h"
#include "os/win32_handle.h"
#include "os/win32_text.h"

namespace zundral {
namespace {

// Reads by explicit offset, so no read depends on where the last one ended. The handle closes with
// the object.
class Win32File : public HostFile {
 public:
  explicit Win32File(UniqueHandle handle) : handle_(std::move(handle)) {}

  Result<int64_t, Errno> Size() override {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle_.get(), &size)) return LastWin32Error();
    return static_cast<int64_t>(size.QuadPart);
  }

  Result<size_t, Errno> ReadAt(int64_t pos, std::span<uint8_t> buffer) override {
    size_t got = 0;
    // Reads until the buffer is full or the file ends, so a short count means end of file. An
    // error after some bytes were read fails the whole call.
    while (got < buffer.size()) {
      const uint64_t at = static_cast<uint64_t>(pos) + got;
      // The offset travels as two 32-bit halves: 0x100000010 becomes Offset 0x10 and OffsetHigh 1.
      OVERLAPPED where{};
      where.Offset = static_cast<DWORD>(at);
      where.OffsetHigh = static_cast<DWORD>(at >> 32);
      const size_t left = buffer.size() - got;
      // ReadFile counts in a DWORD, so a larger request goes in pieces of at most 1 GiB.
      const DWORD ask = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
      DWORD read = 0;
      if (!::ReadFile(handle_.get(), buffer.data() + got, ask, &read, &where)) {
        // With an explicit offset, a read at or past the end can fail with this error instead of
        // returning zero bytes.
        if (::GetLastError() == ERROR_HANDLE_EOF) break;
        return LastWin32Error();
      }
      if (read == 0) break;
      got += read;
    }
    return got;
  }

 private:
  UniqueHandle handle_;
};

// An empty path, one with a NUL, or one that is no UTF-8 names nothing: its
// stray bytes would become U+FFFD, and find a file of that name.
bool Unnameable(const std::string& path) {
  // A NUL inside would end the path early at c_str(), and the system would look up a different,
  // shorter name.
  return path.empty() || path.find('\0') != std::string::npos || !IsValidUtf8(path);
}

// Strips the "\\?\" that GetFinalPathNameByHandleW puts before the path.
std::wstring WithoutVerbatimPrefix(std::wstring path) {
  // Index 7 is the backslash after UNC, so "\\?\UNC\server\share" becomes "\\server\share". This
  // test comes first because the shorter prefix matches such a path too.
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\" + path.substr(7);
  if (path.starts_with(L"\\\\?\\")) return path.substr(4);
  return path;
}

}  // namespace

std::string_view LastPathComponent(std::string_view path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  // "C:\BBS\" gives "BBS", "C:\" gives "C:" and "\" gives an empty view. The result points into
  // the caller's characters and must not outlive them.
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

EntryKind Win32HostFileSystem::Stat(const std::string& path) {
  if (Unnameable(path)) return EntryKind::kNone;
  if (IsWindowsDeviceName(LastPathComponent(path))) return EntryKind::kOther;
  const std::wstring wide = WideFromUtf8(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::kNone;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link or junction: its target decides, and one whose target is gone
    // is an entry of its own kind, as a dangling symbolic link on Linux.
    UniqueHandle target(::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    // A failure to open or query the target ends here whatever its cause, not only when the target
    // is missing.
    if (!target || !::GetFileInformationByHandle(target.get(), &info)) return EntryKind::kOther;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::kDirectory : EntryKind::kFile;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::kDirectory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::kOther;
  return EntryKind::kFile;
}

std::optional<FoundEntry> Win32HostFileSystem::Find(const std::string& path) {
  const EntryKind kind = Stat(path);
  if (kind == EntryKind::kNone) return std::nullopt;
  // This name, as asked for, is what the caller gets when the search below is skipped or fails.
  FoundEntry found{kind, std::string(LastPathComponent(path))};
  // A name with a wildcard would be a search, not a look-up; a device has
  // no directory entry; a root ("C:\") has no name to find.
  if (kind == EntryKind::kOther || found.name.find_first_of("*?") != std::string::npos || found.name.empty() ||
      found.name.back() == ':')
    return found;
  WIN32_FIND_DATAW entry{};
  HANDLE find =
      ::FindFirstFileExW(WideFromUtf8(path).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return found;
  ::FindClose(find);
  // For a link this is the link's own name, though the kind came from its target.
  found.name = Utf8FromWide(entry.cFileName);
  return found;
}

std::optional<FoundFacts> Win32HostFileSystem::FindFacts(const std::string& path) {
  if (Unnameable(path)) return std::nullopt;
  if (IsWindowsDeviceName(LastPathComponent(path))) {
    FoundFacts device{std::string(LastPathComponent(path)), {}};
    device.facts.kind = FileKind::kDevice;
    return device;
  }
  // Backup semantics let a directory open, and the reparse flag opens a link itself, so the facts
  // are the link's and not its target's as in Stat.
  UniqueHandle handle(::CreateFileW(WideFromUtf8(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!handle || !::GetFileInformationByHandle(handle.get(), &info)) return std::nullopt;
  // The name comes from a second look-up by path; an entry that vanished after the open counts as
  // not found.
  std::optional<FoundEntry> found = Find(path);
  if (!found) return std::nullopt;
  return FoundFacts{std::move(found->name), FileFactsOf(info)};
}

bool Win32HostFileSystem::OnReadOnlyFileSystem(const std::string& path) {
  if (Unnameable(path)) return false;
  // Links are followed here, so the volume asked about is the one that holds the target.
  UniqueHandle handle(::CreateFileW(WideFromUtf8(path.empty() ? "." : path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  DWORD flags = 0;
  // A path that cannot be opened or queried gives false, the same answer as a writable volume.
  return handle && ::GetVolumeInformationByHandleW(handle.get(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
         (flags & FILE_READ_ONLY_VOLUME) != 0;
}

Result<std::vector<std::string>, Errno> Win32HostFileSystem::ListDirectory(const std::string& path) {
  if (Unnameable(path)) return Fail(Errno{ENOENT});
  // A device holds no names, and is not searched as a directory.
  if (IsWindowsDeviceName(LastPathComponent(path))) return Fail(Errno{ENOTDIR});
  std::wstring pattern = WideFromUtf8(path);
  // "C:\BBS" becomes "C:\BBS\*". back() needs a non-empty string, which the Unnameable check
  // ensures.
  if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  std::vector<std::string> names;
  if (find == INVALID_HANDLE_VALUE) {
    // A drive's root holds no "." entry: an empty root finds nothing.
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return names;
    return LastWin32Error();
  }
  DWORD error = ERROR_SUCCESS;
  // The first search call has already filled the entry, so it is used before the next one is
  // fetched.
  do {
    const std::wstring_view name(entry.cFileName);
    if (name != L"." && name != L"..") names.push_back(Utf8FromWide(name));
    // The error is saved at once, since FindClose may change the last error.
    if (!::FindNextFileW(find, &entry)) error = ::GetLastError();
  } while (error == ERROR_SUCCESS);
  ::FindClose(find);
  // Running out of entries is the normal end; another error discards the names gathered so far.
  if (error != ERROR_NO_MORE_FILES) return Fail(ErrnoFromWin32(error));
  return names;
}

Result<std::unique_ptr<HostFile>, Errno> Win32HostFileSystem::OpenForReading(const std::string& path) {
  if (Unnameable(path)) return Fail(Errno{ENOENT});
  // A device is never opened: opening one may block or have effects.
  if (IsWindowsDeviceName(LastPathComponent(path))) return Fail(Errno{EACCES});
  const std::wstring wide = WideFromUtf8(path);
  UniqueHandle handle(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) {
    // Saved before the attribute query below, which can overwrite the last error.
    const DWORD error = ::GetLastError();
    // A directory does not open without FILE_FLAG_BACKUP_SEMANTICS.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return Fail(Errno{EISDIR});
    return Fail(ErrnoFromWin32(error));
  }
  // A path can open a pipe or device without bearing a reserved name, so the handle itself is
  // checked as well.
  if (::GetFileType(handle.get()) != FILE_TYPE_DISK) return Fail(Errno{EACCES});
  return std::unique_ptr<HostFile>(std::make_unique<Win32File>(std::move(handle)));
}

Result<std::string, Errno> Win32HostFileSystem::CurrentDirectory() {
  // Without a buffer the length includes the closing NUL, and the filling call leaves it out:
  // "C:\BBS" gives 7, then 6.
  const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
  if (length == 0) return LastWin32Error();
  std::wstring directory(length, L'\0');
  const DWORD written = ::GetCurrentDirectoryW(length, directory.data());
  if (written == 0 || written >= length) return LastWin32Error();
  directory.resize(written);
  // In the form CanonicalPath gives, so that the two compare.
  Result<std::string, Errno> canonical = CanonicalPath(Utf8FromWide(directory));
  // A current directory that cannot be resolved is still reported, in the form the system holds
  // it.
  if (canonical.ok()) return canonical;
  return Utf8FromWide(directory);
}

Result<std::string, Errno> Win32HostFileSystem::CanonicalPath(const std::string& path) {
  if (Unnameable(path)) return Fail(Errno{ENOENT});
  if (IsWindowsDeviceName(LastPathComponent(path))) return Fail(Errno{ENOENT});
  // An access mask of 0 is enough to ask for the path. Links are followed, so the result names the
  // target.
  UniqueHandle handle(::CreateFileW(WideFromUtf8(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return LastWin32Error();
  std::wstring final_path(MAX_PATH, L'\0');
  // A path of 300 characters does not fit at first: the call returns 301, the buffer grows to
  // that, and the next call returns 300, which fits. The loop covers a path that grows in between.
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleW(handle.get(), final_path.data(),
                                                     static_cast<DWORD>(final_path.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return LastWin32Error();
    if (length < final_path.size()) {
      final_path.resize(length);
      break;
    }
    final_path.resize(length);  // the size asked for, with the closing NUL
  }
  return Utf8FromWide(WithoutVerbatimPrefix(std::move(final_path)));
}

}  // namespace zundral
