/*
 * Keeps one running total of the bytes claimed by arrays and refuses a claim that would take it
 * past the budget. Both numbers are atomic, and each successful claim must be matched by a release
 * of the same size. requireMemory claims and releases at once, so it tests for room without
 * reserving it.
 */
#include "base/memory_budget.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <string>

namespace velmor::detail {
namespace {

// The physical memory: the budget where no command said what the machine has available.
std::size_t physicalMemoryBytes() {
    long const pages = sysconf(_SC_PHYS_PAGES);
    long const pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 when it cannot tell; the budget is then without limit.
    if (pages <= 0 || pageSize <= 0) return SIZE_MAX;
    return std::size_t(pages) * std::size_t(pageSize);
}

std::atomic<std::size_t> claimed{0};
std::atomic<std::size_t> budget{0};  // 0 until set, or until the first claim

}  // namespace

void claimMemory(std::size_t bytes) {
    std::size_t limit = budget.load();
    if (limit == 0) {
        std::size_t const physical = physicalMemoryBytes();
        // If another thread set the budget first, the failed exchange loads that value into limit,
        // which is kept.
        limit = budget.compare_exchange_strong(limit, physical) ? physical : limit;
    }
    std::size_t before = claimed.load();
    do {
        // Subtracting avoids overflow in before + bytes: with limit 100 and 70 claimed, 40 fails
        // because 70 > 60.
        if (bytes > limit || before > limit - bytes) throw std::bad_alloc();
    } while (!claimed.compare_exchange_weak(before, before + bytes));
}

void releaseMemory(std::size_t bytes) noexcept { claimed -= bytes; }

}  // namespace velmor::detail

namespace velmor {

// 0 stands for "not set", so a budget of zero is stored as 1 byte.
void setMemoryBudget(std::size_t bytes) { detail::budget = bytes == 0 ? 1 : bytes; }

void requireMemory(std::size_t count, std::size_t size, std::string_view purpose) {
    // Split so that the product is not formed whole before the overflow check: 1572864 values of 8
    // bytes give 8 + 4 = 12 MB.
    std::size_t const megabytes =
        (count / (std::size_t(1) << 20)) * size + ((count % (std::size_t(1) << 20)) * size >> 20);
    std::string const said = std::string(purpose) + " (" + std::to_string(megabytes) + " MB)";
    if (size != 0 && count > SIZE_MAX / size) throw InsufficientMemory(said);
    try {
        detail::claimMemory(count * size);
    } catch (std::bad_alloc const&) {
        throw InsufficientMemory(said);
    }
    detail::releaseMemory(count * size);
}

}  // namespace velmor
