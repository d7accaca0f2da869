#pragma once
// A guard for the files a companion command writes: none of them may be a file the same run
// reads, since writing it would lose the input (a mistyped --out naming the tracker's file).
#include <filesystem>
#include <string_view>
#include <vector>

namespace velmor {

// Ends the command (failCommand "OUT: is also read by this run (INPUT); give --OPTION another
// name", or for a fixed name, `option` empty, "...; rename the input") when `out` is the same
// file as one of `inputs`, by the file system when both exist, or else by their absolute paths.
void refuseToOverwriteInput(std::filesystem::path const& out, std::string_view option,
                            std::vector<std::filesystem::path> const& inputs);

}  // namespace velmor
