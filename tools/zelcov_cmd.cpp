// A stand-in for the coverage tool's command-line program ZelcovCmd, so that covreport's demo,
// tests and benchmarks run every stage for real on machines without the tool.
//
// It accepts exactly the three invocations covreport makes:
//   ZelcovCmd -analyze all | -analyze multiple     does nothing and succeeds
//   ZelcovCmd -export coverage NAME                writes the export to NAME
// The export it writes is, byte for byte, the bundled sample project's export (Shift_JIS, code
// page 932, quoted Japanese header, one row per function), or the file a test names.
//
// Test hooks, read from the environment (the stand-in is test tooling, not part of covreport):
//   ZELCOV_STANDIN_EXPORT=FILE   export FILE instead of the sample (FILE may be the export itself,
//                                which is then left as it is)
//   ZELCOV_STANDIN_NO_EXPORT=1   export nothing (and succeed)
//   ZELCOV_STANDIN_EXIT=N        exit with status N without doing anything (N may be hexadecimal,
//                                as Windows crash codes are: 0xC0000005)
//   ZELCOV_STANDIN_SIGNAL=N      kill itself with signal N without doing anything (Linux)
//   ZELCOV_STANDIN_FAIL_ON=analyze|export   limit EXIT and SIGNAL to that kind of invocation
//   ZELCOV_STANDIN_LOG=FILE      append each invocation's arguments, tab-separated, to FILE
//   ZELCOV_STANDIN_AFTER_EXPORT=delete   write the export, then delete it, and succeed
//   ZELCOV_STANDIN_AFTER_EXPORT=fail     write the export, then exit with status 1
//   ZELCOV_STANDIN_AFTER_EXPORT=readonly-folder   write the export, then make its folder
//                                        read-only (r-xr-xr-x), and succeed
//   ZELCOV_STANDIN_SECOND_PIECE_AFTER=FILE   write the export in two pieces, its first half at
//                                once and the rest only once FILE exists (as the real tool may
//                                write, so that another reader of the export can be caught
//                                between the two)
//   ZELCOV_STANDIN_SAY=TEXT      write TEXT and a line feed to standard output at each
//                                invocation, as the real tool reports its progress
//   ZELCOV_STANDIN_BUSY=FILE     the analysis writes the stand-in's process number to FILE (a
//                                line, put in place whole) and then stays busy until a signal
//                                ends it, at most BUSY_LIMIT so that a stand-in a failed test
//                                leaves behind ends by itself; each SIGINT, SIGTERM or SIGHUP
//                                it gets is appended to FILE.signals ("signal 15") and ends it
//                                by that signal. A signal it was started ignoring stays ignored.
//   ZELCOV_STANDIN_BUSY_OUTLAST=1   the busy analysis records those signals and stays busy:
//                                only SIGKILL (or TerminateProcess) ends it
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "os/command_line.h"

namespace {

constexpr int USAGE_STATUS = 64;
constexpr int IO_STATUS = 74;

// How long a busy analysis lasts when nothing ends it, and how often it looks for signals.
constexpr auto BUSY_LIMIT = std::chrono::minutes(10);
constexpr auto BUSY_STEP = std::chrono::milliseconds(5);

// The signals a busy analysis records, and how many of each it has got (set by the handler,
// which may only touch lock-free atomics; the busy loop writes them down).
// Windows has no SIGHUP.
constexpr int RECORDED_SIGNALS[] = {
    SIGINT, SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
};
std::atomic<int> signals_got[std::size(RECORDED_SIGNALS)];

extern "C" void count_signal(int signal_number) {
  for (std::size_t i = 0; i < std::size(RECORDED_SIGNALS); ++i) {
    if (RECORDED_SIGNALS[i] == signal_number) signals_got[i].fetch_add(1);
  }
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A file name in UTF-8 as the system takes it (UTF-16 on Windows).
std::filesystem::path file_path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

void log_invocation(const std::vector<std::string>& args) {
  const std::string log_path = environment("ZELCOV_STANDIN_LOG");
  if (log_path.empty()) return;
  std::ofstream log(file_path(log_path), std::ios::app | std::ios::binary);
  for (std::size_t i = 0; i < args.size(); ++i) log << (i ? "\t" : "") << args[i];
  log << "\n";
}

// Applies the EXIT and SIGNAL hooks to an invocation of the given kind; true with the status to
// exit with in *status (any value: a Windows crash code is negative as an int), false to go on.
bool injected_failure(std::string_view kind, int* status) {
  const std::string fail_on = environment("ZELCOV_STANDIN_FAIL_ON");
  if (!fail_on.empty() && fail_on != kind) return false;
  const std::string signal_number = environment("ZELCOV_STANDIN_SIGNAL");
  if (!signal_number.empty()) {
    std::signal(std::atoi(signal_number.c_str()), SIG_DFL);
    std::raise(std::atoi(signal_number.c_str()));
  }
  const std::string exit_status = environment("ZELCOV_STANDIN_EXIT");
  if (exit_status.empty()) return false;
  *status = static_cast<int>(std::strtoul(exit_status.c_str(), nullptr, 0));
  return true;
}

// How often the two-piece export looks for the file that lets it write its second piece.
constexpr std::chrono::milliseconds GATE_POLL{10};

void write_in_two_pieces(std::ifstream& in, const std::string& gate, std::ofstream* out) {
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::size_t half = bytes.size() / 2;
  out->write(bytes.data(), static_cast<std::streamsize>(half));
  out->flush();
  std::error_code error;
  while (!std::filesystem::exists(file_path(gate), error)) std::this_thread::sleep_for(GATE_POLL);
  out->write(bytes.data() + half, static_cast<std::streamsize>(bytes.size() - half));
}

// The busy analysis of ZELCOV_STANDIN_BUSY; returns only when nothing ended it in BUSY_LIMIT.
int stay_busy(const std::string& pid_file) {
  const bool outlast = environment("ZELCOV_STANDIN_BUSY_OUTLAST") == "1";
  for (const int signal_number : RECORDED_SIGNALS) {
    if (std::signal(signal_number, count_signal) == SIG_IGN) std::signal(signal_number, SIG_IGN);
  }
  // The handlers are in place before anyone can learn the process number and signal it.
  {
    std::ofstream out(file_path(pid_file + ".new"), std::ios::binary);
    out << getpid() << "\n";
  }
  std::error_code error;
  std::filesystem::rename(file_path(pid_file + ".new"), file_path(pid_file), error);
  if (error) return IO_STATUS;
  int recorded[std::size(RECORDED_SIGNALS)] = {};
  const auto until = std::chrono::steady_clock::now() + BUSY_LIMIT;
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(BUSY_STEP);
    // Every signal that came is written down before the first of them ends the stand-in.
    int ending = 0;
    for (std::size_t i = 0; i < std::size(RECORDED_SIGNALS); ++i) {
      const int got = signals_got[i].load();
      if (got == recorded[i]) continue;
      std::ofstream log(file_path(pid_file + ".signals"), std::ios::app | std::ios::binary);
      for (; recorded[i] < got; ++recorded[i]) log << "signal " << RECORDED_SIGNALS[i] << "\n";
      if (ending == 0) ending = RECORDED_SIGNALS[i];
    }
    if (ending != 0 && !outlast) {
      std::signal(ending, SIG_DFL);
      std::raise(ending);
    }
  }
  return 0;
}

int write_export(const std::string& name) {
  if (environment("ZELCOV_STANDIN_NO_EXPORT") == "1") return 0;
  if (name.empty()) {
    std::cerr << "ZelcovCmd: no export file name given\n";
    return USAGE_STATUS;
  }
  std::string source = environment("ZELCOV_STANDIN_EXPORT");
  if (source.empty()) source = SAMPLE_EXPORT;
  std::ifstream in(file_path(source), std::ios::binary);
  if (!in) {
    std::cerr << "ZelcovCmd: cannot read " << source << "\n";
    return IO_STATUS;
  }
  // The file to export may be the export itself (a test that puts its export in place first):
  // opening it for writing would empty it before it is read, so it is left as it is.
  std::error_code same_error;
  if (!std::filesystem::equivalent(file_path(source), file_path(name), same_error)) {
    std::ofstream out(file_path(name), std::ios::binary | std::ios::trunc);
    const std::string gate = environment("ZELCOV_STANDIN_SECOND_PIECE_AFTER");
    if (!gate.empty()) {
      write_in_two_pieces(in, gate, &out);
    } else if (in.peek() != std::ifstream::traits_type::eof()) {
      // Streaming an empty file would set the failure flag though nothing went wrong.
      out << in.rdbuf();
    }
    out.close();
    if (!out) {
      std::cerr << "ZelcovCmd: cannot write " << name << "\n";
      return IO_STATUS;
    }
  }
  const std::string after = environment("ZELCOV_STANDIN_AFTER_EXPORT");
  std::error_code error;
  if (after == "delete") std::filesystem::remove(file_path(name), error);
  if (after == "fail") return 1;
  if (after == "readonly-folder") {
    std::filesystem::path folder = file_path(name).parent_path();
    if (folder.empty()) folder = ".";
    using std::filesystem::perms;
    std::filesystem::permissions(folder,
                                 perms::owner_read | perms::owner_exec | perms::group_read |
                                     perms::group_exec | perms::others_read | perms::others_exec,
                                 error);
    if (error) return IO_STATUS;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = program_arguments(argc, argv);
  log_invocation(args);
  const bool analyze = args.size() == 2 && args[0] == "-analyze" &&
                       (args[1] == "all" || args[1] == "multiple");
  const bool export_coverage = args.size() == 3 && args[0] == "-export" && args[1] == "coverage";
  if (!analyze && !export_coverage) {
    std::cerr << "usage: ZelcovCmd -analyze all|multiple\n"
                 "       ZelcovCmd -export coverage FILE\n";
    return USAGE_STATUS;
  }
  if (const std::string say = environment("ZELCOV_STANDIN_SAY"); !say.empty()) {
    std::cout << say << "\n" << std::flush;
  }
  int status = 0;
  if (injected_failure(analyze ? "analyze" : "export", &status)) return status;
  const std::string busy = environment("ZELCOV_STANDIN_BUSY");
  if (analyze && !busy.empty()) return stay_busy(busy);
  return analyze ? 0 : write_export(args[2]);
}
