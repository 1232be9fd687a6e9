// A mount whose locks do not exclude, for the programs the tests run: preloaded with
// LD_PRELOAD, this library answers every fcntl lock request with success and takes no
// lock, as a FUSE file system that forwards locks to a server granting them all does.
// Every other fcntl goes to the C library's.
#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>

namespace {

using Fcntl = int (*)(int, int, ...);

bool IsLockRequest(int command) {
  return command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK || command == F_OFD_SETLKW;
}

}  // namespace

extern "C" int fcntl(int descriptor, int command, ...) {
  // The third argument is an int or a pointer; either travels as one machine word.
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (IsLockRequest(command)) return 0;
  static const auto kReal = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl"));
  return kReal(descriptor, command, argument);
}

// The 64-bit name of the same call, for programs built with large-file offsets.
extern "C" int fcntl64(int descriptor, int command, ...) __attribute__((alias("fcntl")));
