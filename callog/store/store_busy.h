#pragma once
// StoreBusy for the whole run of a record-store operation, on every way out. A step
// that is itself an operation (RefreshTable inside a store) leaves it set.
class StoreBusyScope {
 public:
  explicit StoreBusyScope(bool& busy) : busy_(busy), was_busy_(busy) { busy_ = true; }
  ~StoreBusyScope() { busy_ = was_busy_; }
  StoreBusyScope(const StoreBusyScope&) = delete;
  StoreBusyScope& operator=(const StoreBusyScope&) = delete;

 private:
  bool& busy_;
  bool was_busy_;
};
