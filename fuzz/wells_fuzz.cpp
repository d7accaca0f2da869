// The wells the map marks: the input is a well file (the classic, the 2005 or the block form),
// written to a folder of this process and read as velmor-map reads it, and its first line is
// also given as --well. The file's read gives wells with a rate each, or says in one line why
// it cannot; the same file with DOS line ends reads the same. A well the option takes is
// taken again when written back as LAYER,ROW,COLUMN[,Q].
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_folder.hpp"
#include "fuzz_outcome.hpp"
#include "map/wells.hpp"

namespace {

using namespace velmor;

bool sameWells(std::vector<Well> const& a, std::vector<Well> const& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].layer != b[k].layer || a[k].row != b[k].row || a[k].column != b[k].column ||
            a[k].q.has_value() != b[k].q.has_value() ||
            (a[k].q && !(*a[k].q == *b[k].q || (std::isnan(*a[k].q) && std::isnan(*b[k].q)))))
            return false;
    return true;
}

struct Read {
    std::optional<std::vector<Well>> wells;
    std::string failure;
};

// The stress period read is chosen by the input, and the same for its DOS form.
Read readFile(std::string_view text, std::int32_t period) {
    std::filesystem::path const file = fuzz::fuzzFolder("wells") / "W.WEL";
    std::ofstream(file, std::ios::binary) << text;
    Read read;
    read.wells = readListFile(file, period, read.failure);
    if (read.wells ? !read.failure.empty()
                   : read.failure.empty() || read.failure.find('\n') != std::string::npos)
        fuzz::finding("a failure said as '" + read.failure + "'");
    if (read.wells)
        for (Well const& well : *read.wells)
            if (!well.q) fuzz::finding("a well of the file without its rate");
    return read;
}

void checkOption(std::string_view text) {
    std::optional<Well> const well = parseWell(text);
    if (!well || (well->q && !std::isfinite(*well->q))) return;
    std::string again = std::to_string(well->layer) + "," + std::to_string(well->row) + "," +
                        std::to_string(well->column);
    if (well->q) {
        char rate[40];
        std::snprintf(rate, sizeof rate, ",%.17g", *well->q);
        again += rate;
    }
    std::optional<Well> const back = parseWell(again);
    if (!back || !sameWells({*well}, {*back}))
        fuzz::finding("--well " + again + " is not taken back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    checkOption(text.substr(0, text.find('\n')));
    std::int32_t const period = 1 + std::int32_t(size % 3);
    Read const read = readFile(text, period);
    if (text.find('\r') != std::string_view::npos) return 0;
    std::string dos;
    for (char c : text) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Read const again = readFile(dos, period);
    if (read.wells.has_value() != again.wells.has_value() ||
        (read.wells && !sameWells(*read.wells, *again.wells)) || read.failure != again.failure)
        fuzz::finding("DOS line ends change the wells read: '" + read.failure + "' against '" +
                      again.failure + "'");
    return 0;
}
