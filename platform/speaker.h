#pragma once
// The PC speaker as a Linux virtual console drives it (the KIOCSOUND request on
// the console's terminal). Available only when the terminal is such a console and
// lets us sound it; elsewhere the console rings the bell instead.
namespace platform {

class ConsoleSpeaker {
 public:
  explicit ConsoleSpeaker(int terminal_fd);
  ~ConsoleSpeaker();
  ConsoleSpeaker(const ConsoleSpeaker&) = delete;
  ConsoleSpeaker& operator=(const ConsoleSpeaker&) = delete;

  bool Available() const { return available_; }
  void Start(int hertz);
  void Stop();

 private:
  int fd_;
  bool available_ = false;
  bool sounding_ = false;
};

}  // namespace platform
