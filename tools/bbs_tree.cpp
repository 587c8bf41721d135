/*
 * Turns a BbsTree description into real directories and files on the host. LayOutTree drives the
 * work: it resolves each DOS directory through MakeHostDirectory, which splits the path, looks up
 * the drive and walks down one component at a time, and it fills the result with bytes encoded by
 * bbs_writer. The disk is the only state the steps share, so a directory made by an early step is
 * found again by a later one. Errors are thrown where they occur, and what was written before them
 * stays on disk.
 */
#include "tools/bbs_tree.h"

#include <cctype>
#include <stdexcept>
#include <system_error>

namespace zundral::tools {
namespace {

namespace fs = std::filesystem;

// Keeps no trace of a leading separator, so "C:\BBS" and "C:BBS" split into the same parts.
struct DosPath {
  char drive = 0;  // upper case; 0 when the path has no drive letter
  std::vector<std::string> components;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Empty components and "." are dropped, while ".." is kept so that MakeHostDirectory can reject
// it. For example "c:\BBS\\.\GFILES\" gives drive 'C' and the components BBS and GFILES.
DosPath SplitDosPath(std::string_view path) {
  DosPath result;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    result.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path.remove_prefix(2);
  }
  std::string component;
  // Runs one step past the last character so that a component not followed by a separator is still
  // stored.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (!component.empty() && component != ".") result.components.push_back(component);
      component.clear();
    } else {
      component += path[i];
    }
  }
  return result;
}

// Folds ASCII letters only and ignores the locale; bytes from 128 up stay as they are, so they
// must match exactly.
std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

// The existing entry of `dir` named `name` (exactly, else ignoring case).
std::optional<fs::path> FindEntry(const fs::path& dir, const std::string& name) {
  // With an error code the check does not throw; a failed check counts as "not there" and falls
  // through to the scan.
  std::error_code error;
  // The exact name goes first, so where the host holds both "files" and "FILES" each stays
  // reachable.
  if (fs::exists(dir / name, error)) return dir / name;
  const std::string folded = FoldCase(name);
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (FoldCase(entry.path().filename().string()) == folded) return entry.path();
  }
  return std::nullopt;
}

void WriteEmptyFile(const fs::path& path) { WriteBytes(path, {}); }

void CheckDiskName(const std::string& name, const std::string& listing) {
  // The explicit length 3 keeps the NUL byte in the set of rejected characters; a plain C string
  // would end before it.
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("\\/\0", 3)) != std::string::npos) {
    throw std::runtime_error("listing " + listing + ": entry \"" + name +
                             "\" cannot be placed on disk as a present file");
  }
}

}  // namespace

bool OnMappedDrive(const DriveMap& drives, std::string_view dos_path) {
  const DosPath path = SplitDosPath(dos_path);
  return path.drive != 0 && drives.count(path.drive) != 0;
}

// Walks from the drive's host directory downwards, reusing the spelling found on disk. With C
// mapped to /t/c and /t/c/bbs present, "C:\BBS\GFILES" leads to /t/c/bbs/GFILES, and only GFILES
// is created.
fs::path MakeHostDirectory(const DriveMap& drives, std::string_view dos_dir) {
  const DosPath path = SplitDosPath(dos_dir);
  if (path.drive == 0) throw std::runtime_error("\"" + std::string(dos_dir) + "\" has no drive letter");
  const auto drive = drives.find(path.drive);
  if (drive == drives.end()) {
    throw std::runtime_error("\"" + std::string(dos_dir) + "\" is on drive " + std::string(1, path.drive) +
                             ":, which is not mapped");
  }
  fs::path dir = drive->second;
  fs::create_directories(dir);
  for (const std::string& component : path.components) {
    // Following ".." could lead out of the drive's host directory.
    if (component == "..") throw std::runtime_error("\"" + std::string(dos_dir) + "\" holds \"..\"");
    if (std::optional<fs::path> found = FindEntry(dir, component)) {
      dir = *found;
    } else {
      dir /= component;
      fs::create_directory(dir);
    }
  }
  return dir;
}

std::string NameWithoutBlanks(std::string_view filename) {
  std::string name;
  for (char c : filename) {
    if (c != ' ') name += c;
  }
  return name;
}

TreeLocations LayOutTree(const BbsTree& tree) {
  // Drives that no path of the tree uses get their host directory here as well.
  for (const auto& [letter, host_dir] : tree.drives) fs::create_directories(host_dir);

  TreeLocations where;
  where.main_dir = MakeHostDirectory(tree.drives, tree.main_dir);
  Bytes status = EncodeStatus(tree.gfilepath);
  // The cut works on the finished bytes, not on fields, so a file may end in the middle of a
  // record.
  if (tree.status_cut_to) status = CutTo(status, *tree.status_cut_to);
  WriteBytes(where.main_dir / "STATUS.DAT", status);

  where.data_dir = MakeHostDirectory(tree.drives, tree.data_dir.empty() ? tree.gfilepath.value : tree.data_dir);
  Bytes uploads = EncodeUploads(tree.areas);
  if (tree.uploads_cut_to) uploads = CutTo(uploads, *tree.uploads_cut_to);
  WriteBytes(where.data_dir / "UPLOADS.DAT", uploads);

  for (const TreeListing& listing : tree.listings) {
    std::vector<EntryFields> entries;
    entries.reserve(listing.entries.size());
    for (const TreeEntry& entry : listing.entries) entries.push_back(entry.fields);
    Bytes file = listing.count ? EncodeListing(*listing.count, entries) : EncodeListing(entries);
    if (listing.cut_to) file = CutTo(file, *listing.cut_to);
    WriteBytes(where.data_dir / (listing.name + ".DIR"), file);
  }

  // Keyed by folded name, and a multimap because several listings may share one; an area then gets
  // the present files of all of them. The pointers refer into tree.listings, which does not change
  // during the call.
  std::multimap<std::string, const TreeListing*> listings_by_name;
  for (const TreeListing& listing : tree.listings) listings_by_name.emplace(FoldCase(listing.name), &listing);

  for (const AreaFields& area : tree.areas) {
    const std::string& dlpath = area.dlpath.value;
    const auto [first, last] = listings_by_name.equal_range(FoldCase(area.filename.value));
    // Settled before the drive is looked at, because an unmapped DLPATH is an error only when a
    // file would have to go there.
    bool needs_files = false;
    for (auto it = first; it != last; ++it) {
      for (const TreeEntry& entry : it->second->entries) needs_files = needs_files || entry.present;
    }
    if (!OnMappedDrive(tree.drives, dlpath)) {
      if (needs_files) {
        throw std::runtime_error("area " + area.name.value + ": present files need a DLPATH on a mapped drive, not \"" +
                                 dlpath + "\"");
      }
      continue;
    }
    // Reached even when needs_files is false, which is how empty download directories come to
    // exist.
    const fs::path download_dir = MakeHostDirectory(tree.drives, dlpath);
    for (auto it = first; it != last; ++it) {
      for (const TreeEntry& entry : it->second->entries) {
        if (!entry.present) continue;
        const std::string name =
            entry.disk_name.empty() ? NameWithoutBlanks(entry.fields.filename.value) : entry.disk_name;
        // The name is joined to the host path as it is, so it must be one plain component. "GAME
        // .ZIP" has become "GAME.ZIP" by now and passes; a name made only of blanks has become
        // empty and throws.
        CheckDiskName(name, it->second->name);
        WriteEmptyFile(download_dir / name);
      }
    }
  }

  for (const std::string& dos_file : tree.extra_files) {
    // The colon counts as a cut point too: "C:X.TXT" splits into "C:" and "X.TXT", which puts the
    // file in the drive's top directory. The separator stays with the directory part, so "C:"
    // keeps its drive letter.
    const std::size_t cut = dos_file.find_last_of("\\/:");
    if (cut == std::string::npos || cut + 1 == dos_file.size()) {
      throw std::runtime_error("\"" + dos_file + "\" does not name a file on a drive");
    }
    WriteEmptyFile(MakeHostDirectory(tree.drives, dos_file.substr(0, cut + 1)) / dos_file.substr(cut + 1));
  }

  if (tree.shell) {
    const fs::path shell_dir = MakeHostDirectory(tree.drives, tree.shell->dos_dir);
    for (const char* name : {"4DOS.COM", "4DOS.EXE"}) {
      const fs::path target = shell_dir / name;
      if (tree.shell->program) {
        fs::copy_file(*tree.shell->program, target, fs::copy_options::overwrite_existing);
        // Replaces the mode with rwxr-xr-x, so both copies can be run even when the source file
        // was not executable.
        fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
      } else {
        WriteEmptyFile(target);
      }
    }
    where.shell_dir = shell_dir;
  }
  return where;
}

}  // namespace zundral::tools
