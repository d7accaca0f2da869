// BAS.DAT's IBOUND arrays as velmor-map reads them: the first three bytes give the grid (1 to 4
// rows and columns) and the layer (1 to 3), the input after them up to its first NUL byte is
// BAS.DAT, the rest array.txt, a file that an OPEN/CLOSE record may name (no NUL: no such
// file). Both are written to a folder of this process. The read never ends the run: it gives
// the layer's nrow x ncol codes, or nothing and one line, about BAS.DAT, that says why. A
// layer read means that every layer above it has its array; the same files with DOS line ends
// read the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "cli/command_line.hpp"
#include "fuzz_folder.hpp"
#include "fuzz_outcome.hpp"
#include "model/ibound.hpp"

namespace {

using namespace velmor;

std::int32_t nrow = 1, ncol = 1;

void write(std::string const& name, std::string_view text, bool present) {
    std::filesystem::path const file = fuzz::fuzzFolder("ibound") / name;
    if (present)
        std::ofstream(file, std::ios::binary) << text;
    else
        std::filesystem::remove(file);
}

IboundLayer read(std::int32_t layer) {
    IboundLayer result;
    try {
        result = readIbound(fuzz::fuzzFolder("ibound"), nrow, ncol, layer);
    } catch (Failure const& failed) {
        fuzz::finding("IBOUND ends the command: " + summary(failed));
    }
    if (result.read() ? result.values.nrow() != nrow || result.values.ncol() != ncol
                      : !result.values.values().empty())
        fuzz::finding("codes of another size than the grid's");
    if (!result.read() &&
        (!result.unread.starts_with("BAS.DAT") || result.unread.find('\n') != std::string::npos))
        fuzz::finding("a failure said as '" + result.unread + "'");
    return result;
}

bool same(IboundLayer const& a, IboundLayer const& b) {
    if (a.unread != b.unread) return false;
    auto const x = a.values.values(), y = b.values.values();
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
}

std::string withDosLineEnds(std::string_view text) {
    std::string dos;
    for (char c : text) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return dos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size < 3) return 0;
    nrow = 1 + data[0] % 4;
    ncol = 1 + data[1] % 4;
    std::int32_t const layer = 1 + data[2] % 3;
    std::string_view const input(reinterpret_cast<char const*>(data + 3), size - 3);
    std::size_t const nul = input.find('\0');
    std::string_view const bas = input.substr(0, nul);
    std::string_view const array =
        nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    write("BAS.DAT", bas, true);
    write("array.txt", array, nul != std::string_view::npos);

    IboundLayer const codes = read(layer);
    if (codes.read())
        for (std::int32_t above = 1; above < layer; ++above)
            if (read(above).unread.starts_with("BAS.DAT holds no IBOUND array"))
                fuzz::finding("layer " + std::to_string(layer) + " is read, but layer " +
                              std::to_string(above) + " has no array");

    if (input.find('\r') != std::string_view::npos) return 0;
    write("BAS.DAT", withDosLineEnds(bas), true);
    write("array.txt", withDosLineEnds(array), nul != std::string_view::npos);
    IboundLayer const dos = read(layer);
    if (!same(codes, dos))
        fuzz::finding("DOS line ends change what is read: '" + codes.unread + "' against '" +
                      dos.unread + "'");
    return 0;
}
