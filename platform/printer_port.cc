#include "platform/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

extern char** environ;

namespace platform {

namespace {

constexpr const char* kShell = "/bin/sh";
constexpr std::chrono::milliseconds kReportDeadline{5000};

// Writes `data` to a non-blocking descriptor, waiting for room while the deadline
// allows. A reader that went away ends the write: SIGPIPE is held back meanwhile and
// the one it raised is taken, so the program is not ended by it.
// Whether all of `data` was taken before `deadline`.
bool WriteBefore(int fd, std::string_view data, std::chrono::steady_clock::time_point deadline) {
  sigset_t pipe_signal;
  sigset_t before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  size_t done = 0;
  bool broken = false;
  while (done < data.size()) {
    const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
      continue;
    }
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && errno == EPIPE) broken = true;
    if (wrote == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd wanted{fd, POLLOUT, 0};
    const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()));
    if (ready == 0 || (ready < 0 && errno != EINTR)) break;
  }
  if (broken) {
    const timespec at_once{0, 0};
    (void)sigtimedwait(&pipe_signal, nullptr, &at_once);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return done == data.size();
}

}  // namespace

PrinterPort::~PrinterPort() { Close(); }

void PrinterPort::Open(std::string target) {
  Close();
  target_ = std::move(target);
  if (!IsCommand()) (void)OpenPath();
}

void PrinterPort::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Commands still running are left to finish on their own.
  ReapFinishedCommands();
}

bool PrinterPort::OpenPath() {
  if (fd_ >= 0) return true;
  if (target_.empty()) return false;
  // Never created, never blocking on the open: a FIFO without a reader or a device
  // that is off line answers at once.
  fd_ = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  return fd_ >= 0;
}

uint8_t PrinterPort::Status() {
  if (IsCommand()) {
    return !Command().empty() && ::access(kShell, X_OK) == 0 ? kPrinterReady : kPrinterNotReady;
  }
  return OpenPath() ? kPrinterReady : kPrinterNotReady;
}

bool PrinterPort::Print(std::string_view report) {
  if (IsCommand()) return RunCommand(report);
  if (!OpenPath()) return false;
  return WriteBefore(fd_, report, std::chrono::steady_clock::now() + kReportDeadline);
}

bool PrinterPort::RunCommand(std::string_view report) {
  ReapFinishedCommands();
  int to_command[2];
  if (::pipe2(to_command, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_command[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const std::string command(Command());
  char shell_name[] = "sh";
  char dash_c[] = "-c";
  std::vector<char> command_text(command.begin(), command.end());
  command_text.push_back('\0');
  char* arguments[] = {shell_name, dash_c, command_text.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, kShell, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(to_command[0]);
  bool taken = false;
  if (spawned == 0) {
    running_.push_back(pid);
    (void)::fcntl(to_command[1], F_SETFL, O_NONBLOCK);
    taken = WriteBefore(to_command[1], report, std::chrono::steady_clock::now() + kReportDeadline);
  }
  // The end of its input tells the command the report is complete.
  ::close(to_command[1]);
  ReapFinishedCommands();
  return taken;
}

void PrinterPort::ReapFinishedCommands() {
  std::erase_if(running_, [](int pid) {
    int status = 0;
    pid_t done;
    do {
      done = ::waitpid(pid, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    return done != 0;  // finished, or no longer ours to wait for
  });
}

}  // namespace platform
