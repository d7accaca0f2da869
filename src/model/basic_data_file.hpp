#pragma once
// The particle tracker's basic data file: leading '#' comments; for a MODFLOW-2005 model
// HNOFLO HDRY, the default-IFACE count and that many (label line, IFACE) pairs, LAYTYP (NLAY
// values), then an IBOUND array and a POROSITY array per layer; for a MODFLOW 6 model only the
// IFACE part and the POROSITY arrays. Arrays by their control records.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_grid.hpp"

namespace velmor {

struct BasicData {
    bool modflow6 = false;
    double hnoflo = 1e30, hdry = 1e30;  // of a MODFLOW-2005 model; MODFLOW 6 marks cells ±1e30
    std::vector<std::int32_t> laytyp;   // NLAY codes, empty for MODFLOW 6 (ICELLTYPE says)
    std::vector<std::int32_t> ibound;   // NLAY x NROW x NCOL, empty for MODFLOW 6 (IDOMAIN says)
    std::vector<double> porosity;       // NLAY x NROW x NCOL
};

// The file in the form of the grid's model: MODFLOW 6 when the grid came from a binary grid
// file. Fails (failCommand "NAME: reason") on a value or array that cannot be read.
BasicData parseBasicDataFile(std::string_view text, std::filesystem::path const& dir,
                             std::string const& name, ModelGrid const& grid);
BasicData readBasicDataFile(std::filesystem::path const& path, ModelGrid const& grid);

}  // namespace velmor
