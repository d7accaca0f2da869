#include "input/velocity_field.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "base/failure.hpp"
#include "base/number_text.hpp"
#include "base/printable_text.hpp"
#include "base/text_words.hpp"
#include "input/velocity_provenance.hpp"
#include "model/binary_stream.hpp"
#include "textio/free_form.hpp"
#include "textio/text_file.hpp"

namespace velmor {
namespace {

// An item as a diagnostic quotes it: cut to a readable length, shown as printable text.
std::string quotedItem(std::string_view item) { return "'" + printable(item, 40) + "'"; }

// The reads of VELOCITY.DAT in order: every one must succeed, and its end is not expected before
// block 6 is complete. A read that fails ends the run with the file's fixed line and a
// diagnostic naming the block and the row and column where it stopped.
// The values of the file's first block: the items of the lines after the title up to the
// first line that begins with a word, not a number (the header of block 2); a repeat r*v
// counts r. nullopt for a file without such a line.
std::optional<std::size_t> firstBlockValues(FreeFormReader in) {
    std::string_view line;
    if (in.takeLine(line) != ReadStatus::ok) return std::nullopt;  // the title
    auto const number = [](std::string_view word) {
        if (word.empty()) return false;
        char const c = word.front();
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')
            return true;
        std::string lower(word);
        for (char& l : lower) l = char(std::tolower(static_cast<unsigned char>(l)));
        return lower == "inf" || lower == "infinity" || lower == "nan";
    };
    std::size_t values = 0;
    while (in.takeLine(line) == ReadStatus::ok) {
        std::vector<std::string_view> const items = words(line, itemSeparators);
        if (!items.empty() && !number(items.front())) return values;
        for (std::string_view word : items) {
            std::size_t const star = word.find('*');
            std::size_t repeat = 1;
            if (star != std::string_view::npos && star > 0 &&
                word.substr(0, star).find_first_not_of("0123456789") == std::string_view::npos)
                repeat = std::size_t(
                    std::stoull(std::string(word.substr(0, std::min<std::size_t>(star, 18)))));
            values += repeat;
        }
    }
    return std::nullopt;
}

class VelocityReader {
public:
    // `rescan` gives a reader at the start of the file again, when the file can be read anew.
    VelocityReader(FreeFormReader& reader, FileLines const* file,
                   std::function<std::optional<std::size_t>()> firstBlock)
        : reader_(reader), file_(file), firstBlock_(std::move(firstBlock)) {}

    // Header line `line` of block `block` (the file's title is line 1 of block 1).
    void header(int block, int line) {
        if (reader_.skipText() == ReadStatus::ok) return;
        readError_ = file_ != nullptr ? file_->readError() : 0;
        endOfFile(where(block), "the file ends before header line " + std::to_string(line));
    }

    // A block is one read of nrow x ncol values, row by row: line breaks inside it mean nothing,
    // and the rest of the line holding its last value is passed over. One span target keeps
    // the whole block in a single read, which is what makes a grid of millions of cells read
    // fast; an empty grid's block takes one line.
    void values(int block, GridArray<double>& values) {
        ReadStatus const status = reader_.read({FreeTarget(values.values())});
        if (status == ReadStatus::ok) return;
        // Where the read stopped and why, before the file is read again to count its values.
        FilePlace const at = values.values().empty() ? where(block) : cell(block, values);
        readError_ = file_ != nullptr ? file_->readError() : 0;
        anotherGrid(values);
        if (status == ReadStatus::error)
            stopOnRead(ModelFile::velocity, at,
                       quotedItem(reader_.refusedItem()) + " is not a number");
        endOfFile(at, values.values().empty() ? "the file ends before the block's line"
                                              : "the file ends before this value");
    }

private:
    // A block that does not read as the grid's: when the file's first block holds another
    // number of values than BAS.DAT's grid, the file belongs to another grid, whatever value
    // the read stopped at.
    void anotherGrid(GridArray<double> const& values) const {
        if (!firstBlock_) return;
        std::optional<std::size_t> const held = firstBlock_();
        if (!held || *held == 0 || *held == values.values().size()) return;
        stopOnRead(ModelFile::velocity,
                   "VELOCITY.DAT holds " + std::to_string(*held) +
                       " values before the header of block 2, where BAS.DAT's grid of " +
                       std::to_string(values.nrow()) + " x " + std::to_string(values.ncol()) +
                       " needs " + std::to_string(values.values().size()) +
                       ": it belongs to another grid");
    }

    static FilePlace where(int block) { return {"block " + std::to_string(block)}; }

    FilePlace cell(int block, GridArray<double> const& values) const {
        std::size_t const k = reader_.valuesBeforeStop();
        std::size_t const ncol = std::size_t(values.ncol());
        return {where(block).at + ", row " + std::to_string(k / ncol + 1) + ", column " +
                std::to_string(k % ncol + 1)};
    }

    // The end of the text: the end of the file, or a read of it that failed.
    [[noreturn]] void endOfFile(FilePlace at, std::string reason) const {
        if (readError_ != 0)
            stopOnRead(ModelFile::velocity,
                       "VELOCITY.DAT: " + std::string(std::strerror(readError_)));
        stopAtEndOfFile(fileName(ModelFile::velocity), std::move(at), std::move(reason));
    }

    FreeFormReader& reader_;
    FileLines const* file_;
    std::function<std::optional<std::size_t>()> firstBlock_;
    int readError_ = 0;  // of the read that stopped, before any second reading
};

void clearNoData(GridArray<double>& block) {
    // `>=` and not `!(v < limit)`: a value that is not a number must stay as it is.
    for (double& v : block.values())
        if (v >= noDataLimit) v = 0.0;
}

void parse(FreeFormReader& reader, FileLines const* file, VelocityField& field,
           GridArray<double>& scratch,
           std::function<std::optional<std::size_t>()> const& firstBlock) {
    VelocityReader in(reader, file, firstBlock);
    in.header(1, 1);
    in.values(1, scratch);  // block 1: read and checked, never used
    GridArray<double>* const blocks[] = {&field.vColCentre, &field.vRowCentre, &scratch,
                                         &field.vColFace, &field.vRowFace};
    for (int b = 2; b <= 6; ++b) {
        in.header(b, 1);
        in.header(b, 2);
        in.values(b, *blocks[b - 2]);  // scratch again for block 4, replacing block 1
    }
    // Whatever follows block 6 is not read.
    for (GridArray<double>* block :
         {&field.vColCentre, &field.vRowCentre, &field.vColFace, &field.vRowFace})
        clearNoData(*block);
}

// The velocity arrays as VELOCITY.DAT gives them, for naming a value.
struct VelocityBlock {
    GridArray<double> const VelocityField::*array;
    int block;
    char const* what;
};
constexpr VelocityBlock columnCentres{&VelocityField::vColCentre, 2,
                                      "the column-direction velocity at the cell centres"};
constexpr VelocityBlock rowCentres{&VelocityField::vRowCentre, 3,
                                   "the row-direction velocity at the cell centres"};
constexpr VelocityBlock columnFaces{&VelocityField::vColFace, 5,
                                    "the column-direction velocity on the cell faces"};
constexpr VelocityBlock rowFaces{&VelocityField::vRowFace, 6,
                                 "the row-direction velocity on the cell faces"};

}  // namespace

namespace {

// A file that is not this grid's velocities is refused before its values are read: a binary
// file by its kind, and a first line that states another grid, whose values might otherwise
// fit the count of cells (rows and columns swapped) and be read into the wrong cells.
void refuseOtherFiles(std::string_view head, std::string_view firstLine,
                      GridArray<double> const& grid) {
    if (std::optional<std::string> const kind = binaryInputKind(head, "VELOCITY.DAT"))
        stopOnRead(ModelFile::velocity, *kind);
    if (std::optional<std::string> const other =
            provenanceGridMismatch(firstLine, grid.nrow(), grid.ncol()))
        stopOnRead(ModelFile::velocity, *other);
}

}  // namespace

void parseVelocityField(std::string_view text, VelocityField& field, GridArray<double>& scratch) {
    refuseOtherFiles(text, text.substr(0, std::min(text.find('\n'), text.size())), scratch);
    FreeFormReader reader(text);
    parse(reader, nullptr, field, scratch, [&] { return firstBlockValues(FreeFormReader(text)); });
}

// All five arrays are had before the file is opened, so a grid too large for the memory is
// reported as such even when VELOCITY.DAT is missing.
VelocityFile::VelocityFile(std::filesystem::path const& dir, GridGeometry const& grid)
    : dir_(dir),
      scratch_(grid.nrow, grid.ncol),
      field_{GridArray<double>(grid.nrow, grid.ncol), GridArray<double>(grid.nrow, grid.ncol),
             GridArray<double>(grid.nrow, grid.ncol), GridArray<double>(grid.nrow, grid.ncol)},
      file_(std::make_unique<FileLines>(dir / "VELOCITY.DAT")) {
    if (!file_->isOpen()) stopOnOpen(ModelFile::velocity, file_->reason());
}

VelocityFile::~VelocityFile() = default;

VelocityField VelocityFile::read() {
    // The file is read piece by piece, each number converted as it is met: only the arrays
    // take memory in proportion to the grid.
    refuseOtherFiles(file_->head(), file_->firstLine(), scratch_);
    FreeFormReader reader(*file_);
    parse(reader, file_.get(), field_, scratch_, [&]() -> std::optional<std::size_t> {
        // The read is over: the one open reads the first block again, to count its values.
        if (!file_->rewind()) return std::nullopt;
        return firstBlockValues(FreeFormReader(*file_));
    });
    field_.title = file_->firstLine();
    file_.reset();
    scratch_ = GridArray<double>();  // released before the run goes on
    return std::move(field_);
}

VelocityField readVelocityField(std::filesystem::path const& dir, GridGeometry const& grid) {
    return VelocityFile(dir, grid).read();
}

void checkPathVelocities(Pathline const& path, GridGeometry const& grid,
                         VelocityField const& velocity) {
    if (path.npoints < 2) return;
    std::int32_t const nrow = grid.nrow, ncol = grid.ncol;
    for (std::int32_t k = 1; k <= path.npoints; ++k) {
        std::int32_t const i = path.pathRow(k), j = path.pathColumn(k);
        auto check = [&](VelocityBlock const& block, std::int32_t row, std::int32_t column) {
            double const v = (velocity.*block.array)(row, column);
            if (std::isfinite(v)) return;
            std::string const shown = significantText(v, 6);
            failAt("VELOCITY.DAT",
                   {"block " + std::to_string(block.block) + " (" + block.what + "), row " +
                    std::to_string(row) + ", column " + std::to_string(column)},
                   shown + ", not a finite number, in the cell gradients of point " +
                       std::to_string(k) + " of particle " + std::to_string(path.particleId));
        };
        // Exactly the values cellGradients takes for this cell.
        if (j == 1) {
            check(columnFaces, i, 1);
            check(columnCentres, i, j);
        } else {
            check(columnFaces, i, j - 1);
            check(columnFaces, i, j);
        }
        if (i == 1) {
            check(rowCentres, i, j);
            check(rowFaces, 1, j);
        } else {
            check(rowFaces, i - 1, j);
            check(rowFaces, i, j);
        }
        if (nrow > 1) {
            if (i > 1) check(columnCentres, i - 1, j);
            check(columnCentres, i, j);
            if (i < nrow) check(columnCentres, i + 1, j);
        }
        if (ncol > 1) {
            if (j > 1) check(rowCentres, i, j - 1);
            check(rowCentres, i, j);
            if (j < ncol) check(rowCentres, i, j + 1);
        }
    }
}

}  // namespace velmor
