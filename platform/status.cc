/*
 * Builds, copies and prints statuses whose failure details sit in a separately allocated story.
 * The named makers fill a story and pass it to the private constructor. The getters answer empty,
 * 0 or false when there is none, so printing needs no null check.
 */
#include "platform/status.h"

#include <ostream>
#include <utility>

namespace platform {
namespace {

// The getters return references, so the empty answer must outlive the call.
const std::string kNoText;

constexpr StatusCode kAccessDenied = 5;

}  // namespace

Status::Status(StatusCode code, Story story) : code_(code), story_(std::make_unique<Story>(std::move(story))) {}

void Status::CopyStory(const Status& other) {
  // Callers have copied the code already; only the story is left. An existing allocation is
  // reused, and a source without a story clears the old one.
  if (this == &other) return;
  if (!other.story_) {
    story_.reset();
  } else if (story_) {
    *story_ = *other.story_;
  } else {
    story_ = std::make_unique<Story>(*other.story_);
  }
}

Status Status::IoError(StatusCode code, std::string path, int error_number) {
  Story story;
  story.path = std::move(path);
  story.error_number = error_number;
  return Status(code, std::move(story));
}

Status Status::NotRegular(std::string path) {
  Story story;
  story.path = std::move(path);
  story.not_regular = true;
  return Status(kAccessDenied, std::move(story));
}

Status Status::Damaged(StatusCode code, std::string detail) {
  Story story;
  story.detail = std::move(detail);
  return Status(code, std::move(story));
}

const std::string& Status::path() const { return story_ ? story_->path : kNoText; }

int Status::error_number() const { return story_ ? story_->error_number : 0; }

bool Status::not_regular() const { return story_ && story_->not_regular; }

const std::string& Status::detail() const { return story_ ? story_->detail : kNoText; }

std::ostream& operator<<(std::ostream& out, const Status& status) {
  out << status.code();
  // The errno and the irregular-file note appear only beside a path.
  if (!status.path().empty()) {
    out << " (" << status.path();
    if (status.not_regular()) out << ", not a regular file";
    if (status.error_number() != 0) out << ", errno " << status.error_number();
    out << ")";
  }
  if (!status.detail().empty()) out << " (" << status.detail() << ")";
  return out;
}

}  // namespace platform
