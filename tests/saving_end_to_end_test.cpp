// How a run saves its report and JSON summary, end to end on POSIX: every system call of the
// saving made to fail in turn (strace's fault injection), an interrupt in the instant between
// the two renames, names that are pipes, devices, links or folders, and names as long as the
// folder takes. Whatever happens, both earlier files stay as they were or both new ones are in
// place, and nothing but a pipe or a device's own stream is written into.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "end_to_end_support.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* REPORT = "engine_coverage_src_all_20261215.pdf";
constexpr const char* EARLIER_REPORT = "earlier report";
constexpr const char* EARLIER_JSON = "earlier summary";
constexpr const char* STRACE = "/usr/bin/strace";

// `covreport --export engine.csv OPTIONS 0 s engine.zlcprj` in the folder, dated by
// SOURCE_DATE_EPOCH to 2026-12-15 in Japan.
CovreportRun export_run(const std::string& folder, const std::vector<std::string>& options,
                        const std::string& project = "engine") {
  CovreportRun run;
  run.args = {"--export", "engine.csv"};
  run.args.insert(run.args.end(), options.begin(), options.end());
  for (const std::string arg : {"0", "s"}) run.args.push_back(arg);
  run.args.push_back(project + ".zlcprj");
  run.working_folder = folder;
  run.environment = {{"SOURCE_DATE_EPOCH", "1797338096"}};
  return run;
}

// A folder with the export, an earlier report and an earlier summary.
void lay_out_earlier_files(const TempFolder& folder) {
  folder.write("engine.csv", read_file(sample_export_path()));
  folder.write(REPORT, EARLIER_REPORT);
  folder.write("c.json", EARLIER_JSON);
}

bool is_partial(const std::string& name) {
  return name.find(".covreport-partial-") != std::string::npos;
}

// LeakSanitizer cannot work under a tracer and would fail every traced run of a sanitizer
// build at its end.
constexpr const char* NO_LEAK_CHECK = "detect_leaks=0";

// How many times a clean run calls each system call of `names`, counted by strace.
std::map<std::string, int> call_counts(const std::vector<std::string>& names) {
  TempFolder folder;
  lay_out_earlier_files(folder);
  const std::string counts = folder.path + "/../counts-" + std::to_string(getpid());
  std::string traced;
  for (const std::string& name : names) traced += (traced.empty() ? "" : ",") + name;
  CovreportRun run = export_run(folder.path, {"--json", "c.json"});
  run.launcher = {STRACE, "-f", "-qq", "-c", "-o", counts, "-e", "trace=" + traced, "--"};
  run.environment.emplace_back("ASAN_OPTIONS", NO_LEAK_CHECK);
  const ProcessResult result = run_covreport(run);
  EXPECT_EQ(result.status, 0) << result.err;
  std::map<std::string, int> found;
  std::ifstream lines(counts);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    // "% time, seconds, usecs/call, calls, [errors], syscall"
    if (words.size() < 5 || words.back() == "total" || words[0].starts_with("-")) continue;
    for (const std::string& name : names) {
      if (words.back() == name) found[name] = std::stoi(words[3]);
    }
  }
  std::filesystem::remove(counts);
  return found;
}

bool strace_works() {
  return access(STRACE, X_OK) == 0 &&
         run_command(std::string(STRACE) + " -qq -o /dev/null true").status == 0;
}

// Each call the saving makes (creating, naming, writing, syncing, renaming and removing files,
// and the looking that comes before) fails in turn, each time it is made, with EIO: the run
// either fails and leaves both earlier files exactly as they were, or succeeds with both new
// ones. A temporary file left by a run that succeeded holds an earlier file the run no longer
// needed (its removal failed) and goes at the next run.
TEST(Saving, EveryFailingCallLeavesBothEarlierFilesOrBothNewOnes) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizer's runtime makes these calls too and cannot go on when one fails; the plain
  // build's covreport makes the same calls of its own.
  GTEST_SKIP() << "the sweep runs in the build without sanitizers";
#endif
  const std::vector<std::string> calls = {"openat",   "write",  "pwrite64", "fsync",
                                          "linkat",   "link",   "rename",   "renameat2",
                                          "unlink",   "close",  "statfs",   "readlink",
                                          "newfstatat", "getdents64"};
  const std::map<std::string, int> counts = call_counts(calls);
  ASSERT_GT(counts.count("renameat2") + counts.count("rename"), 0u);
  int failed_runs = 0;
  for (const auto& [call, count] : counts) {
    for (int occurrence = 1; occurrence <= count; ++occurrence) {
      SCOPED_TRACE(call + " failing at call " + std::to_string(occurrence));
      TempFolder folder;
      lay_out_earlier_files(folder);
      CovreportRun run = export_run(folder.path, {"--json", "c.json"});
      run.launcher = {STRACE, "-f", "-qq", "-o", "/dev/null", "-e",
                      "inject=" + call + ":error=EIO:when=" + std::to_string(occurrence), "--"};
      run.environment.emplace_back("ASAN_OPTIONS", NO_LEAK_CHECK);
      const ProcessResult result = run_covreport(run);
      const std::string report = read_file(folder.path + "/" + REPORT);
      const std::string json = read_file(folder.path + "/c.json");
      EXPECT_LT(result.status, 128) << "ended by a signal: " << result.err;
      std::vector<std::string> entries = folder.entries();
      std::erase_if(entries, is_partial);
      EXPECT_EQ(entries, (std::vector<std::string>{"c.json", "engine.csv", REPORT}));
      if (result.status == 0) {
        EXPECT_TRUE(report.starts_with("%PDF-")) << report.substr(0, 20);
        EXPECT_TRUE(json.starts_with("{\n  \"format\": \"covreport summary\"")) << json;
        if (entries.size() != folder.entries().size()) {
          EXPECT_EQ(run_covreport(export_run(folder.path, {"--json", "c.json"})).status, 0);
          std::vector<std::string> after = folder.entries();
          EXPECT_EQ(std::count_if(after.begin(), after.end(), is_partial), 0);
        }
      } else {
        ++failed_runs;
        // Compared as bytes, a report not printed.
        EXPECT_TRUE(report == EARLIER_REPORT) << report.substr(0, 20) << ": " << result.err;
        EXPECT_TRUE(json == EARLIER_JSON) << json.substr(0, 40) << ": " << result.err;
        EXPECT_EQ(folder.entries(), entries) << "a temporary file left by a failed run";
      }
    }
  }
  // The sweep reached the saving: some of its failures fail the run.
  EXPECT_GT(failed_runs, 0);
}

// covreport's process under `tracer`, strace's process: the child of it that runs covreport
// (strace starts short-lived children of its own first, to learn what the kernel can trace).
pid_t traced_child(pid_t tracer) {
  std::error_code error;
  const std::filesystem::path binary = std::filesystem::canonical(COVREPORT_BINARY, error);
  for (int tries = 0; tries < 500; ++tries) {
    std::ifstream children("/proc/" + std::to_string(tracer) + "/task/" +
                           std::to_string(tracer) + "/children");
    for (pid_t child = 0; children >> child;) {
      const std::filesystem::path runs =
          std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", error);
      if (!error && runs == binary) return child;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

// SIGTERM in the instant after the report took its name and before the summary takes its own
// (strace holds the return from the first rename for two seconds): the run puts the summary in
// place too, and only then ends by the signal. Both new files are there, and nothing else.
TEST(Saving, AnInterruptBetweenTheTwoRenamesWaitsForTheSecond) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here";
  TempFolder folder;
  lay_out_earlier_files(folder);
  const pid_t tracer = fork();
  if (tracer == 0) {
    if (chdir(folder.path.c_str()) != 0) _exit(127);
    setenv("SOURCE_DATE_EPOCH", "1797338096", 1);
    setenv("ASAN_OPTIONS", NO_LEAK_CHECK, 1);
    execl(STRACE, STRACE, "-f", "-qq", "-o", "/dev/null", "-e",
          "inject=rename,renameat2:delay_exit=2000000:when=1", COVREPORT_BINARY, "--export",
          "engine.csv", "--json", "c.json", "0", "s", "engine.zlcprj",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  const pid_t covreport = traced_child(tracer);
  if (covreport <= 0) kill(tracer, SIGKILL);
  ASSERT_GT(covreport, 0);
  const std::string report = folder.path + "/" + REPORT;
  bool between = false;
  for (int tries = 0; tries < 3000 && !between; ++tries) {
    between = read_file(report).starts_with("%PDF-") &&
              read_file(folder.path + "/c.json") == EARLIER_JSON;
    if (!between) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!between) {
    kill(tracer, SIGKILL);
    waitpid(tracer, nullptr, 0);
  }
  ASSERT_TRUE(between) << "the report never stood beside the earlier summary";
  EXPECT_EQ(kill(covreport, SIGTERM), 0) << std::strerror(errno);
  int status = 0;
  ASSERT_EQ(waitpid(tracer, &status, 0), tracer);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(read_file(report).starts_with("%PDF-"));
  EXPECT_TRUE(read_file(folder.path + "/c.json").starts_with("{\n  \"format\""));
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"c.json", "engine.csv", REPORT}));
}

// A summary's name that is a pipe or a device is written into as a shell's `>` would, and "-"
// is standard output; neither is replaced. A socket or a folder is refused before anything
// starts. A link to a regular file has that file replaced, and stays a link.
TEST(Saving, ASummaryGoesIntoAPipeOrADeviceAndNeverReplacesOne) {
  TempFolder folder;
  lay_out_earlier_files(folder);
  std::filesystem::create_directory(folder.path + "/a folder");
  ASSERT_EQ(mkfifo((folder.path + "/fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/proc/self/fd/1", folder.path + "/to stdout");
  std::filesystem::create_symlink("c.json", folder.path + "/to c.json");
  const bool may_make_devices =
      geteuid() == 0 && mknod((folder.path + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = folder.path + "/socket";
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  // The pipe is held open at both ends meanwhile, so that a run that replaced it rather than
  // write into it leaves it empty instead of waiting for ever. The summary fits in its buffer.
  const int fifo_reader = open((folder.path + "/fifo").c_str(), O_RDONLY | O_NONBLOCK);
  const int fifo_writer = open((folder.path + "/fifo").c_str(), O_WRONLY);
  ASSERT_GE(fifo_reader, 0);
  ASSERT_GE(fifo_writer, 0);
  const ProcessResult into_fifo = run_covreport(export_run(folder.path, {"--json", "fifo"}));
  close(fifo_writer);
  std::string from_fifo;
  char buffer[4096];
  for (ssize_t got; (got = read(fifo_reader, buffer, sizeof buffer)) > 0;) {
    from_fifo.append(buffer, static_cast<std::size_t>(got));
  }
  close(fifo_reader);
  EXPECT_EQ(into_fifo.status, 0) << into_fifo.err;
  EXPECT_TRUE(from_fifo.starts_with("{\n  \"format\": \"covreport summary\"")) << from_fifo;

  // Standard output has the summary alone; the lines it has otherwise go to standard error.
  for (const char* name : {"-", "to stdout"}) {
    SCOPED_TRACE(name);
    const ProcessResult result = run_covreport(export_run(folder.path, {"--json", name}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, from_fifo);
  }
  // With the coverage tool's own progress on standard output too, had it not gone elsewhere.
  CovreportRun with_tool;
  with_tool.args = {"--json", "-", "0", "s", "engine.zlcprj"};
  with_tool.working_folder = folder.path;
  with_tool.environment = {{"SOURCE_DATE_EPOCH", "1797338096"},
                           {"ZELCOV_STANDIN_EXPORT", folder.path + "/engine.csv"},
                           {"ZELCOV_STANDIN_SAY", "ZelcovCmd at work"}};
  const ProcessResult beside_tool = run_covreport(with_tool);
  EXPECT_EQ(beside_tool.status, 0) << beside_tool.err;
  EXPECT_EQ(beside_tool.out, from_fifo);
  EXPECT_EQ(beside_tool.err,
            "all解析\nZelcovCmd at work\nエクスポート\nZelcovCmd at work\n");
  if (may_make_devices) {
    const ProcessResult result = run_covreport(export_run(folder.path, {"--json", "null"}));
    EXPECT_EQ(result.status, 0) << result.err;
    struct stat status {};
    ASSERT_EQ(stat((folder.path + "/null").c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
  }
  const ProcessResult through_link = run_covreport(export_run(folder.path, {"--json", "to c.json"}));
  EXPECT_EQ(through_link.status, 0) << through_link.err;
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path + "/to c.json"));
  EXPECT_EQ(read_file(folder.path + "/c.json"), from_fifo);

  folder.write(REPORT, EARLIER_REPORT);
  const struct {
    const char* name;
    std::string err;
  } refused[] = {
      {"a folder", "covreport: error: a folder: cannot write the summary: it is a folder\n"},
      {"socket",
       "covreport: error: socket: cannot write the summary: it is a socket or a block device, "
       "not a regular file\n"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    const ProcessResult result = run_covreport(export_run(folder.path, {"--json", r.name}));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, r.err);
    EXPECT_EQ(read_file(folder.path + "/" + REPORT), EARLIER_REPORT);
  }
  std::vector<std::string> expected = {"a folder", "c.json", "engine.csv", "fifo"};
  if (may_make_devices) expected.push_back("null");
  for (const std::string name : {REPORT, "socket", "to c.json", "to stdout"}) {
    expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.entries(), expected);
  EXPECT_TRUE(std::filesystem::is_fifo(folder.path + "/fifo"));
  close(sock);
}

// A report's name is only ever a regular file: a pipe, a device or a link to one is refused
// before anything starts, and left as it is.
TEST(Saving, AReportIsNeverWrittenIntoAPipeOrADevice) {
  TempFolder folder;
  folder.write("engine.csv", read_file(sample_export_path()));
  const std::string report = folder.path + "/" + REPORT;
  const std::string refusal = std::string("covreport: error: ") + REPORT +
                              ": cannot write the report: it is a pipe or a device, not a "
                              "regular file\n";
  ASSERT_EQ(mkfifo(report.c_str(), 0600), 0);
  // Nobody reads the pipe: a run that opened it for writing would wait for ever.
  ProcessResult result = run_covreport(export_run(folder.path, {}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, refusal);
  EXPECT_TRUE(std::filesystem::is_fifo(report));
  std::filesystem::remove(report);
  std::filesystem::create_symlink("/proc/self/fd/1", report);
  result = run_covreport(export_run(folder.path, {}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, refusal);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(std::filesystem::is_symlink(report));
}

// A name as long as the folder takes (255 bytes) is written, though its temporary name holds
// more than the name; one byte more fails with the system's reason, the report of the same run
// not put in place and the earlier files kept.
TEST(Saving, NamesAsLongAsTheFolderTakesAreWritten) {
  TempFolder folder;
  lay_out_earlier_files(folder);
  const std::string suffix = "_coverage_src_all_20261215.pdf";
  const std::string long_project(255 - suffix.size(), 'p');
  const std::string json_255 = std::string(250, 'j') + ".json";
  CovreportRun run = export_run(folder.path, {"--json", json_255}, long_project);
  ProcessResult result = run_covreport(run);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(read_file(folder.path + "/" + long_project + suffix).starts_with("%PDF-"));
  EXPECT_TRUE(read_file(folder.path + "/" + json_255).starts_with("{"));

  const std::string json_256 = std::string(251, 'j') + ".json";
  result = run_covreport(export_run(folder.path, {"--json", json_256}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "covreport: error: " + json_256 +
                            ": cannot write the summary: File name too long; the report \"" +
                            REPORT + "\" is not saved without it\n");
  EXPECT_EQ(read_file(folder.path + "/" + REPORT), EARLIER_REPORT);
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"c.json", "engine.csv", REPORT,
                                                        json_255, long_project + suffix}));
}

}  // namespace
