#pragma once
// What the find, browse and report tests share: tables of numbered calls with chosen
// records marked deleted, a station whose printer is a file in the data directory,
// and readers for what went to that printer.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "callog_fixture.h"

namespace callog_test {

// Call number n: "CALLER n" of "COMPANY n", with the memo "memo of call n".
inline CallRecord NumberedCall(int n) {
  CallRecord call = SampleCall();
  call[kCallerField] = "CALLER " + std::to_string(n);
  call[kCompanyField] = "COMPANY " + std::to_string(n);
  return call;
}
inline std::string NumberedMemo(int n) { return "memo of call " + std::to_string(n); }

// Sets the deletion byte of a stored record: '*' deleted, anything but a blank or '*'
// makes it no record at all.
inline void MarkRecord(const DataDir& dir, int32_t rec_no, uint8_t flag = '*') {
  std::unique_ptr<TableHandle> table;
  ASSERT_EQ(OpenTable(dir.Dbf(), 1, table), kOk);
  RecordBuffer record;
  int16_t deleted = -1;
  ASSERT_EQ(ReadRecord(*table, rec_no, record, deleted), kOk);
  record[0] = flag;
  ASSERT_EQ(WriteRecord(*table, rec_no, record), kOk);
  ASSERT_EQ(CloseTable(table), kOk);
}

// Calls 1..count, numbered as their records, with `deleted` marked deleted.
inline void StoreNumberedCalls(const DataDir& dir, int count, const std::vector<int32_t>& deleted = {}) {
  for (int n = 1; n <= count; ++n) ASSERT_EQ(AddStoredCall(dir, NumberedCall(n), NumberedMemo(n)), n);
  for (int32_t rec_no : deleted) MarkRecord(dir, rec_no);
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// `value` with blanks after it to `width`, as a report shows a field at its width.
inline std::string Pad(std::string_view value, size_t width) {
  std::string padded(value);
  padded.resize(width, ' ');
  return padded;
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The printer of the test stations: an empty file in the data directory, unless the
// environment names another.
inline std::string PrinterFile(const DataDir& dir) { return dir.path() + "printer.txt"; }

inline std::map<std::string, std::string> WithPrinter(const DataDir& dir,
                                                      std::map<std::string, std::string> environment = {}) {
  WriteBytes(PrinterFile(dir), "");
  environment.try_emplace("DORVEN_PRINTER", PrinterFile(dir));
  return environment;
}

// The record numbers of the reports on the printer, in the order they were printed.
inline std::vector<int32_t> PrintedRecordNumbers(const DataDir& dir) {
  std::vector<int32_t> numbers;
  const std::string printed = ReadBytes(PrinterFile(dir));
  constexpr std::string_view kLabel = "Record Number: ";
  for (size_t at = printed.find(kLabel); at != std::string::npos; at = printed.find(kLabel, at + 1)) {
    numbers.push_back(std::stoi(printed.substr(at + kLabel.size(), printed.find('\r', at) - at - kLabel.size())));
  }
  return numbers;
}

// One row of the station's screen memory as it stands now (also what was not yet presented).
inline std::string MemoryRow(const Station& station, int row) { return station.toolkit.screen.Memory().RowText(row); }

// How often BumpTone sounded (its 45 Hz tone).
inline int BumpCount(const Station& station) {
  int bumps = 0;
  for (const auto& tone : station.console.Tones()) bumps += tone.hertz == 45 ? 1 : 0;
  return bumps;
}

}  // namespace callog_test
