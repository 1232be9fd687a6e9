#pragma once
// The wording of the call library's failed steps: the library names the step, and one
// table here says what its error box reads; damage found also gets its line for
// standard error.
#include <string>
#include <string_view>

#include "calls/store_outcome.h"
#include "screen/screen_routines.h"

// The text of the box `failure` shows; empty for a step that shows none (none failed,
// a lock to read that the platform refused, the header lock a read could not let go of).
std::string StepBoxText(const StepFailure& failure);
bool ShowsBox(const StepFailure& failure);
// The box of `failure`, with its status, when its step shows one.
void ShowStepFailure(ScreenRoutines& routines, const StepFailure& failure);

// The line for standard error that names damage a store found, with its repair:
// "/srv/D3.DBT: next free block 9000 past the end of the file (12 blocks): d3pack
// repairs it". The screen is gone by then: the line gives the whole path.
std::string NextBlockNote(const NextBlockDamage& damage);

// Both programs refuse call files whose locks do not keep other programs out.
constexpr std::string_view kLocksDoNotWork = " Locks do not work on this drive! ";
// Shown where the stores stopped (StoreStep::kStoresStopped) and when they stop.
constexpr std::string_view kStationsDoNotShareLocks = " Stations on other machines do not share locks here! ";
