#include "tracks/cell_grid.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "cli/command_line.hpp"
#include "textio/fixed_fields.hpp"
#include "textio/text_file.hpp"
#include "tracks/track_lines.hpp"

namespace velmor {
namespace {

// An I10 field as a program writes it: a whole number between blanks, no blank within it.
std::optional<std::int32_t> writtenInteger(std::string_view field) {
    std::size_t const first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    std::string_view const number = field.substr(first, field.find_last_not_of(' ') + 1 - first);
    if (number.find(' ') != std::string_view::npos) return std::nullopt;
    return readI4Field(number);
}

// The third line of BAS.DAT, NLAY NROW NCOL NPER ITMUNI in the layout 5I10, as a grid; nullopt
// for a line that is not one. The fields must be written numbers, not just readable ones: read
// with blanks ignored, a DIS file's line of layer codes "1 1 1 1 1 1 ..." would pass.
std::optional<CellGrid> basDimensions(std::string_view text) {
    TrackLines lines("", text);
    std::string_view line;
    for (int k = 0; k < 3; ++k)
        if (!lines.next(line)) return std::nullopt;
    std::optional<std::int32_t> values[5];
    for (std::size_t k = 0; k < 5; ++k) {
        values[k] = writtenInteger(fieldAt(line, 10 * k, 10));
        if (!values[k]) return std::nullopt;
    }
    if (*values[0] < 1 || *values[1] < 1 || *values[2] < 1) return std::nullopt;
    return CellGrid{*values[0], *values[1], *values[2]};
}

}  // namespace

CellGrid readCellGrid(std::filesystem::path const& path) {
    std::string const name = printable(path.string(), 1000);
    std::optional<std::string> const text = readWholeFile(path);
    if (!text) failCommand(name + ": cannot be opened or read");
    std::string_view const content = *text;
    if (content.starts_with("GRID DIS")) {
        char const kind = content.size() > 8 ? content[8] : ' ';
        if (kind == 'V' || kind == 'U')
            failCommand(name + ": a MODFLOW 6 grid of type DIS" + std::string(1, kind) +
                        ": only structured grids (DIS) number their cells by row and column");
        failCommand(name + ": MODFLOW 6 binary grid files cannot be read yet");
    }
    if (std::optional<CellGrid> const bas = basDimensions(content)) return *bas;
    failCommand(name + ": MODFLOW-2005 DIS files cannot be read yet");
}

}  // namespace velmor
