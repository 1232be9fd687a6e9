// Preloaded into d3pack by the two-mount test: the open that makes its first new file
// (a name holding HELD_CREATE_NAME, opened with O_CREAT), after the pack's first look at
// the stations file, first makes the file HELD_CREATE_HELD names and then waits until
// the one HELD_CREATE_GO names is there, so that a station can start while it packs.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static void HoldOnce(const char* path, int flags) {
  static int held;
  const char* name = getenv("HELD_CREATE_NAME");
  const char* held_path = getenv("HELD_CREATE_HELD");
  const char* go_path = getenv("HELD_CREATE_GO");
  if (held || !(flags & O_CREAT) || name == NULL || held_path == NULL || go_path == NULL ||
      strstr(path, name) == NULL) {
    return;
  }
  held = 1;
  const int fd = creat(held_path, 0644);
  if (fd >= 0) close(fd);
  while (access(go_path, F_OK) != 0) usleep(10000);
}

int open(const char* path, int flags, ...) {
  static int (*real_open)(const char*, int, ...);
  if (real_open == NULL) real_open = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  HoldOnce(path, flags);
  return real_open(path, flags, mode);
}
