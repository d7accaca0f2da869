#include "map/result_band.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/counted_text.hpp"
#include "base/text_words.hpp"
#include "textio/char_class.hpp"
#include "textio/fixed_fields.hpp"

namespace velmor {
namespace {

constexpr std::size_t fieldWidth = 17;

std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string point(double x, double y) { return "(" + number(x) + ", " + number(y) + ")"; }

}  // namespace

std::optional<std::vector<ResultLine>> parseResultFile(std::string_view text,
                                                       std::string& failure) {
    std::vector<std::string_view> lines = textLines(text);
    while (!lines.empty() && isBlankLine(lines.back())) lines.pop_back();

    std::vector<ResultLine> result;
    result.reserve(lines.size());
    for (std::size_t n = 0; n < lines.size(); ++n) {
        double v[7];
        for (std::size_t f = 0; f < 7; ++f) {
            // 1X, 7E17.10: the fields stand in fixed columns, and a negative value fills its
            // field, abutting the one before it
            std::string_view const field = fieldAt(lines[n], 1 + f * fieldWidth, fieldWidth);
            std::optional<double> const value =
                isBlankLine(field) ? std::nullopt : readF8Field(field, 0);
            if (!value || !std::isfinite(*value)) {
                failure = "line " + std::to_string(n + 1) + " is not a line of a result file " +
                          "(field " + std::to_string(f + 1) + " of 7 cannot be read)";
                return std::nullopt;
            }
            v[f] = *value;
        }
        result.push_back(ResultLine{v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
    }
    return result;
}

std::string resultMismatch(std::vector<ResultLine> const& lines, Pathline const& path,
                           double extent) {
    auto const same = [&](double fromFile, double fromPath) {
        return std::fabs(fromFile - fromPath) <= 1e-9 * std::max(std::fabs(fromPath), extent);
    };
    std::size_t const expected = std::size_t(std::max(path.npoints - 1, 0));
    std::size_t const common = std::min(lines.size(), expected);
    for (std::size_t n = 0; n < common; ++n) {
        std::int32_t const k = std::int32_t(n) + 2;
        ResultLine const& line = lines[n];
        if (!same(line.x, path.pathX(k)) || !same(line.y, path.pathY(k)))
            return "line " + std::to_string(n + 1) + " holds the point " + point(line.x, line.y) +
                   ", but point " + std::to_string(k) + " of the path is " +
                   point(path.pathX(k), path.pathY(k));
    }
    if (lines.size() < expected)
        return "it ends after " + counted(std::int64_t(lines.size()), "line") + ", and point " +
               std::to_string(lines.size() + 2) + " of the path's " + std::to_string(path.npoints) +
               " has none";
    if (lines.size() > expected)
        return "it holds " + std::to_string(lines.size()) + " lines, but the path's " +
               std::to_string(path.npoints) + " points give " + std::to_string(expected);
    return {};
}

}  // namespace velmor
