#include "run/particle_output.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "base/failure.hpp"
#include "base/printable_text.hpp"
#include "base/text_words.hpp"
#include "files/replaced_file.hpp"
#include "input/result_file_name.hpp"
#include "textio/layout.hpp"
#include "textio/text_file.hpp"
#include "uncertainty/worker_threads.hpp"

namespace velmor {
namespace {

constexpr std::size_t answerLength = 120;  // all that a text answer holds
// The lines are formatted a round of points at a time: on several threads a round of up to
// 32768 points (about 6 MB of text), so that a path of that size takes one parallel loop, each
// thread taking about four blocks of it, of 512 points at least (a point's 8 fields take about
// 0.3 us: waking a team of threads on a busy machine can cost milliseconds, more than a path of
// a few hundred points takes to format on one); a thread alone takes 1024 points a round in one
// block (200 kB), which stays in its cache and is handed on in few writes.
constexpr std::int32_t sharedRoundPoints = 1 << 15;
constexpr std::int32_t aloneRoundPoints = 1024;
constexpr std::int32_t minBlockPoints = 512;

// The 20 characters of the name prompt without their trailing blanks, which are no part of
// the file's name.
std::string withoutTrailingBlanks(std::string const& name) {
    return std::string(trimmedRight(name, " "));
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
        } else if (std::optional<std::string> const used = runFileAt(locate(file->target()))) {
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
    stopWithDiagnostic("cannot write the result file " + printable(withoutTrailingBlanks(name)) +
                       ": " + reason);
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
    // Puts the complete file in place of the name, together with the rest of the particle's
    // outputs; returns the file it now is.
    FileIdentity close(OutputSet& outputs) {
        ReplacedFile const& file = outputs.add(std::move(file_));
        if (!outputs.commit()) {
            ReplacedFile const* failed = outputs.failure();
            if (failed == nullptr || failed == &file) stopOnResultWrite(name_, file.reason());
            stopWithDiagnostic("cannot write " + failed->target().filename().string() + ": " +
                               failed->reason());
        }
        return file.written();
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
        std::string const answer = CHARMOD(console, status, name, "Name data-file", answerLength);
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
                         "cannot create result file '" + printable(withoutTrailingBlanks(name)) +
                             "': " + reason);
    }
}

// The console and result-file lines of points first..last.
struct BlockText {
    std::string screen, file;
};
void formatBlock(BlockText& text, Pathline const& path, OneBased<BandPoint> const& bands,
                 std::int32_t first, std::int32_t last) {
    text.screen.reserve(std::size_t(last - first + 1) * 75);
    text.file.reserve(std::size_t(last - first + 1) * 121);
    for (std::int32_t k = first; k <= last; ++k) {
        putMomentLine(text.screen, k, path, bands(k).moment);
        text.screen += '\n';
        putResultLine(text.file, path, k, bands(k));
        text.file += '\n';
    }
}

// The lines of points 2..npoints, formatted a round at a time by all cores, each round then
// handed to the console and the file in the order of the points. One parallel loop a round
// and no hand-over between threads: on a busy machine every wake-up of the threads can cost
// milliseconds. Nothing may leave a parallel region by an exception: the first failure is
// carried out of it, and nothing after it is written.
void writeLines(ResultOutput& output, Pathline const& path, OneBased<BandPoint> const& bands,
                std::ostream& screen) {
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
                formatBlock(text, path, bands, first,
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

void putMomentLine(std::string& line, std::int32_t k, Pathline const& path, double moment) {
    // " I " I4 "  X " E10.4 "  Y " E15.7 "  T " E15.7 "  DM" E11.4
    putA(line, " I ");
    putI(line, k, 4);
    putA(line, "  X ");
    putE(line, path.pathX(k), 10, 4);
    putA(line, "  Y ");
    putE(line, path.pathY(k), 15, 7);
    putA(line, "  T ");
    putE(line, path.pathTime(k), 15, 7);
    putA(line, "  DM");
    putE(line, moment, 11, 4);
}

void putResultLine(std::string& line, Pathline const& path, std::int32_t k, BandPoint const& band) {
    // 1X, 7E17.10
    putTR(line, 1);
    for (double const value : {path.pathX(k), path.pathY(k), band.xLeft, band.yLeft, band.xRight,
                               band.yRight, band.totalMoment})
        putE(line, value, 17, 10);
}

ResultSummary writeResultFile(Pathline const& path, OneBased<BandPoint> const& bands,
                              std::filesystem::path const& dir, Console& console,
                              OutputSet& outputs) {
    ResultOutput output = askForResultFile(path, dir, console);
    writeLines(output, path, bands, console.out);
    FileIdentity const written = output.close(outputs);

    ResultSummary summary;
    summary.fileName = withoutTrailingBlanks(output.name());
    noteRunFile(written, "the result file " + summary.fileName + " of particle " +
                             std::to_string(path.particleId) + ", written earlier in this run");
    summary.hasPoints = path.npoints >= 2;
    if (summary.hasPoints) summary.lastMoment = bands(path.npoints).totalMoment;
    summary.lastHalfWidth = summary.lastMoment > 0.0 ? 2.0 * std::sqrt(summary.lastMoment) : 0.0;
    return summary;
}

ResultSummary writeResultFile(Pathline const& path, OneBased<BandPoint> const& bands,
                              std::filesystem::path const& dir, Console& console) {
    OutputSet outputs;
    return writeResultFile(path, bands, dir, console, outputs);
}

ReplacedFile& writeStretchingFile(Pathline const& path, OneBased<double> const& logStretch,
                                  std::filesystem::path const& dir, OutputSet& outputs) {
    // VINT.DAT is replaced for every particle; its lines are built in memory and written whole.
    std::string text;
    if (path.npoints >= 2) text.reserve(std::size_t(path.npoints - 1) * 41);
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        // VINT.DAT: I10, E15.7, E15.7
        putI(text, k, 10);
        putE(text, path.pathDistance(k), 15, 7);
        putE(text, logStretch(k), 15, 7);
        text += '\n';
    }

    // Replaced only when complete, and never when the name leads to another file of the run.
    std::string const whatItIs = "VINT.DAT, which this run writes";
    // Replaced for every particle: one file takes turns with the one it replaces.
    ReplacedFile& file = outputs.add(dir / "VINT.DAT", ReplacedFile::Kind::repeated);
    if (!file.failed() && file.replaced()) {
        if (std::optional<std::string> const used = runFileAt(*file.replaced());
            used && *used != whatItIs)
            stopWithDiagnostic("cannot write VINT.DAT: it is " + *used);
    }
    file.write(text);
    if (file.failed()) stopWithDiagnostic("cannot write VINT.DAT: " + file.reason());
    // Not yet in place: no result may take its name meanwhile.
    noteRunFile(locate(file.target()), whatItIs);
    return file;
}

void writeStretchingFile(Pathline const& path, OneBased<double> const& logStretch,
                         std::filesystem::path const& dir) {
    OutputSet outputs;
    ReplacedFile const& file = writeStretchingFile(path, logStretch, dir, outputs);
    if (!outputs.commit()) stopWithDiagnostic("cannot write VINT.DAT: " + file.reason());
    noteRunFile(file.written(), "VINT.DAT, which this run writes");
}

}  // namespace velmor
