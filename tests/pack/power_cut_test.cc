// A power cut at every moment of a pack: the files a disk would keep, with every chosen
// subset of the writes not yet flushed and of the creations, renames and deletes not yet
// made durable by a directory flush, are the old pair, the packed pair, or a commit cut
// short that the next run finishes, also where a write lands in part, sector by sector; once the pack has said it
// succeeded, the packed pair. The next run then ends in the complete pack, every live call with its memo.
#include <gtest/gtest.h>

#include <iostream>
#include <span>
#include <sstream>
#include <string_view>

#include "platform/files.h"
#include "tests/pack/pack_fixture.h"
#include "tests/support/power_cut_disk.h"
#include "tests/support/test_file_env.h"
#include "tests/support/unflushed_subsets.h"

namespace {

using test_support::PowerCutDisk;

bool Holds(const Snapshot& files, const char* name, const Snapshot& pair, const char* pair_name) {
  return files.count(name) && files.at(name) == pair.at(pair_name);
}

// What the files after the cut are: "old", "new", "interrupted" (D3.DBT missing and
// D3.BAK there, for the next run to finish) or why they are none of these.
std::string PairState(const Snapshot& files, const Snapshot& old_pair, const Snapshot& new_pair) {
  if (files.count("D3.DBT")) {
    if (Holds(files, "D3.DBF", old_pair, "D3.DBF") && Holds(files, "D3.DBT", old_pair, "D3.DBT")) return "old";
    if (Holds(files, "D3.DBF", new_pair, "D3.DBF") && Holds(files, "D3.DBT", new_pair, "D3.DBT")) return "new";
    return "D3.DBF and D3.DBT of no one pair";
  }
  if (!Holds(files, "D3.BAK", old_pair, "D3.DBT")) return "D3.DBT missing and no old memo file in D3.BAK";
  if (files.count("Temp.DBF")) {
    return Holds(files, "D3.DBF", old_pair, "D3.DBF") && Holds(files, "Temp.DBF", new_pair, "D3.DBF")
               ? "interrupted"
               : "an old memo file beside a table of no pair";
  }
  return Holds(files, "D3.DBF", new_pair, "D3.DBF") && Holds(files, "Temp.DBT", new_pair, "D3.DBT")
             ? "interrupted"
             : "the packed table without its packed memo file";
}

TEST(PackPowerCutTest, EveryCutLeavesAPairTheNextRunPacks) {
  ScratchDirectory dir;
  WriteCallFiles(dir.Path(), SmallPackTable());
  const Snapshot original = TakeSnapshot(dir.Path());
  const CallContent content = LiveContent(dir.Path());
  Snapshot packed;
  {
    ScratchDirectory reference;
    CopyDirectoryFiles(dir.Path(), reference.Path());
    ASSERT_TRUE(RunPacker(reference.Path()).packed);
    packed = TakeSnapshot(reference.Path());
  }

  // Every write in its 512-byte sector pieces, each landing or not by itself.
  PowerCutDisk disk(dir.Path(), PowerCutDisk::Writes::kSectorPieces, &test_support::TestFileEnv());
  ASSERT_TRUE(RunPacker(dir.Path()).packed);
  const size_t succeeded_at = disk.Operations();
  disk.Stop();

  size_t tried = 0;
  ScratchDirectory cut_dir;
  for (size_t cut = 0; cut <= disk.Operations(); ++cut) {
    const size_t writes = disk.UnflushedAt(cut);
    for (const std::vector<bool>& marks : test_support::UnflushedSubsets(writes + disk.PendingNamesAt(cut))) {
      ++tried;
      const std::vector<bool> kept(marks.begin(), marks.begin() + static_cast<long>(writes));
      const std::vector<bool> kept_names(marks.begin() + static_cast<long>(writes), marks.end());
      std::ostringstream what;
      what << "power cut after operation " << cut << " of " << disk.Operations() << ", unflushed writes kept ";
      for (bool k : kept) what << (k ? '1' : '0');
      what << ", name changes kept ";
      for (bool k : kept_names) what << (k ? '1' : '0');
      disk.WriteFilesAt(cut, kept, cut_dir.Path(), kept_names);
      const std::string state = PairState(TakeSnapshot(cut_dir.Path()), original, packed);
      if (cut >= succeeded_at) {
        ASSERT_EQ(state, "new") << what.str() << ": the pack had said it succeeded";
      } else {
        ASSERT_TRUE(state == "old" || state == "new" || state == "interrupted") << what.str() << ": " << state;
      }
      const PackRun next = RunPacker(cut_dir.Path());
      ASSERT_TRUE(next.packed) << what.str() << "\n" << next.lines;
      ASSERT_EQ(LiveContent(cut_dir.Path()), content) << what.str();
    }
  }
  std::cout << "[ power cut ] pack: " << disk.Operations() + 1 << " cut points, " << tried << " disks tried\n";
  RecordProperty("cut_points", static_cast<int>(disk.Operations() + 1));
  RecordProperty("disks_tried", static_cast<int>(tried));
}

// The disk's name marks, which the run above relies on: a creation, rename or delete
// not yet made durable reaches the disk or not, each on its own, and a rename kept
// without the creation before it still names the file it moved.
TEST(PackPowerCutTest, NameChangesNotYetFlushedLandInAnySubset) {
  ScratchDirectory dir;
  WriteFileBytes(dir.File("OLD"), "old");
  platform::FileEnv env;
  PowerCutDisk disk(dir.Path(), PowerCutDisk::Writes::kWhole, &env);
  platform::File file;
  ASSERT_EQ(platform::CreateFile(dir.File("NEW"), file, &env), 0);
  const std::string_view text = "new";
  ASSERT_EQ(platform::WriteAll(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())), 0);
  ASSERT_EQ(platform::FlushFile(file), 0);
  ASSERT_EQ(platform::CloseFile(file), 0);
  ASSERT_EQ(platform::RenameFile(dir.File("OLD"), dir.File("GONE"), &env), 0);
  ASSERT_EQ(platform::RenameFile(dir.File("NEW"), dir.File("OLD"), &env), 0);
  disk.Stop();
  const size_t cut = disk.Operations();
  ASSERT_EQ(disk.UnflushedAt(cut), 0u);
  ASSERT_EQ(disk.PendingNamesAt(cut), 3u);  // the creation and both renames
  using Files = PowerCutDisk::Files;
  EXPECT_EQ(disk.FilesAt(cut, {}), (Files{{"OLD", "old"}}));
  EXPECT_EQ(disk.FilesAt(cut, {}, {false, false, false}), (Files{{"OLD", "old"}}));
  EXPECT_EQ(disk.FilesAt(cut, {}, {true, false, false}), (Files{{"NEW", "new"}, {"OLD", "old"}}));
  EXPECT_EQ(disk.FilesAt(cut, {}, {false, true, false}), (Files{{"GONE", "old"}}));
  EXPECT_EQ(disk.FilesAt(cut, {}, {false, false, true}), (Files{{"OLD", "new"}}));
  EXPECT_EQ(disk.FilesAt(cut, {}, {true, true, true}), (Files{{"GONE", "old"}, {"OLD", "new"}}));
}

}  // namespace
