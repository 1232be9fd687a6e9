/*
 * Records the file events of one directory as a log and rebuilds, for a cut after any number of
 * entries, what stable storage could hold. Note turns events into entries, using live_names_ and
 * descriptors_ to resolve names and descriptors to inode numbers. ReplayTo starts from the
 * contents read at construction and sorts the entries before the cut into durable state and
 * pending changes. FilesAt then adds the pending changes the caller marks, and WriteFilesAt puts
 * the outcome into a directory. The marks are matched by position, so ask UnflushedAt and
 * PendingNamesAt for the same cut first.
 */
#include "tests/support/power_cut_disk.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {
namespace fs = std::filesystem;

namespace {

std::string Normal(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Growing before the replace matters, because replace throws when its position is past the end.
// Two bytes written at offset 5 of a 3-byte file first grow it to 7 bytes, then fill bytes 5 and
// 6. A truncate can also lengthen the content, with zeros.
void Apply(std::string& content, bool truncate, int64_t offset, const std::string& bytes) {
  const size_t at = static_cast<size_t>(offset);
  if (truncate) {
    content.resize(at, '\0');
    return;
  }
  if (content.size() < at + bytes.size()) content.resize(at + bytes.size(), '\0');  // a hole reads as zeros
  content.replace(at, bytes.size(), bytes);
}

}  // namespace

// The two index lists point into log_ rather than copy entries. Their order is the order of the
// caller's marks, so it must stay the log order.
struct PowerCutDisk::Replay {
  std::vector<std::string> durable;   // inode -> what is on stable storage
  std::vector<size_t> unflushed;      // log entries of writes and truncates, in order
  std::vector<size_t> pending_names;  // log entries of name changes since the last directory flush
  std::map<std::string, int> durable_names;
  std::map<std::string, int> live_names;
};

PowerCutDisk::PowerCutDisk(const std::string& directory, Writes writes, platform::FileEnv* env)
    : directory_(Normal(directory)), writes_(writes), env_(env) {
  for (const auto& entry : fs::directory_iterator(directory_)) {
    if (!entry.is_regular_file()) continue;
    // The inode number is also the index into base_contents_, so both must advance together, and
    // only for regular files.
    base_names_[entry.path().filename().string()] = inodes_++;
    base_contents_.push_back(ReadWhole(entry.path()));
  }
  live_names_ = base_names_;
  observing_ = true;
  // The callback holds this object's address, so it has to be removed before the object goes.
  env_->observer = [this](const platform::FileEvent& event) { Note(event); };
}

PowerCutDisk::~PowerCutDisk() { Stop(); }

void PowerCutDisk::Stop() {
  // The check makes a second Stop harmless: the destructor does not clear an observer that someone
  // else installed after the first one.
  if (observing_) env_->observer = {};
  observing_ = false;
}

std::string PowerCutDisk::NameOf(const std::string& path) const {
  const fs::path normal = Normal(path);
  // Only direct children match; a file in a subdirectory yields "" like any outside path.
  return normal.parent_path() == fs::path(directory_) ? normal.filename().string() : "";
}

void PowerCutDisk::Note(const platform::FileEvent& event) {
  using platform::FileOp;
  // Handled before names are resolved, since the directory itself is not a name inside itself.
  if (event.op == FileOp::kFlush && event.directory) {
    if (Normal(event.path) == directory_) log_.push_back({.kind = Kind::kDirectoryFlush});
    return;
  }
  const std::string name = NameOf(event.path);
  // A descriptor opened before the disk was watching stands for the file of its path.
  const auto descriptor = descriptors_.find(event.descriptor);
  const auto named = live_names_.find(name);
  // The descriptor wins over the path, because it keeps meaning the same file after a rename or
  // delete, when the path may name another file or none. The result -1 marks a file that is not
  // tracked, and its events are dropped.
  const int inode = descriptor != descriptors_.end()              ? descriptor->second
                    : !name.empty() && named != live_names_.end() ? named->second
                                                                  : -1;
  switch (event.op) {
    case FileOp::kCreate:
      if (name.empty()) return;
      if (auto known = live_names_.find(name); known != live_names_.end()) {
        // An existing file is emptied: the same file, cut to nothing.
        descriptors_[event.descriptor] = known->second;
        log_.push_back({.kind = Kind::kData, .inode = known->second, .truncate = true, .offset = 0});
      } else {
        // The name, the descriptor and the entry must all get the same number, so inodes_ advances
        // only in the last of the three.
        live_names_[name] = inodes_;
        descriptors_[event.descriptor] = inodes_;
        log_.push_back({.kind = Kind::kNewFile, .inode = inodes_++, .name = name});
      }
      return;
    case FileOp::kOpen:
      if (auto known = live_names_.find(name); !name.empty() && known != live_names_.end()) {
        descriptors_[event.descriptor] = known->second;
      }
      return;
    // Descriptor numbers are reused by the system; a mapping left behind would credit later writes
    // to the wrong file.
    case FileOp::kClose: descriptors_.erase(event.descriptor); return;
    case FileOp::kWrite:
      if (inode < 0) return;
      for (size_t at = 0; at < event.bytes.size();) {
        const int64_t offset = event.offset + static_cast<int64_t>(at);
        size_t length = event.bytes.size() - at;
        // A write of 1000 bytes at offset 300 becomes pieces of 212, 512 and 276 bytes, at offsets
        // 300, 512 and 1024. An empty write adds no entry in either mode.
        if (writes_ == Writes::kSectorPieces) {
          length = std::min(length, static_cast<size_t>(kSectorSize - offset % kSectorSize));
        }
        const std::span<const uint8_t> piece = event.bytes.subspan(at, length);
        log_.push_back(
            {.kind = Kind::kData, .inode = inode, .offset = offset, .bytes = std::string(piece.begin(), piece.end())});
        at += length;
      }
      return;
    case FileOp::kTruncate:
      if (inode >= 0) log_.push_back({.kind = Kind::kData, .inode = inode, .truncate = true, .offset = event.offset});
      return;
    case FileOp::kFlush:
      if (inode >= 0) log_.push_back({.kind = Kind::kFileFlush, .inode = inode});
      return;
    case FileOp::kRename: {
      const std::string to = NameOf(*event.to);
      if (name.empty() || to.empty()) throw std::logic_error("a rename out of the watched directory");
      // A file that already had the target name loses it here, but its inode and any descriptors
      // on it stay valid.
      live_names_[to] = live_names_.at(name);
      live_names_.erase(name);
      log_.push_back({.kind = Kind::kRename, .name = name, .to = to});
      return;
    }
    case FileOp::kDelete:
      if (name.empty()) return;
      live_names_.erase(name);
      log_.push_back({.kind = Kind::kDelete, .name = name});
      return;
    default: return;
  }
}

PowerCutDisk::Replay PowerCutDisk::ReplayTo(size_t cut) const {
  Replay disk{base_contents_, {}, {}, base_names_, base_names_};
  // Files created during the run have no starting contents, so their slots begin empty. All inodes
  // get a slot, even those created after the cut.
  disk.durable.resize(static_cast<size_t>(inodes_));
  for (size_t i = 0; i < cut && i < log_.size(); ++i) {
    const Entry& entry = log_[i];
    switch (entry.kind) {
      case Kind::kNewFile:
        disk.live_names[entry.name] = entry.inode;
        disk.pending_names.push_back(i);
        break;
      case Kind::kData: disk.unflushed.push_back(i); break;
      // Applies this file's pending data in log order and keeps the other files' entries in their
      // order. Names are untouched: a new file flushed without a directory flush has durable bytes
      // but no durable name.
      case Kind::kFileFlush: {
        std::vector<size_t> still;
        for (size_t at : disk.unflushed) {
          const Entry& data = log_[at];
          if (data.inode == entry.inode) {
            Apply(disk.durable[static_cast<size_t>(data.inode)], data.truncate, data.offset, data.bytes);
          } else {
            still.push_back(at);
          }
        }
        disk.unflushed = std::move(still);
        break;
      }
      case Kind::kRename:
        disk.live_names[entry.to] = disk.live_names.at(entry.name);
        disk.live_names.erase(entry.name);
        disk.pending_names.push_back(i);
        break;
      case Kind::kDelete:
        disk.live_names.erase(entry.name);
        disk.pending_names.push_back(i);
        break;
      case Kind::kDirectoryFlush:
        // Takes over names only. A file whose data was never flushed can therefore survive under
        // its name with old or empty contents.
        disk.durable_names = disk.live_names;
        disk.pending_names.clear();
        break;
    }
  }
  return disk;
}

size_t PowerCutDisk::UnflushedAt(size_t cut) const { return ReplayTo(cut).unflushed.size(); }

size_t PowerCutDisk::PendingNamesAt(size_t cut) const { return ReplayTo(cut).pending_names.size(); }

void PowerCutDisk::KeepNames(Replay& disk, const std::vector<bool>& kept_names) const {
  if (kept_names.empty()) return;
  if (kept_names.size() != disk.pending_names.size()) throw std::invalid_argument("one mark for each name change");
  // Each kept change as it was made: a rename names the file it moved then, whether or
  // not the name it moved from reached the disk.
  std::map<std::string, int> live = disk.durable_names;
  // Changes that are not kept still update live, since later ones depend on them. If T is created
  // and then renamed to F, and only the rename is kept, live supplies T's inode and F appears
  // while T does not.
  for (size_t k = 0; k < kept_names.size(); ++k) {
    const Entry& entry = log_[disk.pending_names[k]];
    if (entry.kind == Kind::kNewFile && kept_names[k]) disk.durable_names[entry.name] = entry.inode;
    if (entry.kind == Kind::kNewFile) live[entry.name] = entry.inode;
    if (entry.kind == Kind::kRename) {
      const int inode = live.at(entry.name);
      live.erase(entry.name);
      live[entry.to] = inode;
      if (kept_names[k]) {
        disk.durable_names.erase(entry.name);
        disk.durable_names[entry.to] = inode;
      }
    }
    if (entry.kind == Kind::kDelete) {
      live.erase(entry.name);
      if (kept_names[k]) disk.durable_names.erase(entry.name);
    }
  }
}

PowerCutDisk::Files PowerCutDisk::FilesAt(size_t cut, const std::vector<bool>& kept,
                                          const std::vector<bool>& kept_names) const {
  Replay disk = ReplayTo(cut);
  if (kept.size() != disk.unflushed.size()) throw std::invalid_argument("one mark for each unflushed write");
  KeepNames(disk, kept_names);
  for (size_t k = 0; k < kept.size(); ++k) {
    if (!kept[k]) continue;
    const Entry& data = log_[disk.unflushed[k]];
    // Kept entries go in log order, so the later of two overlapping writes wins. If a 10-byte file
    // is created anew and 4 bytes are written, keeping the write but not the truncate leaves 4 new
    // bytes followed by 6 old ones.
    Apply(disk.durable[static_cast<size_t>(data.inode)], data.truncate, data.offset, data.bytes);
  }
  Files files;
  // Inodes without a durable name drop out here, whatever data they hold.
  for (const auto& [name, inode] : disk.durable_names) files[name] = disk.durable[static_cast<size_t>(inode)];
  return files;
}

void PowerCutDisk::WriteFilesAt(size_t cut, const std::vector<bool>& kept, const std::string& directory,
                                const std::vector<bool>& kept_names) const {
  // Computed before the directory is emptied, so marks of the wrong size throw while its old
  // contents are still there.
  const Files files = FilesAt(cut, kept, kept_names);
  for (const auto& entry : fs::directory_iterator(directory)) fs::remove_all(entry.path());
  for (const auto& [name, bytes] : files) {
    std::ofstream out(fs::path(directory) / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace test_support
