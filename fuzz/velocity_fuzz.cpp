// VELOCITY.DAT: the first two bytes give the grid (0 to 6 rows and columns), the rest is the
// file's text. A read either fills the field, with no no-data mark left in it, or ends the run
// with one of the reader's own stops.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_outcome.hpp"
#include "input/velocity_field.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    using namespace velmor;
    if (size < 2) return 0;
    std::int32_t const nrow = data[0] % 7, ncol = data[1] % 7;
    std::string_view const text(reinterpret_cast<char const*>(data + 2), size - 2);
    fuzz::expectReaderOutcome(
        [&] {
            GridArray<double> scratch(nrow, ncol);
            VelocityField field{GridArray<double>(nrow, ncol), GridArray<double>(nrow, ncol),
                                GridArray<double>(nrow, ncol), GridArray<double>(nrow, ncol)};
            parseVelocityField(text, field, scratch);
            for (GridArray<double> const* block :
                 {&field.vColCentre, &field.vRowCentre, &field.vColFace, &field.vRowFace})
                for (double v : block->values())
                    if (v >= noDataLimit) fuzz::finding("a no-data value was kept");
        },
        {"VELOCITY.DAT"});
    return 0;
}
