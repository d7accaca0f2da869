/*
 * Gives the machine's physical memory in bytes, worked out on the first call and kept, or SIZE_MAX
 * when the system reports none.
 */
#include "input/one_based.hpp"

#include <unistd.h>

namespace velmor::detail {

std::size_t physicalMemoryBytes() {
    static std::size_t const bytes = [] {
        long const pages = sysconf(_SC_PHYS_PAGES);
        long const pageSize = sysconf(_SC_PAGE_SIZE);
        if (pages <= 0 || pageSize <= 0) return std::size_t(SIZE_MAX);
        return std::size_t(pages) * std::size_t(pageSize);
    }();
    return bytes;
}

}  // namespace velmor::detail
