#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "report/forwarding_report.h"

namespace zundral {

// The walk's notes for the sysop, which the DOS program's report has no
// line for: each is written as one line on standard error (`write_line`,
// the run's error lines), whatever form the report takes, and is passed
// on to `shown` as well, where --json carries it in its objects. DOS text
// in a note is shown as the report shows it.
//  - a listing whose header counts fewer entries than follow it:
//    "zundral: C:\BBS\GFILES\UTILS.DIR: its header counts 0 entries but 12
//    entry records follow; they are not read";
//  - files whose names differ only in letter case: "zundral: in /srv/c/FILES,
//    NHIJ.Z and Nhij.Z differ only in letter case: one DESCRIPT.ION line
//    would describe both, so neither is described; give each a name of its
//    own";
//  - a DESCRIPT.ION in UTF-8 with a byte-order mark or in UTF-16, once per
//    folder: "zundral: /srv/c/FILES/descript.ion is UTF-8 with a
//    byte-order mark: DOS programs such as 4DOS show its letters beyond
//    ASCII wrongly; --convert-to-cp437 converts it (see the manual)", and
//    what the conversion did;
//  - a problem of a folder, once for it with the files it concerned:
//    "zundral: /srv/c/FILES: 200 descriptions not recorded: refused
//    /srv/c/FILES/descript.ion: read-only (no write permission bit)".
class NoteLinesReport : public ForwardingReport {
 public:
  using WriteLine = std::function<void(const std::string&)>;
  NoteLinesReport(RunReport& shown, WriteLine write_line)
      : ForwardingReport(shown), write_line_(std::move(write_line)) {}

  void UnreadEntryRecords(std::string_view listing_path, const EntryRecordCount& count) override;
  void NamesSharingLine(std::string_view host_directory, std::span<const std::string> names) override;
  void DescriptIonEncoding(const DescriptIonEncodingNote& note) override;
  void FolderProblem(std::string_view host_directory, std::string_view problem, int64_t files, bool check) override;

 private:
  WriteLine write_line_;
};

}  // namespace zundral
