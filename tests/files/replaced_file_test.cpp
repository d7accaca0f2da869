#include "files/replaced_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "files/file_calls.hpp"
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
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(readFile(dir / "real"), "new\n");
}

// The file a name led to is known, so that a caller can refuse to replace one it reads; a
// replaced file keeps its permissions.
TEST_F(ReplacedFileTest, TellsWhatItReplacesAndKeepsItsPermissions) {
    ReplacedFile fresh(dir / "NEW");
    EXPECT_FALSE(fresh.replaced());
    writeFile(dir / "OUT", "old\n");
    fs::permissions(dir / "OUT", fs::perms::owner_read | fs::perms::owner_write);
    struct stat before {};
    ASSERT_EQ(stat((dir / "OUT").c_str(), &before), 0);
    ReplacedFile file(dir / "OUT");
    ASSERT_TRUE(file.replaced());
    EXPECT_EQ(*file.replaced(), (FileIdentity{before.st_dev, before.st_ino}));
    file.write("new\n");
    ASSERT_TRUE(file.commit());
    struct stat after {};
    ASSERT_EQ(stat((dir / "OUT").c_str(), &after), 0);
    EXPECT_EQ(file.written(), (FileIdentity{after.st_dev, after.st_ino}));
    EXPECT_EQ(after.st_mode & 0777, 0600u);
}

// A repeated file takes turns with the one it replaces: two files in all, however often.
TEST_F(ReplacedFileTest, ARepeatedFileTakesTurnsWithTheOneItReplaces) {
    std::vector<FileIdentity> written;
    for (int n = 0; n < 4; ++n) {
        ReplacedFile file(dir / "VINT", ReplacedFile::Kind::repeated);
        ASSERT_FALSE(file.failed());
        file.write(std::to_string(n) + "\n");
        ASSERT_TRUE(file.commit());
        written.push_back(file.written());
        EXPECT_EQ(readFile(dir / "VINT"), std::to_string(n) + "\n");
    }
    EXPECT_EQ(written[2], written[0]);
    EXPECT_EQ(written[3], written[1]);
    EXPECT_NE(written[0], written[1]);
    // Beside the target only the kept file, hidden; the process removes it when it ends.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// velmor's pair: VINT.DAT, repeated, goes in first and is put back when the result's rename
// fails, older text and all, with no file left beside them.
int renames = 0;
int secondRenameFails(char const* from, char const* to, bool exchange) {
    if (++renames == 2) return errno = EIO, -1;
    return exchange ? ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE)
                    : std::rename(from, to);
}

TEST_F(ReplacedFileTest, ASetWhoseSecondRenameFailsPutsTheFirstBack) {
    writeFile(dir / "VINT", "older stretching\n");
    writeFile(dir / "RESULT", "older band\n");
    renames = 0;
    {
        OutputSet outputs;
        outputs.add(dir / "VINT", ReplacedFile::Kind::repeated).write("new stretching\n");
        outputs.add(dir / "RESULT", ReplacedFile::Kind::complete).write("new band\n");
        SwappedFileCall const failing(&FileCalls::rename, secondRenameFails);
        EXPECT_FALSE(outputs.commit());
        ASSERT_NE(outputs.failure(), nullptr);
        EXPECT_EQ(outputs.failure()->target(), dir / "RESULT");
        EXPECT_EQ(outputs.failure()->reason(), "Input/output error");
    }
    EXPECT_EQ(readFile(dir / "VINT"), "older stretching\n");
    EXPECT_EQ(readFile(dir / "RESULT"), "older band\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// One file under two names in one set: the second is refused before anything is written.
TEST_F(ReplacedFileTest, ASetRefusesASecondNameForOneOfItsFiles) {
    writeFile(dir / "OUT", "old\n");
    fs::create_symlink("OUT", dir / "LINK");
    OutputSet outputs;
    EXPECT_FALSE(outputs.add(dir / "OUT").failed());
    ReplacedFile const& again = outputs.add(dir / "." / "LINK");
    EXPECT_EQ(again.reason(), "it is " + (dir / "OUT").string() + " too, written by this command");
    EXPECT_FALSE(outputs.commit());
    EXPECT_EQ(readFile(dir / "OUT"), "old\n");
}

// Whatever name leads to an input of the command, a set does not write over it; a file the
// command wrote is no input.
TEST_F(ReplacedFileTest, ASetRefusesAnInputOfTheCommandByAnyName) {
    writeFile(dir / "TRACKS", "input\n");
    writeFile(dir / "EARLIER", "written\n");
    fs::create_hard_link(dir / "TRACKS", dir / "SAME");
    RunFiles files;
    struct stat st {};
    ASSERT_EQ(stat((dir / "TRACKS").c_str(), &st), 0);
    noteInputFile({st.st_dev, st.st_ino}, "TRACKS");
    ASSERT_EQ(stat((dir / "EARLIER").c_str(), &st), 0);
    noteRunFile(FileIdentity{st.st_dev, st.st_ino}, "EARLIER, which this run writes");
    OutputSet outputs;
    EXPECT_EQ(outputs.add(dir / "SAME").reason(), "it is TRACKS, which this run reads");
    EXPECT_FALSE(outputs.add(dir / "EARLIER").failed());
    EXPECT_FALSE(outputs.commit());
    EXPECT_EQ(readFile(dir / "TRACKS"), "input\n");
}

}  // namespace
}  // namespace velmor
