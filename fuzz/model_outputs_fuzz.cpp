// The flow model's binary outputs: the first byte chooses the reader (budget, heads, binary
// grid file), the rest is the file. A read either gives records whose values all lie in the
// bytes, or ends the command with its one line; nothing else may escape.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "base/failure.hpp"
#include "cli/command_line.hpp"
#include "fuzz_outcome.hpp"
#include "model/budget_file.hpp"
#include "model/head_file.hpp"
#include "model/model_grid.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    using namespace velmor;
    if (size < 1) return 0;
    std::string bytes(reinterpret_cast<char const*>(data + 1), size - 1);
    try {
        switch (data[0] % 3) {
            case 0: {
                BudgetFile const file = parseBudgetFile(bytes, "f.cbc");
                std::size_t end = 0;
                for (BudgetRecord const& r : file.records) {
                    if (r.end <= end || r.end > file.source->size())
                        fuzz::finding("records out of order");
                    end = r.end;
                    if (r.fullArray() && budgetValues(file, r).size() != r.fullArraySize())
                        fuzz::finding("a record's values");
                }
                if (end != file.source->size())
                    fuzz::finding("a walk that does not end at the end");
                budgetSteps(file);
                break;
            }
            case 1: {
                HeadFile const file = parseHeadFile(bytes, "f.hds");
                for (HeadRecord const& r : file.records) headValues(file, r);
                break;
            }
            case 2: {
                ModelGrid const grid = parseBinaryGridFile(bytes, "f.grb");
                if (grid.cells() != grid.idomain.size() || grid.ia.size() != grid.cells() + 1)
                    fuzz::finding("a grid whose arrays disagree with its dimensions");
                break;
            }
        }
    } catch (Failure const& failed) {
        if (summary(failed).find('\n') != std::string::npos) fuzz::finding("a line of two lines");
    } catch (std::bad_alloc const&) {
    }
    return 0;
}
