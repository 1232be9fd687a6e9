#pragma once
// Another station's open file holding one region of a file locked, as a station that
// hangs holding it would, until Release or the end of the object.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/region_lock.h"

namespace test_support {

class HeldRegion {
 public:
  HeldRegion(const std::string& path, int64_t offset, int64_t length) : offset_(offset), length_(length) {
    EXPECT_EQ(platform::OpenFile(path, file_), 0) << path;
    EXPECT_EQ(platform::LockBytes(file_, offset_, length_, false), 0) << path << " is held already";
    held_ = true;
  }
  ~HeldRegion() {
    Release();
    (void)platform::CloseFile(file_);
  }
  HeldRegion(const HeldRegion&) = delete;
  HeldRegion& operator=(const HeldRegion&) = delete;

  void Release() {
    if (held_) {
      EXPECT_EQ(platform::UnlockBytes(file_, offset_, length_), 0);
    }
    held_ = false;
  }

 private:
  platform::File file_;
  int64_t offset_;
  int64_t length_;
  bool held_ = false;
};

}  // namespace test_support
