// Creating, opening, refreshing and closing tables: the header and field directory.
#include <cstdlib>
#include <fstream>

#include "engine/field_directory.h"
#include "engine/table_create.h"
#include "platform/files.h"
#include "tests/engine/engine_fixture.h"

namespace engine_test {
namespace {

// Checks how a table file is laid out, opened, refreshed and closed. CreateTable's output is
// compared byte by byte; other tests open small files and look at the handle, in some cases after
// patching or shortening the file. CloseTable is where ownership matters: it takes the unique_ptr
// by reference and empties it once the table is closed, but leaves it set when the table is not
// open or its pending writes fail. A fault hook counts file steps or makes one kind fail.
class TableOpenTest : public EngineTest {};

TEST_F(TableOpenTest, CreateTableWritesHeaderDirectoryAndEndBytes) {
  TableLayout layout;
  layout.version = 0x83;
  layout.year = 124;
  layout.month = 12;
  layout.day = 31;
  layout.fields = {Field("CALLER", 'C', 25), Field("AMOUNT", 'N', 7, 2), Field("LONGERTHAN10", 'M', 10)};
  const std::string path = PathOf("NEW.DBF");
  ASSERT_EQ(CreateTable(path, layout), kOk);

  const Bytes file = ReadBytes(path);
  const int header_length = 32 + 3 * 32 + 1;
  // The header is 32 + 3 * 32 + 1 = 129 bytes and one end byte follows, 130 in all. Bytes 8 to 11
  // store 129 and the record length 43 (1 deletion byte + 25 + 7 + 10), each with the low byte
  // first.
  ASSERT_EQ(file.size(), header_length + 1u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 12),
            (Bytes{0x83, 124, 12, 31, 0, 0, 0, 0, header_length & 0xFF, header_length >> 8, 43, 0}));
  EXPECT_EQ(file[29], 0x01);  // language driver
  for (int i = 12; i < 32; ++i) {
    if (i != 29) {
      EXPECT_EQ(file[i], 0) << i;
    }
  }
  const Bytes first(file.begin() + 32, file.begin() + 64);
  // The name fills 11 bytes, padded with zeros, and the type is the twelfth. The explicit length
  // 12 is needed because a plain literal would end at its first zero.
  EXPECT_EQ(Bytes(first.begin(), first.begin() + 12), BytesOf(std::string("CALLER\0\0\0\0\0C", 12)));
  EXPECT_EQ(first[16], 25);
  EXPECT_EQ(first[17], 0);
  EXPECT_EQ(file[64 + 16], 7);
  EXPECT_EQ(file[64 + 17], 2);
  // The third descriptor starts at 32 + 2 * 32 = 96. A name keeps at most 10 characters, so
  // LONGERTHAN10 loses its "10" and a zero still stands before the type.
  EXPECT_EQ(Bytes(file.begin() + 96, file.begin() + 108), BytesOf(std::string("LONGERTHAN\0M", 12)));
  EXPECT_EQ(file[header_length - 1], 13);
  EXPECT_EQ(file[header_length], 26);

  std::vector<FieldDescriptor> too_many(kMaxFields + 1, Field("X", 'C', 1));
  layout.fields = too_many;
  EXPECT_EQ(CreateTable(PathOf("BIG.DBF"), layout), kDamagedTable);
  EXPECT_FALSE(platform::FileExists(PathOf("BIG.DBF")));
}

TEST_F(TableOpenTest, OpenReadsHeaderAndDirectory) {
  const std::string path = MakeSmallTable(2);
  auto table = Open(path);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->status, kHandleOpen);
  EXPECT_EQ(table->record_count, 2);
  EXPECT_EQ(table->HeaderRecordCount(), 2);
  EXPECT_EQ(table->HeaderLength(), 32 + 3 * 32 + 1);
  EXPECT_EQ(table->RecordLength(), 27);
  EXPECT_EQ(table->current_record, 0);
  EXPECT_EQ(table->share_mode, 1);
  ASSERT_EQ(table->field_count, 3);
  EXPECT_EQ(table->fields[1].name, "AMOUNT");
  EXPECT_EQ(table->fields[1].decimals, 2);
  // Offset 0 is the deletion byte: NAME starts at 1, AMOUNT at 1 + 10 = 11, and the last field at
  // 11 + 6 = 17.
  EXPECT_EQ(table->field_offsets, (std::vector<uint16_t>{1, 11, 17}));
  EXPECT_EQ(table->window_capacity, 1);
  EXPECT_EQ(table->buffer_bytes, 27);

  uint16_t record_length = 0;
  uint8_t day = 0, month = 0, year = 0;
  int count = 0;
  std::vector<FieldDescriptor> fields;
  ASSERT_EQ(ReadFieldDirectory(*table, record_length, day, month, year, count, fields), kOk);
  EXPECT_EQ(record_length, 27);
  // The file stores the date as year, month, day, while ReadFieldDirectory hands it out as day,
  // month, year; mixing up the three uint8_t arguments would still compile.
  EXPECT_EQ((std::vector<int>{day, month, year}), (std::vector<int>{9, 3, 124}));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(CloseTable(table), kOk);
  EXPECT_EQ(table, nullptr);

  for (int mode : {1, 2}) {
    auto shared = Open(path, mode);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->share_mode, mode == 1 ? 32 : 64);
    EXPECT_EQ(shared->lock_state, 0);  // the header lock of the open is given back
  }
}

// A store reopens the table after every write: the header and the whole directory
// come in one read (the window's first record in one more), also for the most fields
// a table may have.
TEST_F(TableOpenTest, OpenReadsTheHeaderAndTheWholeDirectoryInOneRead) {
  for (int field_count : {3, 20, kMaxFields}) {
    std::vector<FieldDescriptor> fields;
    for (int i = 0; i < field_count; ++i) fields.push_back(Field("F" + std::to_string(i), 'C', 2));
    const std::string path = MakeTable("F" + std::to_string(field_count) + ".DBF", fields);
    int reads = 0;
    SetFaultHook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
      reads += op == platform::FileOp::kRead;
      return 0;
    });
    auto table = Open(path, 1);
    SetFaultHook({});
    ASSERT_TRUE(table) << field_count;
    EXPECT_EQ(table->field_count, field_count);
    EXPECT_EQ(table->fields.back().name, "F" + std::to_string(field_count - 1));
    EXPECT_LE(reads, 2) << field_count;
  }
}

TEST_F(TableOpenTest, VersionByteLowBitsMustBeThree) {
  // The low three bits decide: 0x8B is 1000 1011 and ends in 011, so it passes, while 0x30 ends in
  // 000 and 0xF5 in 101.
  const struct {
    uint8_t version;
    DbStatus expected;
  } cases[] = {{0x03, kOk}, {0x83, kOk}, {0x8B, kOk}, {0x30, kNotATable}, {0xF5, kNotATable}};
  const std::string path = MakeSmallTable(1);
  for (const auto& c : cases) {
    PatchByte(path, 0, c.version);
    std::unique_ptr<TableHandle> table;
    const DbStatus status = OpenTable(path, 1, table);
    EXPECT_EQ(status, c.expected) << int(c.version);
    EXPECT_EQ(table != nullptr, c.expected == kOk);
    EXPECT_EQ(status.code(), c.expected) << int(c.version);
  }
}

TEST_F(TableOpenTest, OpenFailuresAnswerTheFileStepsCode) {
  // The 20 bytes start with a valid version byte but fall short of the 32-byte header, so the
  // failure is the short read and not kNotATable.
  WriteBytes(PathOf("SHORT.DBF"), Bytes(20, 0x03));
  const struct {
    std::string path;
    DbStatus expected;
  } cases[] = {
      {PathOf("MISSING.DBF"), 2},
      {PathOf("NODIR/D3.DBF"), 3},
      {Dir().string(), 5},
      {PathOf("SHORT.DBF"), kShortRead},
  };
  for (const auto& c : cases) {
    // The pointer starts out set, so the check below shows that a failed open empties it rather
    // than leaving it alone.
    std::unique_ptr<TableHandle> table = std::make_unique<TableHandle>();
    const DbStatus status = OpenTable(c.path, 1, table);
    EXPECT_EQ(status, c.expected) << c.path;
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(status.path(), c.path) << "the failing step names its file";
  }
}

TEST_F(TableOpenTest, DirectoryWithoutEndByteEndsAtTheEndOfTheFile) {
  const std::string path = MakeTable("T.DBF", {Field("A", 'C', 4), Field("B", 'C', 2)});
  Bytes file = ReadBytes(path);
  // Cut to 96 bytes, the file ends exactly where the end byte would stand. Patching byte 8 alone
  // is enough to set the header length, as both the old 97 and the new 96 fit in its low byte.
  file.resize(32 + 2 * 32);  // drop the 13 and the 26
  file[8] = 32 + 2 * 32;     // records would start right after the directory
  WriteBytes(path, file);
  auto table = Open(path);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->field_count, 2);
  EXPECT_EQ(table->record_count, 0);
}

TEST_F(TableOpenTest, HeaderDateSurvivesWritesAndCloses) {
  const std::string path = MakeSmallTable(1);
  const Bytes before = ReadBytes(path);
  const Bytes date_before(before.begin(), before.begin() + 4);
  for (int round = 0; round < 3; ++round) {
    auto table = Open(path, 1);
    ASSERT_TRUE(table);
    ASSERT_EQ(InsertRecord(*table, kAppendAtEnd, Row(SmallFields(), {"more"})), kOk);
    ASSERT_EQ(WriteRecord(*table, 1, Row(SmallFields(), {"first"})), kOk);
    ASSERT_EQ(CloseTable(table), kOk);
  }
  const Bytes after = ReadBytes(path);
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 4), date_before);
  // One record at the start and one append in each of three rounds make 4, which proves that the
  // header was written while its date stayed.
  EXPECT_EQ(after[4], 4);
}

TEST_F(TableOpenTest, CloseOfATableThatIsNotOpenAnswers506) {
  auto table = std::make_unique<TableHandle>();
  const DbStatus status = CloseTable(table);
  EXPECT_EQ(status, kTableNotOpen);
  EXPECT_EQ(status.code(), kTableNotOpen);
  EXPECT_NE(table, nullptr);
  std::unique_ptr<TableHandle> none;
  EXPECT_EQ(CloseTable(none), kTableNotOpen);
  EXPECT_EQ(WriteTableHeader(*table), kTableNotOpen);
  EXPECT_EQ(FlushTable(*table), kTableNotOpen);
}

TEST_F(TableOpenTest, AFailedHeaderWriteAtCloseLeavesTheTableOpenAndUsable) {
  const std::string path = MakeSmallTable(1);
  auto table = Open(path);
  ASSERT_TRUE(table);
  // Turned off on the open handle, so the write stays in the window and both dirty marks are still
  // set when the close begins.
  table->options.write_through = false;
  ASSERT_EQ(WriteRecord(*table, 1, Row(SmallFields(), {"changed"})), kOk);
  EXPECT_TRUE(table->header_dirty);
  EXPECT_TRUE(table->buffer_dirty);

  SetFaultHook([](platform::FileOp op, const std::string&) -> platform::IoStatus {
    return op == platform::FileOp::kWrite ? 101 : 0;
  });
  // The failed write stops the close before the handle is given up. The changed record is still
  // held there, so the second close can write it.
  EXPECT_EQ(CloseTable(table), kShortWrite);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->status, kHandleOpen);

  SetFaultHook({});
  EXPECT_EQ(CloseTable(table), kOk);
  EXPECT_EQ(table, nullptr);
  auto again = Open(path);
  RecordBuffer record;
  int16_t deleted = 0;
  ASSERT_EQ(ReadRecord(*again, 1, record, deleted), kOk);
  EXPECT_EQ(Text(record).substr(1, 7), "changed");
}

TEST_F(TableOpenTest, AFailingCloseStillFreesTheHandle) {
  auto table = Open(MakeSmallTable(1));
  SetFaultHook([](platform::FileOp op, const std::string&) -> platform::IoStatus {
    return op == platform::FileOp::kClose ? 6 : 0;
  });
  // Here nothing is waiting to be written and the file's own close step fails. Its code 6 is
  // passed on, but the handle is freed, so there is nothing to retry.
  EXPECT_EQ(CloseTable(table), 6);
  EXPECT_EQ(table, nullptr);
}

TEST_F(TableOpenTest, RefreshTakesTheRecordCountOnDisk) {
  const std::string path = MakeSmallTable(1);
  auto mine = Open(path, 1);
  auto other = Open(path, 1);
  ASSERT_TRUE(mine && other);
  ASSERT_EQ(InsertRecord(*other, kAppendAtEnd, Row(SmallFields(), {"second"})), kOk);
  EXPECT_EQ(mine->record_count, 1);
  ASSERT_EQ(RefreshTableHeader(*mine), kOk);
  EXPECT_EQ(mine->record_count, 2);
  EXPECT_EQ(mine->HeaderRecordCount(), 2);
  RecordBuffer record;
  int16_t deleted = 0;
  ASSERT_EQ(ReadRecord(*mine, 2, record, deleted), kOk);
  EXPECT_EQ(Text(record).substr(1, 6), "second");
}

TEST_F(TableOpenTest, FlushTableReachesTheFile) {
  auto table = Open(MakeSmallTable(1));
  int flushes = 0;
  SetFaultHook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
    flushes += op == platform::FileOp::kFlush;
    return 0;
  });
  EXPECT_EQ(FlushTable(*table), kOk);
  EXPECT_EQ(flushes, 1);
}

// The first Python that has Debian's python3-dbfread (the system one may not be first on PATH).
std::string PythonWithDbfread() {
  for (const std::string python : {"/usr/bin/python3", "python3"}) {
    if (std::system((python + " -c 'import dbfread' >/dev/null 2>&1").c_str()) == 0) return python;
  }
  return "";
}

// An independent reader of the format, where it is installed.
TEST_F(TableOpenTest, AnIndependentDbfReaderReadsWhatWeWrite) {
  const std::string python = PythonWithDbfread();
  if (python.empty()) GTEST_SKIP() << "python3-dbfread missing";
  const std::string path = MakeTable("PEER.DBF", {Field("NAME", 'C', 10), Field("COUNT", 'N', 4)},
                                     {Row({Field("NAME", 'C', 10), Field("COUNT", 'N', 4)}, {"alpha", "  12"}),
                                      Row({Field("NAME", 'C', 10), Field("COUNT", 'N', 4)}, {"beta", "   7"})});
  const std::string out = PathOf("peer.txt");
  // The script sits in double quotes for the shell, so it uses single quotes for its own strings;
  // the two file paths are put in single quotes.
  const std::string command = python +
                              " -c \"import dbfread,sys; t=dbfread.DBF(sys.argv[1]); "
                              "print(len(t), [(r['NAME'], r['COUNT']) for r in t])\" '" +
                              path + "' > '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  // The padded numbers come back as 12 and 7 and the names without their trailing blanks, so
  // widths and types were understood.
  EXPECT_EQ(line, "2 [('alpha', 12), ('beta', 7)]");
}

}  // namespace
}  // namespace engine_test
