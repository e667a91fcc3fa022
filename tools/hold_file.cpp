// Holds a file open, as a PDF viewer holds the report it shows, for the tests of what covreport
// does when it cannot replace its previous report (Windows refuses to replace a file another
// program has open):
//
//   hold_file FILE MARKER SECONDS
//
// opens FILE for reading, creates MARKER once it holds FILE, and keeps FILE open for SECONDS.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "os/command_line.h"

int main(int argc, char** argv) {
  const auto args = program_arguments(argc, argv);
  if (args.size() != 3) return 64;
  const auto path = [](const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  };
  std::ifstream held(path(args[0]), std::ios::binary);
  if (!held) return 74;
  std::ofstream(path(args[1])) << "held\n";
  std::this_thread::sleep_for(std::chrono::seconds(std::atoi(args[2].c_str())));
  return 0;
}
