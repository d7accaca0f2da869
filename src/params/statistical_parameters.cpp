#include "params/statistical_parameters.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <mutex>
#include <ostream>

#include "base/failure.hpp"
#include "base/number_text.hpp"
#include "base/printable_text.hpp"
#include "base/text_words.hpp"
#include "files/file_calls.hpp"
#include "textio/free_form.hpp"
#include "textio/text_file.hpp"

namespace velmor {

namespace {

// DEFAULT_PARAMETER.DAT is read twice for every particle. Its text as last read is kept with
// the status the file had just before that read; a file whose status is still the same (the
// same file, size, modification and status-change times) holds the same text, and gives it
// without an open and a read. Only a status more than a second old is kept, so that no write
// can fall in the tick of the file system's clock in which the status was taken.
struct ParameterFileText {
    std::mutex mutex;
    bool held = false;
    struct stat status {};
    std::string text;
    std::string warned;  // the last failure warned of, told once however often it recurs
};

bool sameStatus(struct stat const& a, struct stat const& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool settled(struct stat const& status) {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    auto const age = [&](timespec const& t) {
        return double(now.tv_sec - t.tv_sec) + 1e-9 * double(now.tv_nsec - t.tv_nsec);
    };
    return age(status.st_mtim) > 1.0 && age(status.st_ctim) > 1.0;
}

}  // namespace

std::optional<std::string> readParameterFile(std::filesystem::path const& dir) {
    static ParameterFileText kept;
    std::filesystem::path const path = dir / "DEFAULT_PARAMETER.DAT";
    struct stat before {};
    bool const found = fileCalls().stat(path.c_str(), &before) == 0;
    bool const absent = !found && errno == ENOENT;
    bool const regular = found && S_ISREG(before.st_mode);
    std::lock_guard<std::mutex> const lock(kept.mutex);
    if (regular && kept.held && sameStatus(before, kept.status)) {
        noteInputFile({before.st_dev, before.st_ino}, "DEFAULT_PARAMETER.DAT");
        return kept.text;
    }
    InputText input = readInputFile(path, "DEFAULT_PARAMETER.DAT", true);
    kept.held = regular && input.text &&
                input.identity == FileIdentity{before.st_dev, before.st_ino} && settled(before);
    if (kept.held) {
        kept.status = before;
        kept.text = *input.text;
    }
    if (!input.text) {
        // An absent file that cannot be made (a folder that may not be written) has no values
        // to lose: the built-in ones are offered, as for a file that holds none.
        std::string const warning = absent
                                        ? "cannot create DEFAULT_PARAMETER.DAT: " + input.reason +
                                              "; the built-in values are offered"
                                        : "cannot read DEFAULT_PARAMETER.DAT: " + input.reason +
                                              "; its values are not used";
        std::string const key = path.string() + '\n' + warning;
        if (kept.warned != key) warn(warning);
        kept.warned = key;
    } else {
        kept.warned.clear();
    }
    return std::move(input.text);
}

void warnUnreadableParameter(std::string_view text, std::size_t offset, std::string_view what,
                             std::string_view offered) {
    // The read passes over blank lines: the line it failed on is the first one with an item.
    std::size_t const item = std::min(text.find_first_not_of(" \t\r\n", offset), text.size());
    std::size_t const lineNumber =
        std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(item), '\n')) + 1;
    std::size_t const lineEnd = std::min(text.find('\n', item), text.size());
    std::string_view const line = withoutReturn(text.substr(item, lineEnd - item));
    warn("DEFAULT_PARAMETER.DAT line " + std::to_string(lineNumber) + ", '" + printable(line) +
         "', cannot be read as " + std::string(what) + "; " + std::string(offered) +
         " offered instead");
}

std::string shownValue(float value) { return shortestText(value); }

void fixStatisticalParameters(StatisticalParameters& parameters, double pathLength,
                              std::filesystem::path const& dir, Console& console) {
    // The built-in defaults, anew for each particle: what was typed for the one before does not
    // carry over. A tenth of the path is taken with the single-precision 0.1, on purpose.
    parameters.varianceY = 0.5f;
    parameters.correlationLength = float(pathLength * double(0.1f));
    parameters.varianceSource = ParameterSource::builtIn;
    parameters.lambdaSource = ParameterSource::builtIn;

    if (std::optional<std::string> const text = readParameterFile(dir)) {
        // " ", " Read file DEFAULT_PARAMETER", "/": the notice and an empty line
        console.out << "  Read file DEFAULT_PARAMETER\n\n";
        // Line 1 the variance, line 2 the correlation length; a value that cannot be read
        // leaves it and the one after it as they stand.
        FreeFormReader reader(*text);
        float value = parameters.varianceY;
        std::size_t offset = reader.offset();
        ReadStatus status = reader.read({value});
        if (status == ReadStatus::ok) {
            parameters.varianceY = value;
            parameters.varianceSource = ParameterSource::parameterFile;
            value = parameters.correlationLength;
            offset = reader.offset();
            status = reader.read({value});
            if (status == ReadStatus::ok) {
                parameters.correlationLength = value;
                parameters.lambdaSource = ParameterSource::parameterFile;
            } else if (status == ReadStatus::error) {
                warnUnreadableParameter(
                    *text, offset, "the correlation length of Y",
                    "the correlation length " + shownValue(parameters.correlationLength) + " is");
            }
        } else if (status == ReadStatus::error) {
            warnUnreadableParameter(*text, offset, "the variance of Y",
                                    "the variance " + shownValue(parameters.varianceY) +
                                        " and the correlation length " +
                                        shownValue(parameters.correlationLength) + " are");
        }
    }

    // An answer is typed when it changes the value offered (compared bit for bit, so that a
    // NaN kept stays the offer's).
    auto offered = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    std::int32_t status = 0;
    float const variance = R4MOD(console, status, parameters.varianceY, "Variance of Y=Ln(K)");
    if (!offered(variance, parameters.varianceY))
        parameters.varianceSource = ParameterSource::typed;
    parameters.varianceY = variance;
    float const lambda =
        R4MOD(console, status, parameters.correlationLength, "Correlation length of Y=ln(K)");
    if (!offered(lambda, parameters.correlationLength))
        parameters.lambdaSource = ParameterSource::typed;
    parameters.correlationLength = lambda;
}

}  // namespace velmor
