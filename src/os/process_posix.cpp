#include "os/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>

extern char** environ;

namespace {

// The interrupts that end covreport (a user's Ctrl+C, a build job's timeout, a closed
// terminal): while the program runs they reach it too, so that it is not left running alone.
constexpr int FORWARDED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t FORWARDED_COUNT = std::size(FORWARDED_SIGNALS);

// What the forwarding handler shares with the waiting thread: the program it forwards to, and
// which of the signals have come (bit N for signal N).
std::atomic<pid_t> forward_to{0};
std::atomic<unsigned> signals_came{0};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free,
              "a signal handler may touch only lock-free atomics");

extern "C" void forward_signal(int signal_number) {
  const int saved_errno = errno;
  const unsigned earlier = signals_came.fetch_or(1u << signal_number);
  const pid_t child = forward_to.load();
  // A program that outlives the first interrupt is ended outright by the next: a user pressing
  // Ctrl+C again wants out.
  if (child > 0) kill(child, earlier != 0 ? SIGKILL : signal_number);
  errno = saved_errno;
}

// The caller's signal state while a program runs, to be put back once it has ended.
struct Forwarding {
  sigset_t signals;      // FORWARDED_SIGNALS
  sigset_t caller_mask;  // the caller's mask, which the program starts with too
  struct sigaction previous[FORWARDED_COUNT] = {};
  bool forwarded[FORWARDED_COUNT] = {};  // false where the caller ignores the signal
};

// Blocks the signals until the handler can forward them to a program that exists: one that
// comes before is held, not lost.
void hold_signals(Forwarding* forwarding) {
  sigemptyset(&forwarding->signals);
  for (const int signal_number : FORWARDED_SIGNALS) sigaddset(&forwarding->signals, signal_number);
  pthread_sigmask(SIG_BLOCK, &forwarding->signals, &forwarding->caller_mask);
  for (std::size_t i = 0; i < FORWARDED_COUNT; ++i) {
    sigaction(FORWARDED_SIGNALS[i], nullptr, &forwarding->previous[i]);
    // A signal the caller ignores (nohup's SIGHUP) stays ignored, by the program too.
    forwarding->forwarded[i] = forwarding->previous[i].sa_handler != SIG_IGN;
  }
}

// Starts the program with the caller's mask and the signals' default actions, not with the
// mask held here nor the caller's handlers; 0 or the error.
int spawn_program(const Forwarding& forwarding, char** argv, bool output_to_error, pid_t* pid) {
  sigset_t defaults;
  sigemptyset(&defaults);
  for (std::size_t i = 0; i < FORWARDED_COUNT; ++i) {
    if (forwarding.forwarded[i]) sigaddset(&defaults, FORWARDED_SIGNALS[i]);
  }
  posix_spawnattr_t attributes;
  int error = posix_spawnattr_init(&attributes);
  if (error != 0) return error;
  error = posix_spawnattr_setsigmask(&attributes, &forwarding.caller_mask);
  if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &defaults);
  if (error == 0) {
    error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  posix_spawn_file_actions_t actions;
  if (error == 0) error = posix_spawn_file_actions_init(&actions);
  if (error != 0) {
    posix_spawnattr_destroy(&attributes);
    return error;
  }
  if (output_to_error)
    error = posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  if (error == 0) error = posix_spawnp(pid, argv[0], &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error;
}

// Forwards the signals to `child` from now on, the held ones first.
void start_forwarding(pid_t child, Forwarding* forwarding) {
  forward_to.store(child);
  signals_came.store(0);
  struct sigaction handler {};
  handler.sa_handler = forward_signal;
  handler.sa_mask = forwarding->signals;
  for (std::size_t i = 0; i < FORWARDED_COUNT; ++i) {
    if (forwarding->forwarded[i]) sigaction(FORWARDED_SIGNALS[i], &handler, nullptr);
  }
  pthread_sigmask(SIG_SETMASK, &forwarding->caller_mask, nullptr);
}

// Holds the signals again and puts the caller's handlers back, once the program has ended but
// before it is reaped: until then its process number cannot be another's, so that a signal
// forwarded in that instant reaches nobody else.
void stop_forwarding(Forwarding* forwarding) {
  pthread_sigmask(SIG_BLOCK, &forwarding->signals, nullptr);
  for (std::size_t i = 0; i < FORWARDED_COUNT; ++i) {
    if (forwarding->forwarded[i]) {
      sigaction(FORWARDED_SIGNALS[i], &forwarding->previous[i], nullptr);
    }
  }
  forward_to.store(0);
}

// Gives the caller's handlers each signal that came while the program ran, so that covreport
// then ends as the signal would have ended it, and puts the caller's mask back; a signal that
// came since stop_forwarding() was held and goes to the caller's handler too.
void release_signals(const Forwarding& forwarding) {
  const unsigned came = signals_came.exchange(0);
  for (const int signal_number : FORWARDED_SIGNALS) {
    if ((came & (1u << signal_number)) != 0) raise(signal_number);
  }
  pthread_sigmask(SIG_SETMASK, &forwarding.caller_mask, nullptr);
}

std::string start_failure(int error) {
  if (error == ENOENT) return "not found on the PATH";
  if (error == EACCES) return "not executable";
  return std::strerror(error);
}

// How often the end of the program is looked for.
constexpr std::chrono::milliseconds LOOK_EVERY{10};

// Waits for `pid` to end, leaving it to be reaped; false with errno. Looked for again and again
// rather than waited for in one blocking waitid(): a sanitizer's runtime may hold a signal that
// arrives as the call begins until the call returns, and an interrupt must reach the program
// at once.
bool wait_for_end(pid_t pid) {
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (info.si_pid == pid) return true;
    std::this_thread::sleep_for(LOOK_EVERY);
  }
}

}  // namespace

bool run_program(const std::string& program, const std::vector<std::string>& args,
                 bool output_to_error, ProgramEnd* end, ProgramFailure* failure, std::string* why) {
  std::vector<std::string> argv_text;
  argv_text.push_back(program);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  Forwarding forwarding;
  hold_signals(&forwarding);
  pid_t pid = 0;
  const int spawn_error = spawn_program(forwarding, argv.data(), output_to_error, &pid);
  if (spawn_error != 0) {
    pthread_sigmask(SIG_SETMASK, &forwarding.caller_mask, nullptr);
    *failure = ProgramFailure::start;
    *why = start_failure(spawn_error);
    return false;
  }
  // covreport waits for the program to end even when interrupted, so that nothing it started
  // is still running once its own status is known.
  start_forwarding(pid, &forwarding);
  bool waited = wait_for_end(pid);
  int wait_error = errno;
  stop_forwarding(&forwarding);
  int status = 0;
  // With the signals held the ended program is reaped at once, without EINTR.
  if (waited && waitpid(pid, &status, 0) != pid) {
    waited = false;
    wait_error = errno;
  }
  release_signals(forwarding);
  if (!waited) {
    *failure = ProgramFailure::wait;
    *why = std::strerror(wait_error);
    return false;
  }
  *failure = ProgramFailure::none;
  if (WIFSIGNALED(status)) {
    *end = ProgramEnd{.killed = true,
                      .code = WTERMSIG(status),
                      .signal_name = strsignal(WTERMSIG(status)),
                      .code_text = ""};
  } else {
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    *end = ProgramEnd{
        .killed = false, .code = code, .signal_name = "", .code_text = std::to_string(code)};
  }
  return true;
}
