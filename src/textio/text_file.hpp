#pragma once
// Whole text files in memory: every model file is read in one piece and parsed from memory.
#include <filesystem>
#include <optional>
#include <string>

namespace velmor {

// The whole content of a file opened for reading, without a UTF-8 byte-order mark at its start;
// nullopt when it cannot be opened or read.
std::optional<std::string> readWholeFile(std::filesystem::path const& path);

}  // namespace velmor
