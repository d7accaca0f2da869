#include "input/velocity_field.hpp"

#include <ostream>
#include <span>

#include "stop/run_stop.hpp"
#include "textio/free_form.hpp"
#include "textio/text_file.hpp"

namespace velmor {
namespace {

// Every read of VELOCITY.DAT must succeed; its end is not expected before block 6 is complete.
void check(ReadStatus status) { stopUnlessRead(status, ModelFile::velocity); }

// A block is one read of nrow x ncol values, row by row: line breaks inside it mean nothing,
// and the rest of the line holding its last value is passed over. One span target keeps the
// whole block in a single read, which is what makes a grid of millions of cells read fast.
void readBlock(FreeFormReader& reader, GridArray<double>& block) {
    check(reader.read({FreeTarget(block.values())}));  // an empty grid's block takes one line
}

void clearNoData(GridArray<double>& block) {
    // `>=` and not `!(v < limit)`: a value that is not a number must stay as it is.
    for (double& v : block.values())
        if (v >= noDataLimit) v = 0.0;
}

}  // namespace

void parseVelocityField(std::string_view text, VelocityField& field, GridArray<double>& scratch) {
    FreeFormReader reader(text);
    check(reader.skipText());
    readBlock(reader, scratch);  // block 1: read and checked, never used
    GridArray<double>* const blocks[] = {&field.vColCentre, &field.vRowCentre, &scratch,
                                         &field.vColFace, &field.vRowFace};
    for (GridArray<double>* block : blocks) {
        check(reader.skipText());
        check(reader.skipText());
        readBlock(reader, *block);  // scratch again for block 4, replacing block 1
    }
    // Whatever follows block 6 is not read.
    for (GridArray<double>* block :
         {&field.vColCentre, &field.vRowCentre, &field.vColFace, &field.vRowFace})
        clearNoData(*block);
}

VelocityField readVelocityField(std::filesystem::path const& dir, GridGeometry const& grid,
                                std::ostream& console) {
    // All five arrays are had before the file is opened, so a grid too large for the memory
    // is reported as such even when VELOCITY.DAT is missing.
    GridArray<double> scratch(grid.nrow, grid.ncol);
    VelocityField field{
        GridArray<double>(grid.nrow, grid.ncol), GridArray<double>(grid.nrow, grid.ncol),
        GridArray<double>(grid.nrow, grid.ncol), GridArray<double>(grid.nrow, grid.ncol)};
    std::string const text = readModelFile(dir, ModelFile::velocity);
    console << " \n"
               "  Read file VELOCITY.DAT\n";
    parseVelocityField(text, field, scratch);
    return field;  // scratch is released here
}

}  // namespace velmor
