/*
 * Sits between a run and the report that shows it, handing on each event at once, with its
 * arguments unchanged and in the order it came. It keeps no state of its own beyond the reference
 * to the wrapped report. A derived report changes one event by overriding that method, and the
 * others still reach the wrapped report. Because the wrapped object is itself a RunReport,
 * wrappers can be stacked.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "report/run_report.h"

namespace zundral {

// A report that passes every call on to `shown`: the base of the reports
// that wrap another (ProgressReport, MissingOnlyReport), which override
// only what they do otherwise.
class ForwardingReport : public RunReport {
 public:
  // Only the reference is kept, so the wrapped report must outlive this one.
  explicit ForwardingReport(RunReport& shown) : shown_(shown) {}

  // The calls go straight to the wrapped report and not through this object, so overriding one
  // method never alters what another does.
  void Banner() override { shown_.Banner(); }
  void CannotStart(const StartUpProblem& problem) override { shown_.CannotStart(problem); }
  void DataFiles(std::string_view host_folder) override { shown_.DataFiles(host_folder); }
  void ListingStart(const ReportedListing& listing) override { shown_.ListingStart(listing); }
  void AreaLeftOut(const LeftOutArea& area) override { shown_.AreaLeftOut(area); }
  void PresentFile(const ReportedFile& file) override { shown_.PresentFile(file); }
  void MissingFile(const ReportedFile& file) override { shown_.MissingFile(file); }
  void FileOnUnmappedDrive(const ReportedFile& file, char drive) override { shown_.FileOnUnmappedDrive(file, drive); }
  void FileInUnsearchableDirectory(const ReportedFile& file, const UnsearchableDirectory& directory) override {
    shown_.FileInUnsearchableDirectory(file, directory);
  }
  void Description(const DescriptionOutcome& outcome) override { shown_.Description(outcome); }
  void NamesSharingLine(std::string_view host_directory, std::span<const std::string> names) override {
    shown_.NamesSharingLine(host_directory, names);
  }
  void DescriptIonEncoding(const DescriptIonEncodingNote& note) override { shown_.DescriptIonEncoding(note); }
  void FolderProblem(std::string_view host_directory, std::string_view problem, int64_t files, bool check) override {
    shown_.FolderProblem(host_directory, problem, files, check);
  }
  void UnreadableListing(std::string_view listing_path) override { shown_.UnreadableListing(listing_path); }
  void UnreadEntryRecords(std::string_view listing_path, const EntryRecordCount& count) override {
    shown_.UnreadEntryRecords(listing_path, count);
  }
  void ListingOnUnmappedDrive(std::string_view listing_path, char drive) override {
    shown_.ListingOnUnmappedDrive(listing_path, drive);
  }
  void StaleDescriptIonLines(const StaleLines& lines) override { shown_.StaleDescriptIonLines(lines); }
  void ListingEnd() override { shown_.ListingEnd(); }
  void AreaListNotOpened(std::string_view message) override { shown_.AreaListNotOpened(message); }
  void UnreadableAreaList(std::string_view list_path) override { shown_.UnreadableAreaList(list_path); }
  void AreaListStrayBytes(std::string_view list_path, int64_t whole_records, int64_t stray_bytes) override {
    shown_.AreaListStrayBytes(list_path, whole_records, stray_bytes);
  }
  void Flush() override { shown_.Flush(); }
  // The answer comes from the wrapped report, so a write failure there is visible to a caller that
  // holds only the outermost wrapper.
  bool WriteFailed() const override { return shown_.WriteFailed(); }
  void Stop(const ReportedStop& stop) override { shown_.Stop(stop); }
  void Summary(const RunCounts& counts) override { shown_.Summary(counts); }
  void FilesWithOneProblem(const SharedProblem& problem) override { shown_.FilesWithOneProblem(problem); }

 protected:
  // Open to derived classes, because an override that still wants its event shown has to pass it
  // on itself, through this reference or the base method.
  RunReport& shown_;
};

}  // namespace zundral
