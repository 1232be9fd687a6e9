#pragma once
// The commit: the new pair takes the place of the old one by renames alone.
#include <string>

#include "pack/pack_paths.h"
#include "pack/pack_step.h"

// The packed pair gets the mode, owner and group of the pair it replaces, as far as it
// may; answers what it may not keep ("D3.DBF: owner 1000 not kept: ..."), empty when
// all was kept. Never stops the commit.
std::string HandOnAttributes(const PackPaths& paths);
// D3.DBT to D3.BAK, Temp.DBF to D3.DBF, Temp.DBT to D3.DBT, then D3.BAK deleted, the
// directory flushed before the first rename and after each.
PackOutcome RenameNewPairInPlace(const PackPaths& paths);
