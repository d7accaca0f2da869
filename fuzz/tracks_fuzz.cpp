// The tracker's pathline files, every layout (MODPATH 3 to 5, their compact form, 6, 7.0 and
// 7.2), told by the first line: the input is the file's text, read as velmor-pathline reads it
// with a grid of 2 layers, 3 rows and 4 columns, so that cell numbers decode. A read either
// gives points, each of a particle the file names, in a cell of the grid, at finite coordinates
// and in file order, or ends the command with one line "tracks line N: <reason>" that names a
// line of the text. The same text read without a grid gives the same points, unless its layout
// numbers cells (then it fails at line 1); a file that records its tracking direction reads the
// same with that direction given and fails with the other.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "cli/command_line.hpp"
#include "fuzz_outcome.hpp"
#include "tracks/track_file.hpp"

namespace {

using namespace velmor;

constexpr std::string_view name = "tracks";
constexpr CellGrid grid{2, 3, 4};

std::int64_t lineCount(std::string_view text) {
    std::int64_t n = 0;
    for (char c : text) n += c == '\n';
    return n + (!text.empty() && text.back() != '\n');
}

// The line a failure names: "tracks line N: reason", N from 1 to one past the text's lines.
std::int64_t failedLine(std::string const& message, std::int64_t lines) {
    if (message.find('\n') != std::string::npos)
        fuzz::finding("a failure of more than one line: " + message);
    std::string const start = std::string(name) + " line ";
    std::size_t const colon = message.find(": ", start.size());
    if (!message.starts_with(start) || colon == std::string::npos || colon == start.size())
        fuzz::finding("a failure that names no line: " + message);
    std::int64_t line = 0;
    for (std::size_t k = start.size(); k < colon; ++k) {
        char const c = message[k];
        if (c < '0' || c > '9' || line > lines + 1)
            fuzz::finding("a failure that names no line: " + message);
        line = 10 * line + (c - '0');
    }
    if (line < 1 || line > lines + 1) fuzz::finding("a failure beyond the text: " + message);
    return line;
}

struct Outcome {
    std::optional<TrackFile> file;
    std::int64_t failedAt = 0;  // without a file: the line the failure names (0: a run stop)
};

Outcome read(std::string_view text, TrackOptions const& options) {
    try {
        return {readTrackText(std::string(name), text, options)};
    } catch (Failure const& failed) {
        // a failure of the text names its line; one of a model file the reader calls is a stop
        if (fixedLine(failed).empty() && failed.phase != Failure::Phase::endOfFile)
            return {std::nullopt, failedLine(summary(failed), lineCount(text))};
        for (std::string const& line : ownLines(failed))
            if (line.find('\n') != std::string::npos)
                fuzz::finding("a stop of more than one line: " + line);
        return {};
    }
}

bool samePoints(TrackFile const& a, TrackFile const& b) {
    if (a.points.size() != b.points.size() || a.particles.size() != b.particles.size())
        return false;
    for (std::size_t k = 0; k < a.points.size(); ++k) {
        TrackPoint const &p = a.points[k], &q = b.points[k];
        if (p.particle != q.particle || p.column != q.column || p.row != q.row ||
            p.layer != q.layer || p.timeStep != q.timeStep || p.line != q.line || p.x != q.x ||
            p.y != q.y || p.z != q.z || p.localZ != q.localZ || p.time != q.time)
            return false;
    }
    return true;
}

void checkFile(TrackFile const& file, std::int64_t lines) {
    if (file.points.empty()) fuzz::finding("a file read with no point");
    if (file.lines < 2 || file.lines > lines) fuzz::finding("a line count beyond the text");
    if (file.direction && *file.direction != 1 && *file.direction != -1)
        fuzz::finding("a direction neither forward nor backward");
    if (!std::isfinite(file.referenceTime)) fuzz::finding("a reference time not finite");
    std::int64_t previous = 1;  // the first line is the header
    for (TrackPoint const& p : file.points) {
        if (p.particle < 0 || std::size_t(p.particle) >= file.particles.size())
            fuzz::finding("a point of no particle");
        if (p.column < 1 || p.column > grid.ncol || p.row < 1 || p.row > grid.nrow || p.layer < 1 ||
            p.layer > grid.nlay)
            fuzz::finding("a point outside the grid");
        for (double v : {p.x, p.y, p.z, p.localZ, p.time})
            if (!std::isfinite(v)) fuzz::finding("a coordinate or time not finite");
        if (p.line <= previous || p.line > file.lines)
            fuzz::finding("points out of file order, or beyond the file");
        previous = p.line;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    Outcome const withGrid = read(text, {grid, std::nullopt});
    if (!withGrid.file) return 0;
    TrackFile const& file = *withGrid.file;
    checkFile(file, lineCount(text));

    // The layouts of cell numbers: the compact one of MODPATH 3 to 5, and MODPATH 7.
    std::string_view first = text.substr(0, text.find('\n'));
    first.remove_prefix(std::min(first.find_first_not_of(" \t"), first.size()));
    bool const numbersCells = first.starts_with("@ [ MODPATH")
                                  ? first.find("(COMPACT)") != std::string_view::npos
                                  : file.version.starts_with("MODPATH 7");
    Outcome const without = read(text, {std::nullopt, std::nullopt});
    if (numbersCells ? without.file || without.failedAt != 1
                     : !without.file || !samePoints(*without.file, file))
        fuzz::finding("the grid changes what is read of a " + file.version + " file");

    if (file.direction) {
        Outcome const agreed = read(text, {grid, file.direction});
        if (!agreed.file || !samePoints(*agreed.file, file))
            fuzz::finding("the file's own direction, given, changes what is read");
        if (read(text, {grid, -*file.direction}).file)
            fuzz::finding("a direction the file contradicts is accepted");
    }
    return 0;
}
