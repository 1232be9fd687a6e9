/*
 * Builds each line as one string from the caller's figures and has ShellLine put the program's
 * name in front; nothing is printed here, and no newline is added.
 */
#include "pack/shell_report.h"

#include "pack/pack_texts.h"
#include "platform/files.h"

std::string ShellLine(std::string_view text) { return std::string(kProgramName) + ": " + std::string(text); }

// The two numbers are not compared: equal ones would still be reported as a repair, so the caller
// decides when the line is due.
std::string CountRepairLine(const std::string& table, int32_t counted, int32_t present) {
  return ShellLine(table + ": the header counted " + std::to_string(counted) + (counted == 1 ? " record" : " records") +
                   ", the file holds " + std::to_string(present) + ": the pack keeps the " + std::to_string(present));
}

// The quotes keep blanks at either end of the reference visible.
std::string MemoReferenceLine(const std::string& table, int32_t record, std::string_view reference) {
  return ShellLine(table + ": record " + std::to_string(record) + ": the memo reference \"" + std::string(reference) +
                   "\" names no memo in " + std::string(kMemoName) + ": kept without one");
}

// The noun follows `blocks`, the file's own count: 1 gives "1 block", 0 and 3 give "blocks".
std::string NextBlockRepairLine(const std::string& memo, int64_t next_block, int64_t blocks) {
  return ShellLine(memo + ": the header names block " + std::to_string(next_block) +
                   " as the next free one, the file has " + std::to_string(blocks) +
                   (blocks == 1 ? " block" : " blocks") + ": the packed file counts its own");
}

// Meant for a count above 0; with 0 it would still speak of bytes left out.
std::string TableEndLine(const std::string& table, int64_t bytes, int32_t last_record) {
  return ShellLine(table + ": " + std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + " after record " +
                   std::to_string(last_record) + " are not the table's end: left out");
}

// Only `kept` chooses between "call" and "calls"; `removed` stands without a noun.
std::string PackSummary(int32_t kept, int32_t removed, int64_t memo_bytes_before, int64_t memo_bytes_after) {
  return ShellLine(std::to_string(kept) + (kept == 1 ? " call kept, " : " calls kept, ") + std::to_string(removed) +
                   " removed; " + std::string(kMemoName) + " " + std::to_string(memo_bytes_before) + " -> " +
                   std::to_string(memo_bytes_after) + " bytes");
}
