/*
 * Turns MODPATH 3 to 5 pathline records into points of a TrackFile. Once isModpath5Header has
 * matched the first line, readModpath5Pathlines takes the version, the reference time and the
 * record form from it, then makes one TrackPoint of each non-blank line that follows. The full
 * form names column, row and layer; the compact form gives a cell number that must be decoded with
 * a grid.
 */
#include "tracks/modpath5_pathlines.hpp"

#include <string>

#include "base/printable_text.hpp"
#include "base/text_words.hpp"
#include "textio/fixed_fields.hpp"

namespace velmor {
namespace {

constexpr std::string_view headerStart = "@ [ MODPATH";

// "MODPATH 5.0" from "@ [ MODPATH 5.0 (TREF=...", "MODPATH 4.00" from "@ [ MODPATH Version 4.00
// (V4, ...": the word after "MODPATH" (and after "Version").
std::string versionOf(std::string_view header) {
    // Needs a header that isModpath5Header has accepted: substr throws when the trimmed text is
    // shorter than headerStart.
    RecordValues const words(trimmedLeft(header, " \t").substr(headerStart.size()));
    std::size_t k = 0;
    if (k < words.size() && words.text(k) == "Version") ++k;
    std::string_view number = k < words.size() ? words.text(k) : std::string_view();
    // A word "5.0(TREF=" is cut to "5.0"; one that begins with the parenthesis leaves nothing and
    // gives "MODPATH 3-5".
    if (std::size_t const paren = number.find('('); paren != std::string_view::npos)
        number = number.substr(0, paren);
    return number.empty() ? "MODPATH 3-5" : "MODPATH " + printable(number, 20);
}

// The TREF of "(TREF=   0.000000E+00 )"; 0 when the header does not give one.
double referenceTimeOf(std::string_view header) {
    std::size_t const at = header.find("(TREF=");
    if (at == std::string_view::npos) return 0.0;
    std::string_view rest = header.substr(at + 6);
    rest = rest.substr(0, rest.find(')'));
    std::optional<double> const t = readF8Field(rest, 0);
    return t ? *t : 0.0;
}

}  // namespace

bool isModpath5Header(std::string_view firstLine) {
    return trimmedLeft(firstLine, " \t").starts_with(headerStart);
}

void readModpath5Pathlines(TrackLines& lines, std::string_view firstLine,
                           std::optional<CellGrid> const& grid, TrackFile& file) {
    // All that is wanted from firstLine is taken before the loop, as it may lie in a buffer that
    // reading on overwrites.
    bool const compact = firstLine.find("(COMPACT)") != std::string_view::npos;
    file.version = versionOf(firstLine) + (compact ? " (compact)" : "");
    file.referenceTime = referenceTimeOf(firstLine);
    std::string const layout = "a " + file.version + " record";
    // Null in the full form, and dereferenced only under `compact`.
    CellGrid const* cells =
        compact ? &gridForCells(lines, grid, "a compact MODPATH file") : nullptr;
    std::string_view line;
    while (lines.nextNonBlank(line)) {
        RecordValues const v(line);
        v.expect(lines, compact ? 8 : 10, layout);
        TrackPoint p;
        std::int32_t const ip = v.integer(lines, 0);
        p.x = v.real(lines, 1);
        p.y = v.real(lines, 2);
        p.localZ = v.real(lines, 3);
        p.z = v.real(lines, 4);
        p.time = v.real(lines, 5);
        if (compact) {
            decodeCell(lines, v.wide(lines, 6), *cells, p);
            p.timeStep = v.integer(lines, 7);
        } else {
            p.column = v.integer(lines, 6);
            p.row = v.integer(lines, 7);
            p.layer = v.integer(lines, 8);
            p.timeStep = v.integer(lines, 9);
            checkCell(lines, p, grid);
        }
        p.line = lines.number();
        p.particle = file.particleIndex(ip, 0, [&] { return "particle " + std::to_string(ip); });
        file.add(p);
    }
}

}  // namespace velmor
