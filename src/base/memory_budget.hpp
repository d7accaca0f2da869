#pragma once
// The memory budget of the model arrays. Counts come from the model files unchecked, so the
// arrays of a run together may claim no more than the memory the machine had available when
// the command started (the kernel's estimate, which the command reads and sets, or the physical
// memory where none was set): beyond that an allocation may still succeed on an overcommitting
// system, and the run would be killed while filling the arrays instead of being told.
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::detail {

// Claims `bytes` of the budget for an array about to be made; throws std::bad_alloc when the
// arrays alive at once would together exceed it. Safe to call from several threads.
void claimMemory(std::size_t bytes);
// Gives back what claimMemory took, when the array is released.
void releaseMemory(std::size_t bytes) noexcept;

}  // namespace velmor::detail

namespace velmor {

// A lack of memory for one array the program names: the line "insufficient memory for " and
// purpose() is what a command says of it.
class InsufficientMemory : public std::bad_alloc {
public:
    explicit InsufficientMemory(std::string purpose) : purpose_(std::move(purpose)) {}
    char const* what() const noexcept override { return "insufficient memory"; }
    // "TOP of 10000 x 10000 cells (763 MB)": what the array was for and its size.
    std::string const& purpose() const { return purpose_; }

private:
    std::string purpose_;
};

// The budget from now on: what the machine has available, as the command found it.
void setMemoryBudget(std::size_t bytes);

// Throws InsufficientMemory for `purpose` unless `count` values of `size` bytes fit what the
// budget has left now: the check before an array sized from a model file's count is made.
void requireMemory(std::size_t count, std::size_t size, std::string_view purpose);

// `values` made `count` long for `purpose` once the budget has room for it.
template <class T>
void sizeArray(std::vector<T>& values, std::size_t count, std::string_view purpose) {
    if (count > values.size()) requireMemory(count, sizeof(T), purpose);
    values.resize(count);
}

}  // namespace velmor
