/*
 * Drives ReplacedFile against real files: written text reaches the target through commit(), and an
 * object destroyed without it leaves the target as it was. A failure is kept in the object rather
 * than thrown, so the tests go on to call write() or commit() and then ask reason(). Directory
 * entries are counted to show that no temporary file stays behind.
 */
#include "textio/replaced_file.hpp"

#include <gtest/gtest.h>

#include "test_directory.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

class ReplacedFileTest : public testing_support::TestDirectory {};

TEST_F(ReplacedFileTest, TargetChangesOnlyOnCommit) {
    writeFile(dir / "OUT", "old\n");
    {
        ReplacedFile file(dir / "OUT");
        ASSERT_FALSE(file.failed());
        file.write("new ");
        file.write("text\n");
        EXPECT_EQ(readFile(dir / "OUT"), "old\n");
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(readFile(dir / "OUT"), "new text\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ReplacedFileTest, AbandonedFileLeavesTheOldOneAndNoTemporary) {
    writeFile(dir / "OUT", "old\n");
    {
        // The inner block ends without commit(), so the destructor has run, and discarded the
        // partial text, before the checks below.
        ReplacedFile file(dir / "OUT");
        file.write("partial");
    }
    EXPECT_EQ(readFile(dir / "OUT"), "old\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ReplacedFileTest, FailuresGiveTheSystemsReason) {
    ReplacedFile missing(dir / "no" / "OUT");
    EXPECT_TRUE(missing.failed());
    EXPECT_EQ(missing.reason(), "No such file or directory");
    EXPECT_FALSE(missing.commit());
    fs::create_directory(dir / "D");
    ReplacedFile onFolder(dir / "D");
    onFolder.write("x");
    EXPECT_FALSE(onFolder.commit());
    EXPECT_EQ(onFolder.reason(), "Is a directory");
    ASSERT_TRUE(fs::exists("/dev/null"));
    ReplacedFile device("/dev/null");  // never a plain file in place of a device
    EXPECT_FALSE(device.commit());
    EXPECT_EQ(device.reason(), "not a regular file");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(ReplacedFileTest, ALinkKeepsLeadingToTheNewText) {
    writeFile(dir / "real", "old\n");
    fs::create_symlink("real", dir / "link");
    ReplacedFile file(dir / "link");
    file.write("new\n");
    ASSERT_TRUE(file.commit());
    // Replacing the link itself would leave a plain file here and "old" in the real file, so both
    // ends are checked.
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(readFile(dir / "real"), "new\n");
}

}  // namespace
}  // namespace velmor
