#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "descript_ion/descript_ion.h"
#include "os/file_facts.h"

namespace zundral {

// What decides whether a directory's DESCRIPT.ION may be used. The shell
// stand-in refuses a file for these facts, and --check says the shell would,
// in the same words; each side fills in what it knows at the time (the
// defaults refuse nothing).
struct DescriptIonFacts {
  // A second file that stands beside it under another spelling of
  // DESCRIPT.ION: its facts. Two spellings that lead to one file (a file
  // system that ignores letter case, hard links) are one file.
  std::optional<FileFacts> second_file = {};
  FileFacts file = {};  // of the file, not followed
  // This user may write it (an open for writing was not denied).
  bool writable = true;
  // Its directory is on a file system mounted read-only: nothing there can
  // be written, a new file no more than this one.
  bool on_read_only_file_system = false;
  DescriptIonText text = DescriptIonText::kCp437;  // of its bytes, once read
};

// Why the file may not be used, or empty when it may. In this order:
//  - two files under two spellings: the descriptions would be split
//    between them, and DOS programs see only one (when one of them is
//    empty, the sysop is told to delete that one);
//  - anything but a regular file (a link is never followed);
//  - a read-only file system, where no description can be written;
//  - read-only, or not writable by this user: replacing it would hand it
//    to this user;
//  - other hard links: an append would reach them and a replace would
//    split the file from them;
//  - a UTF-16 file, whose lines the shell cannot write.
std::string_view DescriptIonRefusal(const DescriptIonFacts& facts);

// The words of a refusal: "refused PATH: WHY", or, for two spellings,
// "refused PATH and OTHER: WHY" with the two in byte order, so that the
// line is the same whichever was found first.
std::string RefusedText(const std::string& path, const std::string& other_path, std::string_view why);

// Why a file's description is not written when its name cannot stand in a
// line (CanWriteNameInDescriptIon).
inline constexpr std::string_view kNameCannotStand = "the name cannot stand in DESCRIPT.ION";

// Why a file's description is not written when another file of its
// directory shares its line (NamesSharingLines): each would overwrite the
// other's.
inline constexpr std::string_view kNameSharesLine =
    "another file's name differs from its name only in letter case; one DESCRIPT.ION line cannot describe both";

}  // namespace zundral
