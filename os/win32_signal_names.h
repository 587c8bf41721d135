#pragma once

// Included before every source of the Windows build (see os/CMakeLists.txt):
// the C library of Windows has no strsignal(), which the shell's failure
// reason uses to name the signal that ended it.

#ifdef __cplusplus
extern "C" {
#endif

// The name of a signal of the Windows C library, as strsignal() names them.
char* strsignal(int signal);

#ifdef __cplusplus
}
#endif
