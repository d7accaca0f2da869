// The grid files: the input up to its first NUL byte is BAS.DAT, the rest BCF.DAT (no NUL: no
// BCF.DAT at all). Both are written to a directory of this process and read as the run reads
// them. Grids of more than 100000 layers, columns or rows are passed over: their arrays are the
// memory limit's business, not the reader's.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_folder.hpp"
#include "fuzz_outcome.hpp"
#include "model/grid_geometry.hpp"
#include "run/input_report.hpp"
#include "textio/fixed_fields.hpp"

namespace {

namespace fs = std::filesystem;

// Whether the dimension line (line 3, fields 1 to 3 of 5I10) asks for a grid too large here:
// the layers count too, as TRPY holds a value for each.
bool tooLarge(std::string_view bas) {
    for (int line = 1; line < 3; ++line) {
        std::size_t const nl = bas.find('\n');
        if (nl == std::string_view::npos) return false;
        bas.remove_prefix(nl + 1);
    }
    std::string_view const line = bas.substr(0, bas.find('\n'));
    for (std::size_t first : {std::size_t(0), std::size_t(10), std::size_t(20)}) {
        std::string field(velmor::fieldAt(line, first, 10));
        for (char& c : field)
            if (c == '\r' || c == '\t') c = ' ';
        std::optional<std::int32_t> const n = velmor::readI4Field(field);
        if (n && *n > 100000) return true;
        if (!n && field.find_first_not_of(" +-0123456789") == std::string::npos &&
            field.find_first_of("0123456789") != std::string::npos)
            return true;  // digits this field check does not take: keep clear of them
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    using namespace velmor;
    std::string_view const input(reinterpret_cast<char const*>(data), size);
    std::size_t const nul = input.find('\0');
    std::string_view const bas = input.substr(0, nul);
    if (tooLarge(bas)) return 0;
    fs::path const& dir = fuzz::fuzzFolder("grid");
    std::ofstream(dir / "BAS.DAT", std::ios::binary) << bas;
    if (nul == std::string_view::npos) {
        fs::remove(dir / "BCF.DAT");
    } else {
        std::ofstream(dir / "BCF.DAT", std::ios::binary) << input.substr(nul + 1);
    }
    std::ostringstream console;
    // A control record of BCF.DAT that cannot be honoured ends the run with the fixed line and
    // a diagnostic naming the line, the array and the reason: the outcome check takes those too.
    fuzz::expectReaderOutcome([&] { readGridReported(dir, console); }, {"BAS.DAT", "BCF.DAT"});
    return 0;
}
