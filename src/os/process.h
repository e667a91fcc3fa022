// Starting another program and waiting for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How a program that ran came to its end.
struct ProgramEnd {
  bool killed = false;      // ended by a signal rather than by exiting
  int code = 0;             // the exit status, or the number of the signal
  std::string signal_name;  // the signal's description, when killed
  std::string code_text;    // the exit status as the system writes it (hexadecimal on Windows)
};

// Where running a program failed.
enum class ProgramFailure : std::uint8_t { none, start, wait };

// Starts `program`, found through the executable search path with no command shell in between,
// with `args`, inheriting the console, the environment and the working folder, and waits for
// it to end. True with *end filled once it has ended, whatever its status; otherwise false with
// *failure saying which step failed and *why the reason ("not found on the PATH", "not
// executable", or the system's own).
// The program does not outlive an interrupt of the caller. On Linux SIGINT, SIGTERM and SIGHUP
// that come meanwhile are passed on to it (a second one kills it), and once it has ended each
// is raised again for the caller's own handling; a signal the caller ignores stays ignored. On
// Windows it runs in a job that ends with the caller, however the caller ends.
// With `output_to_error`, the program's standard output is the caller's standard error, for a
// caller whose own standard output carries data.
bool run_program(const std::string& program, const std::vector<std::string>& args,
                 bool output_to_error, ProgramEnd* end, ProgramFailure* failure,
                 std::string* why);
