// What a finished program left: its exit status and both outputs.
#pragma once

#include <string>

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal number on POSIX
  std::string out;
  std::string err;
};
