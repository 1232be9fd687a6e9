// Preloaded into the dorven stations that the many-stations runs start: a sleep of a
// second or more lasts a millisecond. Such sleeps are the screens' pauses, which hold a
// message for the operator's eye (2 s after a store, 3 s under an error box); the runs
// read those messages from each pane's transcript instead. Shorter sleeps, such as the
// 50 ms between two tries of a lock another station holds, keep their length.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <time.h>

static const struct timespec kQuickPause = {0, 1000000};

static const struct timespec* Shortened(const struct timespec* request) {
  return request != NULL && request->tv_sec >= 1 ? &kQuickPause : request;
}

int nanosleep(const struct timespec* request, struct timespec* remaining) {
  static int (*real_nanosleep)(const struct timespec*, struct timespec*);
  if (real_nanosleep == NULL)
    real_nanosleep = (int (*)(const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "nanosleep");
  return real_nanosleep(Shortened(request), remaining);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* request, struct timespec* remaining) {
  static int (*real_clock_nanosleep)(clockid_t, int, const struct timespec*, struct timespec*);
  if (real_clock_nanosleep == NULL) {
    real_clock_nanosleep =
        (int (*)(clockid_t, int, const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "clock_nanosleep");
  }
  // A sleep to a moment on the clock keeps it: only the relative pauses are cut.
  if (flags & TIMER_ABSTIME) return real_clock_nanosleep(clock, flags, request, remaining);
  return real_clock_nanosleep(clock, flags, Shortened(request), remaining);
}
