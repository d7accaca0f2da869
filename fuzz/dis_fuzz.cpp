// The flow model's discretisation file as velmor-velocity and velmor-pathline read it: the
// input is its text, its OPEN/CLOSE names leading into a folder of this process. The read
// either gives a grid whose arrays all have the sizes of its dimensions and whose widths are
// positive, or ends the command with one line naming the file, no control character in it
// (other bytes are escaped or valid UTF-8). Dimension lines of
// more than four million cells are passed over: a file of constant arrays may rightly describe
// them, and their memory is the budget's business, not the reader's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "base/memory_budget.hpp"
#include "base/text_words.hpp"
#include "fuzz_folder.hpp"
#include "fuzz_outcome.hpp"
#include "model/model_grid.hpp"
#include "model/model_text.hpp"

namespace {

using namespace velmor;

bool tooLarge(std::string_view text) {
    std::size_t const start = commentsEnd(text, true);
    std::string_view const line = text.substr(start, text.find('\n', start) - start);
    std::vector<std::string_view> const words = velmor::words(line, itemSeparators);
    double cells = 1;
    for (std::size_t k = 0; k < 3 && k < words.size(); ++k)
        if (std::optional<std::int32_t> const n = integerWord<std::int32_t>(words[k]); n && *n > 0)
            cells *= *n;
    return cells > 4e6;
}

}  // namespace

// The memory budget below the fuzzer's own limit on one allocation (4 GB), so that a grid too
// large for it is refused as the program refuses one too large for the machine.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::setMemoryBudget(std::size_t(2) << 30);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    if (tooLarge(text)) return 0;
    try {
        ModelGrid const g = parseDisFile(text, fuzz::fuzzFolder("dis"), "f.dis");
        if (g.nlay <= 0 || g.nrow <= 0 || g.ncol <= 0) fuzz::finding("a grid without cells");
        if (g.delr.size() != std::size_t(g.ncol) || g.delc.size() != std::size_t(g.nrow) ||
            g.top.size() != g.cellsPerLayer() || g.botm.size() != g.cells() ||
            g.layerTop.size() != g.cells())
            fuzz::finding("arrays of other sizes than the grid's");
        for (double w : g.delr)
            if (!(w > 0)) fuzz::finding("a column width that is not positive");
        for (double w : g.delc)
            if (!(w > 0)) fuzz::finding("a row width that is not positive");
    } catch (Failure const& failed) {
        fuzz::expectOneLine(summary(failed), "f.dis");
    } catch (std::bad_alloc const&) {
    }
    return 0;
}
