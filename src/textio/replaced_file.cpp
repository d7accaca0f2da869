#include "textio/replaced_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

namespace velmor {
namespace {

// The names of the temporary files not yet renamed or removed, for a signal handler to remove.
// A slot's text is written before the slot is marked in use and is not changed while it is:
// the handler reads only marked slots, and only with calls that are safe in it.
constexpr std::size_t slotCount = 16;
constexpr std::size_t nameLength = 4096;
struct PendingName {
    std::atomic<bool> inUse{false};
    char name[nameLength];
};
std::array<PendingName, slotCount> pending;
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int removingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeTemporaryFilesAndEnd(int signal) {
    int const saved = errno;
    for (PendingName& slot : pending)
        if (slot.inUse.load()) unlink(slot.name);
    // The signal's own ending, so that whoever started the run sees what ended it.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    errno = saved;
    raise(signal);
}

// Once per process: the removing handler for each signal still at its default (one that is
// ignored stays ignored, as under nohup, and a handler of someone else's stays), and SIGXFSZ
// ignored, so that a write beyond the size limit fails as a write to a full disk does.
void handleSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        for (int const signal : removingSignals) {
            if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
                continue;
            struct sigaction handler {};
            handler.sa_handler = removeTemporaryFilesAndEnd;
            sigemptyset(&handler.sa_mask);
            for (int const other : removingSignals) sigaddset(&handler.sa_mask, other);
            sigaction(signal, &handler, nullptr);
        }
        if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGXFSZ, SIG_IGN);
    });
}

// The permissions a plain create gives, read once: umask can only be read by setting it.
mode_t createdMode() {
    static mode_t const mode = [] {
        mode_t const mask = umask(0);
        umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

int holdForSignals(std::string const& name) {
    if (name.size() >= nameLength) return -1;  // the folder's removal of it is left to chance
    static std::atomic<std::size_t> next{0};
    for (std::size_t n = 0; n < slotCount; ++n) {
        // Round the slots, so that a slot just freed is the last to be written again.
        PendingName& slot = pending[(next++) % slotCount];
        if (slot.inUse.load()) continue;
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        slot.inUse.store(true);
        return int(&slot - pending.data());
    }
    return -1;
}

void release(int& slot) {
    if (slot >= 0) pending[std::size_t(slot)].inUse.store(false);
    slot = -1;
}

// The files that repeated files replaced, one per target, kept to take its next text; removed
// when the process ends (and by the signal handler, as they hold a slot each).
struct Kept {
    std::string name;
    int slot;
};
struct KeptFiles {
    std::map<std::filesystem::path, Kept> byTarget;
    ~KeptFiles() {
        for (auto& [target, kept] : byTarget) {
            unlink(kept.name.c_str());
            release(kept.slot);
        }
    }
};
KeptFiles& keptFiles() {
    static KeptFiles files;
    return files;
}

void keep(std::filesystem::path const& target, Kept kept) {
    auto [at, added] = keptFiles().byTarget.try_emplace(target, kept);
    if (added) return;
    unlink(at->second.name.c_str());  // never more than one
    release(at->second.slot);
    at->second = std::move(kept);
}

std::optional<Kept> takeKept(std::filesystem::path const& target) {
    auto const at = keptFiles().byTarget.find(target);
    if (at == keptFiles().byTarget.end()) return std::nullopt;
    Kept kept = std::move(at->second);
    keptFiles().byTarget.erase(at);
    return kept;
}

}  // namespace

ReplacedFile::ReplacedFile(std::filesystem::path target, Kind kind)
    : target_(std::move(target)), kind_(kind) {
    handleSignals();
    struct stat st {};
    bool exists = lstat(target_.c_str(), &st) == 0;
    // A name that is a link is the file it leads to: that file is replaced, the link kept.
    if (exists && S_ISLNK(st.st_mode)) {
        std::error_code error;
        std::filesystem::path const resolved = std::filesystem::weakly_canonical(target_, error);
        if (!error) target_ = resolved;
        exists = stat(target_.c_str(), &st) == 0;
    }
    if (exists) {
        // Only a regular file is ever replaced: a rename over a device, a pipe or a folder would
        // put a plain file in its place.
        if (!S_ISREG(st.st_mode)) {
            fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
            if (!S_ISDIR(st.st_mode)) reason_ = "not a regular file";
            return;
        }
        // The target is checked as an open for writing would check it, without opening it: a
        // file that may not be written (immutable, on a read-only file system, without the
        // right) is not replaced.
        if (faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
            fail(errno);
            return;
        }
        replaced_ = FileIdentity{st.st_dev, st.st_ino};
    }
    std::filesystem::path const folder =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    // A hidden name beside the target, so that the rename stays within one file system; made
    // with the permissions a plain create gives.
    if (kind_ == Kind::repeated) {
        if (std::optional<Kept> kept = takeKept(target_)) {
            fd_ = open(kept->name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
            if (fd_ >= 0) {
                temporary_ = kept->name;
                slot_ = kept->slot;
                return;
            }
            unlink(kept->name.c_str());
            release(kept->slot);
        }
    }
    static std::atomic<unsigned> counter{0};
    static pid_t const process = getpid();  // a forked copy retries past its parent's names
    std::string const stem = "." + target_.filename().string() + "." + std::to_string(process);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string const name = (folder / (stem + "-" + std::to_string(counter++))).string();
        fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ >= 0) {
            temporary_ = name;
            slot_ = holdForSignals(name);
            break;
        }
        if (errno != EEXIST) break;
    }
    if (fd_ < 0) {
        fail(errno);
        return;
    }
    // A file replaced keeps its permissions, as one written over in place would.
    if (replaced_ && (st.st_mode & 07777) != createdMode() && fchmod(fd_, st.st_mode & 07777) != 0)
        fail(errno);
}

ReplacedFile::~ReplacedFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_ && !temporary_.empty()) unlink(temporary_.c_str());
    release(slot_);
}

void ReplacedFile::fail(int error) {
    if (reason_.empty()) reason_ = std::strerror(error);
}

void ReplacedFile::write(std::string_view text) {
    while (!failed() && !text.empty()) {
        ssize_t const n = ::write(fd_, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return;
        }
        text.remove_prefix(std::size_t(n));
    }
}

bool ReplacedFile::commit() {
    if (failed() || committed_) return committed_;
    if (kind_ == Kind::durable && fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
    struct stat st {};
    if (fstat(fd_, &st) == 0) written_ = FileIdentity{st.st_dev, st.st_ino};
    if (close(fd_) != 0 && !failed()) fail(errno);
    fd_ = -1;
    if (failed()) return false;
    // A repeated file trades places with the file it replaces, which is kept for the next text.
    if (kind_ == Kind::repeated && replaced_ &&
        renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
        committed_ = true;
        keep(target_, Kept{temporary_, slot_});
        slot_ = -1;
        return true;
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(errno);
        return false;
    }
    committed_ = true;
    release(slot_);
    return true;
}

}  // namespace velmor
