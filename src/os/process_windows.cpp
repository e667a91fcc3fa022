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

// A job whose processes end when its last handle closes: the program runs in it, and covreport
// holds the only handle (not inherited), so that covreport ending in any way (Ctrl+C, closing
// the console, the task manager's End task) ends the program and what it started. Null where
// the system gives none; the program then runs as any child does.
HANDLE job_ending_with_covreport() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  // A program that starts one of its own outside any job (CREATE_BREAKAWAY_FROM_JOB) may still
  // do so, as it could before covreport had a job: refused, its start would fail.
  limits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_BREAKAWAY_OK;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

// Closes the job. Once its program has ended by itself, what the program started and left
// running is its own affair, as on Linux: the job lets go of it rather than ending it.
void close_job(HANDLE job, bool program_ended) {
  if (job == nullptr) return;
  if (!program_ended) {
    CloseHandle(job);
    return;
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  CloseHandle(job);
}

}  // namespace

bool run_program(const std::string& program, const std::vector<std::string>& args,
                 bool output_to_error, ProgramEnd* end, ProgramFailure* failure, std::string* why) {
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
  startup.hStdOutput = GetStdHandle(output_to_error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // Started suspended, so that it runs no instruction outside the job.
  if (!CreateProcessW(executable.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED, nullptr, nullptr, &startup, &process)) {
    const DWORD error = GetLastError();
    *failure = ProgramFailure::start;
    *why = error == ERROR_BAD_EXE_FORMAT || error == ERROR_ACCESS_DENIED ? "not executable"
                                                                         : system_error_text(error);
    return false;
  }
  HANDLE job = job_ending_with_covreport();
  // Before Windows 8 a process already in a job (covreport started by a build service that
  // puts its jobs in one) cannot join another: the program then runs in covreport's job, as
  // it did before covreport had one of its own.
  if (job != nullptr && !AssignProcessToJobObject(job, process.hProcess)) {
    CloseHandle(job);
    job = nullptr;
  }
  if (ResumeThread(process.hThread) == static_cast<DWORD>(-1)) {
    const DWORD error = GetLastError();
    TerminateProcess(process.hProcess, error);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (job != nullptr) CloseHandle(job);
    *failure = ProgramFailure::start;
    *why = system_error_text(error);
    return false;
  }
  CloseHandle(process.hThread);
  DWORD code = 0;
  const bool waited = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                      GetExitCodeProcess(process.hProcess, &code);
  const DWORD error = GetLastError();
  CloseHandle(process.hProcess);
  close_job(job, waited);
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
  *end = ProgramEnd{
      .killed = false, .code = static_cast<int>(code), .signal_name = "", .code_text = text};
  return true;
}
