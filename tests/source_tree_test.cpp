// The folders of src/ stand in layers: the commands and their mains on top, the run's main
// sequence below them, everything it calls below that. No file below may reach back up into
// src/run/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;

TEST(SourceTree, NoFileOutsideRunIncludesAHeaderOfRun) {
    fs::path const src = fs::path(VELMOR_SOURCE_DIR) / "src";
    std::regex const includeOfRun(R"(^\s*#\s*include\s*["<]run/)");
    std::vector<std::string> offenders;
    std::size_t files = 0;
    for (auto const& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        fs::path const relative = fs::relative(entry.path(), src);
        fs::path const folder = *relative.begin();
        if (folder == "run" || folder == "commands" || folder == "apps") continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            if (std::regex_search(line, includeOfRun))
                offenders.push_back(relative.string() + ":" + std::to_string(number) + ": " + line);
    }
    EXPECT_GT(files, 10u) << "the sources were not found under " << src;
    EXPECT_TRUE(offenders.empty()) << testing::PrintToString(offenders);
}

}  // namespace
}  // namespace velmor
