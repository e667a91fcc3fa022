#include "os/process.h"

#include <windows.h>

#include <cstdio>

#include "os/windows_text.h"

namespace {

// Where the program lies on the PATH, as the Linux build finds it: each folder of PATH in
// order, never the working folder unless PATH names it (exports are written there, so a
// ZelcovCmd.exe left in it must not be run). A name without an extension is looked for with
// ".exe".
bool find_on_path(const std::wstring& program, std::wstring* found) {
  std::wstring name = program;
  if (name.find(L'.') == std::wstring::npos) name += L".exe";
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return false;
  std::wstring path(size, L'\0');
  path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(L';', start);
    if (end == std::wstring::npos) end = path.size();
    std::wstring folder = path.substr(start, end - start);
    start = end + 1;
    // A folder may be quoted (it may hold a ';').
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
      folder = folder.substr(1, folder.size() - 2);
    }
    if (folder.empty()) continue;
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    const std::wstring candidate = folder + name;
    const DWORD attributes = GetFileAttributesW(candidate.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      *found = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

bool run_program(const std::string& program, const std::vector<std::string>& args,
                 ProgramEnd* end, ProgramFailure* failure, std::string* why) {
  const std::wstring wide_program = utf16_from_utf8(program);
  std::wstring executable;
  if (!find_on_path(wide_program, &executable)) {
    *failure = ProgramFailure::start;
    *why = "not found on the PATH";
    return false;
  }
  std::wstring command_line;
  append_command_line_argument(wide_program, &command_line);
  for (const std::string& arg : args) {
    append_command_line_argument(utf16_from_utf8(arg), &command_line);
  }

  // The tool shares the console and the standard streams, as on Linux.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(executable.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                      nullptr, nullptr, &startup, &process)) {
    const DWORD error = GetLastError();
    *failure = ProgramFailure::start;
    *why = error == ERROR_BAD_EXE_FORMAT || error == ERROR_ACCESS_DENIED
               ? "not executable"
               : system_error_text(error);
    return false;
  }
  CloseHandle(process.hThread);
  DWORD code = 0;
  const bool waited = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                      GetExitCodeProcess(process.hProcess, &code);
  const DWORD error = GetLastError();
  CloseHandle(process.hProcess);
  if (!waited) {
    *failure = ProgramFailure::wait;
    *why = system_error_text(error);
    return false;
  }
  *failure = ProgramFailure::none;
  // Windows has no signals: a crash ends a program with an exception code such as
  // 0xC0000005, which reads best in hexadecimal, as every exit code here does.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
  *end = ProgramEnd{false, static_cast<int>(code), "", text};
  return true;
}
