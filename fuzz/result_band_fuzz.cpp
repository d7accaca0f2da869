// A particle's result file read back for the map: the input is the file's text. A read either
// gives one line for each line of the text up to its last one that is not blank, every value
// finite, or says in one line which line of the text cannot be read. Lines read belong to the
// path through their own points, and not to a path of one point more or less or with one
// point moved; each mismatch is said in one line.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_outcome.hpp"
#include "input/pathline.hpp"
#include "map/result_band.hpp"

namespace {

using namespace velmor;

// The lines of the text up to its last one that holds more than blanks, tabs and returns.
std::size_t linesUpToLastWritten(std::string_view text) {
    std::size_t lines = 0, written = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        std::size_t const end = std::min(text.find('\n', start), text.size());
        if (text.substr(start, end - start).find_first_not_of(" \t\r") != std::string_view::npos)
            written = lines + 1;
        start = end + 1;
    }
    return written;
}

// The path of point (0, 0) and then the points of `lines`, with `more` points added at the end
// (or, when negative, taken off).
Pathline pathThrough(std::vector<ResultLine> const& lines, std::int32_t more) {
    std::int32_t const npoints = std::int32_t(lines.size()) + 1 + more;
    Pathline path = sizedPathline(1, npoints);
    for (std::int32_t k = 2; k <= npoints; ++k)
        if (std::size_t(k - 2) < lines.size()) {
            path.pathX(k) = lines[std::size_t(k - 2)].x;
            path.pathY(k) = lines[std::size_t(k - 2)].y;
        }
    return path;
}

void expectMismatch(std::string const& said, std::string_view start) {
    if (!said.starts_with(start) || said.find('\n') != std::string::npos)
        fuzz::finding("a mismatch said as '" + said + "', not '" + std::string(start) + "...'");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    std::size_t const written = linesUpToLastWritten(text);
    std::string failure;
    std::optional<std::vector<ResultLine>> const lines = parseResultFile(text, failure);
    if (!lines) {
        std::string const start = "line ";
        std::size_t const space = failure.find(' ', start.size());
        if (!failure.starts_with(start) || failure.find('\n') != std::string::npos ||
            space == std::string::npos)
            fuzz::finding("a failure said as '" + failure + "'");
        std::size_t const line = std::stoul(failure.substr(start.size(), space - start.size()));
        if (line < 1 || line > written) fuzz::finding("a failure beyond the lines: " + failure);
        return 0;
    }
    if (lines->size() != written) fuzz::finding("lines passed over or made up");
    for (ResultLine const& l : *lines)
        for (double v : {l.x, l.y, l.xLeft, l.yLeft, l.xRight, l.yRight, l.moment})
            if (!std::isfinite(v)) fuzz::finding("a value not finite");

    constexpr double extent = 1.0;
    if (std::string const said = resultMismatch(*lines, pathThrough(*lines, 0), extent);
        !said.empty())
        fuzz::finding("the lines do not belong to the path through them: " + said);
    expectMismatch(resultMismatch(*lines, pathThrough(*lines, 1), extent), "it ends after ");
    if (lines->empty()) return 0;
    expectMismatch(resultMismatch(*lines, pathThrough(*lines, -1), extent), "it holds ");
    // The first point moved by more than its size and the extent.
    Pathline moved = pathThrough(*lines, 0);
    double const x = moved.pathX(2);
    moved.pathX(2) = x >= 0.0 ? -1.0 - x / 2 : 1.0 - x / 2;
    expectMismatch(resultMismatch(*lines, moved, extent), "line 1 holds the point ");
    return 0;
}
