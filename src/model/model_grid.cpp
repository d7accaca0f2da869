#include "model/model_grid.hpp"

#include <charconv>
#include <cstdio>
#include <memory>

#include "base/failure.hpp"
#include "model/binary_stream.hpp"

namespace velmor {

void requirePositiveWidths(ModelGrid const& grid, std::string const& name) {
    auto check = [&](std::vector<double> const& widths, char const* array) {
        for (std::size_t k = 0; k < widths.size(); ++k)
            if (!(widths[k] > 0)) {
                char value[32];
                char const* end = std::to_chars(value, value + sizeof value, widths[k]).ptr;
                failCommand(name + ": " + array + "(" + std::to_string(k + 1) + ") is " +
                            std::string(value, std::size_t(end - value)) +
                            ", not a positive width");
            }
    };
    check(grid.delr, "DELR");
    check(grid.delc, "DELC");
}

GridFileKind gridFileKind(std::filesystem::path const& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    char heading[49] = {};
    std::size_t const n = file ? std::fread(heading, 1, sizeof heading, file.get()) : 0;
    std::string_view const label = trimmedLabel(std::string_view(heading, n));
    if (label == "GRID DIS") return GridFileKind::dis;
    if (label == "GRID DISV") return GridFileKind::disv;
    if (label == "GRID DISU") return GridFileKind::disu;
    return GridFileKind::text;
}

ModelGrid readModelGrid(std::filesystem::path const& path) {
    return gridFileKind(path) == GridFileKind::text ? readDisFile(path) : readBinaryGridFile(path);
}

}  // namespace velmor
