// "Not enough memory": every allocation the engine makes is first compared with the
// largest free heap block, and a shortage answers 514 with nothing left behind.
#include <array>
#include <functional>

#include "engine/memo_text.h"
#include "engine/table_create.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "tests/engine/engine_fixture.h"

namespace engine_test {
namespace {

class HeapBudgetTableTest : public EngineTest {
 protected:
  // Counts the files opened and closed while `body` runs, to see nothing stays open.
  void CountOpens(const std::function<void()>& body, int& opens, int& closes) {
    opens = closes = 0;
    SetFaultHook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
      opens += op == platform::FileOp::kOpen;
      closes += op == platform::FileOp::kClose;
      return 0;
    });
    body();
    SetFaultHook({});
  }
};

TEST_F(HeapBudgetTableTest, OpenTableAnswers514AtEachAllocation) {
  std::vector<FieldDescriptor> fields;
  for (int i = 0; i < 60; ++i) fields.push_back(Field("F" + std::to_string(i), 'C', 2));
  const std::string path = MakeTable("WIDE.DBF", fields);
  ASSERT_GT(60 * sizeof(FieldDescriptor), sizeof(TableHandle));
  const struct {
    const char* allocation;
    size_t budget;
    uint16_t window_records;
    int expected_opens;
  } cases[] = {
      {"the handle", sizeof(TableHandle) - 1, 0, 0},
      {"the field array", sizeof(TableHandle), 0, 1},
      {"the record window", 60 * sizeof(FieldDescriptor), 100, 1},
  };
  for (const auto& c : cases) {
    TableOptions options = table_options_;
    options.window_records = c.window_records;
    platform::SetHeapBudget(c.budget);
    std::unique_ptr<TableHandle> table;
    int opens = 0, closes = 0;
    CountOpens([&] { EXPECT_EQ(OpenTable(path, 1, table, options), kNoMemory) << c.allocation; }, opens, closes);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(opens, c.expected_opens) << c.allocation;
    EXPECT_EQ(closes, opens) << c.allocation;
  }
  platform::ClearHeapBudget();
  EXPECT_NE(Open(path, 1), nullptr);
}

TEST_F(HeapBudgetTableTest, InsertAndRemoveAnswer514BeforeAnythingMoves) {
  const std::string path = MakeSmallTable(2);
  auto table = Open(path, 1);
  const Bytes before = ReadBytes(path);
  platform::SetHeapBudget(26);  // one byte short of a record
  EXPECT_EQ(InsertRecord(*table, 1, Row(SmallFields(), {"new"})), kNoMemory);
  EXPECT_EQ(RemoveRecord(*table, 1), kNoMemory);
  EXPECT_EQ(table->record_count, 2);
  EXPECT_EQ(ReadBytes(path), before);
  platform::SetHeapBudget(27);
  EXPECT_EQ(RemoveRecord(*table, 1), kOk);
}

TEST_F(HeapBudgetTableTest, CreateTableAnswers514WithoutAFile) {
  TableLayout layout;
  layout.fields = SmallFields();
  platform::SetHeapBudget(32 + 3 * 32 + 1);  // one byte short of the image
  EXPECT_EQ(CreateTable(PathOf("NEW.DBF"), layout), kNoMemory);
  EXPECT_FALSE(platform::FileExists(PathOf("NEW.DBF")));
}

TEST_F(HeapBudgetTableTest, MemoOperationsAnswer514WhenNo512ByteBlockFits) {
  const std::string path = PathOf("M.DBT");
  ASSERT_EQ(CreateMemoFile(path), kOk);
  auto memo = OpenMemo(path);
  const Bytes before = ReadBytes(path);
  std::array<uint8_t, 4> text = {'a', 'b', 'c', 26};
  std::string block_text;
  platform::SetHeapBudget(511);
  EXPECT_EQ(ReadMemoHeader(*memo), kNoMemory);
  EXPECT_EQ(WriteMemoHeader(*memo), kNoMemory);
  EXPECT_EQ(AppendMemo(*memo, text, block_text), kNoMemory);
  EXPECT_EQ(RefreshMemoFile(*memo), kNoMemory);
  EXPECT_EQ(ReadBytes(path), before);

  std::unique_ptr<MemoHandle> second;
  EXPECT_EQ(OpenMemoFile(path, 1, second), kNoMemory);  // the handle fits, block 0 does not
  EXPECT_EQ(second, nullptr);
  platform::SetHeapBudget(sizeof(MemoHandle) - 1);
  EXPECT_EQ(OpenMemoFile(path, 1, second), kNoMemory);

  // Creating empties the file first and then finds no room for the fresh layout.
  platform::SetHeapBudget(512);
  EXPECT_EQ(CreateMemoFile(PathOf("NEW.DBT")), kNoMemory);
  EXPECT_EQ(ReadBytes(PathOf("NEW.DBT")).size(), 0u);
  platform::SetHeapBudget(513);
  EXPECT_EQ(CreateMemoFile(PathOf("NEW.DBT")), kOk);
  EXPECT_EQ(ReadBytes(PathOf("NEW.DBT")).size(), 513u);
}

}  // namespace
}  // namespace engine_test
