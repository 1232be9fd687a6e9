// Interoperability with independent dBase readers and writers (Debian's python3-dbfread
// and python3-dbf): a table d3init made reads the same through dbfread as through the
// engine, and a table with memos written by python-dbf reads back through the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/field_values.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/records.h"
#include "engine/table.h"
#include "engine/text.h"
#include "tests/tools/tools_test_support.h"

namespace {

using tools_test::EscapeBytes;
using tools_test::Quoted;
using tools_test::RunCommand;
using tools_test::ScratchDirectory;

// The Debian interpreter that has the peer modules; the `python3` on PATH may not.
const std::string kPython = "/usr/bin/python3";
// The peer scripts are run from the source tree, while d3init comes from the build tree.
const std::string kInteropDir = DORVEN_SOURCE_DIR "/tests/interop";
const std::string kD3init = DORVEN_BINARY_DIR "/d3init";

// A final newline adds no empty last line: "a\nb\n" gives two lines. Empty lines in between are
// kept, so positions still match in a comparison.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares line by line so that a failure shows the first values that differ.
void ExpectSameLines(const std::vector<std::string>& engine, const std::vector<std::string>& peer) {
  // At most ten differences are printed, so that one shifted line does not flood the log. The loop
  // stops at the shorter list; the size check after it catches lines that only one side has.
  int shown = 0;
  for (size_t i = 0; i < std::min(engine.size(), peer.size()) && shown < 10; ++i) {
    if (engine[i] != peer[i]) {
      ADD_FAILURE() << "line " << i + 1 << "\n  engine: " << engine[i] << "\n  peer:   " << peer[i];
      ++shown;
    }
  }
  EXPECT_EQ(engine.size(), peer.size());
}

// Missing peers fail the test: CI installs them, so their absence is a broken setup.
::testing::AssertionResult PeersInstalled(const ScratchDirectory& dir) {
  // The import runs in the same interpreter as the peer scripts, so success here means that they
  // will find both modules.
  const auto run = RunCommand(dir, kPython + " -c 'import dbf, dbfread'");
  if (run.exit_code == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << kPython << " cannot import dbf and dbfread; install the Debian packages "
                                       << "python3-dbf and python3-dbfread (" << run.err << ")";
}

// Fields are padded to their fixed width, so the padding has to go before values are compared.
// Leading blanks stay, and a value of nothing but blanks and NULs becomes empty, which MemoText
// takes as no memo.
std::string WithoutTrailingBlanks(std::string value) {
  while (!value.empty() && (value.back() == ' ' || value.back() == '\0')) value.pop_back();
  return value;
}

// The memo a record's reference names, up to its end byte; a blank reference is no memo.
std::string MemoText(MemoHandle& memo, const std::string& block_text) {
  // The checks here are EXPECT because gtest's ASSERT macros return without a value and so fit
  // only void functions. After a failure the function still goes on and returns what the buffer
  // holds.
  int32_t block = 0;
  if (WithoutTrailingBlanks(block_text).empty()) return "";
  EXPECT_TRUE(BlockFromText(block_text, block)) << "[" << block_text << "]";
  // The buffer limits what can be compared: if no kMemoEnd is found in its 4096 bytes, all of them
  // are returned, including any zeros left from the initial fill.
  std::vector<uint8_t> text(4096);
  EXPECT_EQ(ReadMemo(memo, text, block_text), kOk) << "[" << block_text << "]";
  const auto end = std::find(text.begin(), text.end(), kMemoEnd);
  return std::string(text.begin(), end);
}

// The table as the engine reads it, in the line form of tests/interop/dbfread_dump.py.
std::vector<std::string> EngineDump(const std::string& table_path, const std::string& memo_path) {
  std::vector<std::string> lines;
  std::unique_ptr<TableHandle> table;
  std::unique_ptr<MemoHandle> memo;
  EXPECT_EQ(OpenTable(table_path, 1, table), kOk);
  EXPECT_EQ(OpenMemoFile(memo_path, 1, memo), kOk);
  // A failed open has already been reported. Returning the empty list avoids using a null handle,
  // and a handle that did open is released by its unique_ptr.
  if (!table || !memo) return lines;

  const auto& h = table->header;
  lines.push_back("encoding cp437");  // what the language-driver byte 0x01 must make a reader choose
  // Header bytes are written as plain numbers, without interpretation; dBase stores the year as an
  // offset from 1900, so 1994 would show as 94. The dump script must print the same form, word for
  // word.
  lines.push_back("header version " + std::to_string(h[0]) + " year " + std::to_string(h[1]) + " month " +
                  std::to_string(h[2]) + " day " + std::to_string(h[3]) + " records " +
                  std::to_string(table->HeaderRecordCount()) + " header_length " +
                  std::to_string(table->HeaderLength()) + " record_length " + std::to_string(table->RecordLength()) +
                  " language_driver " + std::to_string(h[29]));
  for (const FieldDescriptor& field : table->fields) {
    lines.push_back("field " + field.name + " " + field.field_type + " " + std::to_string(field.length) + " " +
                    std::to_string(field.decimals));
  }
  // Live and deleted records are collected and numbered apart. If records 1 and 3 are live and 2
  // is deleted, they come out as "live 1", "live 2" and "deleted 1", so the position in the file
  // does not appear in the lines.
  std::vector<std::string> live, deleted;
  int live_count = 0, deleted_count = 0;
  RecordBuffer record;
  for (int32_t n = 1; n <= table->record_count; ++n) {
    // The start value is neither state, so a flag that was never set does not count as deleted.
    int16_t flag = -1;
    EXPECT_EQ(ReadRecord(*table, n, record, flag), kOk) << "record " << n;
    const bool is_deleted = flag == 1;
    const std::string prefix =
        is_deleted ? "deleted " + std::to_string(++deleted_count) + " " : "live " + std::to_string(++live_count) + " ";
    for (const FieldDescriptor& field : table->fields) {
      std::string value;
      char type = 0;
      EXPECT_EQ(GetFieldText(*table, field.name, type, record, value), kOk) << field.name;
      // A memo field's own text is only a block reference; comparing the text it leads to tests
      // the memo file as well.
      value = field.field_type == 'M' ? MemoText(*memo, value) : WithoutTrailingBlanks(value);
      (is_deleted ? deleted : live).push_back(prefix + field.name + " " + EscapeBytes(value));
    }
  }
  // All live records come before the deleted ones, whatever their order in the file, because lines
  // are compared by position.
  lines.insert(lines.end(), live.begin(), live.end());
  lines.insert(lines.end(), deleted.begin(), deleted.end());
  EXPECT_EQ(CloseMemoFile(memo), kOk);
  EXPECT_EQ(CloseTable(table), kOk);
  return lines;
}

TEST(InteropDbfread, ReadsEveryFieldAndMemoOfAD3initTable) {
  ScratchDirectory dir;
  ASSERT_TRUE(PeersInstalled(dir));
  const std::string data = dir / "data";
  const auto made = RunCommand(dir, Quoted(kD3init) + " --calls 200 --deleted 10 " + Quoted(data));
  ASSERT_EQ(made.exit_code, 0) << made.err;

  const auto peer =
      RunCommand(dir, kPython + " " + Quoted(kInteropDir + "/dbfread_dump.py") + " " + Quoted(data + "/D3.DBF"));
  ASSERT_EQ(peer.exit_code, 0) << peer.err;
  const std::vector<std::string> peer_lines = Lines(peer.out);
  const std::vector<std::string> engine_lines = EngineDump(data + "/D3.DBF", data + "/D3.DBT");

  // Guards against two empty dumps passing as equal. With 20 fields to a record, 200 records alone
  // give 4000 lines, and the encoding, header and field lines take the total above that.
  ASSERT_GT(engine_lines.size(), 200u * 20u);
  ExpectSameLines(engine_lines, peer_lines);
  // The share marked deleted arrives as such: 20 of the 200 records.
  EXPECT_EQ(std::count_if(peer_lines.begin(), peer_lines.end(),
                          [](const std::string& line) { return line.rfind("deleted ", 0) == 0; }),
            20 * 20);
}

// The script writes the table and prints what it put there; the engine's reading is built in the
// same line form and compared with that output. Wording and order of the lines must therefore
// match the script's.
TEST(InteropDbf, EngineReadsATableWithMemosWrittenByPythonDbf) {
  ScratchDirectory dir;
  ASSERT_TRUE(PeersInstalled(dir));
  const std::string table_path = dir / "PEER.DBF";
  const auto peer =
      RunCommand(dir, kPython + " " + Quoted(kInteropDir + "/dbf_write_peer.py") + " " + Quoted(table_path));
  ASSERT_EQ(peer.exit_code, 0) << peer.err;

  std::unique_ptr<TableHandle> table;
  std::unique_ptr<MemoHandle> memo;
  ASSERT_EQ(OpenTable(table_path, 1, table), kOk);
  ASSERT_EQ(OpenMemoFile(dir / "PEER.DBT", 1, memo), kOk);
  std::vector<std::string> lines{"records " + std::to_string(table->record_count)};
  RecordBuffer record;
  for (int32_t n = 1; n <= table->record_count; ++n) {
    int16_t deleted = -1;
    ASSERT_EQ(ReadRecord(*table, n, record, deleted), kOk);
    std::string name, block_text;
    char type = 0;
    ASSERT_EQ(GetFieldText(*table, "NAME", type, record, name), kOk);
    ASSERT_EQ(GetFieldText(*table, "NOTE", type, record, block_text), kOk);
    // `type` is shared by both calls, so this sees the one set for NOTE. It has to be a memo field
    // for its text to be a block reference that MemoText can follow.
    EXPECT_EQ(type, 'M');
    const std::string number = "record " + std::to_string(n);
    lines.push_back(number + " deleted " + std::to_string(deleted));
    lines.push_back(number + " NAME " + EscapeBytes(WithoutTrailingBlanks(name)));
    lines.push_back(number + " NOTE " + EscapeBytes(MemoText(*memo, block_text)));
  }
  EXPECT_EQ(CloseMemoFile(memo), kOk);
  EXPECT_EQ(CloseTable(table), kOk);
  ExpectSameLines(lines, Lines(peer.out));
}

}  // namespace
