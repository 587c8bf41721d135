/*
 * Turns the facts gathered about a DESCRIPT.ION into the reason it may not be used, and such a
 * reason into one line of text. DescriptIonRefusal tests the facts one after another and the first
 * that applies decides; an empty reason means the file may be used. RefusedText only joins the
 * words, so its caller has to check first that there is a reason.
 */
#include "descript_ion/descript_ion_refusal.h"

namespace zundral {
namespace {

// Why a file of this kind is no DESCRIPT.ION; empty for a regular file.
std::string_view NotRegularFile(FileKind kind) {
  switch (kind) {
    case FileKind::kRegular:
      return {};
    case FileKind::kSymbolicLink:
      return "a symbolic link, not a regular file";
    case FileKind::kReparsePoint:
      return "a reparse point (symbolic link or junction), not a regular file";
    case FileKind::kFifo:
      return "a FIFO, not a regular file";
    case FileKind::kCharacterDevice:
      return "a character device, not a regular file";
    case FileKind::kBlockDevice:
      return "a block device, not a regular file";
    case FileKind::kSocket:
      return "a socket, not a regular file";
    case FileKind::kDirectory:
      return "a directory, not a regular file";
    case FileKind::kDevice:
      return "a device, not a regular file";
    case FileKind::kOther:
      break;
  }
  // Reached for kOther, and for a value that matches no enumerator.
  return "not a regular file";
}

}  // namespace

// The result is empty or views a string literal, so it stays valid after `facts` is gone.
std::string_view DescriptIonRefusal(const DescriptIonFacts& facts) {
  // Tested before the file's own state, so a pair is reported even when the first file is a link
  // or read-only.
  if (facts.second_file) {
    // An empty file holds no description: nothing is lost by deleting it,
    // but which file goes is the sysop's choice.
    if (facts.file.size == 0 || facts.second_file->size == 0) return "one of them is empty; delete the empty one";
    return "both hold descriptions; merge them into one file (descript.ion) and delete the other";
  }
  if (const std::string_view kind = NotRegularFile(facts.file.kind); !kind.empty()) return kind;
  if (facts.on_read_only_file_system) return "on a read-only file system";
#ifdef _WIN32
  if (facts.file.read_only) return "read-only (the read-only attribute is set)";
#else
  // Asked before `writable`, so that a file without write permission gets this more exact reason.
  if (facts.file.read_only) return "read-only (no write permission bit)";
#endif
  if (!facts.writable) return "not writable by this user";
  if (facts.file.links > 1) return "a file with other hard links, not a file of its own";
  if (facts.text == DescriptIonText::kUtf16) return "a UTF-16 file, which the shell does not write";
  return {};
}

std::string RefusedText(const std::string& path, const std::string& other_path, std::string_view why) {
  std::string text = "refused ";
  if (other_path.empty()) {
    text += path;
  } else {
    // Of "d/descript.ion" and "d/DESCRIPT.ION" the upper-case path comes first, whichever argument
    // holds it.
    const bool path_first = path < other_path;
    text += path_first ? path : other_path;
    text += " and ";
    text += path_first ? other_path : path;
  }
  text += ": ";
  text += why;
  return text;
}

}  // namespace zundral
