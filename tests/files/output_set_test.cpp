// A command's outputs as one set, seen through the file boundary's table of calls: a call that
// fails anywhere in the middle of the set leaves every old file, and no temporary file; a set
// that succeeds leaves every new one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "commands/map_command.hpp"
#include "files/file_calls.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using namespace testing_support;

// The nth call of one kind fails with `failure`; the others are the system's.
int callsSeen = 0, failingCall = 0, failure = 0;
FileCalls const systemCalls = fileCalls();

bool failsNow() { return ++callsSeen == failingCall; }

int failingCreate(char const* path, int flags, mode_t mode) {
    // only the creation of an output's temporary file counts: the inputs open as before
    if ((flags & O_CREAT) && (flags & O_EXCL) && failsNow()) return errno = failure, -1;
    return systemCalls.open(path, flags, mode);
}
ssize_t failingWrite(int fd, void const* buffer, std::size_t size) {
    if (failsNow()) return errno = failure, -1;
    return systemCalls.write(fd, buffer, size);
}
int failingFsync(int fd) {
    if (failsNow()) return errno = failure, -1;
    return systemCalls.fsync(fd);
}
int failingRename(char const* from, char const* to, bool exchange) {
    if (failsNow()) return errno = failure, -1;
    return systemCalls.rename(from, to, exchange);
}

enum class Call { none, open, write, fsync, rename };
struct SetCase {
    std::string_view name;
    Call call;
    int nth;  // the 1st or 2nd file of the set: the picture, or the GeoJSON file
    int error;
    bool oldGeoJson;        // the GeoJSON file is there before the run
    std::string_view line;  // on standard error; empty: the run succeeds
};

class MapOutputSet : public TestDirectory, public testing::WithParamInterface<SetCase> {
protected:
    fs::path const golden = fs::path(VELMOR_SOURCE_DIR) / "tests" / "map" / "golden";
    fs::path const work = dir / "work";
    fs::path const home = fs::current_path();

    void SetUp() override {
        TestDirectory::SetUp();
        fs::create_directories(work);
        for (char const* name :
             {"BAS.DAT", "BCF.DAT", "PATHLINE", "RESULT1.DAT", "RESULT2.DAT", "WELL.WEL"})
            fs::copy_file(golden / name, work / name);
        fs::current_path(work);  // the map reads and writes in the working folder
    }
    void TearDown() override {
        fs::current_path(home);
        TestDirectory::TearDown();
    }

    std::map<std::string, std::string> folder() const {
        std::map<std::string, std::string> files;
        for (auto const& entry : fs::directory_iterator(work))
            files[entry.path().filename().string()] = readFile(entry.path());
        return files;
    }

    int runMapHere(std::ostream& out, std::ostream& err) {
        std::vector<char const*> const argv{"velmor-map", "--wel",     "WELL.WEL",     "--unit",
                                            "m",          "--geojson", "BANDS.GEOJSON"};
        return runCommand(mapCommand(), int(argv.size()), argv.data(), runMap, out, err);
    }
};

TEST_P(MapOutputSet, LeavesEveryOldFileOrEveryNewOne) {
    SetCase const& c = GetParam();
    writeFile(work / "BANDS.SVG", "old picture\n");
    if (c.oldGeoJson) writeFile(work / "BANDS.GEOJSON", "old map\n");
    auto const before = folder();

    callsSeen = 0;
    failingCall = c.nth;
    failure = c.error;
    std::ostringstream out, err;
    int status = 0;
    {
        SwappedFileCall const open(&FileCalls::open,
                                   c.call == Call::open ? failingCreate : systemCalls.open);
        SwappedFileCall const write(&FileCalls::write,
                                    c.call == Call::write ? failingWrite : systemCalls.write);
        SwappedFileCall const fsync(&FileCalls::fsync,
                                    c.call == Call::fsync ? failingFsync : systemCalls.fsync);
        SwappedFileCall const rename(&FileCalls::rename,
                                     c.call == Call::rename ? failingRename : systemCalls.rename);
        status = runMapHere(out, err);
    }
    auto const after = folder();
    if (c.line.empty()) {
        EXPECT_EQ(status, 0) << err.str();
        EXPECT_EQ(after.at("BANDS.SVG"), readFile(golden / "BANDS.SVG"));
        EXPECT_EQ(after.at("BANDS.GEOJSON"), readFile(golden / "BANDS.GEOJSON"));
        EXPECT_EQ(after.size(), before.size() + (c.oldGeoJson ? 0 : 1));
    } else {
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err.str(), "velmor-map: " + std::string(c.line) + "\n");
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(after, before);  // the old files as they were, and no temporary beside them
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, MapOutputSet,
    testing::Values(SetCase{"NothingFails", Call::none, 0, 0, true, ""},
                    SetCase{"NothingFailsWithoutAnOldGeoJson", Call::none, 0, 0, false, ""},
                    SetCase{"OpenOfTheSecond", Call::open, 2, ENOSPC, true,
                            "BANDS.GEOJSON: cannot be written: No space left on device"},
                    SetCase{"WriteOfTheFirst", Call::write, 1, EFBIG, true,
                            "BANDS.SVG: cannot be written: File too large"},
                    SetCase{"WriteOfTheSecond", Call::write, 2, ENOSPC, true,
                            "BANDS.GEOJSON: cannot be written: No space left on device"},
                    SetCase{"FsyncOfTheSecond", Call::fsync, 2, EIO, true,
                            "BANDS.GEOJSON: cannot be written: Input/output error"},
                    // the picture is in place when the GeoJSON file's rename fails: it is put back
                    SetCase{"RenameOfTheSecond", Call::rename, 2, EACCES, true,
                            "BANDS.GEOJSON: cannot be written: Permission denied"},
                    SetCase{"RenameOfTheSecondWithoutAnOldGeoJson", Call::rename, 2, EXDEV, false,
                            "BANDS.GEOJSON: cannot be written: Invalid cross-device link"},
                    SetCase{"RenameOfTheFirst", Call::rename, 1, EIO, true,
                            "BANDS.SVG: cannot be written: Input/output error"}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
