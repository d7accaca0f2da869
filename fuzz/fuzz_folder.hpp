#pragma once
// A folder of this process for a target that reads its input from files, and reading a file
// back. fuzz/run.sh points TMPDIR into the build tree and removes it afterwards, so that a run
// ended by a finding leaves nothing behind elsewhere; the folder goes when the process ends.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velmor::fuzz {

// velmor-<name>-fuzz-<process> under the temporary folder, made at the first call.
inline std::filesystem::path const& fuzzFolder(char const* name) {
    static std::filesystem::path const dir = [name] {
        std::filesystem::path d =
            std::filesystem::temp_directory_path() /
            ("velmor-" + std::string(name) + "-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] { std::filesystem::remove_all(dir); });
        return d;
    }();
    return dir;
}

inline std::string readBack(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace velmor::fuzz
