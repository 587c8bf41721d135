#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zundral {

// The DESCRIPT.ION convention: one text line per described file, the file
// name, one blank and the description, ended by CR LF. A name holding blanks
// stands in double quotes. After the description a Ctrl-D byte may begin
// information that belongs to other programs.
//
// Reading is lenient, so that files written by other programs are understood
// and every line they hold can be kept byte for byte:
//  - a line ends at CR LF, at LF, or at a CR not followed by LF;
//  - the text ends at the first Ctrl-Z (the DOS end-of-file mark); the bytes
//    from there on are kept as they are and never parsed;
//  - an unquoted name ends at a blank, a tab or a Ctrl-D; a quoted name ends
//    at the next double quote (a line whose quote is never closed has no
//    name); one blank or tab after the name is the separator.

// The text of the file is code page 437, unless the file begins with a
// UTF-8 byte-order mark (as Windows and Linux file managers write it): then
// the mark is kept, is no part of the first line, and descriptions are
// written in UTF-8. A file that begins with a UTF-16 mark is not written.
// Bytes that merely look like UTF-8 mark nothing.
enum class DescriptIonText { kCp437, kUtf8, kUtf16 };
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
DescriptIonText TextOfDescriptIon(std::string_view content);

inline constexpr char kCtrlD = '\x04';
inline constexpr char kCtrlZ = '\x1a';

// One line as read, as views into the file's bytes.
struct DescriptIonLine {
  std::string_view whole;        // the line with its line end
  std::string_view name_field;   // the name as written, quotes included
  std::string_view name;         // the name without quotes; empty: no name
  std::string_view separator;    // the blank or tab after the name, or empty
  std::string_view description;  // up to the Ctrl-D or the line end
  std::string_view other_info;   // from the first Ctrl-D to the line end
  std::string_view line_end;     // "\r\n", "\n", "\r", or empty at the end
};

struct ParsedDescriptIon {
  std::string_view byte_order_mark;  // the UTF-8 mark the file begins with, or empty
  std::vector<DescriptIonLine> lines;
  std::string_view after_end_mark;  // from the first Ctrl-Z on, or empty
};

ParsedDescriptIon ParseDescriptIon(std::string_view content);

// True when the name can stand in a line: not empty, and free of double
// quotes, CR, LF, NUL, Ctrl-D and Ctrl-Z.
bool CanWriteNameInDescriptIon(std::string_view name);

// ASCII letters compare without regard to case, as DOS names do.
bool SameDescriptIonName(std::string_view a, std::string_view b);

// The name as it stands in a line: in double quotes when it holds a blank.
std::string NameField(std::string_view name);

// The description (code page 437 bytes) as it is written: CR, LF, NUL,
// Ctrl-D and Ctrl-Z become blanks, so the text cannot break its line; every
// other byte is kept. In a UTF-8 file every control byte becomes a blank and
// the text is converted to UTF-8.
std::string DescriptionForDescriptIon(std::string_view description, DescriptIonText text = DescriptIonText::kCp437);

// The line that an update adds for `name` when the file has none: the name
// field, one blank, `clean` (as DescriptionForDescriptIon writes it) and
// `line_end`.
std::string AppendedLine(std::string_view name, std::string_view clean, std::string_view line_end);

// Whether the update that writes `clean` (a description as
// DescriptionForDescriptIon writes it) for a line's name writes that line
// back byte for byte: it has a separator and holds `clean` already, and
// either `clean` is not empty or the line carries Ctrl-D information (an
// empty description removes a line without it).
bool UpdateKeepsLine(const DescriptIonLine& line, std::string_view clean);

// True when `text` holds nothing but line ends, blanks, tabs and Ctrl-Z: a
// file whose text after any byte-order mark is left so is deleted.
bool HoldsOnlyBlankBytes(std::string_view text);

struct DescriptIonUpdate {
  std::string content;       // the file's new bytes
  bool delete_file = false;  // nothing but line ends, blanks, tabs and Ctrl-Z is left
};

// Records `description` for the file `name` (its name as it stands on disk)
// in the DESCRIPT.ION content `old_content` (empty when there is no file).
//  - The file keeps one line for the name: when the name has one line that
//    holds the description already, that line stays as it is, in whatever
//    letter case it spells the name (with `respell`, only when it spells
//    the name as `name` does). Otherwise the first line of that name (in
//    any letter case) gets the new description in place, the name as
//    `name` spells it, its own line end, and the first Ctrl-D information
//    of the name's lines; every other line of that name goes. With none, a
//    line is appended, after a line end when the text does not end in one,
//    and before a Ctrl-Z end mark.
//  - A line end this update writes is the file's own: LF when every line
//    of the text that has a line end ends in LF (file managers on Linux
//    write such files), CR LF otherwise: in a file with a CR LF or a lone
//    CR anywhere, in a new file and in one whose only line has no end.
//    A replaced line keeps its own line end, so a file of one kind of line
//    end stays one.
//  - An empty description removes the name's lines; a line that carries
//    Ctrl-D information stays with the name and that information.
//  - Every other byte of the file stays as it was, the byte-order mark too;
//    a file left with nothing but the mark and blank bytes is deleted.
// Applying the same update twice gives the same bytes as applying it once.
// Returns nothing when the name cannot be written (CanWriteNameInDescriptIon)
// or the file is UTF-16.
std::optional<DescriptIonUpdate> UpdateDescriptIon(std::string_view old_content, std::string_view name,
                                                   std::string_view description, bool respell = false);

// What recording a description takes, found with one scan of the line
// starts and without building the lines (UpdateDescriptIon gives the same
// bytes in every case):
//  - kNothing: the name's one line already holds the description as it
//    would be written (with `respell`, under the name as spelled);
//  - kAppend: the name has no line and the description is not empty, and
//    the file has no Ctrl-Z end mark: `appended` is what goes at the end of
//    the old bytes, ended by the file's line end (as above; a line end
//    first when the text after any byte-order mark does not end in one);
//  - kRewrite: anything else; UpdateDescriptIon gives the new content.
struct DescriptIonPlan {
  enum class Kind { kNothing, kAppend, kRewrite };
  Kind kind = Kind::kRewrite;
  std::string appended;
};

// Whether a line's text begins with a name, in any letter case: the test
// that every line of a large file gets, made a word at a time.
class NamePrefix {
 public:
  explicit NamePrefix(std::string_view name);
  bool Begins(std::string_view text) const;
  // A quick first test for the bytes from `p` to `end`: false only when
  // they do not begin with the name (their first eight bytes, or fewer for
  // a shorter name, differ from it); Begins decides the rest.
  bool MayBegin(const char* p, const char* end) const {
    if (end - p < 8) return true;
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return ((word | first_.letters) & first_keep_) == first_.folded;
  }

 private:
  // Eight bytes of the name in lower case, and 0x20 in each byte that is a
  // letter: bytes b match when (b | letters) == folded, in any letter case.
  struct Word {
    uint64_t folded = 0;
    uint64_t letters = 0;
  };
  static Word WordOf(const char* bytes, size_t size);

  std::string_view name_;
  std::vector<Word> words_;  // the name's words; empty for a name shorter than a word
  Word first_;               // its first eight bytes, or all of a shorter name
  uint64_t first_keep_ = 0;  // the bytes of first_ that hold the name
};

// The plan made from the file's bytes in pieces, as they are read, so
// that a large file never has to be held whole: Feed each piece in order
// (any sizes, empty ones too), then Finish. Feed returns false once the plan
// is known to be kRewrite; the rest of the file is not needed then.
class DescriptIonPlanner {
 public:
  DescriptIonPlanner(std::string_view name, std::string_view description, bool respell = false);
  bool Feed(std::string_view bytes);
  DescriptIonPlan Finish();

 private:
  bool StartText(std::string_view bytes);
  bool StartPendingText();
  bool FeedText(std::string_view bytes);
  bool ReadLines(std::string_view lines);

  std::string_view name_;
  NamePrefix name_prefix_;
  std::string_view description_;
  bool respell_ = false;
  std::string clean_;        // the description as written, once the text's kind is known
  std::string pending_;      // the bytes of a line not ended yet, or the file's first bytes
  bool text_known_ = false;  // whether the first bytes showed the file's kind
  DescriptIonText text_kind_ = DescriptIonText::kCp437;
  bool rewrite_ = false;
  bool found_ = false;
  bool has_text_ = false;  // the file holds bytes after any byte-order mark
  bool has_cr_ = false;    // the text holds a CR
  bool has_lf_ = false;    // the text holds an LF
  char last_byte_ = '\0';  // its last byte
};

// How recording a description for a file would find the directory's
// DESCRIPT.ION, judged by the update above (DescriptIonIndex judges it):
//  - kUpToDate: the update would leave the file as it is (or, with no file
//    and an empty description, create none);
//  - kWouldChange: a line of the name would get another description or go,
//    or the file would be deleted;
//  - kWouldBeAdded: the name has no line and one would be added;
//  - kRefused: the update would refuse (a name no line can hold, a UTF-16
//    file); the verdict says why, in the words of descript_ion_refusal.h.
enum class DescriptionState { kUpToDate, kWouldChange, kWouldBeAdded, kRefused };
//    With more than one line of the name (in any letter case), the update
//    folds them into one: kWouldChange, and `lines_of_name` counts them.
struct DescriptionVerdict {
  DescriptionState state = DescriptionState::kRefused;
  std::string_view refusal;  // kRefused: why
  size_t lines_of_name = 0;  // kWouldChange for duplicate lines: how many name the file; 0 otherwise
};

}  // namespace zundral
