#include "base/memory_budget.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <new>
#include <string>

namespace velmor::detail {
namespace {

// What the machine could give the run: the kernel's estimate of available memory, or the
// physical memory where that is not known.
std::size_t availableMemoryBytes() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::size_t kib = 0;
    while (meminfo >> key >> kib) {
        if (key == "MemAvailable:") return kib * 1024;
        meminfo.ignore(256, '\n');
    }
    long const pages = sysconf(_SC_PHYS_PAGES);
    long const pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return SIZE_MAX;
    return std::size_t(pages) * std::size_t(pageSize);
}

std::atomic<std::size_t> claimed{0};

}  // namespace

void claimMemory(std::size_t bytes) {
    static std::size_t const budget = availableMemoryBytes();
    std::size_t before = claimed.load();
    do {
        if (bytes > budget || before > budget - bytes) throw std::bad_alloc();
    } while (!claimed.compare_exchange_weak(before, before + bytes));
}

void releaseMemory(std::size_t bytes) noexcept { claimed -= bytes; }

}  // namespace velmor::detail

namespace velmor {

void requireMemory(std::size_t count, std::size_t size, std::string_view purpose) {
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
