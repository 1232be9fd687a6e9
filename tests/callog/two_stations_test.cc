// Two stations of dorven in network mode on one table, in this process: their region
// locks exclude each other because locks belong to open files.
#include <gtest/gtest.h>

#include "find_browse_fixture.h"

namespace callog_test {
namespace {

Station* NetworkStation(std::unique_ptr<Station>& slot, const DataDir& dir, const std::string& name,
                        std::map<std::string, std::string> environment = {}) {
  environment["NETNAME"] = name;
  slot = std::make_unique<Station>(dir.path(), Day(1994, 3, 8), At(11, 0, 5), std::move(environment),
                                   std::vector<std::string>{"/N"});
  slot->Open();
  EXPECT_TRUE(slot->program.Settings().options.network_mode);
  return slot.get();
}

TEST(TwoStations, NewCallsOfBothKeepTheirOwnMemos) {
  DataDir dir;
  std::unique_ptr<Station> slot_a, slot_b;
  Station& a = *NetworkStation(slot_a, dir, "ANNE");
  Station& b = *NetworkStation(slot_b, dir, "BOB", WithPrinter(dir));
  for (int round = 0; round < 2; ++round) {
    for (Station* station : {&a, &b}) {
      const std::string name = station == &a ? "A" : "B";
      station->Type("T");
      station->Type("Caller " + name + std::to_string(round));
      station->Key(kKeyCtrlP);
      station->Type("memo of " + name + std::to_string(round));
      station->Key(kKeyCtrlEnter);  // saves from the editor
      station->Key(kKeyEsc);
      station->program.MainLoop();
    }
  }
  // The second station's next call: not stored yet, its report has no record number.
  b.Type("T");
  b.Key(kKeyCtrlO);
  b.Key(kKeyCtrlT);
  b.Type("y");
  b.Key(kKeyEsc);
  b.program.MainLoop();
  a.Close();
  b.Close();

  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 4u);
  const char* expected[] = {"A0", "B0", "A1", "B1"};
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].Trimmed(kCallerField), std::string("Caller ") + expected[i]);
    EXPECT_EQ(ReadMemoText(dir, calls[i].values[kMemoField]), std::string("memo of ") + expected[i]);
    EXPECT_EQ(calls[i].Trimmed(kOriginField), expected[i][0] == 'A' ? "ANNE" : "BOB");
  }
  EXPECT_EQ(PrintedRecordNumbers(dir), std::vector<int32_t>{0});
}

TEST(TwoStations, SecondRevisionOfOneCallIsRefusedAndParked) {
  DataDir dir;
  ASSERT_EQ(AddStoredCall(dir, SampleCall(), "stored memo"), 1);
  std::unique_ptr<Station> slot_a, slot_b;
  Station& a = *NetworkStation(slot_a, dir, "ANNE");
  Station& b = *NetworkStation(slot_b, dir, "BOB");
  const FoundCall found_by_a = a.Found(1);
  const FoundCall found_by_b = b.Found(1);  // both loaded the call before either saved

  a.Type(" (A)");
  a.Key(kKeyCtrlEnter);
  a.Type("R");
  a.Key(kKeyEsc);
  a.program.Revise(found_by_a);
  a.program.MainLoop();

  b.Type(" (B)");
  b.Key(kKeyCtrlEnter);
  b.Type("R");
  b.QuitLosingParked();  // the refusal parks the revision
  b.program.Revise(found_by_b);
  EXPECT_EQ(ErrorBoxRow(b, 17).substr(20, 48), " Values Not Saved! Someone Changed Your Record! ");
  b.program.MainLoop();
  ASSERT_TRUE(b.program.Parked().has_value());
  EXPECT_EQ(b.program.Parked()->values[kCallerField], "J. SMITHSON (B)");

  std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "J. SMITHSON (A)");  // the first station's values stay

  // The second operator keeps the revision as a new call.
  b.Type("T");
  b.Key(kKeyCtrlEnter);
  b.Type("N");
  b.Key(kKeyEsc);
  b.program.MainLoop();
  a.Close();
  b.Close();
  calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "J. SMITHSON (A)");
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "J. SMITHSON (B)");
  EXPECT_EQ(ReadMemoText(dir, calls[1].values[kMemoField]), "stored memo");
}

}  // namespace
}  // namespace callog_test
