/*
 * Byte maps of three fixed-size BBS records, held as constexpr tables and checked while compiling,
 * so a gap, an overlap or a wrong total stops the build. A RecordLayout ties a table to its
 * record's name and size through a span, without copying the rows. Callers take a layout by
 * reference from one of the accessors at the end and find a field by name through Field. The
 * tables and layouts are constants with static storage, so no setup call is needed and references
 * to them stay valid for the whole run.
 */
#include "tools/record_layout.h"

#include <array>
#include <stdexcept>
#include <string>

namespace zundral::tools {
namespace {

// SYSTATREC, the one record of STATUS.DAT. Arrays, sets and the inline
// records (FILEARCINFOREC, SECRANGE, ZLOGREC) are raw byte ranges here.
constexpr FieldLayout kSystatFields[] = {
    {"GFILEPATH", 0, 80, FieldKind::kString},
    {"AFILEPATH", 80, 80, FieldKind::kString},
    {"MENUPATH", 160, 80, FieldKind::kString},
    {"TRAPPATH", 240, 80, FieldKind::kString},
    {"MSGPATH", 320, 80, FieldKind::kString},
    {"TFILEPATH", 400, 80, FieldKind::kString},
    {"TEMPPATH", 480, 80, FieldKind::kString},
    {"BBSNAME", 560, 81, FieldKind::kString},
    {"BBSPHONE", 641, 13, FieldKind::kString},
    {"SYSOPNAME", 654, 31, FieldKind::kString},
    {"MAXUSERS", 685, 2, FieldKind::kInt16},
    {"LOWTIME", 687, 2, FieldKind::kInt16},
    {"HITIME", 689, 2, FieldKind::kInt16},
    {"DLLOWTIME", 691, 2, FieldKind::kInt16},
    {"DLHITIME", 693, 2, FieldKind::kInt16},
    {"SHUTTLELOG", 695, 1, FieldKind::kBool},
    {"LOCK300", 696, 1, FieldKind::kBool},
    {"SYSOPPW", 697, 21, FieldKind::kString},
    {"NEWUSERPW", 718, 21, FieldKind::kString},
    {"SHUTTLEPW", 739, 21, FieldKind::kString},
    {"B300LOWTIME", 760, 2, FieldKind::kInt16},
    {"B300HITIME", 762, 2, FieldKind::kInt16},
    {"B300DLLOWTIME", 764, 2, FieldKind::kInt16},
    {"B300DLHITIME", 766, 2, FieldKind::kInt16},
    {"CLOSEDSYSTEM", 768, 1, FieldKind::kBool},
    {"SWAPSHELL", 769, 1, FieldKind::kBool},
    {"EVENTWARNINGTIME", 770, 2, FieldKind::kInt16},
    {"TFILEDATE", 772, 9, FieldKind::kString},
    {"X1XX", 781, 4, FieldKind::kRaw},
    {"RES1", 785, 20, FieldKind::kRaw},
    {"SOP", 805, 21, FieldKind::kString},
    {"CSOP", 826, 21, FieldKind::kString},
    {"MSOP", 847, 21, FieldKind::kString},
    {"FSOP", 868, 21, FieldKind::kString},
    {"SPW", 889, 21, FieldKind::kString},
    {"SEEPW", 910, 21, FieldKind::kString},
    {"NORMPUBPOST", 931, 21, FieldKind::kString},
    {"NORMPRIVPOST", 952, 21, FieldKind::kString},
    {"ANONPUBREAD", 973, 21, FieldKind::kString},
    {"ANONPRIVREAD", 994, 21, FieldKind::kString},
    {"ANONPUBPOST", 1015, 21, FieldKind::kString},
    {"ANONPRIVPOST", 1036, 21, FieldKind::kString},
    {"SEEUNVAL", 1057, 21, FieldKind::kString},
    {"DLUNVAL", 1078, 21, FieldKind::kString},
    {"NODLRATIO", 1099, 21, FieldKind::kString},
    {"NOPOSTRATIO", 1120, 21, FieldKind::kString},
    {"NOFILEPTS", 1141, 21, FieldKind::kString},
    {"ULVALREQ", 1162, 21, FieldKind::kString},
    {"RES2", 1183, 100, FieldKind::kRaw},
    {"MAXPRIVPOST", 1283, 1, FieldKind::kUint8},
    {"MAXFBACK", 1284, 1, FieldKind::kUint8},
    {"MAXPUBPOST", 1285, 1, FieldKind::kUint8},
    {"MAXCHAT", 1286, 1, FieldKind::kUint8},
    {"MAXWAITING", 1287, 1, FieldKind::kUint8},
    {"CSMAXWAITING", 1288, 1, FieldKind::kUint8},
    {"MAXLINES", 1289, 1, FieldKind::kUint8},
    {"CSMAXLINES", 1290, 1, FieldKind::kUint8},
    {"MAXLOGONTRIES", 1291, 1, FieldKind::kUint8},
    {"BSDELAY", 1292, 1, FieldKind::kUint8},
    {"SYSOPCOLOR", 1293, 1, FieldKind::kUint8},
    {"USERCOLOR", 1294, 1, FieldKind::kUint8},
    {"MINSPACEFORPOST", 1295, 2, FieldKind::kInt16},
    {"MINSPACEFORUPLOAD", 1297, 2, FieldKind::kInt16},
    {"BACKSYSOPLOGS", 1299, 1, FieldKind::kUint8},
    {"WFCBLANKTIME", 1300, 1, FieldKind::kUint8},
    {"RES3", 1301, 20, FieldKind::kRaw},
    {"SPECIALFX", 1321, 1, FieldKind::kBool},
    {"FOSSIL", 1322, 1, FieldKind::kBool},
    {"ALLOWALIAS", 1323, 1, FieldKind::kBool},
    {"PHONEPW", 1324, 1, FieldKind::kBool},
    {"LOCALSEC", 1325, 1, FieldKind::kBool},
    {"LOCALSCREENSEC", 1326, 1, FieldKind::kBool},
    {"GLOBALTRAP", 1327, 1, FieldKind::kBool},
    {"AUTOCHATOPEN", 1328, 1, FieldKind::kBool},
    {"AUTOMINLOGON", 1329, 1, FieldKind::kBool},
    {"BULLINLOGON", 1330, 1, FieldKind::kBool},
    {"LCALLINLOGON", 1331, 1, FieldKind::kBool},
    {"YOURINFOINLOGON", 1332, 1, FieldKind::kBool},
    {"MULTITASK", 1333, 1, FieldKind::kBool},
    {"OFFHOOKLOCALLOGON", 1334, 1, FieldKind::kBool},
    {"FORCEVOTING", 1335, 1, FieldKind::kBool},
    {"COMPRESSBASES", 1336, 1, FieldKind::kBool},
    {"SEARCHDUP", 1337, 1, FieldKind::kBool},
    {"SLOGTYPE", 1338, 1, FieldKind::kUint8},
    {"STRIPCLOG", 1339, 1, FieldKind::kBool},
    {"NEWAPP", 1340, 2, FieldKind::kInt16},
    {"GUESTUSER", 1342, 2, FieldKind::kInt16},
    {"TIMEOUTBELL", 1344, 2, FieldKind::kInt16},
    {"TIMEOUT", 1346, 2, FieldKind::kInt16},
    {"USEWFCLOGO", 1348, 1, FieldKind::kBool},
    {"RES4", 1349, 19, FieldKind::kRaw},
    {"FILEARCINFO", 1368, 1096, FieldKind::kRaw},
    {"FILEARCCOMMENT", 2464, 243, FieldKind::kRaw},
    {"ULDLRATIO", 2707, 1, FieldKind::kBool},
    {"FILEPTRATIO", 2708, 1, FieldKind::kBool},
    {"FILEPTCOMP", 2709, 1, FieldKind::kUint8},
    {"FILEPTCOMPBASESIZE", 2710, 1, FieldKind::kUint8},
    {"ULREFUND", 2711, 1, FieldKind::kUint8},
    {"TOSYSOPDIR", 2712, 1, FieldKind::kUint8},
    {"VALIDATEALLFILES", 2713, 1, FieldKind::kBool},
    {"REMDEVICE", 2714, 11, FieldKind::kString},
    {"MAXINTEMP", 2725, 2, FieldKind::kInt16},
    {"MINRESUME", 2727, 2, FieldKind::kInt16},
    {"MAXDBATCH", 2729, 1, FieldKind::kUint8},
    {"MAXUBATCH", 2730, 1, FieldKind::kUint8},
    {"RES5", 2731, 30, FieldKind::kRaw},
    {"NEWSL", 2761, 1, FieldKind::kUint8},
    {"NEWDSL", 2762, 1, FieldKind::kUint8},
    {"NEWAR", 2763, 4, FieldKind::kRaw},
    {"NEWAC", 2767, 3, FieldKind::kRaw},
    {"NEWFP", 2770, 2, FieldKind::kInt16},
    {"AUTOSL", 2772, 1, FieldKind::kUint8},
    {"AUTODSL", 2773, 1, FieldKind::kUint8},
    {"AUTOAR", 2774, 4, FieldKind::kRaw},
    {"AUTOAC", 2778, 3, FieldKind::kRaw},
    {"ALLSTARTMENU", 2781, 9, FieldKind::kString},
    {"CHATCFILTER1", 2790, 13, FieldKind::kString},
    {"CHATCFILTER2", 2803, 13, FieldKind::kString},
    {"BULLETPREFIX", 2816, 9, FieldKind::kString},
    {"RES6", 2825, 15, FieldKind::kRaw},
    {"TIMEALLOW", 2840, 512, FieldKind::kRaw},
    {"CALLALLOW", 3352, 512, FieldKind::kRaw},
    {"DLRATIO", 3864, 512, FieldKind::kRaw},
    {"DLKRATIO", 4376, 512, FieldKind::kRaw},
    {"POSTRATIO", 4888, 512, FieldKind::kRaw},
    {"LASTDATE", 5400, 9, FieldKind::kString},
    {"CURWINDOW", 5409, 1, FieldKind::kUint8},
    {"ISTOPWINDOW", 5410, 1, FieldKind::kBool},
    {"CALLERNUM", 5411, 4, FieldKind::kInt32},
    {"NUMUSERS", 5415, 2, FieldKind::kInt16},
    {"TODAYZLOG", 5417, 45, FieldKind::kRaw},
    {"POSTCREDITS", 5462, 2, FieldKind::kInt16},
    {"REBOOTFOREVENT", 5464, 1, FieldKind::kBool},
    {"WATCHDOGDOOR", 5465, 1, FieldKind::kBool},
    {"WINDOWON", 5466, 1, FieldKind::kBool},
    {"SWAPPATH", 5467, 80, FieldKind::kString},
    {"RES", 5547, 119, FieldKind::kRaw},
};

// ULREC, one file area of UPLOADS.DAT.
constexpr FieldLayout kUlFields[] = {
    {"NAME", 0, 41, FieldKind::kString},      {"FILENAME", 41, 13, FieldKind::kString},
    {"DLPATH", 54, 41, FieldKind::kString},   {"ULPATH", 95, 41, FieldKind::kString},
    {"MAXFILES", 136, 2, FieldKind::kInt16},  {"PASSWORD", 138, 21, FieldKind::kString},
    {"ARCTYPE", 159, 1, FieldKind::kUint8},   {"CMTTYPE", 160, 1, FieldKind::kUint8},
    {"FBDEPTH", 161, 2, FieldKind::kInt16},   {"FBSTAT", 163, 1, FieldKind::kRaw},
    {"ACS", 164, 21, FieldKind::kString},     {"ULACS", 185, 21, FieldKind::kString},
    {"NAMEACS", 206, 21, FieldKind::kString}, {"PERMINDX", 227, 4, FieldKind::kInt32},
    {"RES", 231, 6, FieldKind::kRaw},
};

// ULFREC, one record of a *.DIR listing (record 0 is the header).
constexpr FieldLayout kUlfFields[] = {
    {"FILENAME", 0, 13, FieldKind::kString},  {"DESCRIPTION", 13, 61, FieldKind::kString},
    {"FILEPOINTS", 74, 2, FieldKind::kInt16}, {"NACC", 76, 2, FieldKind::kInt16},
    {"FT", 78, 1, FieldKind::kUint8},         {"BLOCKS", 79, 2, FieldKind::kInt16},
    {"OWNER", 81, 2, FieldKind::kInt16},      {"STOWNER", 83, 37, FieldKind::kString},
    {"DATE", 120, 9, FieldKind::kString},     {"DATEN", 129, 2, FieldKind::kInt16},
    {"VPOINTER", 131, 4, FieldKind::kInt32},  {"FILESTAT", 135, 1, FieldKind::kRaw},
    {"RES", 136, 10, FieldKind::kRaw},
};

// The offsets above are written out as the record tables give them; this
// checks that each field starts where the one before it ends, that the
// last one ends at the record's size, and that counted strings fit.
template <std::size_t N>
constexpr bool Contiguous(const FieldLayout (&fields)[N], std::size_t size) {
  // The end of the fields seen so far, which is where the next one must start. In ULREC, NAME ends
  // at 0 + 41 = 41, where FILENAME starts, and 41 + 13 = 54 is where DLPATH starts.
  std::size_t next = 0;
  for (const FieldLayout& field : fields) {
    // One comparison catches a gap, an overlap and rows out of order, and it makes the first field
    // start at 0.
    if (field.offset != next) return false;
    // The offsets alone can't show a width that doesn't suit its kind: an int16 row of width 4
    // would still be contiguous if the rows after it were shifted to match.
    if (field.kind == FieldKind::kInt16 && field.width != 2) return false;
    if (field.kind == FieldKind::kInt32 && field.width != 4) return false;
    if ((field.kind == FieldKind::kUint8 || field.kind == FieldKind::kBool) && field.width != 1) return false;
    // The width includes the length byte, so 2 leaves room for one character. The upper limit is
    // 256 because one length byte can count at most 255 characters. An 80-byte path field
    // therefore holds up to 79.
    if (field.kind == FieldKind::kString && (field.width < 2 || field.width > 256)) return false;
    // Raw fields reach this point with no width test, since a raw range may have any length: 1
    // byte for FBSTAT, 1096 for FILEARCINFO.
    next += field.width;
  }
  // Catches rows missing at the end of a table, which the test for each row can't notice. For
  // ULREC the last row gives 231 + 6 = 237, the record's size.
  return next == size;
}

// The row counts catch what contiguity can't: if NEWAR (4 bytes) and NEWAC (3 bytes) were merged
// into one raw row of 7 bytes at 2763, the offsets would still add up. Whoever splits or joins
// rows on purpose must change the count here too.
static_assert(std::size(kSystatFields) == 137);
static_assert(std::size(kUlFields) == 15);
static_assert(std::size(kUlfFields) == 13);
// The sizes are the header's constants, so changing a table or its constant alone breaks the
// build. The last rows end at 5547 + 119 = 5666 for SYSTATREC and 136 + 10 = 146 for ULFREC.
static_assert(Contiguous(kSystatFields, kSystatRecSize));
static_assert(Contiguous(kUlFields, kUlRecSize));
static_assert(Contiguous(kUlfFields, kUlfRecSize));

// The span takes its length from the array, so a row added to a table is seen by Field with no
// change here. It only points at the rows, which is why the tables must have static storage.
constexpr RecordLayout kSystat{"SYSTATREC", kSystatRecSize, kSystatFields};
constexpr RecordLayout kUl{"ULREC", kUlRecSize, kUlFields};
constexpr RecordLayout kUlf{"ULFREC", kUlfRecSize, kUlfFields};

}  // namespace

// Searches the rows in declaration order for an exact, case-sensitive match, so "acs" does not
// find ACS; if a name stood twice, the first row would win. The result refers to the table row
// itself, not to this object, so it outlives a copy of the layout. Each call is a linear scan, so
// a loop over many records does better to look a field up once and keep the reference.
const FieldLayout& RecordLayout::Field(std::string_view field_name) const {
  for (const FieldLayout& field : fields) {
    if (field.name == field_name) return field;
  }
  // Both views are copied into the message, so the exception doesn't depend on the caller's text
  // staying alive. The record name tells which layout was asked, as in "ULREC has no field acs".
  throw std::invalid_argument(std::string(name) + " has no field " + std::string(field_name));
}

// The layouts have internal linkage, so other source files reach them through these functions.
// They are constant-initialized, which makes a call valid even while another file's static objects
// are being set up.
const RecordLayout& SystatRecLayout() { return kSystat; }
const RecordLayout& UlRecLayout() { return kUl; }
const RecordLayout& UlfRecLayout() { return kUlf; }

}  // namespace zundral::tools
