// The calls that once went around the file boundary, each made to fail through its table: the
// commands say which file and why in their one line, and the pieces that have no line of their
// own (the memory figure, standard input, the listing's folder, a companion's folder, a name in
// another case, VELOCITY.DAT's second reading) do what they do without the call.
#include "files/file_calls.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "base/memory_budget.hpp"
#include "cli/command_line.hpp"
#include "commands/ensemble_command.hpp"
#include "commands/map_command.hpp"
#include "commands/route_command.hpp"
#include "commands/velmor_command.hpp"
#include "e2e/velmor_run.hpp"
#include "files/process_files.hpp"
#include "input/velocity_field.hpp"
#include "model/companion_file.hpp"
#include "model/name_files.hpp"
#include "run/run_listing.hpp"
#include "shown_failure.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using namespace testing_support;

// The call of one kind that fails: for a name that holds `name`, or on a descriptor opened under
// such a name; the other calls are the system's.
FileCalls const systemCalls = fileCalls();
std::string failingName;
int failure = 0;
std::set<int> namedFiles;  // descriptors open under a failing name
int opensOfName = 0;

bool named(char const* path) {
    return !failingName.empty() && std::strstr(path, failingName.c_str()) != nullptr;
}
int noted(char const* path, int fd) {
    if (fd >= 0 && named(path)) {
        namedFiles.insert(fd);
        ++opensOfName;
    }
    return fd;
}
int notingOpen(char const* path, int flags, mode_t mode) {
    return noted(path, systemCalls.open(path, flags, mode));
}
int failingCreate(char const* path, int flags, mode_t mode) {
    if ((flags & O_CREAT) && named(path)) return errno = failure, -1;
    return notingOpen(path, flags, mode);
}
int notingClose(int fd) {
    namedFiles.erase(fd);
    return systemCalls.close(fd);
}
bool onNamedFile(int fd) { return namedFiles.contains(fd); }
int failingFcntl(int fd, int command, int argument) {
    if (command == F_SETFL && onNamedFile(fd)) return errno = failure, -1;
    return systemCalls.fcntl(fd, command, argument);
}
ssize_t failingRead(int fd, void* buffer, std::size_t size) {
    if (onNamedFile(fd)) return errno = failure, -1;
    return systemCalls.read(fd, buffer, size);
}
off_t failingLseek(int fd, off_t offset, int whence) {
    if (onNamedFile(fd)) return errno = failure, -1;
    return systemCalls.lseek(fd, offset, whence);
}
int failingMkdir(char const* path, mode_t mode) {
    if (named(path)) return errno = failure, -1;
    return systemCalls.mkdir(path, mode);
}
char* failingRealpath(char const* path, char* resolved) {
    if (named(path)) return errno = failure, nullptr;
    return systemCalls.realpath(path, resolved);
}
int failingChdir(char const* path) {
    if (named(path)) return errno = failure, -1;
    return systemCalls.chdir(path);
}
DIR* failingOpendir(char const* path) {
    if (named(path)) return errno = failure, nullptr;
    return systemCalls.opendir(path);
}
// The working folder cannot be told at all, as when it has been removed.
char* failingGetcwd(char*, std::size_t) { return errno = failure, nullptr; }
int failingFstat(int fd, struct stat* status) {
    if (fd == STDIN_FILENO) return errno = failure, -1;
    return systemCalls.fstat(fd, status);
}

enum class Call { none, create, fcntl, read, lseek, mkdir, realpath, chdir, opendir, getcwd };

// While one lives, `call` fails with `error` for names that hold `name`.
class Injected {
public:
    Injected(Call call, std::string name, int error)
        : open_(&FileCalls::open, call == Call::create ? failingCreate : notingOpen),
          close_(&FileCalls::close, notingClose),
          fcntl_(&FileCalls::fcntl, call == Call::fcntl ? failingFcntl : systemCalls.fcntl),
          read_(&FileCalls::read, call == Call::read ? failingRead : systemCalls.read),
          lseek_(&FileCalls::lseek, call == Call::lseek ? failingLseek : systemCalls.lseek),
          mkdir_(&FileCalls::mkdir, call == Call::mkdir ? failingMkdir : systemCalls.mkdir),
          realpath_(&FileCalls::realpath,
                    call == Call::realpath ? failingRealpath : systemCalls.realpath),
          chdir_(&FileCalls::chdir, call == Call::chdir ? failingChdir : systemCalls.chdir),
          opendir_(&FileCalls::opendir,
                   call == Call::opendir ? failingOpendir : systemCalls.opendir),
          getcwd_(&FileCalls::getcwd, call == Call::getcwd ? failingGetcwd : systemCalls.getcwd) {
        failingName = std::move(name);
        failure = error;
        namedFiles.clear();
        opensOfName = 0;
    }
    ~Injected() { failingName.clear(); }

private:
    SwappedFileCall<decltype(FileCalls::open)> open_;
    SwappedFileCall<decltype(FileCalls::close)> close_;
    SwappedFileCall<decltype(FileCalls::fcntl)> fcntl_;
    SwappedFileCall<decltype(FileCalls::read)> read_;
    SwappedFileCall<decltype(FileCalls::lseek)> lseek_;
    SwappedFileCall<decltype(FileCalls::mkdir)> mkdir_;
    SwappedFileCall<decltype(FileCalls::realpath)> realpath_;
    SwappedFileCall<decltype(FileCalls::chdir)> chdir_;
    SwappedFileCall<decltype(FileCalls::opendir)> opendir_;
    SwappedFileCall<decltype(FileCalls::getcwd)> getcwd_;
};

enum class Command { map, ensemble, ensembleMerge, route, routeSweep };

struct SeamCase {
    std::string_view name;
    Command command;
    Call call;
    std::string failingName;
    int error;
    std::string line;  // on standard error; {dir} is the test's folder, {pid} the process
};

class FailingCall : public TestDirectory, public testing::WithParamInterface<SeamCase> {
protected:
    fs::path const work = dir / "work";
    fs::path const home = fs::current_path();

    void SetUp() override {
        TestDirectory::SetUp();
        fs::create_directories(work);
        fs::current_path(work);  // every command here reads and writes in the working folder
    }
    void TearDown() override {
        fs::current_path(home);
        TestDirectory::TearDown();
    }

    static int run(CommandDescription const& command, std::vector<std::string> const& args,
                   std::function<void(CommandArguments const&, std::ostream&)> const& body,
                   std::string& err) {
        std::vector<char const*> argv{command.name.data()};
        for (std::string const& arg : args) argv.push_back(arg.c_str());
        std::ostringstream out, errors;
        int const status = runCommand(command, int(argv.size()), argv.data(), body, out, errors);
        err = errors.str();
        return status;
    }
};

std::vector<std::string> const tinyStudy = {
    "--cells-per-length", "4", "--length", "24", "--width", "10", "--start", "6", "--travel", "8"};

TEST_P(FailingCall, EndsTheCommandWithItsFileAndReason) {
    SeamCase const& c = GetParam();
    std::function<int(std::string&)> command;
    switch (c.command) {
        case Command::map: {
            fs::path const golden = fs::path(VELMOR_SOURCE_DIR) / "tests" / "map" / "golden";
            for (char const* name : {"BAS.DAT", "BCF.DAT", "PATHLINE", "RESULT1.DAT", "WELL.WEL"})
                fs::copy_file(golden / name, work / name);
            command = [](std::string& err) {
                return run(mapCommand(), {"--wel", "WELL.WEL", "--unit", "m"}, runMap, err);
            };
            break;
        }
        case Command::ensemble:
        case Command::ensembleMerge: {
            bool const merge = c.command == Command::ensembleMerge;
            if (merge) {
                std::vector<std::string> part = tinyStudy;
                part.insert(part.end(), {"--realisations", "2", "--out", "a"});
                std::string err;
                ASSERT_EQ(run(ensembleCommand(), part, runEnsemble, err), 0) << err;
            }
            command = [merge](std::string& err) {
                std::vector<std::string> args =
                    merge ? std::vector<std::string>{"--merge", "a", "--out", "study"} : tinyStudy;
                if (!merge) args.insert(args.end(), {"--realisations", "2", "--out", "study"});
                return run(ensembleCommand(), args, runEnsemble, err);
            };
            break;
        }
        case Command::route:
        case Command::routeSweep: {
            fs::path const model = e2e::sharedFixture("mp7-ex1-mf6-model");
            fs::path const tracked = e2e::sharedFixture("mp7-ex1-mf2005");
            if (model.empty() || tracked.empty()) GTEST_SKIP() << "../shared is absent";
            std::vector<std::string> args{"--sim",      (model / "mfsim.nam").string(),
                                          "--mpsim",    (model / "ex01a_mf6.mpsim").string(),
                                          "--pathline", (tracked / "example_1a.pathline7").string(),
                                          "--layer",    "3",
                                          "--out",      (work / "velmor-out").string()};
            if (c.command == Command::routeSweep) args.insert(args.end(), {"--variance", "0.5,1"});
            command = [args](std::string& err) { return run(routeCommand(), args, runRoute, err); };
            break;
        }
    }
    std::string line = c.line;
    for (auto const& [mark, value] :
         {std::pair<std::string, std::string>{"{dir}", dir.string()},
          std::pair<std::string, std::string>{"{pid}", std::to_string(getpid())}})
        for (std::size_t at; (at = line.find(mark)) != std::string::npos;)
            line.replace(at, mark.size(), value);
    std::string err;
    int status = 0;
    {
        Injected const injected(c.call, c.failingName, c.error);
        status = command(err);
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, line);
    // No temporary file and no scratch folder is left behind (but VINT.DAT's kept file, which
    // waits for the next particle until the process ends).
    for (auto const& entry : fs::recursive_directory_iterator(work)) {
        std::string const name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with(".") && !name.starts_with(".VINT.DAT.")) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FailingCall,
    testing::Values(
        // the non-blocking open made blocking again, for an input of the map
        SeamCase{"InputMadeBlocking", Command::map, Call::fcntl, "BAS.DAT", EIO,
                 "velmor-map: cannot open BAS.DAT in the working folder: Input/output error\n"},
        SeamCase{"EnsembleFolder", Command::ensemble, Call::mkdir, "study", EACCES,
                 "velmor-ensemble: --out study: Permission denied\n"},
        SeamCase{"EnsembleScratchFile", Command::ensemble, Call::create, "VELOCITY.DAT", ENOSPC,
                 "velmor-ensemble: study/.velmor-ensemble-mean-{pid}/VELOCITY.DAT: cannot be "
                 "written: No space left on device\n"},
        SeamCase{"EnsemblePart", Command::ensembleMerge, Call::read, "OFFSETS.DAT", EIO,
                 "velmor-ensemble: a/OFFSETS.DAT: cannot be opened or read: Input/output error\n"},
        SeamCase{"RouteFolder", Command::route, Call::mkdir, "velmor-out", EACCES,
                 "velmor-route: {dir}/work/velmor-out: cannot be made: Permission denied\n"},
        SeamCase{"RouteStep", Command::route, Call::chdir, "velmor-out", EACCES,
                 "velmor-route: {dir}/work/velmor-out: cannot be entered: Permission denied\n"},
        SeamCase{"RouteWorkingFolder", Command::route, Call::getcwd, "", ENOENT,
                 "velmor-route: the working folder cannot be found: No such file or directory\n"},
        SeamCase{"RouteCopy", Command::routeSweep, Call::create, "variance-1/.BAS.DAT", ENOSPC,
                 "velmor-route: {dir}/work/velmor-out/variance-1/BAS.DAT: cannot be written: No "
                 "space left on device\n"}),
    [](auto const& row) { return std::string(row.param.name); });

// The budget of the model arrays is the figure the file system gives, and the physical memory
// when /proc/meminfo cannot be read.
TEST(MemoryFigure, IsReadThroughTheBoundary) {
    std::optional<std::size_t> const available = availableMemoryBytes();
    ASSERT_TRUE(available);
    EXPECT_GT(*available, 0u);
    {
        Injected const injected(Call::read, "/proc/meminfo", EIO);
        EXPECT_FALSE(availableMemoryBytes());
    }
    {
        Injected const injected(Call::create, "", 0);
        SwappedFileCall const read(
            &FileCalls::read, +[](int fd, void* buffer, std::size_t size) {
                // a machine with 1 kB available
                if (!onNamedFile(fd)) return systemCalls.read(fd, buffer, size);
                static std::string_view const text = "MemTotal: 9 kB\nMemAvailable:       1 kB\n";
                std::memcpy(buffer, text.data(), std::min(size, text.size()));
                namedFiles.erase(fd);  // and then the end of the file
                return ssize_t(std::min(size, text.size()));
            });
        failingName = "/proc/meminfo";
        EXPECT_EQ(availableMemoryBytes(), 1024u);
        budgetAvailableMemory();
    }
    EXPECT_NO_THROW(requireMemory(1024, 1, "the test"));
    try {
        requireMemory(1025, 1, "the test's array");
        ADD_FAILURE() << "1025 bytes fit a budget of 1024";
    } catch (InsufficientMemory const& lack) {
        EXPECT_EQ(lack.purpose(), "the test's array (0 MB)");
    }
    budgetAvailableMemory();  // the machine's own again, for the tests after this one
}

// Standard input that cannot be told is not protected as an input, and the run goes on;
// answers are typed only where the system says standard input is a terminal, and the console
// is cleared only where it says standard output is one.
TEST(StandardInput, IsToldThroughTheBoundary) {
    struct stat st {};
    ASSERT_EQ(::fstat(STDIN_FILENO, &st), 0);
    EXPECT_EQ(standardInputAnswers().file, (FileIdentity{st.st_dev, st.st_ino}));
    {
        SwappedFileCall const terminal(
            &FileCalls::isatty, +[](int fd) { return fd == STDIN_FILENO ? 1 : 0; });
        EXPECT_TRUE(standardInputAnswers().typed);
        EXPECT_FALSE(standardOutputIsTerminal());
    }
    {
        SwappedFileCall const terminal(
            &FileCalls::isatty,
            +[](int fd) { return fd == STDOUT_FILENO ? 1 : (errno = EBADF, 0); });
        EXPECT_FALSE(standardInputAnswers().typed);
        EXPECT_TRUE(standardOutputIsTerminal());
    }
    failure = EIO;
    SwappedFileCall const fstat(&FileCalls::fstat, failingFstat);
    EXPECT_FALSE(standardInputAnswers().file);
}

class FolderNames : public TestDirectory {};

// The listing names its folder resolved, and as it was given when it cannot be resolved.
TEST_F(FolderNames, TheListingsFolderAsGivenWhenItCannotBeResolved) {
    fs::create_directory(dir / "sub");
    fs::path const given = dir / "sub" / "..";
    auto const folderLine = [&] {
        { RunListing const listing(given); }
        std::string const text = readFile(dir / "VELMOR.LST");
        std::size_t const at = text.find("\n  folder");
        return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    };
    EXPECT_TRUE(folderLine().ends_with(" " + dir.string())) << folderLine();
    Injected const injected(Call::realpath, "sub", EACCES);
    EXPECT_TRUE(folderLine().ends_with(" " + given.string())) << folderLine();
}

// A companion named by a model file is missing when its folder cannot be resolved.
TEST_F(FolderNames, ACompanionInAFolderThatCannotBeResolvedIsMissing) {
    writeFile(dir / "w.txt", "");
    EXPECT_EQ(companionFile(dir, "w.txt").verdict, CompanionFile::Verdict::regular);
    Injected const injected(Call::realpath, dir.filename().string(), EACCES);
    EXPECT_EQ(companionFile(dir, "w.txt").verdict, CompanionFile::Verdict::missing);
}

// A name file's name in another case is found by reading its folder; a folder that cannot be
// read leaves the name as written.
TEST_F(FolderNames, ANameInAnotherCaseIsFoundByReadingItsFolder) {
    writeFile(dir / "w.txt", "");
    EXPECT_EQ(onDisk(dir, "W.TXT"), dir / "w.txt");
    Injected const injected(Call::opendir, dir.filename().string(), EACCES);
    EXPECT_EQ(onDisk(dir, "W.TXT"), dir / "W.TXT");
}

// VELOCITY.DAT of another grid is read twice, to count its first block, from its one open;
// where the file cannot be taken back to its start, the read's own stop is said.
TEST_F(FolderNames, VelocityOfAnotherGridIsOpenedOnce) {
    std::string text = "title\n";
    for (int b = 1; b <= 6; ++b) {
        if (b > 1) text += "A\nB\n";
        text += "1 1 1 1\n";  // 4 values, where the grid's 3 x 3 needs 9
    }
    writeFile(dir / "VELOCITY.DAT", text);
    GridGeometry grid;
    grid.nrow = grid.ncol = 3;
    auto const stop = [&](Call call) {
        Injected const injected(call, "VELOCITY.DAT", EIO);
        try {
            readVelocityField(dir, grid);
        } catch (Failure const& failed) {
            EXPECT_EQ(opensOfName, 1);
            return shown(failed).diagnostic;
        }
        ADD_FAILURE() << "the read did not stop";
        return std::string();
    };
    EXPECT_EQ(stop(Call::none),
              "velmor: VELOCITY.DAT holds 4 values before the header of block 2, where BAS.DAT's "
              "grid of 3 x 3 needs 9: it belongs to another grid");
    EXPECT_EQ(stop(Call::lseek),
              "velmor: VELOCITY.DAT block 1, row 2, column 2: 'A' is not a number");
}

}  // namespace
}  // namespace velmor
