/*
 * Writes a call entry out as text and rebuilds an entry from such text. WriteRescueFile picks a
 * free name and stores what RescueText builds: the report head, the memo, then keyed lines with
 * the entry's state. ReadRescueText finds the last mark, takes the keyed lines in the order they
 * were written, then checks the head and memo above against them. The first check that fails ends
 * the reading with a problem text and no entry. Writer and reader share the keys, their order and
 * the escape rule, so a change to one side needs the same change on the other.
 */
#include "callog/rescue_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <span>
#include <vector>

#include "callog/form/call_form.h"
#include "callog/screens/export_file_name.h"
#include "callog/screens/report_layout.h"
#include "engine/status_text.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kRescueMark = "=== dorven rescue 1 ===";
constexpr std::string_view kRescueEnd = "=== end ===";
constexpr std::string_view kNoRevision = "none";
constexpr char kEscape = '\\';
constexpr int32_t kSecondsPerDay = 86400;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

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
  // The edit buffer wins over the fresh flag: a new call's memo that has been in the editor is
  // shown as typed, not as empty.
  if (entry.memo_state.edited) return entry.memo_state.edit_buffer;
  return entry.memo_state.fresh ? empty : entry.memo;
}

// Control bytes must not stand bare in a value, since a CR LF inside one would end its line early.
// The backslash is included because it introduces the hex digits.
bool Escaped(uint8_t byte) { return byte < 32 || byte == 127 || byte == kEscape; }

std::string EscapedValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if (Escaped(byte)) {
      // A tab, byte 9, becomes "\09": the high four bits give the first digit, the low four the
      // second.
      out += kEscape;
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  // Only capital digits are found, as the writer uses them; "1a" is refused where "1A" reads as
  // 26.
  const size_t at = kHexDigits.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::optional<std::string> UnescapedValue(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (byte != kEscape) {
      // EscapedValue never leaves such a byte bare, so its presence means the text was not written
      // by it.
      if (Escaped(byte)) return std::nullopt;
      out += text[i];
      continue;
    }
    // Both digits must lie within the text: with "\0" at the very end, i + 2 equals the size and
    // the value is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::string Hex(std::span<const uint8_t> bytes) {
  std::string out;
  for (uint8_t byte : bytes) {
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 15];
  }
  return out;
}

std::optional<RecordBuffer> FromHex(std::string_view text) {
  // Each byte takes two digits, so an odd length cannot be whole. Empty text is refused too, so a
  // revision needs at least one loaded byte.
  if (text.empty() || text.size() % 2 != 0) return std::nullopt;
  RecordBuffer bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return bytes;
}

std::optional<int32_t> Number(std::string_view text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so the end is compared as well:
  // "12x" is refused, not read as 12. A leading minus is accepted, and callers check the range
  // themselves.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The rescue lines one by one, each "KEY rest".
class RescueLines {
 public:
  explicit RescueLines(std::string_view text) : text_(text) {}
  // The rest of the next line when it starts with `key` and a blank (or is `key` alone
  // and `key` may stand alone); none otherwise.
  std::optional<std::string_view> Take(std::string_view key) {
    const size_t end = text_.find(kReportLineEnd);
    // A line without its CR LF is not taken, so a file cut off in the middle of a line is refused.
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = text_.substr(0, end);
    if (!line.starts_with(key)) return std::nullopt;
    line.remove_prefix(key.size());
    if (!line.empty()) {
      // Without the blank the key is only the beginning of a longer word. An empty rest is valid
      // with or without the blank.
      if (line.front() != ' ') return std::nullopt;
      line.remove_prefix(1);
    }
    // The position moves only when the line is accepted; a failed Take leaves the text as it was.
    // The returned view points into the caller's text.
    text_.remove_prefix(end + kReportLineEnd.size());
    return line;
  }
  std::string_view Rest() const { return text_; }

 private:
  std::string_view text_;
};

RescuedCall Refused(std::string problem) {
  RescuedCall call;
  call.problem = std::move(problem);
  return call;
}

}  // namespace

std::string RescueText(const CallEntry& entry, std::string_view netname) {
  // ShownMemo may return a reference to this buffer, so it has to live as long as `memo` is used.
  const MemoBuffer empty = EmptyMemo();
  const MemoBuffer& memo = ShownMemo(entry, empty);
  const int memo_length = MemoTextLength(memo, kMaxMemoText);
  std::string text = ReportHead(entry.values, entry.report_rec_no, entry.closed, TextFileRule());
  text.append(memo.begin(), memo.begin() + memo_length);
  // This line end is not counted in MEMO. It is also the start of the mark ReadRescueText searches
  // for, so the mark begins a line even when the memo does not end with one.
  text += kReportLineEnd;
  auto line = [&text](std::string_view key, std::string_view rest) {
    text += key;
    text += ' ';
    text += rest;
    text += kReportLineEnd;
  };
  text += kRescueMark;
  text += kReportLineEnd;
  line("NETNAME", EscapedValue(netname));
  line("TIMER", std::to_string(entry.start_day) + " " + std::to_string(entry.start_time));
  line("CLOSED", entry.closed ? "1" : "0");
  // The entry takes any field number outside the form's for the memo.
  const bool on_form = entry.form_field >= kCallerFormField && entry.form_field <= kMemoFormField;
  line("FIELD", std::to_string(on_form ? entry.form_field : kMemoFormField));
  line("REPORT", std::to_string(entry.report_rec_no));
  line("MEMO", std::to_string(memo_length));
  if (const std::optional<StoredIdentity>& stored = entry.revision) {
    line("REVISION", std::to_string(stored->rec_no) + " " + std::to_string(stored->memo_blocks) + " " +
                         std::to_string(stored->prior_elapsed) + " " + Hex(stored->loaded));
  } else {
    line("REVISION", kNoRevision);
  }
  // The keys come from kCallFields, and the reader walks the same table, so the order of the table
  // is part of the file format.
  for (int i = 0; i < kCallFieldCount; ++i) line(kCallFields[i].name, EscapedValue(entry.values.values[i]));
  text += kRescueEnd;
  text += kReportLineEnd;
  return text;
}

RescuedCall ReadRescueText(std::string_view text) {
  const std::string mark = std::string(kReportLineEnd) + std::string(kRescueMark) + std::string(kReportLineEnd);
  // The search runs from the end because the memo may itself contain a line like the mark. The
  // values below cannot, as their line ends are escaped, so the last match is the real one.
  const size_t marked = text.rfind(mark);
  if (marked == std::string_view::npos) return Refused("no rescue lines");
  RescueLines lines(text.substr(marked + mark.size()));
  RescuedCall call;
  CallEntry entry;

  const std::optional<std::string_view> netname = lines.Take("NETNAME");
  const std::optional<std::string> name = netname ? UnescapedValue(*netname) : std::nullopt;
  if (!name) return Refused("no NETNAME line");
  call.netname = *name;

  const std::optional<std::string_view> timer = lines.Take("TIMER");
  const size_t blank = timer ? timer->find(' ') : std::string_view::npos;
  // Each step runs only when the one before gave a value, so testing `second` alone covers a
  // missing line, a missing blank and a bad day.
  const std::optional<int32_t> day = blank != std::string_view::npos ? Number(timer->substr(0, blank)) : std::nullopt;
  const std::optional<int32_t> second = day ? Number(timer->substr(blank + 1)) : std::nullopt;
  // -1 is accepted beside 0 to 86399; the day is not limited here beyond fitting 32 bits.
  if (!second || *second < -1 || *second >= kSecondsPerDay) return Refused("no TIMER line");
  entry.start_day = *day;
  entry.start_time = *second;

  const std::optional<std::string_view> closed = lines.Take("CLOSED");
  if (!closed || (*closed != "0" && *closed != "1")) return Refused("no CLOSED line");
  entry.closed = *closed == "1";

  const std::optional<std::string_view> field_line = lines.Take("FIELD");
  const std::optional<int32_t> field = field_line ? Number(*field_line) : std::nullopt;
  if (!field || *field < kCallerFormField || *field > kMemoFormField) return Refused("no FIELD line");
  entry.form_field = *field;

  const std::optional<std::string_view> report_line = lines.Take("REPORT");
  const std::optional<int32_t> report = report_line ? Number(*report_line) : std::nullopt;
  if (!report || *report < 0) return Refused("no REPORT line");
  entry.report_rec_no = *report;

  const std::optional<std::string_view> memo_line = lines.Take("MEMO");
  const std::optional<int32_t> memo_length = memo_line ? Number(*memo_line) : std::nullopt;
  if (!memo_length || *memo_length < 0 || *memo_length > kMaxMemoText) return Refused("no MEMO line");

  const std::optional<std::string_view> revision = lines.Take("REVISION");
  if (!revision) return Refused("no REVISION line");
  if (*revision != kNoRevision) {
    std::vector<std::string_view> parts;
    // Cuts at every single blank and pushes the last part before leaving. "7 2 60 1A2B" gives four
    // parts; a doubled blank adds an empty part, and the count of four then fails.
    for (std::string_view rest = *revision;;) {
      const size_t space = rest.find(' ');
      parts.push_back(rest.substr(0, space));
      if (space == std::string_view::npos) break;
      rest.remove_prefix(space + 1);
    }
    const std::optional<int32_t> rec_no = parts.size() == 4 ? Number(parts[0]) : std::nullopt;
    const std::optional<int32_t> blocks = rec_no ? Number(parts[1]) : std::nullopt;
    const std::optional<int32_t> prior = blocks ? Number(parts[2]) : std::nullopt;
    std::optional<RecordBuffer> loaded = prior ? FromHex(parts[3]) : std::nullopt;
    // `loaded` is present only when the three numbers before it are, so it is tested first and
    // guards the dereferences that follow.
    if (!loaded || *rec_no < 1 || *blocks < 0 || *prior < 0 || *prior >= kSecondsPerDay) {
      return Refused("a REVISION line that names no stored record");
    }
    // The members are not in the order of the line: the record bytes come last in the file but
    // second here.
    entry.revision = StoredIdentity{*rec_no, std::move(*loaded), *blocks, *prior};
  }

  for (int i = 0; i < kCallFieldCount; ++i) {
    const std::optional<std::string_view> value = lines.Take(kCallFields[i].name);
    std::optional<std::string> unescaped = value ? UnescapedValue(*value) : std::nullopt;
    if (!unescaped) return Refused("no " + std::string(kCallFields[i].name) + " line");
    entry.values.values[i] = std::move(*unescaped);
  }
  // Nothing may follow the end line, so text appended to the file makes it refused.
  if (!lines.Take(kRescueEnd) || !lines.Rest().empty()) return Refused("no end line");

  // The head and memo above the rescue lines must be what these lines give.
  const std::string head = ReportHead(entry.values, entry.report_rec_no, entry.closed, TextFileRule());
  if (!text.starts_with(head)) return Refused("the call's lines differ from its rescue lines");
  // `marked` is where the CR LF after the memo begins, so it must equal head plus memo: a head of
  // 900 bytes and MEMO 123 need the mark at 1023.
  if (marked != head.size() + static_cast<size_t>(*memo_length)) return Refused("the memo is not as long as MEMO says");
  const std::string_view memo = text.substr(head.size(), static_cast<size_t>(*memo_length));
  // Byte 26 ends a memo, as the two put after the text below do, so one inside would cut the memo
  // short.
  if (memo.find(static_cast<char>(26)) != std::string_view::npos) return Refused("the memo holds a byte 26");
  entry.memo = EmptyMemo();
  std::copy(memo.begin(), memo.end(), entry.memo.begin());
  entry.memo[memo.size()] = 26;
  entry.memo[memo.size() + 1] = 26;
  // The entry is handed over only here, after every check, so a refused text never yields a
  // half-filled one.
  call.entry = std::move(entry);
  return call;
}

RescueWrite WriteRescueFile(const ProgramSettings& settings, const CallEntry& entry, platform::Clock& clock,
                            std::string_view what, const platform::FileEnv* env) {
  const std::string netname = settings.Environment("NETNAME");
  const std::string prefix = settings.net_drive + "D3-" + OperatorPrefix(netname) + "-";
  std::string name;
  // The empty name forces the first pass, with the clock's own second; each name already taken
  // moves the stamp one second on.
  for (int later = 0; name.empty() || platform::FileExists(name); ++later) name = prefix + Stamp(clock, later) + ".TXT";
  const std::string text = RescueText(entry, netname);
  platform::File file;
  platform::IoStatus status = platform::CreateFile(name, file, env);
  if (status == 0) {
    status = platform::WriteAll(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (status == 0) status = platform::FlushFile(file);
    // The file is closed even after a failed write or flush, but the earliest error is the one
    // reported. A close that fails after a good write also counts as not saved.
    const platform::IoStatus closed = platform::CloseFile(file);
    if (status == 0) status = closed;
  }
  if (status != 0) return {false, std::string(what) + " could not be saved: " + name + ": " + DescribeStatus(status)};
  return {true, std::string(what) + " is saved in " + name};
}
