// The heap budget: plenty by default, lowered by tests to reach "not enough memory".
#include "platform/heap.h"

#include <cstdint>

namespace platform {
namespace {

constexpr size_t kUnlimited = SIZE_MAX / 2;
size_t budget = kUnlimited;

}  // namespace

size_t LargestFreeBlock() { return budget; }
void SetHeapBudget(size_t bytes) { budget = bytes; }
void ClearHeapBudget() { budget = kUnlimited; }

}  // namespace platform
