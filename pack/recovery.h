#pragma once
// Recovery of an interrupted commit, at start and after a commit that failed.
#include "pack/pack_paths.h"
#include "pack/pack_step.h"

struct Recovery {
  enum class Way { kNone, kRolledBack, kRolledForward };
  Way way = Way::kNone;  // set once the rename that decides it is durable
  PackOutcome outcome;   // a failure after `way` was taken comes after its line
};

// Puts the pair in `paths` back in a usable state, or refuses with nothing touched.
Recovery RecoverInterruptedPack(const PackPaths& paths);
