/*
 * Tells the kind of a grid file from the label at its start and hands the file to the text or the
 * binary parser. Whatever bears none of the three known labels counts as text, so the text parser
 * is the fallback. The check of the widths stands apart and is not called by readModelGrid.
 */
#include "model/model_grid.hpp"

#include <algorithm>
#include <charconv>

#include "base/failure.hpp"
#include "base/number_text.hpp"
#include "files/input_file.hpp"
#include "model/binary_stream.hpp"
#include "model/model_text.hpp"

namespace velmor {

void requirePositiveWidths(ModelGrid const& grid, std::string const& name) {
    auto check = [&](std::vector<double> const& widths, char const* array) {
        // The test is written as a negated comparison so that NaN is refused along with 0 and
        // negative widths.
        for (std::size_t k = 0; k < widths.size(); ++k)
            if (!(widths[k] > 0)) {
                failCommand(name + ": " + array + "(" + std::to_string(k + 1) + ") is " +
                            shortestText(widths[k]) + ", not a positive width");
            }
    };
    check(grid.delr, "DELR");
    check(grid.delc, "DELC");
}

GridFileKind gridFileKindOf(std::string_view bytes) {
    std::string_view const label = trimmedLabel(bytes.substr(0, 49));
    if (label == "GRID DIS") return GridFileKind::dis;
    if (label == "GRID DISV") return GridFileKind::disv;
    if (label == "GRID DISU") return GridFileKind::disu;
    return GridFileKind::text;
}

GridFileKind gridFileKind(std::filesystem::path const& path) {
    OpenedInput file = openInputFile(path);
    char heading[49] = {};
    // A file that does not open gives 0 bytes, and a negative count is raised to 0 below, so both
    // are reported as text.
    std::int64_t const n = file.opened() ? readInput(file.fd, heading, sizeof heading) : 0;
    closeInput(file);
    return gridFileKindOf(std::string_view(heading, std::size_t(std::max<std::int64_t>(n, 0))));
}

// The file read once, and its kind told from the bytes read.
ModelGrid readModelGrid(std::filesystem::path const& path) {
    std::string const bytes = readBinaryFile(path);
    return gridFileKindOf(bytes) == GridFileKind::text
               ? parseDisFile(bytes, folderOf(path), path.string())
               : parseBinaryGridFile(bytes, path.string());
}

}  // namespace velmor
