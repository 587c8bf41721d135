#pragma once

namespace zundral {

// Thrown to end the run with an exit code: a planned stop (1), Ctrl-Break
// (255). main() catches it, restores the console and returns the code, so
// that no logic calls exit() and every stop can be tested.
struct RunEnd {
  int exit_code;
};

// Thrown for a run-time error: main() writes
// "Runtime error NNN at XXXX:XXXX." on standard output and exits with NNN.
struct RuntimeError {
  int number;
};

}  // namespace zundral
