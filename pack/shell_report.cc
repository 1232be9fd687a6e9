#include "pack/shell_report.h"

#include "pack/pack_texts.h"
#include "platform/files.h"

std::string ShellLine(std::string_view text) { return std::string(kProgramName) + ": " + std::string(text); }


std::string PackSummary(int32_t kept, int32_t removed, int64_t memo_bytes_before, int64_t memo_bytes_after) {
  return ShellLine(std::to_string(kept) + (kept == 1 ? " call kept, " : " calls kept, ") + std::to_string(removed) + " removed; " +
                   std::string(kMemoName) + " " + std::to_string(memo_bytes_before) + " -> " +
                   std::to_string(memo_bytes_after) + " bytes");
}
