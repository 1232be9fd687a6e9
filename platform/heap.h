#pragma once
// The largest free heap block, which every allocation of the engine and the programs
// is compared with first. On Linux memory is plentiful: the answer is a budget that
// tests can lower to reach the "not enough memory" paths.
#include <cstddef>

namespace platform {

size_t LargestFreeBlock();
void SetHeapBudget(size_t bytes);  // tests: the largest free block from now on
void ClearHeapBudget();            // back to the unlimited default

}  // namespace platform
