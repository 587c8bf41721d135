#include "report/note_lines_report.h"

#include "dos/cp437.h"
#include "report/count_text.h"

namespace zundral {

void NoteLinesReport::UnreadEntryRecords(std::string_view listing_path, const EntryRecordCount& count) {
  const int64_t unread = count.Unread();
  const std::string follow = count.entry_records == 1 ? " entry record follows" : " entry records follow";
  std::string not_read;
  if (unread == count.entry_records)
    not_read = unread == 1 ? "it is not read" : "they are not read";
  else
    not_read =
        unread == 1 ? "the last one is not read" : "the last " + WithThousandsSeparators(unread) + " are not read";
  write_line_("zundral: " + Cp437AsUtf8(listing_path) + ": its header counts " +
              CountOf(count.header_count, "entry", "entries") + " but " + WithThousandsSeparators(count.entry_records) +
              follow + "; " + not_read);
  shown_.UnreadEntryRecords(listing_path, count);
}

void NoteLinesReport::NamesSharingLine(std::string_view host_directory, std::span<const std::string> names) {
  std::string line = "zundral: in " + std::string(host_directory) + ", ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i != 0) line += i + 1 == names.size() ? " and " : ", ";
    line += names[i];
  }
  line += " differ only in letter case: one DESCRIPT.ION line would describe ";
  line += names.size() == 2 ? "both, so neither is described"
                            : "all " + std::to_string(names.size()) + ", so none is described";
  line += "; give each a name of its own";
  write_line_(line);
  shown_.NamesSharingLine(host_directory, names);
}

}  // namespace zundral
