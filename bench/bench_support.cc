#include "bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <random>

std::filesystem::path BenchBaseDirectory() {
  const char* chosen = std::getenv("DORVEN_BENCH_DIR");
  return chosen != nullptr && *chosen != '\0' ? std::filesystem::path(chosen) : std::filesystem::temp_directory_path();
}

std::filesystem::path ScratchDirectory(const std::string& prefix) {
  return BenchBaseDirectory() / (prefix + std::to_string(std::random_device{}()));
}

bool MakeBenchTable(const std::filesystem::path& dir, const DataDirectoryOptions& options, const char* program) {
  std::printf("making a %lld-call table in %s ...\n", static_cast<long long>(options.calls), dir.c_str());
  std::fflush(stdout);
  const DataDirectoryResult made = MakeDataDirectory(dir.string(), options);
  if (!made.Ok()) std::fprintf(stderr, "%s: %s\n", program, made.message.c_str());
  return made.Ok();
}

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
    seconds_per_iteration_[run.run_name.function_name] =
        run.real_accumulated_time / static_cast<double>(run.iterations);
  }
}

double CollectingReporter::SecondsPerIteration(const std::string& name) const {
  const auto found = seconds_per_iteration_.find(name);
  return found == seconds_per_iteration_.end() ? 0.0 : found->second;
}
