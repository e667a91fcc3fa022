/*
 * Drops the program's own name and copies the remaining arguments unchanged.
 */
#include "os/command_line.h"

std::vector<std::string> program_arguments(int argc, char** argv) {
  if (argc < 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}
