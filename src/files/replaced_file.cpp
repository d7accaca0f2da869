#include "files/replaced_file.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "files/file_calls.hpp"
#include "files/folders.hpp"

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
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<int> lastLineFd{-1};
// While a set is renamed, a signal that reaches another thread (OpenMP's workers do not hold
// signals back) is kept here and raised again once the renames are done.
std::atomic<bool> renaming{false};
std::atomic<int> deferredSignal{0};

constexpr int removingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler's own calls are the system's, not the table's: it may run while a test has
// swapped a call, and it may call only what is safe in a handler.
extern "C" void removeTemporaryFilesAndEnd(int signal) {
    int const saved = errno;
    if (renaming.load()) {
        deferredSignal.store(signal);
        errno = saved;
        return;
    }
    for (PendingName& slot : pending)
        if (slot.inUse.load()) unlink(slot.name);
    if (int const fd = lastLineFd.load(); fd >= 0) {
        std::string_view const line = signal == SIGINT    ? "\nthe run was ended by SIGINT\n"
                                      : signal == SIGTERM ? "\nthe run was ended by SIGTERM\n"
                                                          : "\nthe run was ended by SIGHUP\n";
        [[maybe_unused]] ssize_t const n = ::write(fd, line.data(), line.size());
    }
    // The signal's own ending, so that whoever started the run sees what ended it.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    errno = saved;
    raise(signal);
}

// The signals above held back while one of these lives: a set's renames are not cut in two.
// This thread blocks them; one that reaches another thread is deferred by the handler, and
// raised here when the renames are done.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (int const signal : removingSignals) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
        renaming.store(true);
    }
    ~HeldSignals() {
        renaming.store(false);
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);  // a signal sent meanwhile comes now
        if (int const signal = deferredSignal.exchange(0); signal != 0) raise(signal);
    }
    HeldSignals(HeldSignals const&) = delete;
    HeldSignals& operator=(HeldSignals const&) = delete;

private:
    sigset_t previous_;
};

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
            fileCalls().unlink(kept.name.c_str());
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
    fileCalls().unlink(at->second.name.c_str());  // never more than one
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

std::filesystem::path folderOf(std::filesystem::path const& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The renames reach the disk: without this a crash of the machine could bring back the old
// names over files already flushed. A folder that cannot be flushed (some file systems refuse)
// leaves the files in place all the same, so nothing is reported.
void flushFolder(std::filesystem::path const& folder) {
    int const fd = fileCalls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    fileCalls().fsync(fd);
    fileCalls().close(fd);
}

}  // namespace

void prepareForOutput() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Each signal still at its default gets the removing handler (one that is ignored stays
        // ignored, as under nohup, and a handler of someone else's stays).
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
        // A write beyond the size limit then fails as a write to a full disk does.
        if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGXFSZ, SIG_IGN);
    });
}

LastLineAtSignal::LastLineAtSignal(int fd) {
    prepareForOutput();
    lastLineFd.store(fd);
}
LastLineAtSignal::~LastLineAtSignal() { lastLineFd.store(-1); }

int createGrowingFile(std::filesystem::path const& target, std::string& reason) {
    prepareForOutput();
    FileCalls const& calls = fileCalls();
    std::string const name =
        (folderOf(target) / ("." + target.filename().string() + "." + std::to_string(getpid())))
            .string();
    calls.unlink(name.c_str());  // left by an earlier process of this number, ended by SIGKILL
    int const fd =
        calls.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    if (calls.rename(name.c_str(), target.c_str(), false) != 0) {
        reason = std::strerror(errno);
        calls.close(fd);
        calls.unlink(name.c_str());
        return -1;
    }
    return fd;
}

bool appendToFile(int fd, std::string_view text, std::string& reason) {
    while (!text.empty()) {
        ssize_t const n = fileCalls().write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            return false;
        }
        text.remove_prefix(std::size_t(n));
    }
    return true;
}

void closeGrowingFile(int fd) {
    if (fd >= 0) fileCalls().close(fd);
}

ReplacedFile::ReplacedFile(std::filesystem::path target, Kind kind)
    : target_(std::move(target)), kind_(kind) {
    prepareForOutput();
    FileCalls const& calls = fileCalls();
    struct stat st {};
    bool exists = calls.lstat(target_.c_str(), &st) == 0;
    // A name whose file cannot be looked at may hold an older file: a rename over it could not
    // be undone, so nothing is written.
    if (!exists && errno != ENOENT) {
        fail(errno);
        return;
    }
    // A name that is a link is the file it leads to: that file is replaced, the link kept. A
    // link that leads nowhere is refused: its file would be made wherever it points.
    if (exists && S_ISLNK(st.st_mode)) {
        // One that leads nowhere is named below as it was given.
        std::string unresolved;
        if (auto resolved = canonicalPath(target_, unresolved)) target_ = *std::move(resolved);
        exists = calls.stat(target_.c_str(), &st) == 0;
        if (!exists) {
            if (errno == ENOENT)
                reason_ = "it is a link that leads to no file";
            else
                fail(errno);
            return;
        }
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
        if (calls.access(target_.c_str(), W_OK) != 0) {
            fail(errno);
            return;
        }
        replaced_ = FileIdentity{st.st_dev, st.st_ino};
    }
    // A hidden name beside the target, so that the rename stays within one file system; made
    // with the permissions a plain create gives.
    if (kind_ == Kind::repeated) {
        if (std::optional<Kept> kept = takeKept(target_)) {
            fd_ = calls.open(kept->name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0);
            if (fd_ >= 0) {
                temporary_ = kept->name;
                slot_ = kept->slot;
                return;
            }
            calls.unlink(kept->name.c_str());
            release(kept->slot);
        }
    }
    static std::atomic<unsigned> counter{0};
    static pid_t const process = getpid();  // a forked copy retries past its parent's names
    std::string const stem = "." + target_.filename().string() + "." + std::to_string(process);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string const name =
            (folderOf(target_) / (stem + "-" + std::to_string(counter++))).string();
        fd_ = calls.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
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
    if (replaced_ && (st.st_mode & 07777) != createdMode() &&
        calls.fchmod(fd_, st.st_mode & 07777) != 0)
        fail(errno);
}

ReplacedFile::~ReplacedFile() {
    if (fd_ >= 0) fileCalls().close(fd_);
    if (!committed_ && !temporary_.empty()) fileCalls().unlink(temporary_.c_str());
    release(slot_);
}

void ReplacedFile::fail(int error) {
    if (reason_.empty()) reason_ = std::strerror(error);
}

void ReplacedFile::write(std::string_view text) {
    while (!failed() && !text.empty()) {
        ssize_t const n = fileCalls().write(fd_, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return;
        }
        text.remove_prefix(std::size_t(n));
    }
}

bool ReplacedFile::finish() {
    if (failed()) return false;
    if (fd_ < 0) return true;  // finished already
    FileCalls const& calls = fileCalls();
    if (kind_ == Kind::durable && calls.fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        fail(errno);
    struct stat st {};
    if (calls.fstat(fd_, &st) == 0) written_ = FileIdentity{st.st_dev, st.st_ino};
    if (calls.close(fd_) != 0 && !failed()) fail(errno);
    fd_ = -1;
    return !failed();
}

bool ReplacedFile::putInPlace() {
    FileCalls const& calls = fileCalls();
    // An older file trades places with the new one, so that it can be put back, or kept for
    // the next text of a repeated file.
    if (replaced_) {
        if (calls.rename(temporary_.c_str(), target_.c_str(), true) == 0) {
            inPlace_ = exchanged_ = true;
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) {  // the file system cannot exchange: renamed below
            fail(errno);
            return false;
        }
    }
    if (calls.rename(temporary_.c_str(), target_.c_str(), false) != 0) {
        fail(errno);
        return false;
    }
    inPlace_ = true;
    return true;
}

void ReplacedFile::putBack() {
    if (!inPlace_) return;
    FileCalls const& calls = fileCalls();
    if (exchanged_)
        calls.rename(temporary_.c_str(), target_.c_str(), true);
    else if (!replaced_)
        calls.rename(target_.c_str(), temporary_.c_str(), false);  // removed with the temporary
    // else the file system could not exchange, and the older file is gone
    inPlace_ = exchanged_ = false;
}

void ReplacedFile::settle() {
    committed_ = true;
    if (exchanged_ && kind_ == Kind::repeated) {
        keep(target_, Kept{temporary_.string(), slot_});
        slot_ = -1;
        return;
    }
    if (exchanged_) fileCalls().unlink(temporary_.c_str());
    release(slot_);
}

bool ReplacedFile::commit() {
    if (committed_) return true;
    if (!finish()) return false;
    {
        HeldSignals const held;
        if (!putInPlace()) return false;
        settle();
    }
    if (kind_ == Kind::durable) flushFolder(folderOf(target_));
    return true;
}

ReplacedFile& OutputSet::add(std::filesystem::path target, ReplacedFile::Kind kind) {
    return add(std::make_unique<ReplacedFile>(std::move(target), kind));
}

ReplacedFile& OutputSet::add(std::unique_ptr<ReplacedFile> file) {
    // Two outputs of one set at one file, by two spellings or a link, would leave one of them
    // lost under the other's text; and no input of the command is written over, whatever name
    // led to it.
    if (!file->failed()) {
        FileLocation const here = locate(file->target());
        if (std::optional<std::string> const input = inputFileAt(here))
            file->reason_ = "it is " + *input;
        for (auto const& earlier : files_)
            if (!file->failed() && locate(earlier->target()).sameAs(here))
                file->reason_ =
                    "it is " + earlier->target().string() + " too, written by this command";
    }
    files_.push_back(std::move(file));
    return *files_.back();
}

bool OutputSet::commit() {
    for (auto& file : files_)
        if (!file->finish()) return false;
    {
        HeldSignals const held;
        for (std::size_t k = 0; k < files_.size(); ++k) {
            if (files_[k]->committed_ || files_[k]->putInPlace()) continue;
            for (std::size_t j = k; j-- > 0;) files_[j]->putBack();
            return false;
        }
        for (auto& file : files_) file->settle();
    }
    std::set<std::filesystem::path> folders;
    for (auto& file : files_)
        if (file->kind_ == ReplacedFile::Kind::durable) folders.insert(folderOf(file->target_));
    for (std::filesystem::path const& folder : folders) flushFolder(folder);
    return true;
}

ReplacedFile const* OutputSet::failure() const {
    for (auto const& file : files_)
        if (file->failed()) return file.get();
    return nullptr;
}

}  // namespace velmor
