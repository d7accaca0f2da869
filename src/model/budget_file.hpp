#pragma once
// The flow model's binary cell-by-cell budget file: a stream of records, each a 36-byte header
// (KSTP, KPER, TEXT of 16 characters, NCOL, NROW, NLAY) and, when NLAY < 0 (the compact form),
// a second header (IMETH, DELT, PERTIM, TOTIM) before values laid out by IMETH. Reals are 4 or
// 8 bytes, which the file does not say: the walk over every record that fits decides. Only the
// records' headers are held: their values stay in the file and are read as they are needed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/binary_source.hpp"

namespace velmor {

struct BudgetRecord {
    std::int32_t kstp = 0, kper = 0;
    std::string text;                           // the label, its blanks trimmed
    std::int32_t ncol = 0, nrow = 0, nlay = 0;  // as written: NLAY < 0 in the compact form
    std::int32_t imeth = 0;                     // 0 for the non-compact form
    std::optional<double> totim;                // the compact form's time since the start
    std::size_t values = 0;                     // where the values (or the list) begin
    std::size_t end = 0;                        // where the next record begins

    bool compact() const { return nlay < 0; }
    // NCOL x NROW x |NLAY|: the values of a full-array record (non-compact, IMETH 0 or 1).
    std::size_t fullArraySize() const;
    bool fullArray() const { return !compact() || imeth == 0 || imeth == 1; }
};

struct BudgetFile {
    std::string name;   // as given, for the messages
    int realBytes = 4;  // 4 or 8
    std::vector<BudgetRecord> records;
    std::shared_ptr<BinarySource const> source;  // where the values are
};

// The records of the bytes of a budget file, by the precision whose walk fits: every label
// printable, every IMETH 0..6, no count negative and the last record ending at the last byte.
// Fails (failCommand "NAME: reason") for an empty file, a file whose walk stops on a record
// that runs past the end after whole ones (truncated), and one that fits neither precision.
BudgetFile parseBudgetFile(std::string bytes, std::string name);
// The same of a source; readBudgetFile leaves the file's bytes in the file.
BudgetFile parseBudgetSource(std::shared_ptr<BinarySource const> source, std::string name);
BudgetFile readBudgetFile(std::filesystem::path const& path);

// The time steps of the records, (period, step) in the order they first appear.
struct BudgetStep {
    std::int32_t kper = 0, kstp = 0;
    bool operator==(BudgetStep const&) const = default;
};
std::vector<BudgetStep> budgetSteps(BudgetFile const& file);

// The values of a full-array record as doubles, in the file's order (layer, row, column).
std::vector<double> budgetValues(BudgetFile const& file, BudgetRecord const& record);
// Its values first .. first + count - 1 (0-based; within fullArraySize()).
std::vector<double> budgetValues(BudgetFile const& file, BudgetRecord const& record,
                                 std::size_t first, std::size_t count);

// The flow of a record into each of `cells` cells of a grid of `perLayer` cells per layer,
// whatever its method: a full array as it stands (IMETH 0, 1), layer 1's array (4) or each
// cell's own layer (3), a list summed by cell number (2, 5 and MODFLOW 6's 6, whose first
// number is the cell of the model; the flow is the first value). Cell numbers outside the grid
// are passed over.
std::vector<double> budgetCellFlows(BudgetFile const& file, BudgetRecord const& record,
                                    std::size_t cells, std::size_t perLayer);
// The same of the cells first .. first + count - 1 (0-based) only, which is what a command
// that needs a few layers of a large grid holds.
std::vector<double> budgetCellFlows(BudgetFile const& file, BudgetRecord const& record,
                                    std::size_t cells, std::size_t perLayer, std::size_t first,
                                    std::size_t count);

}  // namespace velmor
