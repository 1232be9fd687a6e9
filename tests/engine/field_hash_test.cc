// The field-name hash methods, the choice among them, and lookups through chains.
#include <cstdlib>

#include "engine/field_directory.h"
#include "engine/field_hash.h"
#include "tests/engine/engine_fixture.h"

namespace engine_test {
namespace {

class FieldHashTest : public EngineTest {
 protected:
  // Each name becomes a 3-wide C field in the order given, so its place in the list, counted from
  // 1, is the number a lookup must return.
  std::unique_ptr<TableHandle> OpenWithNames(const std::vector<std::string>& names) {
    std::vector<FieldDescriptor> fields;
    for (const std::string& name : names) fields.push_back(Field(name, 'C', 3));
    return Open(MakeTable("H.DBF", fields));
  }

  // Turns a failed lookup into 0, which cannot be mistaken for a field because numbering starts at
  // 1.
  static int NumberOf(const TableHandle& table, std::string_view name) {
    char type = 0;
    uint8_t length = 0, decimals = 0;
    uint16_t offset = 0;
    int number = 0;
    return FindField(table, name, type, length, decimals, offset, number) == kOk ? number : 0;
  }

  // Hashes are signed but slots are not: CALLER hashes to -108 under method 1 and lands in slot
  // 108.
  static int SlotOf(int method, std::string_view name) { return std::abs(FieldNameHash(method, name)); }
};

// Values worked out by hand from the method definitions (and by a second, separate
// rendering of them): signed results, the sign of the sum kept.
TEST_F(FieldHashTest, EachMethodGivesItsDefinedValue) {
  const struct {
    std::string name;
    int16_t expected[8];
  } cases[] = {
      {"A", {65, 53, 65, 65, 84, 90, 112, 7}},
      {"CALLER", {-108, 88, 72, 72, 22, 56, 113, 1}},
      {"ELAPSETIME", {92, 93, -79, -124, 9, 11, 78, 29}},
      {"MEMOFLD", {-26, 59, 125, 48, 71, 62, 80, 26}},
      {"zz\xff\xfe\x80\x90\xa0\xb0\xc0\xd0", {-18, 68, -23, -116, 52, 47, 78, 72}},
      {std::string(10, '\xff'), {-5, 10, -3, -3, 75, 75, 105, 95}},
      {"", {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    for (int method = 1; method <= 8; ++method) {
      // Methods count from 1 and the array from 0, so method 8 reads expected[7].
      EXPECT_EQ(FieldNameHash(method, c.name), c.expected[method - 1]) << c.name << " method " << method;
    }
  }
}

TEST_F(FieldHashTest, OnlyTheFirstTenCharactersCount) {
  for (int method = 1; method <= 8; ++method) {
    EXPECT_EQ(FieldNameHash(method, "ELAPSETIMEXYZ"), FieldNameHash(method, "ELAPSETIME"));
  }
}

TEST_F(FieldHashTest, NamesCollidingUnderEveryMethodAreBothFoundThroughTheChain) {
  const std::string first = "YEBPXNMWLA", second = "KVVCHIYTJE";
  // Checks the premise first: with a shared slot under all eight methods, no choice of method can
  // avoid the chain.
  for (int method = 1; method <= 8; ++method) ASSERT_EQ(SlotOf(method, first), SlotOf(method, second));
  auto table = OpenWithNames({"CALLER", first, "PHONE", second});
  ASSERT_TRUE(table);
  EXPECT_EQ(table->hash_method, 1);  // one collision everywhere: the lowest method
  // Field numbers end at 127, so a slot holding 128 or more is not a plain field number; that
  // marks the shared slot.
  EXPECT_GE(table->hash_table[SlotOf(1, first)], 128);
  EXPECT_EQ(NumberOf(*table, first), 2);
  EXPECT_EQ(NumberOf(*table, second), 4);
  EXPECT_EQ(NumberOf(*table, "CALLER"), 1);
  EXPECT_EQ(NumberOf(*table, "PHONE"), 3);
}

TEST_F(FieldHashTest, FewestCollisionsWinAndATieKeepsTheLowerMethod) {
  const struct {
    std::string first, second;
    uint8_t method;
  } cases[] = {
      {"BGZVTBWILL", "WBYBOGIVKS", 3},  // apart only under methods 3 and 4: the tie goes to 3
      {"WJTICBWGNX", "YEBWQDQEVO", 6},  // apart only under method 6
  };
  for (const auto& c : cases) {
    // The handle goes out of scope at the end of each pass, before the next one makes H.DBF again
    // under the same name.
    auto table = OpenWithNames({c.first, c.second});
    ASSERT_TRUE(table);
    EXPECT_EQ(table->hash_method, c.method) << c.first;
    EXPECT_EQ(NumberOf(*table, c.first), 1);
    EXPECT_EQ(NumberOf(*table, c.second), 2);
  }
}

TEST_F(FieldHashTest, LookupsUpperCaseTheQueryButNeverTheStoredName) {
  auto table = OpenWithNames({"CALLER", "Phone", "ELAPSETIME"});
  ASSERT_TRUE(table);
  EXPECT_EQ(NumberOf(*table, "caller"), 1);
  // The query becomes PHONE while the stored name stays Phone, so no spelling of the query reaches
  // this field.
  EXPECT_EQ(NumberOf(*table, "Phone"), 0);
  EXPECT_EQ(NumberOf(*table, "PHONE"), 0);
  EXPECT_EQ(NumberOf(*table, "ELAPSETIMEXYZ"), 3);
  EXPECT_EQ(NumberOf(*table, "ELAPSE"), 0);
  EXPECT_EQ(NumberOf(*table, ""), 0);
}

TEST_F(FieldHashTest, FindFieldHandsOutTypeWidthDecimalsAndPosition) {
  // Offsets count from the deleted flag at 0: NAME starts at 1, AMOUNT at 1 + 10 = 11, STAMP at 11
  // + 8 = 19 and MEMOFLD at 19 + 8 = 27.
  auto table = Open(MakeTable("F.DBF", {Field("NAME", 'C', 10), Field("AMOUNT", 'N', 8, 2), Field("STAMP", 'D', 8, 3),
                                        Field("MEMOFLD", 'M', 10)}));
  ASSERT_TRUE(table);
  const struct {
    const char* name;
    char type;
    uint8_t length, decimals;
    uint16_t offset;
    int number;
  } cases[] = {
      {"NAME", 'C', 10, 0, 1, 1},
      {"AMOUNT", 'N', 8, 2, 11, 2},
      {"STAMP", 'D', 8, 0, 19, 3},  // decimals are kept for N fields only
      {"MEMOFLD", 'M', 10, 0, 27, 4},
  };
  for (const auto& c : cases) {
    char type = 0;
    // Starts at 9 because 0 is an expected answer here; a lookup that left decimals untouched
    // would then fail.
    uint8_t length = 0, decimals = 9;
    uint16_t offset = 0;
    int number = 0;
    ASSERT_EQ(FindField(*table, c.name, type, length, decimals, offset, number), kOk) << c.name;
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(decimals, c.decimals);
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(number, c.number);
  }
}

TEST_F(FieldHashTest, AllOf127FieldsAreFoundWhateverTheChains) {
  std::vector<std::string> names;
  // 7919 shares no factor with 100000, so the 127 remainders differ and no name repeats: i = 1
  // gives F7919, and i = 13 gives 102947, hence F2947.
  for (int i = 0; i < kMaxFields; ++i) names.push_back("F" + std::to_string(i * 7919 % 100000));
  auto table = OpenWithNames(names);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->field_count, kMaxFields);
  for (int i = 0; i < kMaxFields; ++i) EXPECT_EQ(NumberOf(*table, names[i]), i + 1) << names[i];
  // No i below 127 leaves the remainder 1, so F1 was not among the names.
  EXPECT_EQ(NumberOf(*table, "F1"), 0);
}

TEST_F(FieldHashTest, ATableWithoutFieldsOpensAndFindsNothing) {
  auto table = OpenWithNames({});
  ASSERT_TRUE(table);
  EXPECT_EQ(table->field_count, 0);
  // With no fields the record is the deleted flag alone.
  EXPECT_EQ(table->RecordLength(), 1);
  EXPECT_EQ(NumberOf(*table, "ANY"), 0);
  EXPECT_EQ(NumberOf(*table, ""), 0);
}

}  // namespace
}  // namespace engine_test
