/*
 * Asks the system about the process's standard input, its terminals and the memory left, through
 * the table of file calls. The memory figure goes from the kernel's text through a parse to the
 * budget, which stays as it was when a step on the way fails.
 */
#include "files/process_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

#include "base/memory_budget.hpp"
#include "files/file_calls.hpp"
#include "files/input_file.hpp"

namespace velmor {

std::optional<FileIdentity> standardInputFile() {
    struct stat st {};
    if (fileCalls().fstat(STDIN_FILENO, &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

bool isTerminal(int fd) { return fileCalls().isatty(fd) == 1; }

std::optional<std::size_t> availableMemoryBytes() {
    // Not an input of the run: the kernel's file has no size to tell beforehand, and its text
    // is short.
    int const fd = fileCalls().open("/proc/meminfo", O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    char buffer[8192];
    // Reads on until the end or a full buffer, so a text handed over in pieces is searched whole.
    std::int64_t const n = readInput(fd, buffer, sizeof buffer);
    fileCalls().close(fd);
    if (n <= 0) return std::nullopt;
    std::string_view const text(buffer, std::size_t(n));
    std::string_view const key = "MemAvailable:";
    std::size_t at = text.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    // The padding must be skipped here, as from_chars accepts no leading blanks.
    at = text.find_first_not_of(' ', at + key.size());
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t kib = 0;
    auto const [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), kib);
    if (error != std::errc() || end == text.data() + at) return std::nullopt;
    // "MemAvailable:   2048 kB" parses to 2048, stopping at the blank, and gives 2097152 bytes.
    return kib * 1024;
}

void budgetAvailableMemory() {
    if (std::optional<std::size_t> const bytes = availableMemoryBytes()) setMemoryBudget(*bytes);
}

}  // namespace velmor
