#include "shell/describe_command.h"

#include <memory>
#include <vector>

#include "command_tail/command_tail.h"
#include "dos/cp437.h"
#include "dos/dos_wildcard.h"
#include "dos/drive_map.h"
#include "dos/host_text.h"
#include "descript_ion/descript_ion.h"
#include "descript_ion/descript_ion_refusal.h"
#include "os/errno_text.h"
#include "os/host_path.h"

namespace zundral {
namespace {

constexpr const char* kPrefix = "4DOS: ";

std::string DosErrorText(DosError dos_error, std::string_view dos_path) {
  switch (dos_error) {
    case DosError::kFileNotFound:
      return "file not found";
    case DosError::kPathNotFound:
      return "path not found";
    case DosError::kNameTooLong:
      return "name too long";
    case DosError::kInvalidDrive: {
      const char drive = static_cast<char>(dos_path[0] & ~0x20);
      return std::string("drive ") + drive + ": is not mapped (set " + DriveVariable(drive) + ")";
    }
    default:
      return "cannot be found (DOS error " + std::to_string(static_cast<int>(dos_error)) + ")";
  }
}

// A request with its file found on disk.
struct Target {
  const DescribeRequest* request;
  std::string directory;  // host directory holding the file
  std::string name;       // the file's name as it stands on disk
};

class DescribeRun {
 public:
  DescribeRun(DosPathTranslator& translator, DirectoryStore& store,
              const std::function<void(const std::string&)>& report_error, bool quiet_folder_problems,
              std::optional<DescriptIonHint> hint)
      : translator_(translator),
        store_(store),
        report_error_(report_error),
        quiet_folder_problems_(quiet_folder_problems),
        hint_(std::move(hint)) {}

  int Run(const ShellCommand& command) {
    std::vector<Target> targets;
    for (const DescribeRequest& request : command.describes) {
      Target target{&request, {}, {}};
      if (!Find(request.name, target)) return shell_exit::kBadFileName;
      targets.push_back(std::move(target));
    }
    for (const Target& target : targets)
      if (!Record(target)) return shell_exit::kStoreFailed;
    return shell_exit::kDone;
  }

 private:
  bool Find(const std::string& dos_name, Target& target) {
    if (HasWildcard(dos_name)) return ReportProblem("wildcards are not allowed", dos_name);
    const Result<std::string, DosError> host = translator_.Translate(dos_name);
    if (!host.ok()) return ReportProblem(DosErrorText(host.error(), dos_name), dos_name);
    HostPathParts parts = SplitHostPath(host.value());
    target.name = DescriptIonNameOf(dos_name, std::move(parts.name));
    target.directory = std::move(parts.directory);
    if (target.name.empty() || target.name == "." || target.name == "..")
      return ReportProblem("not a file name", dos_name);
    if (!CanWriteNameInDescriptIon(target.name)) return ReportProblem(std::string(kNameCannotStand), dos_name);
    return true;
  }

  // Another program that writes DESCRIPT.ION without heeding the lock can
  // change it between the read and the write; the store then writes nothing
  // and the update is read and planned again, this many times at most.
  static constexpr int kAttempts = 5;

  bool Record(const Target& target) {
    Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store_.Lock(target.directory);
    if (!locked.ok()) return StoreFail("cannot lock the directory", locked.error());
    // The hint is for one request, and only before anything was written.
    std::optional<DescriptIonHint> hint;
    if (hint_ && hint_->name == target.name && hint_->description == target.request->description)
      hint = std::move(hint_);
    hint_.reset();
    for (int attempt = 1;; ++attempt) {
      Status<StoreError> recorded =
          attempt == 1 && hint ? RecordAsHinted(target, *hint, *locked.value()) : RecordOnce(target, *locked.value());
      if (recorded.ok()) return true;
      if (!recorded.error().changed) return false;  // reported already
      if (attempt == kAttempts) {
        if (quiet_folder_problems_) return false;
        report_error_(std::string(kPrefix) + "DESCRIBE: cannot write " + ShowHostText(recorded.error().path) +
                      ": another program kept changing it (" + std::to_string(kAttempts) + " tries)");
        return false;
      }
    }
  }

  // Where the open file is the one the hint describes, unchanged, the
  // hint's judgement stands in for reading it; otherwise it is read as
  // with no hint. A file changed after the open is found by Append's own
  // check, and the update is then read and planned again.
  Status<StoreError> RecordAsHinted(const Target& target, const DescriptIonHint& hint, LockedDirectory& locked) {
    Result<std::optional<FileFacts>, StoreError> opened = locked.Open();
    if (opened.ok() && opened.value() && hint.Describes(*opened.value())) {
      if (hint.judged == DescriptIonHint::Judged::kUpToDate) return {};
      if (locked.CanAppend()) return Reported("cannot write", locked.Append(hint.Appended()));
    }
    return RecordOnce(target, locked);
  }

  // One read, plan and write. Fails with `changed` set when the file
  // changed under it, and with an error already reported otherwise.
  Status<StoreError> RecordOnce(const Target& target, LockedDirectory& locked) {
    // The common cases take one pass over the file and no copy of it: the
    // description stands there already, or a new line goes at the end.
    DescriptIonPlanner planner(target.name, target.request->description);
    Result<bool, StoreError> scanned = locked.Scan([&](std::string_view bytes) { return planner.Feed(bytes); });
    if (!scanned.ok()) return Reported("cannot read", Fail(scanned.error()));
    const DescriptIonPlan plan = planner.Finish();
    if (plan.kind == DescriptIonPlan::Kind::kNothing) return {};
    if (plan.kind == DescriptIonPlan::Kind::kAppend && scanned.value() && locked.CanAppend())
      return Reported("cannot write", locked.Append(plan.appended));
    return RewriteOnce(target, locked);
  }

  // The rest: the whole file read, and written anew or deleted.
  Status<StoreError> RewriteOnce(const Target& target, LockedDirectory& locked) {
    const StoreError reported{};
    Result<std::optional<std::string_view>, StoreError> old_file = locked.Read();
    if (!old_file.ok()) return Reported("cannot read", Fail(old_file.error()));
    const bool found = old_file->has_value();
    const std::string_view old_content = found ? *old_file.value() : std::string_view();
    if (const std::string_view refusal = DescriptIonRefusal({.text = TextOfDescriptIon(old_content)});
        !refusal.empty()) {
      StoreFail("", StoreError{Errno{0}, locked.FilePath(), std::string(refusal)});
      return Fail(reported);
    }
    std::optional<DescriptIonUpdate> update = UpdateDescriptIon(old_content, target.name, target.request->description);
    if (!update) {
      ReportProblem(std::string(kNameCannotStand), target.request->name);
      return Fail(reported);
    }
    if (update->delete_file) {
      if (!found) return {};
      return Reported("cannot delete", locked.Remove());
    }
    if (!found || update->content != old_content) return Reported("cannot write", locked.Replace(update->content));
    return {};
  }

  // Reports a failure of the store, unless the file only changed under it.
  Status<StoreError> Reported(const std::string& action, const Status<StoreError>& result) {
    if (result.ok()) return {};
    if (!result.error().changed) StoreFail(action, result.error());
    return Fail(result.error());
  }

  // Writes the line that names the problem with the file; false.
  bool ReportProblem(const std::string& problem, std::string_view dos_name) {
    report_error_(std::string(kPrefix) + "DESCRIBE: " + problem + ": " + Cp437AsUtf8(dos_name));
    return false;
  }

  bool StoreFail(const std::string& action, const StoreError& error) {
    if (quiet_folder_problems_) return false;
    if (!error.refusal.empty()) {
      const std::string other = error.other_path.empty() ? "" : ShowHostText(error.other_path);
      report_error_(std::string(kPrefix) + "DESCRIBE: " + RefusedText(ShowHostText(error.path), other, error.refusal));
      return false;
    }
    // The directory when it refused: no file of its can be written.
    const std::string failed = error.new_file_in_directory ? "cannot create a file in" : action;
    report_error_(std::string(kPrefix) + "DESCRIBE: " + failed + " " + ShowHostText(error.path) + ": " +
                  ErrnoText(error.error));
    return false;
  }

  DosPathTranslator& translator_;
  DirectoryStore& store_;
  const std::function<void(const std::string&)>& report_error_;
  const bool quiet_folder_problems_;
  std::optional<DescriptIonHint> hint_;
};

}  // namespace

int RunCommandTail(std::string_view tail, DosPathTranslator& translator, DirectoryStore& store,
                   const std::function<void(const std::string&)>& report_error, bool quiet_folder_problems,
                   std::optional<DescriptIonHint> hint) {
  const Result<ShellCommand, std::string> command = ParseCommandTail(tail);
  if (!command.ok()) {
    report_error(std::string(kPrefix) + Cp437AsUtf8(command.error()));
    return shell_exit::kBadCommandLine;
  }
  return DescribeRun(translator, store, report_error, quiet_folder_problems, std::move(hint)).Run(command.value());
}

}  // namespace zundral
