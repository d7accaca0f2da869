/*
 * Turns the text of a particle's result file into records and then tests those records against the
 * particle's path. Parsing is all or nothing: the first bad line fills `failure` and gives
 * nullopt. The comparison relies on the records keeping the file's order, because a record carries
 * no point number of its own. Its verdict is text, empty for a match.
 */
#include "map/result_band.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/counted_text.hpp"
#include "base/number_text.hpp"
#include "base/text_words.hpp"
#include "textio/char_class.hpp"
#include "textio/fixed_fields.hpp"

namespace velmor {
namespace {

constexpr std::size_t fieldWidth = 17;
constexpr char const* fieldNames[7] = {
    "x", "y", "left edge's x", "left edge's y", "right edge's x", "right edge's y", "moment"};

std::string number(double v) { return significantText(v, 10); }

std::string point(double x, double y) { return "(" + number(x) + ", " + number(y) + ")"; }

// Text that reads as a number only beyond the range of doubles, or as an infinity or NaN.
bool numberBeyondDoubles(std::string_view text) {
    std::string plain(text);
    for (char& c : plain)
        if (c == 'D' || c == 'd') c = 'E';
    // std::from_chars takes a leading minus but no leading plus, and knows no D exponent, so both
    // are rewritten first.
    if (!plain.empty() && plain.front() == '+') plain.erase(0, 1);
    // the flow model's "1.5+400", a sign alone before the exponent
    std::size_t const sign = plain.find_first_of("+-", 1);
    // "1.5+400" becomes "1.5E+400", which is out of range, so the answer is true. The search
    // starts at index 1 so that a leading minus is not taken for the exponent's sign.
    if (sign != std::string::npos && plain.find('E') == std::string::npos) plain.insert(sign, "E");
    double value = 0.0;
    auto const [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // Text with anything left over, such as "1.5x", is no number at all. Empty text gets past this
    // test but still gives false, as its error is invalid_argument.
    if (end != plain.data() + plain.size()) return false;
    return error == std::errc::result_out_of_range ||
           (error == std::errc() && !std::isfinite(value));
}

}  // namespace

std::optional<std::vector<ResultLine>> parseResultFile(std::string_view text,
                                                       std::string& failure) {
    // Only blank lines at the end are dropped; one in the middle fails at its first field. Empty
    // text gives an empty vector, not nullopt.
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
            if (!value && numberBeyondDoubles(trimmed(field))) {
                failure = "line " + std::to_string(n + 1) + ": the " + fieldNames[f] + " '" +
                          std::string(trimmed(field)) + "' is not a finite number";
                return std::nullopt;
            }
            if (!value) {
                failure = "line " + std::to_string(n + 1) + " is not a line of a result file " +
                          "(field " + std::to_string(f + 1) + " of 7 cannot be read)";
                return std::nullopt;
            }
            // This has to come before the test of the moment's sign, which a NaN would pass
            // because NaN < 0.0 is false.
            if (!std::isfinite(*value)) {
                failure = "line " + std::to_string(n + 1) + ": the " + fieldNames[f] + " '" +
                          std::string(trimmed(field)) + "' is not a finite number";
                return std::nullopt;
            }
            v[f] = *value;
        }
        // a negative moment has no square root: the band would be drawn as NaN
        if (v[6] < 0.0) {
            failure = "line " + std::to_string(n + 1) + ": the moment " +
                      std::string(trimmed(fieldAt(lines[n], 1 + 6 * fieldWidth, fieldWidth))) +
                      " is negative, and a band needs a moment of 0 or more";
            return std::nullopt;
        }
        result.push_back(ResultLine{v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
    }
    return result;
}

std::string resultMismatch(std::vector<ResultLine> const& lines, Pathline const& path,
                           double extent) {
    // With an extent of 1000, a coordinate of 5 may differ by 1e-6 and one of 2e6 by 2e-3. Without
    // the extent, a coordinate near 0 would have almost no tolerance.
    auto const same = [&](double fromFile, double fromPath) {
        return std::fabs(fromFile - fromPath) <= 1e-9 * std::max(std::fabs(fromPath), extent);
    };
    // The clamp comes before the cast: with no points, -1 would wrap to a huge size.
    std::size_t const expected = std::size_t(std::max(path.npoints - 1, 0));
    std::size_t const common = std::min(lines.size(), expected);
    // Points are compared before the counts, so a differing point is reported ahead of a wrong
    // length. The edges and the moment are not compared.
    for (std::size_t n = 0; n < common; ++n) {
        std::int32_t const k = std::int32_t(n) + 2;
        ResultLine const& line = lines[n];
        if (!same(line.x, path.pathX(k)) || !same(line.y, path.pathY(k)))
            return "line " + std::to_string(n + 1) + " holds the point " + point(line.x, line.y) +
                   ", but point " + std::to_string(k) + " of the path is " +
                   point(path.pathX(k), path.pathY(k));
    }
    // For 10 points and 3 lines, 9 are expected and point 5 is the first without one.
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
