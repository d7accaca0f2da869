#include "uncertainty/uncertainty_band.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "base/printable_text.hpp"
#include "base/run_stop.hpp"
#include "textio/layout.hpp"
#include "files/replaced_file.hpp"
#include "textio/text_file.hpp"
#include "uncertainty/moment_integral.hpp"
#include "uncertainty/worker_threads.hpp"

namespace velmor {
namespace {

constexpr std::size_t answerLength = 120;  // all that a text answer holds
// The lines are formatted a round of points at a time: on several threads a round of up to
// 32768 points (about 6 MB of text), so that a path of that size takes one parallel loop, each
// thread taking about four blocks of it, of 512 points at least (a point's 8 fields take about
// 0.3 us: waking a team of threads on a busy machine can cost milliseconds, more than a path of
// a few hundred points takes to format on one); a thread alone takes 1024 points a round in one block (200 kB), which stays in its
// cache and is handed on in few writes.
constexpr std::int32_t sharedRoundPoints = 1 << 15;
constexpr std::int32_t aloneRoundPoints = 1024;
constexpr std::int32_t minBlockPoints = 512;

// The 20 characters of the name prompt without their trailing blanks, which are no part of
// the file's name.
std::string withoutTrailingBlanks(std::string const& name) {
    return name.substr(0, name.find_last_not_of(' ') + 1);  // npos + 1 is 0: all blanks
}

// The file named at the prompt, checked as an open for writing would check it and made ready
// to be replaced; nullptr, with the reason said on standard error, when it cannot be, or when
// it is a file this run reads or wrote. A NUL cannot stand in a file name: the system would
// read a shorter name and write another file, so such a name fails to open.
std::unique_ptr<ReplacedFile> openResultFile(std::filesystem::path const& dir,
                                             std::string const& name, std::string& reason) {
    std::string const fileName = withoutTrailingBlanks(name);
    if (fileName.empty()) {
        reason = "the name is empty";
    } else if (fileName.find('\0') != std::string::npos) {
        reason = "a name cannot hold a NUL character";
    } else {
        // One file per particle: complete before it is put in place, not waited for on the disk.
        auto file = std::make_unique<ReplacedFile>(dir / fileName, ReplacedFile::Kind::complete);
        if (file->failed()) {
            reason = file->reason();
        } else if (std::optional<std::string> const used =
                       file->replaced() ? runFileAt(*file->replaced()) : std::nullopt) {
            // An input overwritten would spoil the run's own next steps and the data behind it.
            reason = "it is " + *used;
        } else {
            return file;
        }
    }
    note("cannot create result file '" + printable(fileName) + "': " + reason);
    return nullptr;
}

[[noreturn]] void stopOnResultWrite(std::string const& name, std::string const& reason) {
    stopWithDiagnostic("cannot write the result file " + printable(withoutTrailingBlanks(name)) + ": " +
                       reason);
}

// The result file from the answer that names it to its end: the text handed on in the order of
// the points, then closed; a failure to write or close it ends the run.
class ResultOutput {
public:
    ResultOutput(std::unique_ptr<ReplacedFile> file, std::string name)
        : file_(std::move(file)), name_(std::move(name)) {}

    std::string const& name() const { return name_; }  // the 20 characters of the answer
    void write(std::string const& text) { file_->write(text); }
    // Puts the complete file in place of the name; returns the file it now is.
    FileIdentity close() {
        if (!file_->commit()) stopOnResultWrite(name_, file_->reason());
        return file_->written();
    }

private:
    std::unique_ptr<ReplacedFile> file_;  // removed unless closed: a stop leaves no part file
    std::string name_;
};

// Prompts for the result file's name until one can be opened; a name that fails stays as the
// default offered next.
ResultOutput askForResultFile(Pathline const& path, std::filesystem::path const& dir,
                              Console& console) {
    std::string name = defaultResultFileName(path.particleId);
    console.out << '\n';
    RefusedAnswers refusals("Name data-file");
    for (;;) {
        std::int32_t status = 0;
        // taken whole, so that an answer longer than a name can be shown as it was typed
        std::string const answer =
            CHARMOD(console, -1, status, name, "Name data-file", answerLength);
        name = answer.substr(0, resultNameLength);
        if (std::size_t(status) > resultNameLength)
            note("answer " + std::to_string(console.linesRead) + ", '" +
                 printable(withoutTrailingBlanks(answer)) + "', is longer than the " +
                 std::to_string(resultNameLength) + " characters of a result name; the name is '" +
                 printable(withoutTrailingBlanks(name)) + "'");
        std::string reason;
        if (std::unique_ptr<ReplacedFile> file = openResultFile(dir, name, reason))
            return ResultOutput(std::move(file), name);
        refusals.refused(console, name,
                         "cannot create result file '" + printable(withoutTrailingBlanks(name)) + "': " +
                             reason);
    }
}

// The sums that M(2) .. M(npoints) are formed from: the increments run through in the order of
// the points, with the reset of a negative sum between them.
OneBased<double> runningSums(OneBased<double> const& increments, std::int32_t npoints) {
    OneBased<double> sums(npoints);
    MomentSum sum;
    for (std::int32_t k = 2; k <= npoints; ++k) sums(k) = sum.extend(increments(k));
    return sums;
}

struct PointMoment {
    double moment;   // M(k), shown on the console
    BandPoint band;  // and the band it gives, in the file
};
PointMoment pointMoment(Pathline const& path, StatisticalParameters const& parameters,
                        OneBased<double> const& sums, std::int32_t k) {
    double const moment = integralMoment(k, sums(k), path, parameters);
    return {moment, uncertaintyBand(path, k, moment, parameters.initialMoment)};
}

// The console and result-file lines of points first..last.
struct BlockText {
    std::string screen, file;
};
void formatBlock(BlockText& text, Pathline const& path, StatisticalParameters const& parameters,
                 OneBased<double> const& sums, std::int32_t first, std::int32_t last) {
    text.screen.reserve(std::size_t(last - first + 1) * 75);
    text.file.reserve(std::size_t(last - first + 1) * 121);
    for (std::int32_t k = first; k <= last; ++k) {
        PointMoment const point = pointMoment(path, parameters, sums, k);
        putMomentLine(text.screen, k, path, point.moment);
        text.screen += '\n';
        putResultLine(text.file, path, k, point.band);
        text.file += '\n';
    }
}

// The lines of points 2..npoints, formatted a round at a time by all cores, each round then
// handed to the console and the file in the order of the points. One parallel loop a round
// and no hand-over between threads: on a busy machine every wake-up of the threads can cost
// milliseconds. Nothing may leave a parallel region by an exception: the first failure is
// carried out of it, and nothing after it is written.
void writeLines(ResultOutput& output, Pathline const& path, StatisticalParameters const& parameters,
                OneBased<double> const& sums, std::ostream& screen) {
    int const threads = workerThreads();  // as many as can really be started
    std::int32_t const roundPoints = threads > 1 ? sharedRoundPoints : aloneRoundPoints;
    std::vector<BlockText> blocks;
    for (std::int32_t start = 2; start <= path.npoints; start += roundPoints) {
        std::int32_t const points = std::min(roundPoints, path.npoints - start + 1);
        std::int32_t const size =
            threads > 1 ? std::max(minBlockPoints, (points + 4 * threads - 1) / (4 * threads))
                        : points;
        std::int32_t const count = (points + size - 1) / size;
        if (blocks.size() < std::size_t(count)) blocks.resize(std::size_t(count));
        std::exception_ptr failure;
#pragma omp parallel for schedule(dynamic, 1) \
    num_threads(std::min(count, threads)) if (count > 1 && threads > 1)
        for (std::int32_t b = 0; b < count; ++b) {
            try {
                std::int32_t const first = start + b * size;
                BlockText& text = blocks[std::size_t(b)];
                text.screen.clear();
                text.file.clear();
                formatBlock(text, path, parameters, sums, first,
                            std::min(first + size - 1, start + points - 1));
            } catch (...) {
#pragma omp critical(velmor_result_failure)
                if (!failure) failure = std::current_exception();
            }
        }
        if (failure) std::rethrow_exception(failure);
        for (std::int32_t b = 0; b < count; ++b) {
            BlockText const& text = blocks[std::size_t(b)];
            screen.write(text.screen.data(), std::streamsize(text.screen.size()));
            output.write(text.file);
        }
    }
}

}  // namespace

BandPoint uncertaintyBand(Pathline const& path, std::int32_t k, double moment,
                          double initialMoment) {
    BandPoint band{};
    band.totalMoment = moment + initialMoment;
    if (!(band.totalMoment >= 0.0)) band.totalMoment = 0.0;  // negative or NaN

    // The direction at point k: the chord between its neighbours, the last segment at the end.
    std::int32_t const after = k < path.npoints ? k + 1 : k;
    double const dx = path.pathX(after) - path.pathX(k - 1);
    double const dy = path.pathY(after) - path.pathY(k - 1);
    double const length = std::sqrt(dx * dx + dy * dy);
    double ux = 0.0, uy = 0.0;
    if (length > 1e-10) {
        ux = dx / length;
        uy = dy / length;
    }

    double const halfWidth = band.totalMoment > 0.0 ? 2.0 * std::sqrt(band.totalMoment) : 0.0;
    double const xm = (path.pathX(k - 1) + path.pathX(k)) * 0.5;
    double const ym = (path.pathY(k - 1) + path.pathY(k)) * 0.5;
    band.xLeft = xm - halfWidth * uy;
    band.yLeft = ym + halfWidth * ux;
    band.xRight = xm + halfWidth * uy;
    band.yRight = ym - halfWidth * ux;
    return band;
}

void putResultLine(std::string& line, Pathline const& path, std::int32_t k, BandPoint const& band) {
    // 1X, 7E17.10
    putTR(line, 1);
    for (double const value : {path.pathX(k), path.pathY(k), band.xLeft, band.yLeft, band.xRight,
                               band.yRight, band.totalMoment})
        putE(line, value, 17, 10);
}

ResultSummary writeResultFile(Pathline const& path, StatisticalParameters const& parameters,
                              OneBased<double> const& increments, std::filesystem::path const& dir,
                              Console& console) {
    ResultOutput output = askForResultFile(path, dir, console);
    OneBased<double> const sums = runningSums(increments, path.npoints);
    writeLines(output, path, parameters, sums, console.out);
    FileIdentity const written = output.close();

    ResultSummary summary;
    summary.fileName = withoutTrailingBlanks(output.name());
    noteRunFile(written, "the result file " + summary.fileName + " of particle " +
                             std::to_string(path.particleId) + ", written earlier in this run");
    summary.hasPoints = path.npoints >= 2;
    if (summary.hasPoints)
        summary.lastMoment = pointMoment(path, parameters, sums, path.npoints).band.totalMoment;
    summary.lastHalfWidth = summary.lastMoment > 0.0 ? 2.0 * std::sqrt(summary.lastMoment) : 0.0;
    return summary;
}

}  // namespace velmor
