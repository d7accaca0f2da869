#include "tracks/cell_grid.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "base/printable_text.hpp"
#include "base/text_words.hpp"
#include "model/model_grid.hpp"
#include "model/model_text.hpp"
#include "textio/fixed_fields.hpp"
#include "textio/text_file.hpp"
#include "tracks/track_lines.hpp"

namespace velmor {
namespace {

// An I10 field as a program writes it: a whole number between blanks, no blank within it.
std::optional<std::int32_t> writtenInteger(std::string_view field) {
    std::string_view const number = trimmed(field, " ");
    if (number.empty() || number.find(' ') != std::string_view::npos) return std::nullopt;
    return readI4Field(number);
}

// The third line of BAS.DAT, NLAY NROW NCOL NPER ITMUNI in the layout 5I10, as a grid; nullopt
// for a line that is not one. The fields must be written numbers, not just readable ones: read
// with blanks ignored, a DIS file's line of layer codes "1 1 1 1 1 1 ..." would pass. A file
// that begins with a comment ('#') is a DIS file: after one comment line, its third line is
// the layer codes, which may be written in ten columns each.
std::optional<CellGrid> basDimensions(std::string_view text) {
    if (text.starts_with("#")) return std::nullopt;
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

CellGrid readCellGrid(std::filesystem::path const& path, CellWidths* widths) {
    auto const keep = [&](ModelGrid& grid) {
        if (widths != nullptr) *widths = {std::move(grid.delr), std::move(grid.delc)};
        return CellGrid{grid.nlay, grid.nrow, grid.ncol};
    };
    std::string const name = printable(path.string(), 1000);
    // Read once: its kind is told from its first bytes.
    InputText const input = readInputFile(path, path.filename().string());
    if (!input.text) failCommand(name + ": " + unreadableReason(input));
    std::string const& text = *input.text;
    GridFileKind const kind = gridFileKindOf(text);
    if (kind == GridFileKind::disv || kind == GridFileKind::disu)
        failCommand(name + ": a MODFLOW 6 grid of type " +
                    (kind == GridFileKind::disv ? "DISV" : "DISU") +
                    ", unstructured: only a structured grid (DIS) numbers its cells by layer, "
                    "row and column");
    if (kind == GridFileKind::dis) {
        ModelGrid grid = parseBinaryGridFile(text, path.string());
        return keep(grid);
    }
    if (std::optional<CellGrid> const bas = basDimensions(text)) return *bas;
    ModelGrid grid = parseDisFile(text, folderOf(path), path.string());
    return keep(grid);
}

}  // namespace velmor
