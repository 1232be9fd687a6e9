#pragma once
// The engine's file steps: each answers the platform's status, which names the file
// and the system's errno when the step failed.
#include <cstdint>
#include <span>

#include "engine/status.h"
#include "platform/files.h"

inline DbStatus SeekTo(platform::File& file, int64_t position) { return platform::SeekFile(file, position); }

inline DbStatus ReadInto(platform::File& file, std::span<uint8_t> out) { return platform::ReadExactly(file, out); }

inline DbStatus WriteFrom(platform::File& file, std::span<const uint8_t> data) {
  return platform::WriteAll(file, data);
}

// Seek and write, the second step only when the first succeeded.
inline DbStatus WriteAt(platform::File& file, int64_t position, std::span<const uint8_t> data) {
  if (DbStatus status = SeekTo(file, position); status != kOk) return status;
  return WriteFrom(file, data);
}

inline DbStatus ReadAt(platform::File& file, int64_t position, std::span<uint8_t> out) {
  if (DbStatus status = SeekTo(file, position); status != kOk) return status;
  return ReadInto(file, out);
}
