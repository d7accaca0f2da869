// The commit of a command's outputs through the file boundary, with calls that fail where the
// input says. The first byte gives the set (1 to 4 files, durable or complete, each with an
// older file at its name or none); every further byte stands for one call to the file system in
// turn: its low bit fails the call, the rest choose the error. Whatever fails, the set ends with
// every target holding its new text (commit said yes) or every one as it was (commit said no),
// and no temporary file beside them.
//
// Two failures are left out, as no program can recover from them: a rename that undoes the
// renames before it (after one rename failed, the others succeed), and an exchange of two names
// refused as unsupported, after which the older file cannot be put back (EINVAL, ENOSYS). A
// failed removal may leave a temporary file, and the folder is then not checked for one.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_calls.hpp"
#include "files/replaced_file.hpp"
#include "fuzz_folder.hpp"
#include "fuzz_outcome.hpp"

namespace {

using namespace velmor;

struct Plan {
    std::uint8_t const* data = nullptr;
    std::size_t size = 0, next = 0;
    bool renameFailed = false, unlinkFailed = false;
    FileCalls real{};

    // The error the next call fails with, or 0 for one that succeeds.
    int failure() {
        if (next >= size) return 0;
        std::uint8_t const b = data[next++];
        if ((b & 1) == 0) return 0;
        static constexpr int errors[] = {EIO, ENOSPC, EACCES, EDQUOT, EROFS, EPERM, EXDEV, EBUSY};
        return errors[(b >> 1) % (sizeof errors / sizeof errors[0])];
    }
};

Plan plan;

template <class Result>
Result failed(int error) {
    errno = error;
    return Result(-1);
}

int open_(char const* path, int flags, mode_t mode) {
    if (int const e = plan.failure()) return failed<int>(e);
    return plan.real.open(path, flags, mode);
}
int close_(int fd) {
    int const e = plan.failure();
    int const result = plan.real.close(fd);  // the descriptor goes whatever close says
    return e != 0 ? failed<int>(e) : result;
}
int fstat_(int fd, struct stat* status) {
    if (int const e = plan.failure()) return failed<int>(e);
    return plan.real.fstat(fd, status);
}
int stat_(char const* path, struct stat* status) {
    if (int const e = plan.failure()) return failed<int>(e);
    return plan.real.stat(path, status);
}
int lstat_(char const* path, struct stat* status) {
    if (int const e = plan.failure()) return failed<int>(e);
    return plan.real.lstat(path, status);
}
ssize_t write_(int fd, void const* buffer, std::size_t size) {
    if (int const e = plan.failure()) return failed<ssize_t>(e);
    return plan.real.write(fd, buffer, size);
}
int fsync_(int fd) {
    if (int const e = plan.failure()) return failed<int>(e);
    return plan.real.fsync(fd);
}
int rename_(char const* from, char const* to, bool exchange) {
    if (!plan.renameFailed)
        if (int const e = plan.failure()) {
            plan.renameFailed = true;
            return failed<int>(e);
        }
    return plan.real.rename(from, to, exchange);
}
int link_(char const* existing, char const* name) {
    if (int const e = plan.failure()) return failed<int>(e);
    return plan.real.link(existing, name);
}
int unlink_(char const* path) {
    if (int const e = plan.failure()) {
        plan.unlinkFailed = true;
        return failed<int>(e);
    }
    return plan.real.unlink(path);
}
int fchmod_(int fd, mode_t mode) {
    if (int const e = plan.failure()) return failed<int>(e);
    return plan.real.fchmod(fd, mode);
}
int access_(char const* path, int mode) {
    if (int const e = plan.failure()) return failed<int>(e);
    return plan.real.access(path, mode);
}

std::optional<std::string> contentOf(std::filesystem::path const& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    return fuzz::readBack(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size < 1) return 0;
    std::filesystem::path const dir = fuzz::fuzzFolder("output_set") / "set";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::size_t const count = 1 + data[0] % 4;
    std::vector<std::filesystem::path> targets;
    std::vector<std::optional<std::string>> before;
    for (std::size_t k = 0; k < count; ++k) {
        targets.push_back(dir / ("out" + std::to_string(k)));
        if ((data[0] >> (2 + k)) & 1) {
            std::ofstream(targets[k]) << "old text of " << k << '\n';
            before.push_back("old text of " + std::to_string(k) + "\n");
        } else {
            before.push_back(std::nullopt);
        }
    }
    auto newText = [](std::size_t k) { return "new text of " + std::to_string(k) + "\n"; };

    plan = Plan{data, size, 1, false, false, fileCalls()};
    bool committed = false;
    {
        FileCalls& calls = fileCalls();
        FileCalls const saved = calls;
        // The calls the output set makes replaced by name; every other place keeps the system's.
        calls.open = open_;
        calls.close = close_;
        calls.fstat = fstat_;
        calls.stat = stat_;
        calls.lstat = lstat_;
        calls.write = write_;
        calls.fsync = fsync_;
        calls.rename = rename_;
        calls.link = link_;
        calls.unlink = unlink_;
        calls.fchmod = fchmod_;
        calls.access = access_;
        {
            OutputSet outputs;
            for (std::size_t k = 0; k < count; ++k) {
                ReplacedFile::Kind const kind = ((data[0] >> 6) & 1) != 0 && k % 2 == 1
                                                    ? ReplacedFile::Kind::complete
                                                    : ReplacedFile::Kind::durable;
                ReplacedFile& file = outputs.add(targets[k], kind);
                file.write(newText(k));
            }
            committed = outputs.commit();
        }  // the set's temporary files go with it
        calls = saved;
    }

    for (std::size_t k = 0; k < count; ++k) {
        std::optional<std::string> const now = contentOf(targets[k]);
        if (committed && now != newText(k))
            fuzz::finding("commit succeeded, but " + targets[k].filename().string() +
                          " does not hold its new text");
        if (!committed && now != before[k])
            fuzz::finding("commit failed, but " + targets[k].filename().string() +
                          " is not as it was");
    }
    if (!plan.unlinkFailed)
        for (auto const& entry : std::filesystem::directory_iterator(dir)) {
            std::string const name = entry.path().filename().string();
            if (!name.starts_with("out") || name.size() != 4)
                fuzz::finding("a file left beside the outputs: " + name);
        }
    return 0;
}
