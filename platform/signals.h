#pragma once
// The signals that end a program from outside: SIGTERM, SIGHUP, SIGINT and SIGQUIT.
// HoldSignals keeps them waiting while files are half written; a program that can
// save its work first asks for SIGTERM and SIGHUP to be noted instead of acted on,
// and looks at TerminationAsked() where it waits for keys.
#include <signal.h>

// Built with the address sanitizer (gcc says so by one macro, clang by another): its
// own handlers must keep SIGSEGV and SIGBUS to report where the fault was.
#if defined(__SANITIZE_ADDRESS__)
#define DORVEN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DORVEN_ADDRESS_SANITIZER 1
#endif
#endif

namespace platform {

// Blocks the ending signals for its lifetime: one that arrives meanwhile is delivered
// when the scope ends, after the writes and flushes inside it are done.
class HoldSignals {
 public:
  HoldSignals();
  HoldSignals(const HoldSignals&) = delete;
  HoldSignals& operator=(const HoldSignals&) = delete;
  ~HoldSignals();  // the signal mask as it was, so held signals arrive now

 private:
  sigset_t previous_;
};

// From now on SIGTERM and SIGHUP are only noted (for the terminal console's handler).
void NoteTerminationForKeyWait();
// Called by a signal handler: true when `signal_number` was noted for the key wait and
// the handler must leave the program running.
bool NotedForKeyWait(int signal_number);
// The SIGTERM or SIGHUP noted, kQuitAsked for a quit the console was asked for, 0
// while none came.
int TerminationAsked();
// ESC at the terminal's size notice: the program is to end as by its own quit key
// (exit status 0), its work saved first. False, and nothing noted, when the program
// did not ask for terminations to be noted.
inline constexpr int kQuitAsked = -1;
bool NoteQuitForKeyWait();

}  // namespace platform
