/*
 * Chooses scratch directories and table sizes from the environment, builds sample tables, and
 * reduces timings to the figures printed after the runs. CollectingReporter fills its map while
 * benchmarks report, so SecondsPerIteration has an answer only after they have run. Bad sizes or a
 * failed table come back as a return value, leaving the exit code to the caller.
 */
#include "bench/bench_support.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

std::filesystem::path BenchBaseDirectory() {
  const char* chosen = std::getenv("DORVEN_BENCH_DIR");
  return chosen != nullptr && *chosen != '\0' ? std::filesystem::path(chosen) : std::filesystem::temp_directory_path();
}

std::filesystem::path ScratchDirectory(const std::string& prefix) {
  // Each call draws a new number, so callers keep the path instead of asking again. Nothing is
  // created here.
  return BenchBaseDirectory() / (prefix + std::to_string(std::random_device{}()));
}

bool MakeBenchTable(const std::filesystem::path& dir, const DataDirectoryOptions& options, const char* program) {
  std::printf("making a %lld-call table in %s ...\n", static_cast<long long>(options.calls), dir.c_str());
  // Stdout may be buffered when redirected; flushing shows the line before the long build starts.
  std::fflush(stdout);
  const DataDirectoryResult made = MakeDataDirectory(dir.string(), options);
  if (!made.Ok()) std::fprintf(stderr, "%s: %s\n", program, made.message.c_str());
  return made.Ok();
}

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Aggregate rows (mean, median) would overwrite the measured time, and zero iterations would
    // divide by zero.
    if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
    // The accumulated time covers all iterations: 2.5 s over 10 is kept as 0.25. With repetitions
    // the last one stays.
    seconds_per_iteration_[run.run_name.function_name] =
        run.real_accumulated_time / static_cast<double>(run.iterations);
  }
}

double CollectingReporter::SecondsPerIteration(const std::string& name) const {
  const auto found = seconds_per_iteration_.find(name);
  return found == seconds_per_iteration_.end() ? 0.0 : found->second;
}

namespace {
// "100000,2500000" as its call counts; false for anything else.
bool ParseSizes(std::string_view text, std::vector<int64_t>& sizes) {
  for (;;) {
    // Without a further comma, npos becomes the text's size, so the last part parses like the
    // others.
    const size_t comma = std::min(text.find(','), text.size());
    const std::string_view part = text.substr(0, comma);
    int64_t calls = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), calls);
    // The end check refuses "10x"; the empty part refuses "5,," and "5,".
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || calls <= 0) return false;
    sizes.push_back(calls);
    if (comma == text.size()) return true;
    text.remove_prefix(comma + 1);
  }
}
}  // namespace

std::optional<std::vector<int64_t>> BenchSizes(std::vector<int64_t> defaults, const char* program) {
  const char* chosen = std::getenv("BENCH_SIZES");
  if (chosen == nullptr || *chosen == '\0') return defaults;
  std::vector<int64_t> sizes;
  if (ParseSizes(chosen, sizes)) return sizes;
  std::fprintf(stderr, "%s: BENCH_SIZES must be call counts above 0 parted by commas, not '%s'\n", program, chosen);
  return std::nullopt;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  // Four sorted values 1, 2, 3, 10 give (2 + 3) / 2 = 2.5.
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

long StatusKib(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == key + ":") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}
