// The arguments the program was started with.
#pragma once

#include <string>
#include <vector>

// The arguments given to main, the program's own name left out, as UTF-8. On Windows they are
// read again from the UTF-16 command line, split as the C runtime splits it for wmain: the
// arguments main receives are in the ANSI code page, which cannot hold every file name.
std::vector<std::string> program_arguments(int argc, char** argv);
