#pragma once
// The pack stamp: twelve bytes a pack writes into both files of the pair it builds,
// so that the files alone say which table a memo file was built with. "D3PK" and
// eight bytes that name the pack. They go where every dBase reader looks past: bytes
// 16 to 27 of the table header (reserved for multi-user dBASE) and bytes 32 to 43 of
// the memo file's block 0 (after every field any dBase keeps there). The engine keeps
// both: a store writes the table header as it read it and only NextBlock of block 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/status.h"
#include "platform/files.h"

constexpr size_t kPackStampSize = 12;
constexpr int64_t kTableStampOffset = 16;
constexpr int64_t kMemoStampOffset = 32;
static_assert(kTableStampOffset + kPackStampSize <= 28, "clear of the MDX flag and the language driver");

using PackStamp = std::array<uint8_t, kPackStampSize>;

// The stamp among `bytes` of a table header, when they hold one.
std::optional<PackStamp> TableStampIn(std::span<const uint8_t> header);
// The stamp of the table or memo file at `path`: none when the file holds no pack stamp
// there or cannot be read. The file is opened through `env`.
std::optional<PackStamp> TableStampOf(const std::string& path, const platform::FileEnv* env);
std::optional<PackStamp> MemoStampOf(const std::string& path, const platform::FileEnv* env);
std::optional<PackStamp> MemoStampOf(platform::File& memo);

// A stamp for a new pair, made from what names the old one (its header, sizes and
// stamps), so that the same files always pack to the same bytes; never one of
// `avoid`.
PackStamp NewPackStamp(std::span<const uint8_t> seed, const std::optional<PackStamp>& avoid_table,
                       const std::optional<PackStamp>& avoid_memo);

[[nodiscard]] DbStatus WriteStamp(platform::File& file, int64_t offset, const PackStamp& stamp);
[[nodiscard]] DbStatus WriteStamp(const std::string& path, int64_t offset, const PackStamp& stamp,
                                  const platform::FileEnv* env);
