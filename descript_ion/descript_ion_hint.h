#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "descript_ion/descript_ion.h"
#include "os/file_facts.h"

namespace zundral {

// What the run knows about a directory's DESCRIPT.ION when it starts the
// shell for one file, handed to the stand-in in its environment so that it
// can spare reading the file. The stand-in trusts it only for the request
// it names and only when the file it opened under its lock is the file the
// hint describes, unchanged (identity, size, last write, last change);
// anything else, and a hint that cannot be read, it ignores, and it reads
// the file as it does with no hint.
struct DescriptIonHint {
  enum class Judged {
    kUpToDate,  // recording the description leaves the file as it is
    kAppend,    // the name has no line in any letter case, and the text
                // ends in a line end with no end mark: a line goes at its end
  };
  Judged judged = Judged::kUpToDate;
  // kAppend: the kind of the file's text and the line end its lines take.
  DescriptIonText text = DescriptIonText::kCp437;
  bool lf_line_end = false;  // "\n"; otherwise "\r\n"
  FileFacts file;            // identity, size and times; kind and links unused
  // The request it was judged for: the file's name as the line spells it
  // and the description as the command tail carries it.
  std::string name;
  std::string description;

  // Whether the open file is the one the hint describes, as it was.
  bool Describes(const FileFacts& open_file) const;
  // kAppend: the bytes that go at the file's end.
  std::string Appended() const;
};

// The environment variable that carries the hint.
inline constexpr const char* kDescriptIonHintVariable = "ZUNDRAL_DESCRIPT_ION_HINT";

// The hint as the variable's value (ASCII), and read back; nothing when the
// text is not a hint as written here.
std::string WriteDescriptIonHint(const DescriptIonHint& hint);
std::optional<DescriptIonHint> ReadDescriptIonHint(std::string_view text);

}  // namespace zundral
