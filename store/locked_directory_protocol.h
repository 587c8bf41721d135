#pragma once

#include <functional>
#include <memory>

#include "store/directory_primitives.h"
#include "store/directory_store.h"

namespace zundral {

// The DESCRIPT.ION update protocol of a locked directory, the same on every
// host, over that host's primitives (which hold the directory's lock and
// let it go when they end):
//  - Read and Scan look the file up (FindDescriptIon), refuse what
//    DescriptIonRefusal refuses, before the open and on the open file, and
//    read the open file.
//  - Another program may write the file without heeding the lock. Before
//    each change the file under the name is checked against what Read saw
//    (identity, size, change time), so a change never rests on stale
//    content; a change found fails with `changed` and the next Read looks
//    the file up afresh.
//  - Append writes at the file's real end. A failed append is cut back only
//    when the file ends with exactly the part of it that was written, so
//    bytes that another program appended meanwhile are never cut.
//  - Replace writes a temporary file, flushed to disk, and moves it over
//    the file; a new file is moved only where no file stands. Where the
//    host swaps the two names in one step, the file then under the
//    temporary name is checked once more, so that a program that wrote it
//    between the check and the move gets its file back and the update is
//    planned again; so does one that opened it to write after the check,
//    where the host could guard the file (GuardOpenFile) from there.
//  - The temporary file stands under kTemporaryDescriptIonName, one name
//    for every update of a directory; the first look at the file under a
//    lock removes what a killed update left there, with one lookup and no
//    read of the directory.
// `on_step` is called at each StoreStep of the protocol; for tests.
std::unique_ptr<LockedDirectory> MakeLockedDirectory(std::unique_ptr<DirectoryPrimitives> primitives,
                                                     std::function<void(StoreStep)> on_step = {});

}  // namespace zundral
