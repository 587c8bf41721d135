/*
 * Turns four kinds of note into lines of text. Each method builds one complete line, gives it to
 * `write_line_` in a single call, and then passes the unchanged arguments to `shown_`, so a
 * wrapped report can present the same note in its own form. No state is kept between calls, and
 * the methods may be called in any order.
 */
#include "report/note_lines_report.h"

#include "dos/cp437.h"
#include "report/count_text.h"

namespace zundral {

void NoteLinesReport::UnreadEntryRecords(std::string_view listing_path, const EntryRecordCount& count) {
  const int64_t unread = count.Unread();
  const std::string follow = count.entry_records == 1 ? " entry record follows" : " entry records follow";
  std::string not_read;
  // The wording depends on how much is skipped. If all 12 of 12 records are unread, the text is
  // "they are not read"; if 2 of 12 are, it is "the last 2 are not read".
  if (unread == count.entry_records)
    not_read = unread == 1 ? "it is not read" : "they are not read";
  else
    not_read =
        unread == 1 ? "the last one is not read" : "the last " + WithThousandsSeparators(unread) + " are not read";
  // The listing path is DOS text and is converted to UTF-8 here; the host paths in the other notes
  // are used as they come.
  write_line_("zundral: " + Cp437AsUtf8(listing_path) + ": its header counts " +
              CountOf(count.header_count, "entry", "entries") + " but " + WithThousandsSeparators(count.entry_records) +
              follow + "; " + not_read);
  shown_.UnreadEntryRecords(listing_path, count);
}

void NoteLinesReport::NamesSharingLine(std::string_view host_directory, std::span<const std::string> names) {
  std::string line = "zundral: in " + std::string(host_directory) + ", ";
  for (size_t i = 0; i < names.size(); ++i) {
    // The last name is joined with " and ", the earlier ones with commas: three names give "A, B
    // and C".
    if (i != 0) line += i + 1 == names.size() ? " and " : ", ";
    line += names[i];
  }
  line += " differ only in letter case: one DESCRIPT.ION line would describe ";
  // Two names read "both, so neither is described"; three read "all 3, so none is described".
  line += names.size() == 2 ? "both, so neither is described"
                            : "all " + std::to_string(names.size()) + ", so none is described";
  line += "; give each a name of its own";
  write_line_(line);
  shown_.NamesSharingLine(host_directory, names);
}

void NoteLinesReport::DescriptIonEncoding(const DescriptIonEncodingNote& note) {
  using Conversion = DescriptIonEncodingNote::Conversion;
  std::string line = "zundral: " + std::string(note.host_path);
  const std::string kind = note.text == DescriptIonText::kUtf16 ? "UTF-16" : "UTF-8 with a byte-order mark";
  // Each case finishes the sentence begun with the path. `note.detail` is used only by the last
  // two: as what code page 437 lacks for a refusal, and as the reason for a failure.
  switch (note.conversion) {
    case Conversion::kNotAsked:
      line += " is " + kind + ": DOS programs such as 4DOS show its letters beyond ASCII wrongly";
      // Only UTF-16 gets the remark about the shell; a UTF-8 file with a byte-order mark goes
      // straight on to the advice.
      line += note.text == DescriptIonText::kUtf16 ? " and the shell does not write it" : "";
      line += "; --convert-to-cp437 converts it (see the manual)";
      break;
    case Conversion::kConverted:
      line += " was " + kind + "; converted to code page 437";
      break;
    case Conversion::kRefused:
      line += " is " + kind + " and is not converted to code page 437: it holds " + std::string(note.detail) +
              ", which code page 437 lacks";
      break;
    case Conversion::kFailed:
      line += " is " + kind + " and could not be converted to code page 437: " + std::string(note.detail);
      break;
  }
  write_line_(line);
  shown_.DescriptIonEncoding(note);
}

void NoteLinesReport::FolderProblem(std::string_view host_directory, std::string_view problem, int64_t files,
                                    bool check) {
  // `check` changes only the wording, from what was not recorded to what would not be; the count
  // and the problem are written alike.
  write_line_("zundral: " + std::string(host_directory) + ": " + CountOf(files, "description", "descriptions") +
              (check ? " would not be recorded: " : " not recorded: ") + std::string(problem));
  shown_.FolderProblem(host_directory, problem, files, check);
}

}  // namespace zundral
