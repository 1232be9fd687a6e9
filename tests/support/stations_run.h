#pragma once
// Many dorven stations storing at once on one data directory, each a TerminalStation
// driven by a thread of its own. The first station stores the shared calls; then two
// stations revise the first shared call from the same reading, so that the second
// rewrite is refused; then every station goes through its own stores at once: new
// calls, and revisions of the shared calls, which race with the other stations'.
//
// Every text a station types is its own, so that each stored value can be traced to
// the one store that wrote it. What each station saw confirmed, refused or go wrong
// goes into its log; the caller checks the files against the logs.
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/terminal_station.h"

namespace test_support {

struct StationsPlan {
  std::string data_dir;  // holds D3.DBF and D3.DBT; ends in '/'
  StationPrograms programs;
  int stations = 4;
  int stores_per_station = 60;  // after the shared calls and the first collision
  int shared_calls = 3;
};

// A revision of one shared call: its company and memo, both the revision's own. An
// empty company keeps the shared call's blank one, so that only the memo changes.
struct SharedRevision {
  int shared;
  std::string company;
  std::string memo;
};

struct StationLog {
  std::string name;
  std::vector<std::string> added;       // callers the station showed "Log Record added" for
  std::vector<SharedRevision> revised;  // shown "Log Record revised"
  std::vector<SharedRevision> refused;  // refused, seen parked with the memo typed, then aborted
  std::vector<std::string> faults;      // any other outcome
  std::string exit_status;
  std::string standard_error;
  int Stores() const { return static_cast<int>(added.size() + revised.size() + refused.size()); }
};

// The trailing dot keeps SHARED-1. from matching SHARED-10. in a find.
inline std::string SharedCaller(int shared) { return "SHARED-" + std::to_string(shared) + "."; }
inline std::string MemoOfCaller(const std::string& caller) { return "Memo of " + caller; }

inline constexpr std::string_view kRefusal = "Someone Changed Your Record!";

class StationsRun {
 public:
  explicit StationsRun(StationsPlan plan) : plan_(std::move(plan)) {}

  std::vector<StationLog> Run() {
    std::vector<std::unique_ptr<TerminalStation>> stations;
    logs_.assign(plan_.stations, {});
    for (int i = 0; i < plan_.stations; ++i) {
      logs_[i].name = "ST" + std::to_string(i);
      stations.push_back(std::make_unique<TerminalStation>(plan_.programs, plan_.data_dir, logs_[i].name));
    }
    for (int i = 0; i < plan_.stations; ++i) {
      if (!stations[i]->Start()) logs_[i].faults.push_back("did not start:\n" + stations[i]->Screen());
    }
    if (!AllWell()) return logs_;

    for (int shared = 0; shared < plan_.shared_calls; ++shared) {
      Append(*stations[0], logs_[0], SharedCaller(shared));
    }
    if (plan_.stations >= 2 && AllWell()) ReviseFromOneReading(*stations[0], *stations[1]);
    if (!AllWell()) return logs_;

    std::vector<std::thread> threads;
    for (int i = 0; i < plan_.stations; ++i) {
      threads.emplace_back([this, &stations, i] { OwnStores(*stations[i], logs_[i], i); });
    }
    for (std::thread& thread : threads) thread.join();

    for (int i = 0; i < plan_.stations; ++i) {
      logs_[i].exit_status = stations[i]->Quit();
      logs_[i].standard_error = stations[i]->StandardError();
    }
    return logs_;
  }

 private:
  bool AllWell() const {
    for (const StationLog& log : logs_) {
      if (!log.faults.empty()) return false;
    }
    return true;
  }

  static void Fault(TerminalStation& station, StationLog& log, const std::string& what) {
    log.faults.push_back(what + "; the screen:\n" + station.Screen());
  }

  // A new call with its own caller and memo, typed and stored from the memo editor.
  static bool Append(TerminalStation& station, StationLog& log, const std::string& caller) {
    station.Send({Press("t"), Typed(caller), Press("C-p"), Typed(MemoOfCaller(caller)), Press("C-j")});
    if (station.Await({"Log Record added"}) != 0) {
      Fault(station, log, "the new call " + caller + " was not confirmed");
      return false;
    }
    log.added.push_back(caller);
    return true;
  }

  // Find by caller: the shared call is read and shown, waiting for ENTER.
  static bool FindShared(TerminalStation& station, StationLog& log, int shared) {
    station.Send({Press("f"), Press("c"), Typed(SharedCaller(shared)), Press("Enter")});
    if (station.Await({"<ENTER> for edit"}) != 0) {
      Fault(station, log, "find did not show " + SharedCaller(shared));
      return false;
    }
    return true;
  }

  // ENTER at the hit, the company and the memo replaced (Ctrl-Y clears each) and the
  // revision stored with R. A refusal must leave the revision parked with its memo: T
  // shows it again, Ctrl-T and Y abort it.
  static bool StoreRevision(TerminalStation& station, StationLog& log, const SharedRevision& revision) {
    const std::string& memo = revision.memo;
    station.Send({Press("Enter"), Press("Enter"), Press("C-y"), Typed(revision.company), Press("C-p"), Press("C-y"),
                  Typed(memo), Press("C-j"), Press("r")});
    switch (station.Await({"Log Record revised", kRefusal})) {
      case 0: log.revised.push_back(revision); return true;
      case 1: break;
      default: Fault(station, log, "the revision \"" + memo + "\" was neither confirmed nor refused"); return false;
    }
    if (!station.AwaitScreen("Timer <ON >")) {
      Fault(station, log, "the refused revision \"" + memo + "\" is not parked");
      return false;
    }
    station.Send({Press("t")});
    if (!station.AwaitScreen(memo)) {
      Fault(station, log, "the parked revision lost its memo \"" + memo + "\"");
      return false;
    }
    station.Send({Press("C-t"), Press("y")});
    if (station.Await({"ABORTING THE RECORD"}) != 0 || !station.AwaitScreen("Timer <OFF>")) {
      Fault(station, log, "the parked revision \"" + memo + "\" was not aborted");
      return false;
    }
    log.refused.push_back(revision);
    return true;
  }

  // Both stations read shared call 0 before either stores and change only its memo:
  // the first rewrite is confirmed, the second refused, although the first left every
  // field but the memo reference as it was.
  void ReviseFromOneReading(TerminalStation& first, TerminalStation& second) {
    StationLog& first_log = logs_[0];
    StationLog& second_log = logs_[1];
    if (!FindShared(first, first_log, 0) || !FindShared(second, second_log, 0)) return;
    if (!StoreRevision(first, first_log, {0, "", "Revision ST0 of " + SharedCaller(0)})) return;
    StoreRevision(second, second_log, {0, "", "Revision ST1 of " + SharedCaller(0)});
  }

  // Two new calls, then a revision of one of the shared calls, over and over.
  void OwnStores(TerminalStation& station, StationLog& log, int index) {
    for (int n = 0; n < plan_.stores_per_station; ++n) {
      char number[16];
      std::snprintf(number, sizeof number, "%03d", n);
      const std::string own = log.name + "-" + number;
      bool went_on = true;
      if (n % 3 == 2) {
        const int shared = (index + n) % plan_.shared_calls;
        went_on = FindShared(station, log, shared) &&
                  StoreRevision(station, log, {shared, own, "Revision " + own + " of " + SharedCaller(shared)});
      } else {
        went_on = Append(station, log, own + " CALLER");
      }
      if (!went_on) return;  // the station's screen is no longer where the script expects
    }
  }

  StationsPlan plan_;
  std::vector<StationLog> logs_;
};

}  // namespace test_support
