#pragma once
// A second process, playing another station in tests: the body runs in a forked child, which ends with the body's
// result as its exit code. A byte pipe runs each way so the two can take turns.
#include <cstdint>
#include <functional>

namespace platform {

class StationLink {
 public:
  StationLink() = default;
  ~StationLink();
  StationLink(const StationLink&) = delete;
  StationLink& operator=(const StationLink&) = delete;

  bool Send(uint8_t byte);
  bool Receive(uint8_t& byte);  // blocks until a byte arrives; false when the other side closed

 private:
  friend class ChildProcess;
  int read_fd_ = -1;
  int write_fd_ = -1;
};

class ChildProcess {
 public:
  using Body = std::function<int(StationLink& parent)>;
  ChildProcess() = default;
  ~ChildProcess();  // waits for a child still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Start(const Body& body);  // false when the fork failed
  StationLink& Link() { return link_; }
  int Wait();  // the child's exit code; -1 when it did not exit normally

 private:
  int pid_ = -1;
  StationLink link_;
};

}  // namespace platform
