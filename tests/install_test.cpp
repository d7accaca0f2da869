// The install step puts the programs into the prefix's bin/, ready to run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "command_run.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;

class Install : public testing_support::TestDirectory {};

TEST_F(Install, PutsVelmorIntoTheBinFolderOfThePrefix) {
    // The paths are quoted because the shell would split them at blanks. Installing under the
    // test's own directory leaves the system's folders alone.
    std::string const command = testing_support::shellQuoted(VELMOR_CMAKE_COMMAND) +
                                " --install " + testing_support::shellQuoted(VELMOR_BINARY_DIR) +
                                " --prefix " + testing_support::shellQuoted(dir.string()) +
                                " > /dev/null";
    // Fatal, as the checks below need the installed file; the command is printed on failure.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::path const velmor = dir / "bin" / "velmor";
    ASSERT_TRUE(fs::is_regular_file(velmor));
    // The program is started by its full path from a separate folder, so it has to run away from
    // the build tree.
    fs::create_directory(dir / "work");
    testing_support::CommandOutcome const version =
        testing_support::runIn(dir / "work", velmor.string(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "velmor 1.0.0\n");
}

}  // namespace
}  // namespace velmor
