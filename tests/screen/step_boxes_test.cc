// The error box each failed step of the call library shows: every step its own words,
// byte for byte, and the steps that show none draw nothing and ring no bell.
#include <gtest/gtest.h>

#include <iterator>

#include "tests/calls/store_fixture.h"

namespace store_test {
namespace {

// With three digits the number line is exactly 12 characters, the width read back from row 15
// below.
constexpr DbStatusCode kShownStatus = 530;

TEST(StepBoxes, EveryStepShowsItsOwnBoxOrNone) {
  const struct {
    StoreStep step;
    std::string_view box;  // empty: no box
  } cases[] = {
      {StoreStep::kNone, ""},
      {StoreStep::kPutValues, " Values Not Put into Buffer!"},
      {StoreStep::kAppendMemo, " Values Not Appended to DBT! "},
      {StoreStep::kAppendRecord, " Values Not Appended to DBF! "},
      {StoreStep::kRewriteMemo, " Values Not Re-Saved to DBT! "},
      {StoreStep::kRewriteRecord, " Values Not Re-Saved to DBF! "},
      {StoreStep::kRecordChanged, " Values Not Saved! Someone Changed Your Record! "},
      {StoreStep::kReReadRecord, " - Can`t Re-Get the Record! "},
      {StoreStep::kReadRecord, " - Can`t Get the Record!"},
      {StoreStep::kGetValues, " Values Not Got from Buffer!"},
      {StoreStep::kReadMemo, " - Can`t Get the Memo Field! "},
      {StoreStep::kRefresh, " - Can`t Refresh the Database! "},
      {StoreStep::kLockToRead, ""},
      {StoreStep::kReleaseToRead, ""},
      {StoreStep::kStoresStopped, " Stations on other machines do not share locks here! "},
  };
  // kNextBlock is the one step whose box says what it found (below).
  static_assert(std::size(cases) == kStoreStepCount - 1, "a case for every step");
  TempDir dir;
  // One station serves all the cases, so its ClearScreen has to set the count of beeps back to
  // zero as well: each case expects only the beep of its own box.
  Station station(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    station.ClearScreen();
    const StepFailure failure{c.step, kShownStatus};
    // The text, the yes-or-no answer and the box actually drawn are checked against the same
    // words, so the three cannot drift apart. A step without words must leave the message and the
    // number line blank.
    EXPECT_EQ(StepBoxText(failure), c.box);
    EXPECT_EQ(ShowsBox(failure), !c.box.empty());
    ShowStepFailure(station.screen, failure);
    EXPECT_EQ(station.BoxMessage(), c.box);
    EXPECT_EQ(station.console.beeps, c.box.empty() ? 0 : 1);
    EXPECT_EQ(station.BoxText(15, 27, 12), c.box.empty() ? std::string(12, ' ') : " Error #530.");
  }
}

TEST(StepBoxes, DamagedNextBlockNamesTheMemoFileTheBlockAndTheRepair) {
  // The box names the file without its directories, so the first two cases both say D3.DBT. A
  // value under 1, such as 0 or -7, is told as below block 1; 9000 with 12 beside it is told as
  // past the end, and the 12 is not printed.
  const struct {
    NextBlockDamage damage;
    std::string_view box;
  } cases[] = {
      {{"/srv/calls/D3.DBT", 0, 2}, " D3.DBT: NextBlock 0 below block 1: d3pack repairs it "},
      {{"D3.DBT", -7, 2}, " D3.DBT: NextBlock -7 below block 1: d3pack repairs it "},
      {{"/srv/calls/D3.DBT", 9000, 12}, " D3.DBT: NextBlock 9000 past the end: d3pack repairs it "},
  };
  TempDir dir;
  Station station(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    station.ClearScreen();
    // Only this step is given the damage as a third member, because its words are put together
    // from the numbers found; the boxes of the other steps are fixed texts.
    const StepFailure failure{StoreStep::kNextBlock, kDamagedMemo, c.damage};
    EXPECT_EQ(StepBoxText(failure), c.box);
    ShowStepFailure(station.screen, failure);
    EXPECT_EQ(station.BoxMessage(), c.box);
    EXPECT_EQ(station.console.beeps, 1);
  }
}

}  // namespace
}  // namespace store_test
