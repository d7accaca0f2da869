#include "uncertainty/uncertainty_band.hpp"

#include <cmath>
#include <memory>
#include <optional>
#include <ostream>

#include "stop/run_stop.hpp"
#include "textio/layout.hpp"
#include "textio/replaced_file.hpp"
#include "textio/text_file.hpp"
#include "uncertainty/moment_integral.hpp"

namespace velmor {
namespace {

constexpr std::size_t resultNameLength = 20;
constexpr std::size_t answerLength = 120;  // all that a text answer holds
// Console and file text is handed on in pieces of about this size, not line by line.
constexpr std::size_t chunkSize = std::size_t(1) << 16;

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
    note("cannot create result file '" + fileName + "': " + reason);
    return nullptr;
}

[[noreturn]] void stopOnResultWrite(std::string const& name, std::string const& reason) {
    stopWithDiagnostic("cannot write the result file " + withoutTrailingBlanks(name) + ": " +
                       reason);
}

}  // namespace

BandPoint uncertaintyBand(Pathline const& path, std::int32_t k, double moment, double& momentSum,
                          double initialMoment) {
    BandPoint band{};
    band.totalMoment = moment + initialMoment;
    if (!(momentSum >= 0.0)) momentSum = 0.0;  // negative or NaN
    if (!(band.totalMoment >= 0.0)) band.totalMoment = 0.0;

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

std::string defaultResultFileName(std::int32_t particleId) {
    std::string name = "RESULT";
    // '1' (49) for particle 1 up to '~' (126) for particle 78; 127 would be DEL, and from
    // there on the code's low byte would repeat and hold control and non-ASCII bytes
    if (particleId >= 1 && particleId <= 78)
        name += char(48 + particleId);
    else
        name += std::to_string(particleId);
    name += ".DAT";
    name.resize(resultNameLength, ' ');
    return name;
}

std::string offeredResultFile(std::int32_t particleId) {
    return withoutTrailingBlanks(defaultResultFileName(particleId));
}

void putResultLine(std::string& line, Pathline const& path, std::int32_t k, BandPoint const& band) {
    // 1X, 7E17.10
    putTR(line, 1);
    for (double const value : {path.pathX(k), path.pathY(k), band.xLeft, band.yLeft, band.xRight,
                               band.yRight, band.totalMoment})
        putE(line, value, 17, 10);
}

ResultSummary writeResultFile(Pathline const& path, StatisticalParameters const& parameters,
                              std::filesystem::path const& dir, Console& console) {
    std::string name = defaultResultFileName(path.particleId);
    console.out << '\n';
    std::unique_ptr<ReplacedFile> file;
    RefusedAnswers refusals("Name data-file");
    for (;;) {
        std::int32_t status = 0;
        // A name that fails stays as the default offered next.
        // taken whole, so that an answer longer than a name can be shown as it was typed
        std::string const answer =
            CHARMOD(console, -1, status, name, "Name data-file", answerLength);
        name = answer.substr(0, resultNameLength);
        if (std::size_t(status) > resultNameLength)
            note("answer " + std::to_string(console.linesRead) + ", '" +
                 withoutTrailingBlanks(answer) + "', is longer than the " +
                 std::to_string(resultNameLength) + " characters of a result name; the name is '" +
                 withoutTrailingBlanks(name) + "'");
        std::string reason;
        file = openResultFile(dir, name, reason);
        if (file) break;
        refusals.refused(console, name,
                         "cannot create result file '" + withoutTrailingBlanks(name) + "': " + reason);
    }
    ResultSummary summary;
    summary.fileName = withoutTrailingBlanks(name);

    // Every point's increment of the running sum is formed up front; the sum itself, with the
    // reset of a negative sum between points, is then run through in the order of the points.
    OneBased<double> const increments = momentIncrements(path, parameters);
    double momentSum = 0.0;
    std::string screen, text;
    auto flush = [&](std::size_t atLeast) {
        if (screen.size() >= atLeast) {
            console.out.write(screen.data(), std::streamsize(screen.size()));
            screen.clear();
        }
        if (text.size() >= atLeast) {
            file->write(text);
            text.clear();
        }
    };
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        momentSum += increments(k);
        double const moment = integralMoment(k, momentSum, path, parameters);
        putMomentLine(screen, k, path, moment);
        screen += '\n';
        BandPoint const band =
            uncertaintyBand(path, k, moment, momentSum, parameters.initialMoment);
        summary.lastMoment = band.totalMoment;
        putResultLine(text, path, k, band);
        text += '\n';
        flush(chunkSize);
    }
    flush(0);
    if (!file->commit()) stopOnResultWrite(name, file->reason());
    noteRunFile(file->written(), "the result file " + summary.fileName + " of particle " +
                                     std::to_string(path.particleId) + ", written earlier in this run");
    summary.hasPoints = path.npoints >= 2;
    summary.lastHalfWidth = summary.lastMoment > 0.0 ? 2.0 * std::sqrt(summary.lastMoment) : 0.0;
    return summary;
}

}  // namespace velmor
