#pragma once

#include <optional>
#include <string>

#include "report/forwarding_report.h"
#include "report/held_file.h"
#include "report/run_record.h"

namespace zundral {

// --since-last-run: writes nothing of the walk and keeps what it reports
// in a RunRecord instead, for the news. The start-up messages, the area
// list's message and a stop pass on to `shown`; the banner and the summary
// do not (the news comes in their place).
class RecordingReport : public ForwardingReport {
 public:
  explicit RecordingReport(RunReport& shown) : ForwardingReport(shown) {}

  const RunRecord& Record() const { return record_; }
  // The host folder of the data files, said at the head of the news.
  const std::string& DataFilesFolder() const { return data_files_folder_; }

  void Banner() override {}
  void DataFiles(std::string_view host_folder) override { data_files_folder_ = host_folder; }
  void Summary(const RunCounts&) override {}
  void ListingStart(const ReportedListing& listing) override;
  // Kept for the news's summary, which names them.
  void AreaLeftOut(const LeftOutArea& area) override;
  void PresentFile(const ReportedFile& file) override;
  void MissingFile(const ReportedFile& file) override;
  void FileOnUnmappedDrive(const ReportedFile& file, char drive) override;
  void FileInUnsearchableDirectory(const ReportedFile& file, const UnsearchableDirectory& directory) override;
  void Description(const DescriptionOutcome& outcome) override;
  void NamesSharingLine(std::string_view, std::span<const std::string>) override {}
  void UnreadableListing(std::string_view listing_path) override;
  void UnreadEntryRecords(std::string_view, const EntryRecordCount&) override {}
  void ListingOnUnmappedDrive(std::string_view listing_path, char drive) override;
  void StaleDescriptIonLines(const StaleLines& lines) override;
  void ListingEnd() override;
  void UnreadableAreaList(std::string_view) override { record_.area_list_unreadable = true; }
  void AreaListStrayBytes(std::string_view, int64_t, int64_t) override {}

 private:
  RecordedFile& Add(const ReportedFile& file, RecordedFile::State state);

  RunRecord record_;
  std::string data_files_folder_;
  std::string listing_name_;
  RecordedListing listing_;
  std::optional<std::string> present_key_;  // the present file whose outcome comes next
};

}  // namespace zundral
