#include "store/win32_directory_store.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "os/ascii_case.h"
#include "os/host_path.h"
#include "os/win32_device_name.h"
#include "os/win32_error.h"
#include "os/win32_file_facts.h"
#include "os/win32_handle.h"
#include "os/win32_host_file_system.h"
#include "os/win32_text.h"
#include "store/locked_directory_protocol.h"

namespace zundral {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Errno LastErrno() { return ErrnoFromWin32(::GetLastError()); }

class Win32Primitives : public DirectoryPrimitives {
 public:
  Win32Primitives(UniqueHandle mutex, std::string directory)
      : mutex_(std::move(mutex)), directory_(std::move(directory)) {}
  ~Win32Primitives() override {
    Close();
    ::ReleaseMutex(mutex_.get());
  }

  std::string PathOf(const std::string& name) const override {
    if (name.empty()) return directory_;
    return JoinHostPath(directory_, name, HostPathRules::kWindows);
  }

  // Windows finds the name in any letter case and gives it as spelt on disk.
  Result<std::optional<FoundFile>, HostError> Search() override {
    WIN32_FIND_DATAW entry{};
    const std::wstring pattern = WideFromUtf8(PathOf("DESCRIPT.ION"));
    HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return std::optional<FoundFile>();
      return Fail(HostError{ErrnoFromWin32(error), "DESCRIPT.ION"});
    }
    ::FindClose(find);
    return std::optional<FoundFile>(FoundFile{Utf8FromWide(entry.cFileName), FileFactsOf(entry.dwFileAttributes)});
  }

  // Whatever keeps the name from being opened counts as nothing there.
  Result<std::optional<FileFacts>, HostError> StatName(const std::string& name) override {
    BY_HANDLE_FILE_INFORMATION now{};
    UniqueHandle by_name(::CreateFileW(WideFromUtf8(PathOf(name)).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                       nullptr));
    if (!by_name || !::GetFileInformationByHandle(by_name.get(), &now)) return std::optional<FileFacts>();
    return std::optional<FileFacts>(FileFactsOf(now));
  }

  // Others may read the file while it is held, but not write, rename or
  // delete it. A reparse point is opened as itself, never followed. A file
  // fit to be written is locked from its start to beyond any end.
  OpenOutcome Open(const std::string& name) override {
    Close();
    OpenOutcome outcome;
    UniqueHandle file(::CreateFileW(WideFromUtf8(PathOf(name)).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
      const DWORD error = ::GetLastError();
      outcome.not_writable = error == ERROR_ACCESS_DENIED;
      if (!outcome.not_writable) outcome.error = ErrnoFromWin32(error);
      return outcome;
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
      outcome.facts.kind = FileKind::kDevice;
      return outcome;
    }
    if (!::GetFileInformationByHandle(file.get(), &file_info_)) {
      outcome.error = LastErrno();
      return outcome;
    }
    outcome.facts = FileFactsOf(file_info_);
    if (outcome.facts.kind == FileKind::kRegular && !outcome.facts.read_only) {
      OVERLAPPED from_start{};
      if (!::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from_start)) {
        outcome.error = LastErrno();
        return outcome;
      }
    }
    file_ = std::move(file);
    outcome.opened = true;
    outcome.appendable = true;
    return outcome;
  }

  void Close() override { file_.Reset(); }  // ends the byte-range lock too

  Result<size_t, Errno> ReadAt(uint64_t offset, char* buffer, size_t size) override {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const DWORD asked = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
    if (!::ReadFile(file_.get(), buffer, asked, &got, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) return size_t{0};
      return Fail(LastErrno());
    }
    return static_cast<size_t>(got);
  }

  Result<FileFacts, Errno> StatOpen() override {
    if (!::GetFileInformationByHandle(file_.get(), &file_info_)) return Fail(Errno{EIO});
    return FileFactsOf(file_info_);
  }

  // Both offsets at their highest: the write goes to the file's end.
  Status<Errno> WriteAtEnd(std::string_view bytes) override {
    if (bytes.size() > 0x7FFFFFFF) return Fail(Errno{EFBIG});
    OVERLAPPED at_end{};
    at_end.Offset = 0xFFFFFFFF;
    at_end.OffsetHigh = 0xFFFFFFFF;
    DWORD written = 0;
    if (!::WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, &at_end))
      return Fail(LastErrno());
    if (written != bytes.size()) return Fail(Errno{ENOSPC});
    return {};
  }

  void TruncateTo(uint64_t size) override {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    ::SetFileInformationByHandle(file_.get(), FileEndOfFileInfo, &end, sizeof end);
  }

  // A reparse point or directory under the name is left alone.
  void RemoveLeftover() override {
    const std::wstring path = WideFromUtf8(PathOf(std::string(kTemporaryDescriptIonName)));
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        !(attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
      ::DeleteFileW(path.c_str());  // where that fails, the next temporary file cannot be made
  }

  // Hidden and created new.
  Status<Errno> MakeTemporary(bool) override {
    temporary_name_.clear();
    const std::string name(kTemporaryDescriptIonName);
    temporary_ = UniqueHandle(::CreateFileW(WideFromUtf8(PathOf(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!temporary_) return Fail(LastErrno());
    temporary_name_ = name;
    return {};
  }

  Status<Errno> WriteTemporary(std::string_view content) override {
    Errno error;
    DWORD written = 0;
    if (content.size() > 0x7FFFFFFF) {
      error = Errno{EFBIG};
    } else if (!::WriteFile(temporary_.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr)) {
      error = LastErrno();
    } else if (written != content.size()) {
      error = Errno{ENOSPC};
    } else if (!::FlushFileBuffers(temporary_.get())) {
      error = LastErrno();
    }
    temporary_.Reset();
    if (error.value != 0) return Fail(error);
    return {};
  }

  const std::string& TemporaryName() const override { return temporary_name_; }

  void DropTemporary() override {
    temporary_.Reset();
    if (!temporary_name_.empty()) ::DeleteFileW(WideFromUtf8(PathOf(temporary_name_)).c_str());
    temporary_name_.clear();
  }

  // The open file's attributes, except the temporary mark, go to the new
  // one. The file is let go only now: until here no other program could
  // write it, and MoveFileExW cannot replace a file held without delete
  // sharing. A new file is moved without replacing, so a file that another
  // program created meanwhile is never overwritten.
  //
  // Between letting go and the move another program could still write the
  // file, and that write would be lost. Windows has no exchange of two
  // names in one step to check afterwards, as on Linux: ReplaceFileW with a
  // backup name is a series of renames whose failure can leave the file
  // under the backup name and none under its own, so a killed or failed
  // update would no longer leave the old or the new file, and putting a
  // changed file back would take the same series again. Holding the file
  // with delete sharing across the move would let other programs rename or
  // delete it at any time while it is held. The window stays: two system
  // calls, after which writes by others land in the new file or fail.
  Result<Moved, Errno> MoveTemporaryOver(const std::string& target, bool replacing) override {
    const std::wstring temporary_path = WideFromUtf8(PathOf(temporary_name_));
    if (replacing)
      ::SetFileAttributesW(temporary_path.c_str(), file_info_.dwFileAttributes & ~FILE_ATTRIBUTE_TEMPORARY);
    Close();
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replacing ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!::MoveFileExW(temporary_path.c_str(), WideFromUtf8(PathOf(target)).c_str(), flags)) {
      const DWORD error = ::GetLastError();
      if (!replacing && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) return Moved::kChanged;
      return Fail(ErrnoFromWin32(error));
    }
    temporary_name_.clear();
    return Moved::kOver;
  }

  // Until the move no other program can open the file to write (the
  // handle's sharing), so nothing is to be noted.
  void GuardOpenFile() override {}
  bool OpenedToWriteSinceGuard() override { return false; }

  // Never called: the move above never exchanges.
  Status<Errno> ExchangeBack(const std::string&) override { return Fail(Errno{ENOSYS}); }

  Status<Errno> Delete(const std::string& name) override {
    if (!::DeleteFileW(WideFromUtf8(PathOf(name)).c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
      return Fail(LastErrno());
    return {};
  }

 private:
  UniqueHandle mutex_;  // held: the directory's lock
  const std::string directory_;
  UniqueHandle file_;  // the open file
  BY_HANDLE_FILE_INFORMATION file_info_{};
  UniqueHandle temporary_;
  std::string temporary_name_;
};

// The name of the mutex that locks a directory, from its identity.
std::wstring LockNameFor(const BY_HANDLE_FILE_INFORMATION& directory) {
  wchar_t name[96];
  std::swprintf(name, 96, L"zundral-DESCRIPT.ION-%08lx-%08lx%08lx", directory.dwVolumeSerialNumber,
                directory.nFileIndexHigh, directory.nFileIndexLow);
  return name;
}

}  // namespace

Result<std::unique_ptr<LockedDirectory>, StoreError> Win32DirectoryStore::Lock(const std::string& directory) {
  // A file at a drive's root comes with the directory "C:", which Windows
  // would take as the drive's current directory.
  std::string opened = directory.empty() ? "." : directory;
  if (opened.size() == 2 && HasDriveLetter(opened)) opened += '\\';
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
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED)
    return Fail(StoreError{ErrnoFromWin32(::GetLastError()), directory, {}});
  return MakeLockedDirectory(
      std::make_unique<Win32Primitives>(std::move(mutex), directory.empty() ? directory : opened));
}

}  // namespace zundral
