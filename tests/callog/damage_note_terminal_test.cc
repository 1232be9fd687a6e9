// dorven through a real terminal on a memo file whose NextBlock lies past its end: the
// store's box names the file and the repair, the call is parked, and once the screen
// is given back standard error names the damage with the file's blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dorven_pane.h"

namespace callog_test {
namespace {

void PutNextBlock(const std::string& memo_path, uint32_t next_block) {
  std::fstream file(memo_path, std::ios::binary | std::ios::in | std::ios::out);
  const char bytes[4] = {static_cast<char>(next_block & 0xFF), static_cast<char>((next_block >> 8) & 0xFF),
                         static_cast<char>((next_block >> 16) & 0xFF), static_cast<char>(next_block >> 24)};
  file.write(bytes, 4);
}

TEST(TerminalDamageNote, StoreRefusedForNextBlockIsNamedOnStandardErrorAtTheEnd) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  DataDir dir;
  const auto blocks = (std::filesystem::file_size(dir.Dbt()) + 511) / 512;
  PutNextBlock(dir.Dbt(), 9000);
  DorvenPane tmux(dir.path(), "dorven-damage-", DorvenPane::Capture::kVisible);
  ASSERT_EQ(tmux.StartDorven(), 0);
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", std::chrono::seconds(20))) << tmux.Screen();
  tmux.Keys("t");
  ASSERT_TRUE(tmux.WaitForText("Timer <ON >", std::chrono::seconds(10))) << tmux.Screen();
  tmux.Text("Damage Caller");
  ASSERT_TRUE(tmux.WaitForText("Caller: Damage Caller", std::chrono::seconds(10))) << tmux.Screen();
  tmux.Keys("C-j");
  ASSERT_TRUE(tmux.WaitForText(" D3.DBT: NextBlock 9000 past the end: d3pack repairs it ", std::chrono::seconds(10)))
      << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", std::chrono::seconds(10))) << tmux.Screen();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitForText("A call is parked! Quit and lose it? [N]", std::chrono::seconds(10))) << tmux.Screen();
  tmux.Keys("y");
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "0\n");
  EXPECT_EQ(tmux.StandardError(), "dorven: D3.DBT: next free block 9000 past the end of the file (" +
                                      std::to_string(blocks) + " blocks): d3pack repairs it\n");
  EXPECT_TRUE(ReadCalls(dir).empty());
}

}  // namespace
}  // namespace callog_test
