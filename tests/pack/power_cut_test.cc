// A power cut at every moment of a pack: the files a disk would keep, with every chosen
// subset of the writes not yet flushed and of the creations, renames and deletes not yet
// made durable by a directory flush, are the old pair, the packed pair, or a commit cut
// short that the next run finishes; once the pack has said it succeeded, the packed
// pair. The next run then ends in the complete pack, every live call with its memo.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "tests/pack/pack_fixture.h"
#include "tests/support/power_cut_disk.h"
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

  PowerCutDisk disk(dir.Path());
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

}  // namespace
