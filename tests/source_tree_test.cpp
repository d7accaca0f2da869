// The folders of src/ stand in floors, and a folder may include only the folders below it that
// its row names: the same edges as the link lines of the libraries in CMakeLists.txt. A call
// across a missing edge fails to link; an include alone, which every library could resolve,
// fails here, by its file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;

struct Floor {
    std::string folder;
    std::vector<std::string> uses;  // folders of earlier rows only
};

// From the ground up. A row may name only rows above it in this table, so no include can run
// up or round in a circle.
std::vector<Floor> const floors = {
    {"base", {}},
    {"files", {"base"}},
    {"textio", {"files", "base"}},
    {"cli", {"files", "base"}},
    {"model", {"textio", "files", "base"}},
    {"input", {"model", "textio", "files", "base"}},
    {"tracks", {"model", "textio", "files", "base"}},
    {"console", {"textio", "files", "base"}},
    {"params", {"console", "textio", "files", "base"}},
    {"uncertainty", {"params", "console", "input", "model", "textio", "files", "base"}},
    {"run",
     {"uncertainty", "params", "console", "input", "model", "cli", "textio", "files", "base"}},
    {"convert", {"tracks", "input", "model", "cli", "textio", "files", "base"}},
    {"map", {"tracks", "input", "model", "cli", "textio", "files", "base"}},
    {"ensemble",
     {"convert", "uncertainty", "params", "console", "tracks", "input", "model", "cli", "textio",
      "files", "base"}},
    {"commands",
     {"ensemble", "run", "convert", "map", "uncertainty", "params", "console", "tracks", "input",
      "model", "cli", "textio", "files", "base"}},
    {"apps", {"commands"}},  // a main runs a command and nothing else
};

struct Include {
    std::string file;  // relative to src/
    int line;
    std::string folder;  // the folder of src/ that it names
};

// Every `#include "folder/..."` of src/ that names a folder of src/.
std::vector<Include> includesOfSources(fs::path const& src) {
    std::regex const include(R"re(^\s*#\s*include\s*"([^/"]+)/)re");
    std::vector<Include> found;
    for (auto const& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string text;
        std::smatch match;
        for (int number = 1; std::getline(in, text); ++number)
            if (std::regex_search(text, match, include) && fs::is_directory(src / match[1].str()))
                found.push_back({fs::relative(entry.path(), src).string(), number, match[1].str()});
    }
    return found;
}

fs::path const sources = fs::path(VELMOR_SOURCE_DIR) / "src";

TEST(SourceTree, TheTableNamesOnlyFloorsBelowEachRow) {
    std::set<std::string> below;
    for (Floor const& floor : floors) {
        for (std::string const& used : floor.uses)
            EXPECT_TRUE(below.contains(used))
                << floor.folder << " uses " << used << ", which is not a floor below it";
        EXPECT_TRUE(below.insert(floor.folder).second) << floor.folder << " has two rows";
    }
}

TEST(SourceTree, EveryFolderOfTheSourcesHasItsRow) {
    std::vector<std::string> missing;
    for (auto const& entry : fs::directory_iterator(sources)) {
        std::string const folder = entry.path().filename().string();
        if (entry.is_directory() &&
            std::none_of(floors.begin(), floors.end(),
                         [&](Floor const& floor) { return floor.folder == folder; }))
            missing.push_back(folder);
    }
    EXPECT_TRUE(missing.empty()) << "folders of src/ with no row: "
                                 << testing::PrintToString(missing);
}

TEST(SourceTree, EveryIncludeFollowsAnEdgeOfTheTable) {
    std::map<std::string, std::set<std::string>> allowed;
    for (Floor const& floor : floors) {
        allowed[floor.folder] = {floor.uses.begin(), floor.uses.end()};
        allowed[floor.folder].insert(floor.folder);
    }
    std::vector<Include> const includes = includesOfSources(sources);
    ASSERT_GT(includes.size(), 100u) << "the sources were not found under " << sources;
    std::vector<std::string> offenders;
    for (Include const& include : includes) {
        std::string const folder = fs::path(include.file).begin()->string();
        if (!allowed[folder].contains(include.folder))
            offenders.push_back(include.file + ":" + std::to_string(include.line) + " includes " +
                                include.folder + "/");
    }
    EXPECT_TRUE(offenders.empty()) << testing::PrintToString(offenders);
}

}  // namespace
}  // namespace velmor
