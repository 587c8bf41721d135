/*
 * Supplies strsignal() for the Windows build by mapping the signals it knows to fixed English
 * names; other numbers give "Unknown signal".
 */
#include "os/win32_signal_names.h"

#include <csignal>

extern "C" char* strsignal(int signal) {
  switch (signal) {
    case SIGINT:
      // The C signature returns a plain char*, hence the cast; a caller must not write to the
      // literal or free it.
      return const_cast<char*>("Interrupt");
    case SIGBREAK:
      return const_cast<char*>("Ctrl-Break");
    case SIGTERM:
      return const_cast<char*>("Terminated");
    case SIGABRT:
      return const_cast<char*>("Aborted");
    case SIGSEGV:
      return const_cast<char*>("Segmentation fault");
    case SIGFPE:
      return const_cast<char*>("Floating point exception");
    case SIGILL:
      return const_cast<char*>("Illegal instruction");
    default:
      return const_cast<char*>("Unknown signal");
  }
}
