#include "callog/rescue_file.h"

#include <cstdio>
#include <span>

#include "callog/screens/export_file_name.h"
#include "callog/screens/report_layout.h"
#include "engine/status_text.h"
#include "platform/files.h"

namespace {

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// yyyymmdd-hhmmss of the clock's reading, `later` seconds on.
std::string Stamp(platform::Clock& clock, int later) {
  const platform::DosDate date = clock.Today();
  const platform::DosTime time = clock.TimeOfDay();
  const int seconds = (time.hour * 3600 + time.minute * 60 + time.second + later) % 86400;
  return std::to_string(date.year) + TwoDigits(date.month) + TwoDigits(date.day) + "-" + TwoDigits(seconds / 3600) +
         TwoDigits(seconds / 60 % 60) + TwoDigits(seconds % 60);
}

// The memo as the operator sees it: what was typed once it has been in the editor.
const MemoBuffer& ShownMemo(const CallEntry& entry, const MemoBuffer& empty) {
  if (entry.memo_state.edited) return entry.memo_state.edit_buffer;
  return entry.memo_state.fresh ? empty : entry.memo;
}

}  // namespace

std::string WriteRescueFile(const ProgramSettings& settings, const CallEntry& entry, platform::Clock& clock,
                            std::string_view what) {
  const std::string prefix = settings.net_drive + "D3-" + OperatorPrefix(settings.Environment("NETNAME")) + "-";
  std::string name;
  for (int later = 0; name.empty() || platform::FileExists(name); ++later) name = prefix + Stamp(clock, later) + ".TXT";
  const MemoBuffer empty = EmptyMemo();
  std::string text = ReportHead(entry.values, entry.report_rec_no, entry.closed, TextFileRule());
  AppendMemoLines(ShownMemo(entry, empty), text);
  platform::File file;
  platform::IoStatus status = platform::CreateFile(name, file);
  if (status == 0) {
    status = platform::WriteAll(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (status == 0) status = platform::FlushFile(file);
    const platform::IoStatus closed = platform::CloseFile(file);
    if (status == 0) status = closed;
  }
  if (status != 0) return std::string(what) + " could not be saved: " + name + ": " + DescribeStatus(status);
  return std::string(what) + " is saved in " + name;
}
