/*
 * Rewrites a directory's DESCRIPT.ION in place, either as code page 437 text or with one line
 * under another spelling of its name. Both public functions go the same way: take the directory's
 * lock, read the file under it, build the whole new content in memory, and call Replace only when
 * there is something to write. The locked directory is held from the read to the replacement, and
 * errors of the store pass through one helper that turns them into text.
 */
#include "walk/descript_ion_conversion.h"

#include <memory>

#include "dos/cp437.h"
#include "dos/host_text.h"
#include "os/errno_text.h"

namespace zundral {
namespace {

// A refusal comes before a change by another program, and the errno is looked at last, so its text
// appears only when neither of the others applies.
std::string StoreFailure(const StoreError& error) {
  if (!error.refusal.empty()) return "refused " + ShowHostText(error.path) + ": " + error.refusal;
  if (error.changed) return "another program changed " + ShowHostText(error.path) + " meanwhile";
  return ShowHostText(error.path) + ": " + ErrnoText(error.error);
}

}  // namespace

Cp437ConversionOutcome ConvertDescriptIonToCp437(DirectoryStore& store, const std::string& host_directory) {
  using Conversion = DescriptIonEncodingNote::Conversion;
  Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(host_directory);
  if (!locked.ok()) return {Conversion::kFailed, StoreFailure(locked.error())};
  LockedDirectory& directory = *locked.value();
  Result<std::optional<std::string_view>, StoreError> content = directory.Read();
  if (!content.ok()) return {Conversion::kFailed, StoreFailure(content.error())};
  // Without a DESCRIPT.ION there is nothing to convert; that counts as converted, and no file is
  // made.
  if (!content.value()) return {Conversion::kConverted, {}};
  const std::string_view bytes = *content.value();
  Cp437Conversion converted;
  switch (TextOfDescriptIon(bytes)) {
    case DescriptIonText::kCp437:
      return {Conversion::kConverted, {}};
    case DescriptIonText::kUtf8:
      // The mark is cut off here, since only the text after it is to be converted; the UTF-16 case
      // hands over all its bytes.
      converted = Utf8AsCp437(bytes.substr(kUtf8Mark.size()));
      break;
    case DescriptIonText::kUtf16:
      converted = Utf16AsCp437(bytes);
      break;
  }
  // One character without a counterpart ends the conversion ahead of Replace, so a partly
  // converted text is never written.
  if (converted.first_missing) return {Conversion::kRefused, CharacterName(*converted.first_missing)};
  // A converted first line that begins with the bytes of a mark would read
  // as marked again: an empty line goes first, as an update puts it.
  if (TextOfDescriptIon(converted.text) != DescriptIonText::kCp437) converted.text.insert(0, "\r\n");
  if (Status<StoreError> replaced = directory.Replace(converted.text); !replaced.ok())
    return {Conversion::kFailed, StoreFailure(replaced.error())};
  return {Conversion::kConverted, {}};
}

Status<std::string> RespellDescriptIonLine(DirectoryStore& store, const std::string& host_directory,
                                           std::string_view name, std::string_view description) {
  Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(host_directory);
  if (!locked.ok()) return Fail(StoreFailure(locked.error()));
  LockedDirectory& directory = *locked.value();
  Result<std::optional<std::string_view>, StoreError> content = directory.Read();
  if (!content.ok()) return Fail(StoreFailure(content.error()));
  // No file means no line to respell: success, with nothing created.
  if (!content.value()) return {};
  const std::string_view old_content = *content.value();
  const std::optional<DescriptIonUpdate> update = UpdateDescriptIon(old_content, name, description, true);
  // An update that would delete the file is dropped like one that changes nothing, so respelling
  // never removes a DESCRIPT.ION.
  if (!update || update->delete_file || update->content == old_content) return {};
  if (Status<StoreError> replaced = directory.Replace(update->content); !replaced.ok())
    return Fail(StoreFailure(replaced.error()));
  return {};
}

}  // namespace zundral
