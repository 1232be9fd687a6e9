// Many stations at once: eight dorven programs in network mode, each in a tmux pane of
// its own on one fresh data directory, storing 200 calls each (new calls and revisions
// of shared calls that race, as tests/callog/many_stations_test.cc runs on a smaller
// scale). Prints the wall time and the stores per second over all stations; any store
// that went wrong is named and makes the exit status 1. The pauses that only hold a
// message for the eye are cut short (tests/support/quick_pauses.c).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "samples/data_directory.h"
#include "tests/support/stations_run.h"

int main() {
  constexpr int kStations = 8;
  constexpr int kStores = 200;
  if (!test_support::TmuxInstalled()) {
    std::fprintf(stderr, "stations_bench: %s\n", test_support::kTmuxMissing);
    return 1;
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("dorven-stations-bench-" + std::to_string(std::random_device{}()));
  const DataDirectoryResult made = MakeDataDirectory(dir.string(), DataDirectoryOptions{});
  if (!made.Ok()) {
    std::fprintf(stderr, "stations_bench: %s\n", made.message.c_str());
    return 1;
  }
  test_support::StationsPlan plan;
  plan.data_dir = dir.string() + "/";
  plan.programs = {DORVEN_PROGRAM, QUICK_PAUSES_LIBRARY};
  plan.stations = kStations;
  plan.stores_per_station = kStores;

  const auto start = std::chrono::steady_clock::now();
  const std::vector<test_support::StationLog> logs = test_support::StationsRun(plan).Run();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  int stores = 0, refused = 0, faults = 0;
  for (const test_support::StationLog& log : logs) {
    stores += log.Stores();
    refused += static_cast<int>(log.refused.size());
    for (const std::string& fault : log.faults) std::fprintf(stderr, "%s: %s\n", log.name.c_str(), fault.c_str());
    faults += static_cast<int>(log.faults.size());
  }
  std::printf("stations: %d stations x %d stores: %d stores (%d rewrites refused) in %.2f s, %.1f stores/s\n",
              kStations, kStores, stores, refused, seconds, stores / seconds);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return faults == 0 ? 0 : 1;
}
