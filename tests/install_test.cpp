// The install step puts every program, stripped and ready to run, into the prefix's bin/, and
// the README and the licence into its share/doc/velmor/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command_run.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;

class Install : public testing_support::TestDirectory {};

// A program that still has its symbol table names the section ".symtab" in its section names;
// strip takes both away.
bool hasSymbolTable(fs::path const& program) {
    return testing_support::readFile(program).find(".symtab") != std::string::npos;
}

TEST_F(Install, PutsStrippedProgramsTheReadmeAndTheLicenceUnderThePrefix) {
    fs::create_directory(dir / "work");
    testing_support::CommandOutcome const install =
        testing_support::runIn(dir / "work", VELMOR_CMAKE_COMMAND,
                               {"--install", VELMOR_BINARY_DIR, "--prefix", dir.string()});
    ASSERT_EQ(install.status, 0) << install.err;
    ASSERT_TRUE(hasSymbolTable(VELMOR_EXE)) << "the built program is the check's reference";
    // every program of the build tree, the companions later branches add among them
    std::size_t programs = 0;
    for (auto const& built : fs::directory_iterator(VELMOR_BINARY_DIR)) {
        std::string const program = built.path().filename().string();
        if (!program.starts_with("velmor") || program.find('_') != std::string::npos ||
            !built.is_regular_file() ||
            (built.status().permissions() & fs::perms::owner_exec) == fs::perms::none)
            continue;
        ++programs;
        fs::path const installed = dir / "bin" / program;
        ASSERT_TRUE(fs::is_regular_file(installed)) << program;
        EXPECT_FALSE(hasSymbolTable(installed)) << program << " is not stripped";
    }
    EXPECT_GE(programs, 4u);
    fs::path const doc = dir / "share" / "doc" / "velmor";
    fs::path const source = VELMOR_SOURCE_DIR;
    EXPECT_EQ(testing_support::readFile(doc / "README.md"),
              testing_support::readFile(source / "README.md"));
    std::string const licence = testing_support::readFile(doc / "LICENSE");
    EXPECT_EQ(licence, testing_support::readFile(source / "LICENSE"));
    EXPECT_NE(licence.find("BSD 3-Clause License"), std::string::npos);
    EXPECT_NE(licence.find("Copyright (c) 2027 the velmor developers"), std::string::npos);

    testing_support::CommandOutcome const version =
        testing_support::runIn(dir / "work", (dir / "bin" / "velmor").string(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "velmor 1.0.0\n");
}

}  // namespace
}  // namespace velmor
