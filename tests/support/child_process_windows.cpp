/*
 * Starts the program with CreateProcessW, its outputs going to two inheritable file handles in a
 * temporary folder, waits for it and reads the files back. Arguments, environment and paths arrive
 * as UTF-8 and are turned into UTF-16 first, while current_environment converts the other way.
 */
#include <windows.h>

#include "os/windows_text.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// A file the child writes its output to; inherited, so that the child's handle is its own.
HANDLE output_file(const std::string& path) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(utf16_from_utf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::vector<std::string> current_environment() {
  std::vector<std::string> entries;
  wchar_t* block = GetEnvironmentStringsW();
  // The block is a run of null-ended strings closed by an empty one, so each step skips the text
  // and its null.
  for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
    // Entries such as "=C:=C:\work" carry the working folder of each drive, not a variable.
    if (entry[0] != L'=') entries.push_back(utf8_from_utf16(entry));
  }
  FreeEnvironmentStringsW(block);
  return entries;
}

ProcessResult run_child(const ChildRun& run) {
  std::wstring command_line;
  for (const std::string& arg : run.argv) append_command_line_argument(utf16_from_utf8(arg), &command_line);
  std::wstring environment;
  for (const std::string& entry : run.environment) {
    environment += utf16_from_utf8(entry);
    environment += L'\0';
  }
  // A second null ends the block: "A=1" and "B=2" become A=1\0B=2\0\0.
  environment += L'\0';

  const TempFolder capture;
  const std::string out_path = capture.path + "/out";
  const std::string err_path = capture.path + "/err";
  ProcessResult result;
  {
    const HANDLE out = output_file(out_path);
    const HANDLE err = output_file(err_path);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Without this flag the three handles below are ignored; they also need the TRUE for handle
    // inheritance in the CreateProcessW call.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring program = utf16_from_utf8(run.argv.at(0));
    const std::wstring folder = utf16_from_utf8(run.working_folder);
    // CreateProcessW may write into the command line, hence the mutable data();
    // CREATE_UNICODE_ENVIRONMENT marks the block as UTF-16.
    if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
        CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, environment.data(), folder.c_str(), &startup,
                       &process)) {
      CloseHandle(process.hThread);
      DWORD code = 0;
      if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
          GetExitCodeProcess(process.hProcess, &code)) {
        // Codes above the int range turn negative: 0xC0000005, an access violation, becomes
        // -1073741819.
        result.status = static_cast<int>(code);
      }
      CloseHandle(process.hProcess);
    }
    // The parent's own handles are closed on every outcome; output_file does not share deletion,
    // so an open one would keep the file from being deleted.
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  }
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  return result;
}
