#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os/error_codes.h"
#include "os/file_facts.h"
#include "os/result.h"

namespace zundral {

// The one name of a directory's temporary file for DESCRIPT.ION, the same
// for every update: a directory has one update at a time, under its lock,
// so the next update finds what a killed one left with one look at this
// name, not by reading the directory.
inline constexpr std::string_view kTemporaryDescriptIonName = ".DESCRIPT.ION.zundral-new";

// Points in an update at which a test may act.
enum class StoreStep {
  kListDirectory,  // the directory's names are about to be read
  kBeforeRecheck,  // a change is ready (bytes to append, a named temporary
                   // file, a delete) and the file is about to be checked
  kAfterRecheck,   // the file was found unchanged; the change comes next
  kBeforeMove,     // a replace's file is guarded (GuardOpenFile) and its
                   // temporary file about to be moved in
  kAfterExchange,  // the new file was swapped in; the old one, under the
                   // temporary name, is about to be checked
};

// A failure of a host operation: the system's error number and the name
// in the directory it concerns (empty: the directory itself).
struct HostError {
  Errno error;
  std::string name;
};

struct FoundFile {
  std::string name;  // as spelt in the directory
  FileFacts facts;   // of what stands there, not followed
  // DESCRIPT.ION in another letter case that stands beside it (only on a
  // case-sensitive file system); empty when none was seen.
  std::string other_name = {};
};

// The outcome of opening the found file.
struct OpenOutcome {
  bool opened = false;        // the file is held; Close lets it go
  Errno error;                // the open failed with this error (0: it did not)
  bool not_writable = false;  // this user may not write it
  bool appendable = false;    // opened for appending, not only reading
  FileFacts facts;            // of the open file; when not opened and no
                              // error, what stood there instead (a link)
};

// How the temporary file took the file's place.
enum class Moved {
  kOver,       // it replaced what stood under the name, or took a free name
  kExchanged,  // the two names were swapped: the file it replaced now
               // stands under the temporary name
  kChanged,    // another program created or removed the file meanwhile;
               // nothing moved
};

// The host's side of a locked directory's DESCRIPT.ION: looking up and
// opening the file, the bytes of the open file, a temporary file and the
// moves and deletes in the directory. Every call concerns the one
// directory that is locked; errors are the system's, as errno values.
// Whether a file may be used is not theirs to say: they give its facts.
class DirectoryPrimitives {
 public:
  virtual ~DirectoryPrimitives() = default;

  // The host path of a name in the directory; the directory for "".
  virtual std::string PathOf(const std::string& name) const = 0;
  // Looks for the directory's DESCRIPT.ION in whatever letter case, and for
  // a second spelling of it beside the first.
  virtual Result<std::optional<FoundFile>, HostError> Search() = 0;
  // What stands under `name` now, without following it; nothing when
  // nothing stands there.
  virtual Result<std::optional<FileFacts>, HostError> StatName(const std::string& name) = 0;
  // Opens the file under `name` to read and append, without following it.
  virtual OpenOutcome Open(const std::string& name) = 0;
  // Lets the open file go (nothing when none is open).
  virtual void Close() = 0;

  // The open file: a read at `offset` (0 at the end), its facts now, a
  // write of all `bytes` at its real end, and a cut back to `size`.
  virtual Result<size_t, Errno> ReadAt(uint64_t offset, char* buffer, size_t size) = 0;
  virtual Result<FileFacts, Errno> StatOpen() = 0;
  virtual Status<Errno> WriteAtEnd(std::string_view bytes) = 0;
  virtual void TruncateTo(uint64_t size) = 0;

  // Removes the temporary file that a killed update left, when one stands
  // under kTemporaryDescriptIonName: a regular file with one link. A killed
  // update leaves its new file there, or, once it swapped that file in, the
  // old one. Only the lock holder makes that name, so none is in use.
  virtual void RemoveLeftover() = 0;
  // A new temporary file in the directory, to stand under
  // kTemporaryDescriptIonName (failing with EEXIST when something that is
  // no leftover stands there); `replacing`: it takes the place of the open
  // file and gets its owner and permissions.
  virtual Status<Errno> MakeTemporary(bool replacing) = 0;
  // Writes the temporary file, flushes it to disk and closes it; it then
  // stands under TemporaryName.
  virtual Status<Errno> WriteTemporary(std::string_view content) = 0;
  virtual const std::string& TemporaryName() const = 0;
  // Closes the temporary file and deletes it, when it still stands under
  // its name.
  virtual void DropTemporary() = 0;
  // Before a replace moves its file in: from here on, notes whether another
  // program opens the open file to write, where the host can (Linux: a
  // write lease; none where the file system refuses one or another program
  // holds the file open already).
  virtual void GuardOpenFile() = 0;
  // Whether another program may have opened the open file to write since
  // GuardOpenFile; false where the file could not be guarded.
  virtual bool OpenedToWriteSinceGuard() = 0;
  // Puts the temporary file under `target`. `replacing`: over the file that
  // stands there; otherwise only where no file stands. The open file is let
  // go first where the host cannot move over an open file.
  virtual Result<Moved, Errno> MoveTemporaryOver(const std::string& target, bool replacing) = 0;
  // After kExchanged: swaps the two names back.
  virtual Status<Errno> ExchangeBack(const std::string& target) = 0;
  // Deletes what stands under `name`; nothing standing there is no error.
  virtual Status<Errno> Delete(const std::string& name) = 0;
};

}  // namespace zundral
