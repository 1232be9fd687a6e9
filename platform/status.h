#pragma once
// The answer of every file and engine operation: a signed 16-bit code (0 done, the
// DOS numbers, the engine's own 501..547) and, for a failure, its story: the path and
// errno of the file operation that failed (or that the name is no regular file), or
// the words of the damage found. Whoever shows the failure reads the story from the
// status it was given, never from what happened last in the process.
//
// It converts to and from its code, so a status compares, switches and returns like
// the number it carries. The story sits behind a pointer that is null on success: an
// answer of 0 allocates nothing.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace platform {

using StatusCode = int16_t;

class Status {
 public:
  Status() = default;
  Status(StatusCode code) : code_(code) {}  // implicit: a code is a status
  // A copy of a success, the usual one, stays inline and allocates nothing.
  Status(const Status& other) : code_(other.code_) {
    if (other.story_) CopyStory(other);
  }
  Status& operator=(const Status& other) {
    code_ = other.code_;
    if (other.story_ || story_) CopyStory(other);
    return *this;
  }
  Status(Status&& other) noexcept = default;
  Status& operator=(Status&& other) noexcept = default;
  ~Status() = default;

  // The failure of a file operation on `path`; `error_number` 0 when the system gave
  // none (a short read or write, a fault from the test hook).
  static Status IoError(StatusCode code, std::string path, int error_number);
  // `path` names something that is no regular file (5, access denied).
  static Status NotRegular(std::string path);
  // A refusal of what a file holds, in words that say what was found.
  static Status Damaged(StatusCode code, std::string detail);

  operator StatusCode() const { return code_; }  // implicit: compares and switches as its code
  StatusCode code() const { return code_; }
  bool ok() const { return code_ == 0; }

  // The story; empty, 0 or false where the status has none.
  const std::string& path() const;
  int error_number() const;
  bool not_regular() const;
  const std::string& detail() const;

 private:
  struct Story {
    std::string path;
    int error_number = 0;
    bool not_regular = false;
    std::string detail;
  };
  Status(StatusCode code, Story story);
  void CopyStory(const Status& other);  // this one's story becomes a copy of other's (or none)

  StatusCode code_ = 0;
  std::unique_ptr<Story> story_;
};

// The code and the story, for test messages: "5 (/srv/calls/D3.DBF, errno 13)".
std::ostream& operator<<(std::ostream& out, const Status& status);

}  // namespace platform
