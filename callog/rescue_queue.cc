/*
 * Finds one operator's rescue files, hands their calls back one by one and renames a file once its
 * call is stored or written out again. Look fills waiting_ on the first TakeNext, which moves a
 * path from there into held_; EntryEnded and Superseded then settle held_. Failures on the way add
 * lines to notes_, which WriteOut returns after its own.
 */
#include "callog/rescue_queue.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "callog/rescue_file.h"
#include "callog/screens/export_file_name.h"
#include "engine/status_text.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kStampPattern = "dddddddd-dddddd.TXT";  // d: a digit
// Far more than the head, the largest memo and the rescue lines: anything longer is
// no rescue file.
constexpr size_t kLongestRescueFile = 1 << 20;

// The sizes must agree, so "20240131-235959.TXT" (19 characters) passes, while the same name with
// ".DONE" has 24 and fails: a finished file is not picked up again.
bool FollowsStampPattern(std::string_view rest) {
  if (rest.size() != kStampPattern.size()) return false;
  for (size_t i = 0; i < rest.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(rest[i])) != 0;
    if (kStampPattern[i] == 'd' ? !digit : rest[i] != kStampPattern[i]) return false;
  }
  return true;
}

// The system's reason for the failed file operation, or the status's text.
std::string Reason(const platform::IoStatus& status) {
  if (status.error_number() != 0) return platform::SystemReason(status.error_number());
  return DescribeStatus(status);
}

// The file's bytes, or why they cannot be had.
std::optional<std::string> ReadWhole(const std::string& path, const platform::FileEnv* env, std::string& problem) {
  platform::File file;
  platform::IoStatus status = platform::OpenFile(path, file, env);
  std::string text;
  std::vector<uint8_t> chunk(64 * 1024);
  while (status == 0) {
    size_t got = 0;
    status = platform::ReadUpTo(file, chunk, got);
    if (status != 0 || got == 0) break;
    text.append(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    // Checked after each chunk, so an oversized file is read at most one 64 KiB chunk past the
    // limit.
    if (text.size() > kLongestRescueFile) {
      problem = "longer than any rescue file";
      return std::nullopt;
    }
  }
  if (status != 0) {
    problem = Reason(status);
    return std::nullopt;
  }
  return text;
}

}  // namespace

void RescueQueue::Look() {
  looked_ = true;
  const std::string netname = settings_.Environment("NETNAME");
  const std::string prefix = settings_.net_drive + "D3-" + OperatorPrefix(netname) + "-";
  // A net_drive of "/net/" and an operator prefix "AB" give the directory "/net/" and the name
  // prefix "D3-AB-"; without a slash the current directory is searched.
  const size_t slash = prefix.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1);
  const std::string name_prefix = prefix.substr(directory.size());
  std::vector<std::string> names;
  std::error_code error;
  // The error_code forms do not throw: a directory that is missing or fails midway ends the loop
  // with the names found so far.
  for (std::filesystem::directory_iterator it(directory.empty() ? "." : directory, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(name_prefix) && FollowsStampPattern(std::string_view(name).substr(name_prefix.size()))) {
      names.push_back(name);
    }
  }
  // The stamps sort as the times they were written.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = directory + name;
    std::string problem;
    const std::optional<std::string> text = ReadWhole(path, env_, problem);
    RescuedCall call;
    if (text) call = ReadRescueText(*text);
    if (text && call.entry && call.netname != netname) continue;  // another operator's
    if (!text || !call.entry) {
      notes_.push_back(path + ": cannot be read back as a call (" + (text ? call.problem : problem) +
                       "); left as it is");
      continue;
    }
    waiting_.push_back(path);
  }
}

std::optional<CallEntry> RescueQueue::TakeNext() {
  if (!looked_) Look();
  while (!waiting_.empty()) {
    const std::string path = waiting_.front();
    waiting_.pop_front();
    std::string problem;
    // Read again, as Look kept only the path: a file that has gone since is noted and the next one
    // tried.
    const std::optional<std::string> text = ReadWhole(path, env_, problem);
    RescuedCall call;
    if (text) call = ReadRescueText(*text);
    if (!text || !call.entry) {
      notes_.push_back(path + ": cannot be read back as a call (" + (text ? call.problem : problem) +
                       "); left as it is");
      continue;
    }
    // This replaces the path held before, so the earlier call must have ended first, or its file
    // is not renamed in this run.
    held_ = path;
    announced_ = true;
    return std::move(call.entry);
  }
  return std::nullopt;
}

// An aborted call's path does not go back into waiting_, and looked_ stays true, so this queue
// does not offer it again.
void RescueQueue::EntryEnded(EntryResult::End end) {
  if (end == EntryResult::kStored) Done();
  if (end == EntryResult::kAborted) held_.clear();
}

void RescueQueue::Done() {
  if (held_.empty()) return;
  const std::string done = held_ + std::string(kRescueDoneSuffix);
  platform::IoStatus status = platform::RenameFile(held_, done, env_);
  if (status == 0) {
    const size_t slash = held_.rfind('/');
    // Without the flush a crash could undo the rename, and the stored call would come back.
    status = platform::FlushDirectory(slash == std::string::npos ? "." : held_.substr(0, slash + 1), env_);
    if (status != 0) notes_.push_back(done + ": renamed, but the directory could not be flushed: " + Reason(status));
  } else {
    notes_.push_back(held_ + ": its call is stored, but the file could not be renamed to " + done + ": " +
                     Reason(status) + "; the next start brings it back");
  }
  held_.clear();
}

std::vector<std::string> RescueQueue::WriteOut(const CallEntry* on_form, const CallEntry* parked,
                                               platform::Clock& clock) {
  std::vector<RescueWrite> written;
  if (on_form) written.push_back(WriteRescueFile(settings_, *on_form, clock, "the call on the form", env_));
  if (parked) written.push_back(WriteRescueFile(settings_, *parked, clock, "the parked call", env_));
  // A call brought back from a rescue file now has a newer one.
  if (!written.empty() && std::all_of(written.begin(), written.end(), [](const RescueWrite& w) { return w.saved; })) {
    Superseded();
  }
  std::vector<std::string> lines;
  for (const RescueWrite& w : written) lines.push_back(w.line);
  // Added after Superseded, so that a rename failing there is among the lines.
  lines.insert(lines.end(), notes_.begin(), notes_.end());
  return lines;
}
