#include "shell/win32_directory_store.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "descript_ion/descript_ion_name.h"
#include "os/ascii_case.h"
#include "os/win32_device_name.h"
#include "os/win32_error.h"
#include "os/win32_handle.h"
#include "os/win32_host_file_system.h"
#include "os/win32_text.h"

namespace zundral {
namespace {

constexpr const char* kNewName = kNewDescriptIonName.data();  // a literal: ends in NUL
constexpr std::string_view kTemporaryPrefix = ".DESCRIPT.ION.";
constexpr std::string_view kTemporarySuffix = ".zundral-new";
constexpr size_t kTokenDigits = 16;
constexpr unsigned kTemporaryAttempts = 64;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

constexpr const char* kReparsePoint = "a reparse point (symbolic link or junction), not a regular file";
constexpr const char* kDirectory = "a directory, not a regular file";
constexpr const char* kDevice = "a device, not a regular file";
constexpr const char* kReadOnly = "read-only (the read-only attribute is set)";
constexpr const char* kNotWritable = "not writable by this user";

uint64_t RandomToken() {
  static std::mt19937_64 generator(std::random_device{}() ^ (static_cast<uint64_t>(::GetCurrentProcessId()) << 32) ^
                                   static_cast<uint64_t>(::GetTickCount64()));
  return generator();
}

// Why a file with these attributes is no DESCRIPT.ION, or nullptr.
const char* Refused(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return kReparsePoint;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return kDirectory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return kDevice;
  if (attributes & FILE_ATTRIBUTE_READONLY) return kReadOnly;
  return nullptr;
}

bool SameFileUnchanged(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow && a.nFileSizeHigh == b.nFileSizeHigh &&
         a.nFileSizeLow == b.nFileSizeLow && a.ftLastWriteTime.dwLowDateTime == b.ftLastWriteTime.dwLowDateTime &&
         a.ftLastWriteTime.dwHighDateTime == b.ftLastWriteTime.dwHighDateTime;
}

uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

class Win32LockedDirectory : public LockedDirectory {
 public:
  Win32LockedDirectory(UniqueHandle mutex, std::string directory)
      : mutex_(std::move(mutex)), directory_(std::move(directory)) {}
  ~Win32LockedDirectory() override {
    CloseFile();
    ::ReleaseMutex(mutex_.get());
  }

  Result<std::optional<std::string_view>, StoreError> Read() override {
    if (Status<StoreError> status = OpenFile(); !status.ok()) return Fail(status.error());
    read_ = true;
    if (!file_) return std::optional<std::string_view>();
    const uint64_t size = SizeOf(file_info_);
    if (size > 0x7FFFFFFF) return Fail(ErrorAt(EFBIG, name_));
    content_.assign(static_cast<size_t>(size), '\0');
    size_t total = 0;
    while (total < content_.size()) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(total);
      DWORD got = 0;
      if (!::ReadFile(file_.get(), content_.data() + total, static_cast<DWORD>(content_.size() - total), &got, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF) break;
        return Fail(ErrorAt(ErrnoFromWin32(::GetLastError()).value, name_));
      }
      if (got == 0) break;
      total += got;
    }
    content_.resize(total);
    return std::optional<std::string_view>(content_);
  }

  std::string FilePath() const override { return PathOf(name_.empty() ? kNewName : name_); }

  bool CanAppend() const override { return static_cast<bool>(file_); }

  Status<StoreError> Append(std::string_view bytes) override {
    if (!CanAppend()) return Fail(ErrorAt(EBADF, name_));
    if (Status<StoreError> same = Recheck(); !same.ok()) return same;
    if (bytes.size() > 0x7FFFFFFF) return Fail(ErrorAt(EFBIG, name_));
    // Both offsets at their highest: the write goes to the file's end.
    OVERLAPPED at_end{};
    at_end.Offset = 0xFFFFFFFF;
    at_end.OffsetHigh = 0xFFFFFFFF;
    DWORD written = 0;
    const BOOL wrote = ::WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, &at_end);
    if (!wrote || written != bytes.size()) {
      const int error = wrote ? ENOSPC : ErrnoFromWin32(::GetLastError()).value;
      CutBackTo(SizeOf(file_info_));
      return Fail(ErrorAt(error, name_));
    }
    if (!::GetFileInformationByHandle(file_.get(), &file_info_)) return Fail(ErrorAt(EIO, name_));
    return {};
  }

  Status<StoreError> Replace(std::string_view content) override {
    if (!read_) {
      if (Status<StoreError> status = OpenFile(); !status.ok()) return status;
    }
    const std::string target = name_.empty() ? kNewName : name_;
    const bool exists = static_cast<bool>(file_);
    RemoveLeftoverTemporaryFiles();

    std::string temporary_name;
    int error = 0;
    {
      UniqueHandle temporary = CreateTemporary(temporary_name, error);
      if (!temporary) return Fail(ErrorAt(error, target));
      DWORD written = 0;
      if (content.size() > 0x7FFFFFFF) {
        error = EFBIG;
      } else if (!::WriteFile(temporary.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr)) {
        error = ErrnoFromWin32(::GetLastError()).value;
      } else if (written != content.size()) {
        error = ENOSPC;
      } else if (!::FlushFileBuffers(temporary.get())) {
        error = ErrnoFromWin32(::GetLastError()).value;
      }
    }
    const std::wstring temporary_path = WideFromUtf8(PathOf(temporary_name));
    if (error != 0) {
      ::DeleteFileW(temporary_path.c_str());
      return Fail(ErrorAt(error, target));
    }
    if (Status<StoreError> same = Recheck(); !same.ok()) {
      ::DeleteFileW(temporary_path.c_str());
      return same;
    }
    // The old file's attributes, except the temporary mark, go to the new one.
    if (exists) ::SetFileAttributesW(temporary_path.c_str(), file_info_.dwFileAttributes & ~FILE_ATTRIBUTE_TEMPORARY);
    // The file is let go only now: until here no other program could write it.
    CloseFile();
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (exists ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!::MoveFileExW(temporary_path.c_str(), WideFromUtf8(PathOf(target)).c_str(), flags)) {
      const DWORD move_error = ::GetLastError();
      ::DeleteFileW(temporary_path.c_str());
      searched_ = false;
      read_ = false;
      if (!exists && (move_error == ERROR_ALREADY_EXISTS || move_error == ERROR_FILE_EXISTS)) {
        StoreError changed = ErrorAt(0, target);
        changed.changed = true;
        return Fail(changed);
      }
      return Fail(ErrorAt(ErrnoFromWin32(move_error).value, target));
    }
    name_ = target;
    read_ = false;
    return {};
  }

  Status<StoreError> Remove() override {
    if (!read_) {
      if (Status<StoreError> status = OpenFile(); !status.ok()) return status;
    }
    if (name_.empty()) return {};
    if (Status<StoreError> same = Recheck(); !same.ok()) return same;
    CloseFile();
    if (!::DeleteFileW(WideFromUtf8(PathOf(name_)).c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
      return Fail(ErrorAt(ErrnoFromWin32(::GetLastError()).value, name_));
    name_.clear();
    searched_ = false;
    read_ = false;
    return {};
  }

 private:
  void CloseFile() {
    content_.clear();
    file_.Reset();  // ends the byte-range lock too
  }

  // Whether what stands under the name is still what Read found.
  Status<StoreError> Recheck() {
    bool same = false;
    if (!file_) {
      searched_ = false;
      std::optional<WIN32_FIND_DATAW> found;
      if (Status<StoreError> status = FindName(found); !status.ok()) return status;
      same = name_.empty();
    } else {
      BY_HANDLE_FILE_INFORMATION now{};
      UniqueHandle by_name(::CreateFileW(WideFromUtf8(PathOf(name_)).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                         nullptr));
      same = by_name && ::GetFileInformationByHandle(by_name.get(), &now) && SameFileUnchanged(now, file_info_);
    }
    if (!same) {
      searched_ = false;
      read_ = false;
      StoreError error = ErrorAt(0, name_.empty() ? kNewName : name_);
      error.changed = true;
      return Fail(error);
    }
    return {};
  }

  // Takes back a failed append's part, when the file grew by less than it.
  void CutBackTo(uint64_t old_size) {
    BY_HANDLE_FILE_INFORMATION now{};
    if (!::GetFileInformationByHandle(file_.get(), &now) || SizeOf(now) <= old_size) return;
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(old_size);
    ::SetFileInformationByHandle(file_.get(), FileEndOfFileInfo, &end, sizeof end);
  }

  // Finds the file and opens it (file_ stays empty when there is none),
  // refusing what is not a regular file this user may write.
  Status<StoreError> OpenFile() {
    CloseFile();
    read_ = false;
    std::optional<WIN32_FIND_DATAW> found;
    if (Status<StoreError> status = FindName(found); !status.ok() || name_.empty()) return status;
    if (const char* refusal = Refused(found->dwFileAttributes)) return Fail(Refusal(refusal));
    // Others may read the file while it is held, but not write, rename or
    // delete it. A reparse point is opened as itself, never followed.
    UniqueHandle file(::CreateFileW(WideFromUtf8(PathOf(name_)).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_ACCESS_DENIED) return Fail(Refusal(kNotWritable));
      return Fail(ErrorAt(ErrnoFromWin32(error).value, name_));
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) return Fail(Refusal(kDevice));
    if (!::GetFileInformationByHandle(file.get(), &file_info_)) return Fail(ErrorAt(ErrnoFromWin32(::GetLastError()).value, name_));
    if (const char* refusal = Refused(file_info_.dwFileAttributes)) return Fail(Refusal(refusal));
    // The whole file and anything appended to it, for the time it is held.
    OVERLAPPED from_start{};
    if (!::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from_start))
      return Fail(ErrorAt(ErrnoFromWin32(::GetLastError()).value, name_));
    file_ = std::move(file);
    return {};
  }

  // Sets name_ to the directory's DESCRIPT.ION as it is spelt on disk, or
  // leaves it empty; `found` to its directory entry. Windows finds a name
  // in any letter case, so the first probe mostly decides.
  Status<StoreError> FindName(std::optional<WIN32_FIND_DATAW>& found) {
    const auto probe = [&](std::string_view name) -> Result<std::optional<std::string>, StoreError> {
      WIN32_FIND_DATAW entry{};
      HANDLE find = ::FindFirstFileExW(WideFromUtf8(PathOf(std::string(name))).c_str(), FindExInfoBasic, &entry,
                                       FindExSearchNameMatch, nullptr, 0);
      if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return std::optional<std::string>();
        return Fail(ErrorAt(ErrnoFromWin32(error).value, std::string(name)));
      }
      ::FindClose(find);
      found = entry;
      return std::optional<std::string>(Utf8FromWide(entry.cFileName));
    };
    // Reached only in a directory that tells letter case apart.
    const auto list = [&]() -> Result<std::vector<std::string>, StoreError> {
      std::vector<std::string> names;
      WIN32_FIND_DATAW entry{};
      HANDLE find = ::FindFirstFileExW(WideFromUtf8(PathOf("*")).c_str(), FindExInfoBasic, &entry,
                                       FindExSearchNameMatch, nullptr, 0);
      if (find == INVALID_HANDLE_VALUE) return names;
      do names.push_back(Utf8FromWide(entry.cFileName));
      while (::FindNextFileW(find, &entry));
      ::FindClose(find);
      return names;
    };
    Result<std::optional<std::string>, StoreError> name = FindDescriptIonName<StoreError>(probe, list);
    searched_ = true;
    name_.clear();
    if (!name.ok()) return Fail(name.error());
    if (!name.value()) return {};
    if (!found) {
      // Found in the listing: its entry, under the name as listed.
      const auto entry = probe(*name.value());
      if (!entry.ok()) return Fail(entry.error());
      if (!entry.value()) return {};  // gone since it was listed
    }
    name_ = *name.value();
    return {};
  }

  // Removes the temporary files that a killed update left. Only the lock
  // holder makes them, so none is in use; a reparse point is left alone.
  void RemoveLeftoverTemporaryFiles() {
    WIN32_FIND_DATAW entry{};
    const std::wstring pattern = WideFromUtf8(PathOf(std::string(kTemporaryPrefix) + "*"));
    HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
      const std::string name = Utf8FromWide(entry.cFileName);
      if (IsWin32TemporaryName(name) &&
          !(entry.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
        ::DeleteFileW(WideFromUtf8(PathOf(name)).c_str());
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
  }

  UniqueHandle CreateTemporary(std::string& name, int& error) {
    for (unsigned attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
      name = Win32TemporaryNameFor(RandomToken());
      UniqueHandle file(::CreateFileW(WideFromUtf8(PathOf(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_HIDDEN, nullptr));
      if (file) return file;
      const DWORD failure = ::GetLastError();
      if (failure != ERROR_FILE_EXISTS && failure != ERROR_ALREADY_EXISTS) {
        error = ErrnoFromWin32(failure).value;
        return {};
      }
    }
    error = EEXIST;
    return {};
  }

  StoreError ErrorAt(int error, const std::string& name) const { return StoreError{Errno{error}, PathOf(name), {}}; }
  StoreError Refusal(const char* why) const { return StoreError{Errno{0}, PathOf(name_), why}; }

  std::string PathOf(const std::string& name) const {
    if (name.empty()) return directory_;
    if (directory_.empty()) return name;
    const char last = directory_.back();
    return last == '\\' || last == '/' ? directory_ + name : directory_ + "\\" + name;
  }

  UniqueHandle mutex_;  // held: the directory's lock
  std::string directory_;
  std::string name_;  // the file's name as found; empty when there is none
  bool searched_ = false;
  bool read_ = false;  // Read has found the file (or none) that a change rests on
  UniqueHandle file_;  // the open file, after Read
  BY_HANDLE_FILE_INFORMATION file_info_{};
  std::string content_;
};

// The name of the mutex that locks a directory, from its identity.
std::wstring LockNameFor(const BY_HANDLE_FILE_INFORMATION& directory) {
  wchar_t name[96];
  std::swprintf(name, 96, L"zundral-DESCRIPT.ION-%08lx-%08lx%08lx", directory.dwVolumeSerialNumber,
                directory.nFileIndexHigh, directory.nFileIndexLow);
  return name;
}

}  // namespace

std::string Win32TemporaryNameFor(uint64_t token) {
  std::string digits(kTokenDigits, '0');
  for (size_t i = kTokenDigits; i-- > 0; token >>= 4) digits[i] = "0123456789abcdef"[token & 15];
  return std::string(kTemporaryPrefix) + digits + std::string(kTemporarySuffix);
}

bool IsWin32TemporaryName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTokenDigits + kTemporarySuffix.size()) return false;
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
  for (char c : name.substr(kTemporaryPrefix.size(), kTokenDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

Result<std::unique_ptr<LockedDirectory>, StoreError> Win32DirectoryStore::Lock(const std::string& directory) {
  // A file at a drive's root comes with the directory "C:", which Windows
  // would take as the drive's current directory.
  std::string opened = directory.empty() ? "." : directory;
  if (opened.size() == 2 && opened[1] == ':') opened += '\\';
  if (IsWindowsDeviceName(LastPathComponent(opened)))
    return Fail(StoreError{Errno{0}, directory, "a device, not a directory"});
  UniqueHandle handle(::CreateFileW(WideFromUtf8(opened).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!handle || !::GetFileInformationByHandle(handle.get(), &info))
    return Fail(StoreError{ErrnoFromWin32(::GetLastError()), directory, {}});
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return Fail(StoreError{Errno{ENOTDIR}, directory, {}});
  // Global: one lock for every session of the machine; Local where this
  // user may not make global objects.
  const std::wstring name = LockNameFor(info);
  UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, (L"Global\\" + name).c_str()));
  if (!mutex) mutex = UniqueHandle(::CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str()));
  if (!mutex) return Fail(StoreError{ErrnoFromWin32(::GetLastError()), directory, {}});
  // WAIT_ABANDONED: the last holder ended without letting go; the lock is
  // ours all the same.
  const DWORD waited = ::WaitForSingleObject(mutex.get(), INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return Fail(StoreError{ErrnoFromWin32(::GetLastError()), directory, {}});
  return std::unique_ptr<LockedDirectory>(std::make_unique<Win32LockedDirectory>(std::move(mutex), directory.empty() ? directory : opened));
}

}  // namespace zundral
