/*
 * Blocks the ending signals for a scope and keeps the two flags through which a termination
 * reaches the key wait. Until NoteTerminationForKeyWait has run, both noting functions answer
 * false and record nothing.
 */
#include "platform/signals.h"

#include <initializer_list>

namespace platform {
namespace {

volatile sig_atomic_t g_note_for_key_wait = 0;
volatile sig_atomic_t g_termination_asked = 0;

sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&signals, signal_number);
  return signals;
}

}  // namespace

HoldSignals::HoldSignals() {
  const sigset_t ending = EndingSignals();
  // The saved mask lets holds nest: an inner one restores a mask that still blocks.
  sigprocmask(SIG_BLOCK, &ending, &previous_);
}

HoldSignals::~HoldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void NoteTerminationForKeyWait() { g_note_for_key_wait = 1; }

bool NotedForKeyWait(int signal_number) {
  if (!g_note_for_key_wait || (signal_number != SIGTERM && signal_number != SIGHUP)) return false;
  // A signal replaces a quit noted earlier.
  g_termination_asked = signal_number;
  return true;
}

int TerminationAsked() { return g_termination_asked; }

bool NoteQuitForKeyWait() {
  if (!g_note_for_key_wait) return false;
  if (g_termination_asked == 0) g_termination_asked = kQuitAsked;  // a signal noted first stays
  return true;
}

}  // namespace platform
