// A run ended while the coverage tool analyses, as the task manager's End task ends it
// (TerminateProcess, which covreport cannot see coming): the tool ends with it, since it runs
// in a job that ends with covreport's handle to it. Ctrl+C and closing the console end
// covreport too, and the tool the same way.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "end_to_end_support.h"
#include "os/windows_text.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// How long the tool may take to end once covreport has: far more than it takes, far less than
// the busy stand-in's own limit, so that only a tool left running fails the test.
constexpr DWORD TOOL_END_MS = 60000;

// Starts covreport in `folder` with the stand-in busy in its analysis, recording itself in
// `tool_file`; the process's handle, or null.
HANDLE start_covreport(const std::string& folder, const std::string& tool_file) {
  std::wstring environment;
  for (const std::string& entry : current_environment()) {
    std::string upper = entry.substr(0, entry.find('='));
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (upper == "PATH" || upper.starts_with("ZELCOV_")) continue;
    environment += utf16_from_utf8(entry) + L'\0';
  }
  for (const std::string& entry :
       {"PATH=" + standin_folder() + ";C:\\windows\\system32;C:\\windows",
        "ZELCOV_STANDIN_BUSY=" + tool_file}) {
    environment += utf16_from_utf8(entry) + L'\0';
  }
  environment += L'\0';
  std::wstring command_line;
  for (const std::string& arg : {std::string(COVREPORT_BINARY), std::string("0"),
                                 std::string("s"), std::string("engine.zlcprj")}) {
    append_command_line_argument(utf16_from_utf8(arg), &command_line);
  }
  const std::wstring program = utf16_from_utf8(COVREPORT_BINARY);
  const std::wstring working_folder = utf16_from_utf8(folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT, environment.data(), working_folder.c_str(),
                      &startup, &process)) {
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

// The stand-in busy in the analysis of `covreport`, opened to wait for: once `tool_file`
// holds its process number, null if covreport ended first.
HANDLE busy_tool(HANDLE covreport, const std::string& tool_file) {
  for (;;) {
    const std::string line = read_file(tool_file);
    if (line.ends_with("\n")) {
      return OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, std::stoul(line));
    }
    if (WaitForSingleObject(covreport, 0) == WAIT_OBJECT_0) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(ToolEnded, ARunEndedFromOutsideEndsTheTool) {
  TempFolder folder;
  TempFolder records;
  const std::string tool_file = records.path + "/tool";
  const HANDLE covreport = start_covreport(folder.path, tool_file);
  ASSERT_NE(covreport, nullptr) << GetLastError();
  const HANDLE tool = busy_tool(covreport, tool_file);
  if (tool == nullptr) {
    CloseHandle(covreport);
    FAIL() << "the run ended before the tool was busy, or the tool cannot be opened";
  }
  ASSERT_TRUE(TerminateProcess(covreport, 1)) << GetLastError();
  EXPECT_EQ(WaitForSingleObject(covreport, INFINITE), WAIT_OBJECT_0);
  CloseHandle(covreport);
  const bool ended = WaitForSingleObject(tool, TOOL_END_MS) == WAIT_OBJECT_0;
  EXPECT_TRUE(ended) << "the tool is still running";
  if (!ended) TerminateProcess(tool, 1);
  CloseHandle(tool);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

// The job lets go of the tool once it has ended: a run whose tool ends as usual is not
// disturbed (the tool's exports, the report).
TEST(ToolEnded, ARunWhoseToolEndsAsUsualMakesItsReport) {
  TempFolder folder;
  CovreportRun run = noon_run(folder.path, {"0", "s", "engine.zlcprj"});
  const ProcessResult result = run_covreport(run);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.entries(),
            (std::vector<std::string>{"engine.csv", "engine_coverage_src_all_20261215.pdf"}));
}

}  // namespace
