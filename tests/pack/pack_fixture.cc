/*
 * Builds table and memo file pairs through the engine, runs the packer over them in-process or as
 * a separate program, and reads the results back as raw bytes. A test typically has the call files
 * written into a scratch directory, records a view of them, packs, and compares the view again.
 * The functions pass nothing to each other but the directory path: the files on disk carry the
 * state. A fatal assertion in WriteCallFiles ends only that function, so its caller runs on.
 */
#include "tests/pack/pack_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>

#include "calls/call_table_layout.h"
#include "engine/field_values.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/records.h"
#include "engine/table.h"
#include "engine/table_create.h"
#include "engine/text.h"
#include "pack/memo_packer.h"
#include "pack/pack_texts.h"
#include "pack/plain_console.h"
#include "platform/clock.h"
#include "tests/support/test_file_env.h"
#include "toolkit/toolkit.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSmallestMemoBuffer = 4096;
constexpr int32_t kBlockPastEnd = 100000;

// Works from the highest byte down, so bytes 01 02 give 0x0201, or 513. The cast to uint8_t keeps
// bytes above 127 from being sign-extended, and at() throws if the file is too short. A size above
// 4 would shift bytes out of the result.
int32_t LittleEndian(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes.at(at + i));
  return static_cast<int32_t>(value);
}

// The whole text appended, however long: the engine's memo size is raised for it.
std::string AppendTestMemo(MemoHandle& memo, std::string_view text) {
  // At least two zero bytes follow the text: 600 characters get the 4096-byte minimum, 5000 get
  // 5002.
  std::vector<uint8_t> buffer(std::max<size_t>(kSmallestMemoBuffer, text.size() + 2), 0);
  std::copy(text.begin(), text.end(), buffer.begin());
  const int32_t max_memo_size = memo.options.max_memo_size;
  memo.options.max_memo_size = std::max<int32_t>(max_memo_size, static_cast<int32_t>(buffer.size()));
  std::string reference;
  // A non-fatal check, as gtest's ASSERT needs a void function; the limit below is thus restored
  // even after a failed append.
  EXPECT_EQ(AppendMemo(memo, buffer, reference), kOk);
  memo.options.max_memo_size = max_memo_size;
  return reference;
}

void PutField(TableHandle& table, RecordBuffer& record, std::string_view field, std::string_view value) {
  char field_type = 0;
  EXPECT_EQ(PutFieldText(table, field, field_type, record, value), kOk) << field;
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  std::random_device random;
  std::ostringstream name;
  name << "dorven_pack_" << std::hex << random() << random();
  path_ = (fs::temp_directory_path() / name.str()).string();
  fs::create_directories(path_);
}

ScratchDirectory::~ScratchDirectory() {
  // The error_code overload reports failure without throwing; an exception leaving a destructor
  // would end the whole test program.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void WriteCallFiles(const std::string& directory, const std::vector<TestCall>& calls) {
  TableLayout layout;
  layout.year = 94;
  layout.month = 3;
  layout.day = 15;
  for (const CallField& field : kCallFields) {
    layout.fields.push_back({std::string(field.name), field.field_type, field.width, 0});
  }
  const std::string table_path = directory + "/D3.DBF";
  const std::string memo_path = directory + "/D3.DBT";
  ASSERT_EQ(CreateTable(table_path, layout), kOk);
  ASSERT_EQ(CreateMemoFile(memo_path), kOk);
  std::unique_ptr<TableHandle> table;
  std::unique_ptr<MemoHandle> memo;
  ASSERT_EQ(OpenTable(table_path, 0, table), kOk);
  ASSERT_EQ(OpenMemoFile(memo_path, 0, memo), kOk);

  // Starts empty, so a first call marked kSharedWithPrevious gets a blank MEMOFLD, just as kBlank
  // does.
  std::string previous_reference;
  for (const TestCall& call : calls) {
    std::string reference;
    switch (call.reference) {
      case MemoReference::kOwn: reference = AppendTestMemo(*memo, call.memo); break;
      case MemoReference::kGrown:
        (void)AppendTestMemo(*memo, "First note on " + call.caller);
        // Only this second reference reaches the record; the blocks of the first append stay in
        // the file with nothing pointing to them.
        reference = AppendTestMemo(*memo, call.memo);
        break;
      case MemoReference::kSharedWithPrevious: reference = previous_reference; break;
      case MemoReference::kBlank: break;
      case MemoReference::kNotANumber: reference = "see paper"; break;
      case MemoReference::kPastEnd: reference = BlockTextOf(kBlockPastEnd); break;
      case MemoReference::kHeaderBlock: reference = BlockTextOf(0); break;
    }
    // Filled with spaces first, so fields not set below are stored blank.
    RecordBuffer record(table->RecordLength(), ' ');
    PutField(*table, record, "CALLER", call.caller);
    PutField(*table, record, "COMPANY", "Company of " + call.caller);
    PutField(*table, record, "PROBLEM", "Printer jams after the update");
    PutField(*table, record, "STARTDATE", "03/15/94");
    PutField(*table, record, "MEMOFLD", reference);
    // Byte 0 of a dBase record is its deletion mark, ahead of the first field.
    record[0] = static_cast<uint8_t>(call.deletion);
    ASSERT_EQ(InsertRecord(*table, kAppendAtEnd, record), kOk);
    // Kept for deleted calls too, so a live call can share the block of a deleted one.
    previous_reference = reference;
  }
  ASSERT_EQ(CloseMemoFile(memo), kOk);
  ASSERT_EQ(CloseTable(table), kOk);
}

// Bytes 4 to 7 of a dBase header hold the record count, which includes records marked deleted.
int32_t StoredRecordCount(const std::string& directory) { return LittleEndian(FileBytes(directory + "/D3.DBF"), 4, 4); }

CallContent LiveContent(const std::string& directory) {
  CallContent content;
  for (const StoredCall& call : ReadStoredCalls(directory)) {
    // Only '*' drops a record; one marked '?' still counts as content that must survive.
    if (call.record[0] == '*') continue;
    std::string record = call.record;
    // A pack may move a memo to another block, so the block number is blanked at its full width
    // and the memo text is compared in its place.
    record.replace(CallFieldOffset(kMemoField), kCallFields[kMemoField].width, kCallFields[kMemoField].width, ' ');
    content.emplace_back(std::move(record), call.memo);
  }
  return content;
}

Snapshot TakeSnapshot(const std::string& directory) {
  Snapshot files;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    files[entry.path().filename().string()] = FileBytes(entry.path().string());
  }
  return files;
}

std::string FileBytes(const std::string& path) {
  // Opened at the end so that tellg gives the size. A missing file and an empty one both come back
  // as "".
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return "";
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void CopyDirectoryFiles(const std::string& from, const std::string& to) {
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
}

std::string FreshMemoFile() {
  std::string file(kMemoBlockSize + 1, '\0');
  file[0] = 1;
  file[kMemoBlockSize] = '\x1a';
  return file;
}

namespace {
constexpr size_t kStampBytes = 12;
constexpr size_t kTableStampAt = 16;
constexpr size_t kMemoStampAt = 32;
}  // namespace

std::string TableStampBytes(const std::string& table) {
  // The length test comes first because substr throws when its start lies past the end; a table
  // needs 28 bytes to have a stamp.
  return table.size() < kTableStampAt + kStampBytes ? "" : table.substr(kTableStampAt, kStampBytes);
}

std::string MemoStampBytes(const std::string& memo) {
  return memo.size() < kMemoStampAt + kStampBytes ? "" : memo.substr(kMemoStampAt, kStampBytes);
}

std::string WithStampOf(std::string memo, const std::string& table) {
  // Expects a memo of at least 44 bytes and a table of at least 28: with a shorter table the stamp
  // is "" and the memo would lose 12 bytes.
  return memo.replace(kMemoStampAt, kStampBytes, TableStampBytes(table));
}

PackRun RunPacker(const std::string& directory) {
  PlainConsole console;
  // A fixed time, so nothing the packer takes from the clock varies between runs.
  platform::FakeClock clock({1994, 3, 15}, {9, 0, 0, 0});
  Toolkit toolkit(console, clock);
  std::ostringstream lines;
  MemoPacker packer(toolkit, directory, &lines, test_support::TestFileEnv());
  PackRun run;
  run.packed = packer.Run();
  run.lines = lines.str();
  for (const std::string& line : packer.ErrorLines()) run.errors += line + "\n";
  run.summary = packer.SummaryLine();
  return run;
}

ProgramRun RunPackProgram(const std::string& directory, const std::string& arguments) {
  const std::string program = std::string(DORVEN_BINARY_DIR) + "/d3pack";
  EXPECT_TRUE(fs::exists(program)) << "build the d3pack target first";
  // The captures go beside the directory, so that it holds only what the test put there.
  const std::string capture = directory + ".capture";
  // The closing echo sets the shell's own exit status, so a failing d3pack still gives 0 from
  // std::system and its real status is read from the file. Paths must hold no single quote.
  const std::string command = "cd '" + directory + "' && '" + program + "' " + arguments + " > '" + capture +
                              ".out' 2> '" + capture + ".err' < /dev/null; echo $? > '" + capture + ".status'";
  ProgramRun run;
  // Reached when the shell itself fails; status then stays -1.
  if (std::system(command.c_str()) != 0) return run;
  run.status = std::stoi(FileBytes(capture + ".status"));
  run.out = FileBytes(capture + ".out");
  run.err = FileBytes(capture + ".err");
  for (const char* ending : {".out", ".err", ".status"}) fs::remove(capture + ending);
  return run;
}

bool AnyLeftover(const std::string& directory) {
  for (std::string_view name : kLeftoverNames) {
    if (fs::exists(fs::path(directory) / name)) return true;
  }
  return false;
}

// Three of the eight are marked '*', so a pack keeps five: ADAMS, CLARK, EVANS, FROST and HAYES.
// EVANS refers to the memo of DAVIS, which is deleted, so that memo must outlive its first owner.
std::vector<TestCall> SmallPackTable() {
  return {
      {"ADAMS", "memo of Adams"},
      {"BAKER", "memo of Baker", '*'},
      {"CLARK", std::string(600, 'c') + "\r\nmore", ' ', MemoReference::kGrown},
      {"DAVIS", "memo of Davis", '*'},
      {"EVANS", "", ' ', MemoReference::kSharedWithPrevious},
      {"FROST", "memo of Frost", ' ', MemoReference::kGrown},
      {"GRANT", "memo of Grant", '*'},
      {"HAYES", "memo of Hayes", '?'},
  };
}

std::string SuccessLines(int records) {
  // One dot per record, all on one line: 5 gives ".....".
  return std::string(kTitle) + "\n" + std::string(kProgressLine) + "\n" + std::string(records, '.') + "\n" +
         std::string(kSuccessLine) + "\n";
}
