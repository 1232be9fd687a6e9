// The packed pair keeps the mode, owner and group of the pair it replaces, set before
// the renames put it in place; what the packer may not set is said on one line of
// standard error, and the pack goes on.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>

#include "platform/files.h"
#include "tests/pack/pack_fixture.h"
#include "tests/support/test_file_env.h"

namespace {

constexpr uint32_t kNobody = 65534;  // a user and group id other than root's
constexpr const char* kPair[] = {"D3.DBF", "D3.DBT"};

struct Attributes {
  uint32_t mode;
  uint32_t owner;
  uint32_t group;
  bool operator==(const Attributes&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Attributes& a) {
  return out << std::oct << "0" << a.mode << std::dec << " " << a.owner << ":" << a.group;
}

Attributes AttributesOf(const std::string& path) {
  platform::FileAttributes file;
  EXPECT_EQ(platform::FileAttributesOf(path, file), 0) << path;
  return {file.mode, file.owner, file.group};
}

class KeptAttributesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '*'}, {"CLARK", "c"}});
    content_ = LiveContent(dir_.Path());
    packer_ = AttributesOf(dir_.File("D3.DBF"));  // what a file the packer makes gets
  }

  bool Root() const { return packer_.owner == 0; }

  void GiveOldPair(const Attributes& old) {
    for (const char* name : kPair) {
      ASSERT_EQ(platform::SetFileOwner(dir_.File(name), old.owner, old.group), 0);
      ASSERT_EQ(platform::SetFileMode(dir_.File(name), old.mode), 0);
      ASSERT_EQ(AttributesOf(dir_.File(name)), old);
    }
  }

  // A pack that succeeded: the deleted call gone, every live call with its memo.
  void ExpectPacked(const PackRun& run) {
    EXPECT_TRUE(run.packed) << run.lines;
    EXPECT_EQ(StoredRecordCount(dir_.Path()), 2);
    EXPECT_EQ(LiveContent(dir_.Path()), content_);
    EXPECT_FALSE(AnyLeftover(dir_.Path()));
  }

  ScratchDirectory dir_;
  CallContent content_;
  Attributes packer_{};
};

struct KeptCase {
  const char* name;
  Attributes old;
};

void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name << " (" << c.old << ")"; }

class EveryAttributeKeptTest : public KeptAttributesTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(EveryAttributeKeptTest, PackedPairGetsThemBeforeTheRenames) {
  const Attributes old = GetParam().old;
  if (!Root() && (old.owner != packer_.owner || old.group != packer_.group)) GTEST_SKIP() << "chown needs root";
  GiveOldPair(old);
  // What each new file has when the rename that puts it in place comes.
  std::map<std::string, Attributes> at_rename;
  test_support::SetTestFaultHook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
    if (op == platform::FileOp::kRename && path.find("Temp.") != std::string::npos)
      at_rename[path] = AttributesOf(path);
    return 0;
  });
  const PackRun run = RunPacker(dir_.Path());
  test_support::SetTestFaultHook(nullptr);

  ExpectPacked(run);
  EXPECT_EQ(run.errors, "");
  for (const char* name : kPair) EXPECT_EQ(AttributesOf(dir_.File(name)), old) << name;
  EXPECT_EQ(at_rename.size(), 2u);
  for (const auto& [path, attributes] : at_rename) EXPECT_EQ(attributes, old) << path;
}

INSTANTIATE_TEST_SUITE_P(Attributes, EveryAttributeKeptTest,
                         ::testing::Values(KeptCase{"ModeOnly", {0600, 0, 0}},
                                           KeptCase{"GroupAndMode", {0660, 0, kNobody}},
                                           KeptCase{"OwnerGroupAndMode", {0660, kNobody, kNobody}},
                                           KeptCase{"SetGroupIdBit", {02660, kNobody, kNobody}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A step refused through the hook, on the first try for each file or on every try.
struct RefusedCase {
  const char* name;
  platform::FileOp op;
  bool first_try_only;  // a refused change of owner, then the group alone is allowed
  const char* not_kept;
  Attributes packed;  // what the packed files end with (the old pair: 0660 nobody:nobody)
};

constexpr uint32_t kModeAsMade = 0;  // the mode a file the packer makes gets (by the umask)

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedAttributeTest : public KeptAttributesTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedAttributeTest, PacksAndSaysWhatWasNotKept) {
  const RefusedCase& c = GetParam();
  if (!Root()) GTEST_SKIP() << "giving the old pair away needs root";
  GiveOldPair({0660, kNobody, kNobody});
  std::set<std::string> refused;
  test_support::SetTestFaultHook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
    if (op != c.op || (c.first_try_only && refused.count(path))) return 0;
    refused.insert(path);
    return 5;  // access denied, as for someone who may not give a file away
  });
  const PackRun run = RunPacker(dir_.Path());
  test_support::SetTestFaultHook(nullptr);

  ExpectPacked(run);
  const std::string what = std::string(c.not_kept) + " not kept: access denied (error 5)";
  EXPECT_EQ(run.errors,
            "d3pack: " + dir_.File("D3.DBF") + ": " + what + "; " + dir_.File("D3.DBT") + ": " + what + "\n");
  Attributes packed = c.packed;
  if (packed.mode == kModeAsMade) packed.mode = packer_.mode;
  for (const char* name : kPair) EXPECT_EQ(AttributesOf(dir_.File(name)), packed) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RefusedAttributeTest,
    ::testing::Values(
        RefusedCase{"Chown", platform::FileOp::kChown, false, "owner 65534 and group 65534", {0660, 0, 0}},
        RefusedCase{"ChownOfTheOwner", platform::FileOp::kChown, true, "owner 65534", {0660, 0, kNobody}},
        RefusedCase{"Chmod", platform::FileOp::kChmod, false, "mode 0660", {kModeAsMade, kNobody, kNobody}},
        RefusedCase{"Stat", platform::FileOp::kStat, false, "mode, owner and group", {kModeAsMade, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
