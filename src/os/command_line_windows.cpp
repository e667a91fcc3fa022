#include "os/command_line.h"

#include "os/windows_text.h"

// The C runtime's own splitting of the UTF-16 command line, the one that gives wmain its
// arguments (msvcrt.dll).
struct StartupInfo {
  int new_mode = 0;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment,
                              int expand_wildcards, StartupInfo* startup_info);

std::vector<std::string> program_arguments(int argc, char** argv) {
  int wide_count = 0;
  wchar_t** wide_arguments = nullptr;
  wchar_t** environment = nullptr;
  StartupInfo startup_info;
  if (__wgetmainargs(&wide_count, &wide_arguments, &environment, 0, &startup_info) != 0 ||
      wide_arguments == nullptr) {
    // Without the UTF-16 arguments, the ANSI ones are all there is.
    return argc < 1 ? std::vector<std::string>{}
                    : std::vector<std::string>(argv + 1, argv + argc);
  }
  std::vector<std::string> arguments;
  for (int i = 1; i < wide_count; ++i) arguments.push_back(utf8_from_utf16(wide_arguments[i]));
  return arguments;
}
