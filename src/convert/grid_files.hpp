#pragma once
// BAS.DAT and BCF.DAT for velmor, written from the flow model's grid: the dimensions, the
// inactive cells and the column and row widths, in the layouts velmor reads them in. They
// serve velmor and are no input for the flow model.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_grid.hpp"

namespace velmor {

// BAS.DAT: two heading lines, NLAY NROW NCOL NPER ITMUNI (5I10), the unit numbers (24I3, all
// 0), IAPART ISTRT (2I10), an IBOUND array per layer (`ibound` of NLAY x NROW x NCOL: 0 for an
// inactive cell, -1 for a constant-head one, 1 otherwise; empty when every cell is active) and
// HNOFLO (F10.0).
std::string basFileText(ModelGrid const& grid, std::vector<std::int32_t> const& ibound,
                        double hnoflo, std::string const& source);
// The same text handed to `write` in pieces as it is formatted, the code of cell n (0-based,
// the grid's order) from `ibound(n)`: no array of the grid and no whole text is held.
void writeBasFile(ModelGrid const& grid, std::function<std::int32_t(std::size_t)> const& ibound,
                  double hnoflo, std::string const& source,
                  std::function<void(std::string_view)> const& write);

// BCF.DAT: ISS IBCFCB (2I10), the layer-type record (NLAY two-column codes, 40 to a line), and
// TRPY (its values on one line), DELR and DELC, each after a control record in the fixed form
// (LOCAT 11, CNSTNT 1.0, FMTIN (FREE)), with 17 significant digits: read by its control
// records or by skipping records, velmor gets the same widths, as long as the layer-type
// record takes one line (NLAY <= 40).
std::string bcfFileText(ModelGrid const& grid, std::vector<std::int32_t> const& layerTypes);
// The same text handed to `write` in pieces as it is formatted.
void writeBcfFile(ModelGrid const& grid, std::vector<std::int32_t> const& layerTypes,
                  std::function<void(std::string_view)> const& write);

}  // namespace velmor
