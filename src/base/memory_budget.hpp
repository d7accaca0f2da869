#pragma once
// The memory budget of the model arrays. Counts come from the model files unchecked, so the
// arrays of a run together may claim no more than the memory the machine had available when
// the first of them was made (the kernel's estimate, or the physical memory where that is not
// known): beyond that an allocation may still succeed on an overcommitting system, and the run
// would be killed while filling the arrays instead of being told.
#include <cstddef>

namespace velmor::detail {

// Claims `bytes` of the budget for an array about to be made; throws std::bad_alloc when the
// arrays alive at once would together exceed it. Safe to call from several threads.
void claimMemory(std::size_t bytes);
// Gives back what claimMemory took, when the array is released.
void releaseMemory(std::size_t bytes) noexcept;

}  // namespace velmor::detail
