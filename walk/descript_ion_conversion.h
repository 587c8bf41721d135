#pragma once

#include <string>

#include "store/directory_store.h"
#include "walk/walk_report.h"

namespace zundral {

// What converting a directory's DESCRIPT.ION to code page 437 came to.
struct Cp437ConversionOutcome {
  DescriptIonEncodingNote::Conversion conversion = DescriptIonEncodingNote::Conversion::kFailed;
  std::string detail;  // kRefused: the first character code page 437 lacks; kFailed: why
};

// --convert-to-cp437: rewrites the DESCRIPT.ION of `host_directory`, when it
// is UTF-8 with a byte-order mark or UTF-16, as code page 437 text without
// a mark, under the directory's lock and by the store's one update
// protocol. Refused, the file untouched, when it holds a character that
// code page 437 lacks (named), or that is no character at all. A file that
// is code page 437 already is left as it is (kConverted).
Cp437ConversionOutcome ConvertDescriptIonToCp437(DirectoryStore& store, const std::string& host_directory);

// --respell-names: writes the line of `name` (as spelled on disk) in the
// DESCRIPT.ION of `host_directory` under that spelling, as the shell's
// update writes it with `description`, under the lock; the error says why
// it could not ("" when nothing needed writing).
Status<std::string> RespellDescriptIonLine(DirectoryStore& store, const std::string& host_directory,
                                           std::string_view name, std::string_view description);

}  // namespace zundral
