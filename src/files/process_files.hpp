#pragma once
// What the running process learns of its machine and its standard files from the file system.
#include <cstddef>
#include <optional>

#include "files/file_identity.hpp"

namespace velmor {

// The file or pipe that standard input reads, when it can be told.
std::optional<FileIdentity> standardInputFile();
// Whether the open file `fd` is a terminal; false too when that cannot be told.
bool isTerminal(int fd);

// The kernel's estimate of the memory available to a new process, as /proc/meminfo gives it;
// nothing where it cannot be read.
std::optional<std::size_t> availableMemoryBytes();
// The memory budget of the model arrays (base/memory_budget.hpp) set to that estimate, when it
// is known: to be called as a command starts, before its first array.
void budgetAvailableMemory();

}  // namespace velmor
