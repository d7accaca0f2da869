#pragma once
// Files that a model file names for its arrays (OPEN/CLOSE), and which of them may be read.
#include <filesystem>
#include <string>

namespace velmor {

// Where a name given by OPEN/CLOSE leads. Model files name their companions relative to the
// model's folder (the name file does so too), and opening those is the readers' job; an
// absolute name, one that climbs out of the folder, or a link that points out of it would let
// a model file send the program to read files anywhere on the machine. Only a regular file is
// read: a pipe or a device would hold the run waiting, or feed it without end.
struct CompanionFile {
    enum class Verdict { regular, outside, notRegular, missing } verdict;
    std::filesystem::path path;  // the file resolved, when regular
};

// What the name `name`, as written in a model file in the folder `dir`, leads to.
CompanionFile companionFile(std::filesystem::path const& dir, std::string name);

}  // namespace velmor
