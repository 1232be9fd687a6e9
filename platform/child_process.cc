// Forked second processes. The child leaves through _exit so that nothing of the
// parent's (test framework, buffered output) runs a second time.
#include "platform/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

StationLink::~StationLink() {
  if (read_fd_ >= 0) ::close(read_fd_);
  if (write_fd_ >= 0) ::close(write_fd_);
}

bool StationLink::Send(uint8_t byte) {
  ssize_t n;
  do {
    n = ::write(write_fd_, &byte, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1;
}

bool StationLink::Receive(uint8_t& byte) {
  ssize_t n;
  do {
    n = ::read(read_fd_, &byte, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1;
}

ChildProcess::~ChildProcess() {
  // This runs before link_ closes its pipe ends, so the body must be able to finish without
  // waiting for end of file on its link.
  if (pid_ > 0) Wait();
}

bool ChildProcess::Start(const Body& body) {
  int to_child[2];
  int to_parent[2];
  if (::pipe2(to_child, O_CLOEXEC) != 0) return false;
  if (::pipe2(to_parent, O_CLOEXEC) != 0) {
    ::close(to_child[0]);
    ::close(to_child[1]);
    return false;
  }
  pid_t pid = ::fork();
  if (pid < 0) {
    for (int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]}) ::close(fd);
    return false;
  }
  // Each side drops the two ends it does not use. A write end left open in the reading process
  // would keep Receive from ever seeing end of file.
  if (pid == 0) {
    ::close(to_child[1]);
    ::close(to_parent[0]);
    StationLink parent;
    parent.read_fd_ = to_child[0];
    parent.write_fd_ = to_parent[1];
    int code = body(parent);
    ::_exit(code);
  }
  ::close(to_child[0]);
  ::close(to_parent[1]);
  pid_ = pid;
  link_.read_fd_ = to_parent[0];
  link_.write_fd_ = to_child[1];
  return true;
}

int ChildProcess::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(pid_, &status, 0);
  } while (done < 0 && errno == EINTR);
  // Cleared even when waitpid failed, so a second Wait answers -1 at once and the destructor does
  // not wait again.
  pid_ = -1;
  if (done < 0 || !WIFEXITED(status)) return -1;
  // Only the low 8 bits of the body's result survive the exit: 256 comes back as 0, and -1 as 255.
  return WEXITSTATUS(status);
}

}  // namespace platform
