#pragma once

#include <cstdint>
#include <string>

#include "platform/pending_io_error.h"

namespace zundral {

// The program-wide variables, all in one place. The counters are wider than
// the BBS's 16 bits so that large runs are counted exactly.
struct ProgramState {
  std::string DOSPATH;     // the shell directory, without a trailing backslash
  std::string GFILESPATH;  // the BBS data-files directory, ending in a backslash
  int64_t TOTALDIRS = 0;
  int64_t TOTALBAD = 0;
  int64_t TOTALGOOD = 0;
  int64_t descriptions_not_recorded = 0;  // shell could not record a description
  int64_t unreadable_dir_files = 0;       // listings that could not be read whole
  bool area_list_unreadable = false;      // the walk of UPLOADS.DAT stopped early
  PendingIoError INOUTRES;

  // A run that completed but failed somewhere ends with exit code 2.
  bool HadFailures() const {
    return descriptions_not_recorded != 0 || unreadable_dir_files != 0 || area_list_unreadable;
  }
};

}  // namespace zundral
