#pragma once
// The boundary array IBOUND of one layer, from BAS.DAT in the classic basic-package layout:
// two heading lines, the dimension line, the unit-number line, IAPART ISTRT, then one IBOUND
// array per layer, each through its control record. IBOUND 0 marks an inactive cell, a
// negative value a cell of constant head.
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/one_based.hpp"

namespace velmor {

struct IboundLayer {
    GridArray<std::int32_t> values;  // nrow x ncol when read, empty otherwise
    // Why the array could not be read ("BAS.DAT holds no IBOUND array for layer 2"), or
    // empty when it was. Many files named BAS.DAT hold only the dimension line.
    std::string unread;
    bool read() const { return unread.empty(); }
};

// IBOUND of `layer` (1..nlay) of a grid of nrow x ncol cells, read from BAS.DAT in `dir`; the
// arrays of the layers above it are passed over. Never ends the run: a file that cannot be
// read so gives an IboundLayer that says why.
IboundLayer readIbound(std::filesystem::path const& dir, std::int32_t nrow, std::int32_t ncol,
                       std::int32_t layer);

}  // namespace velmor
