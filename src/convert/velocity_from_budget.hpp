#pragma once
// The velocity field of one model layer from the flows through the cell faces that the flow
// model's budget file holds, and VELOCITY.DAT written from it.
//
// With b the saturated thickness and n the porosity of a cell, FRF and FFF the flows through
// its right face (toward column j+1) and front face (toward row i+1), FLF through its lower
// face (toward layer k+1), and zero flows before column 1, row 1 and layer 1:
//   vColCentre(i,j) = (FRF(i,j-1) + FRF(i,j)) / (2 delc(i) b n)
//   vRowCentre(i,j) = (FFF(i-1,j) + FFF(i,j)) / (2 delr(j) b n)
//   vColFace(i,j)   = FRF(i,j) / (delc(i) m),   vRowFace(i,j) = FFF(i,j) / (delr(j) m)
// where m is the mean of b n of the two cells that share the face, or the cell's own b n when
// the other one is inactive, dry or outside the grid; the layer-direction velocity, positive
// downward, at the centre (FLF(k-1) + FLF(k)) / (2 delr delc n) and on the lower face
// FLF(k) / (delr delc n). Inactive and dry cells get 1.0E+30 in all six blocks.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/budget_file.hpp"
#include "model/model_grid.hpp"

namespace velmor {

// The flows through the faces of the cells of some layers in one time step, in the grid's cell
// order: `right` and `front` from cell `sideFrom` on, `lower` from cell `lowerFrom` on (the
// layer above the first, whose lower faces are the first layer's top); `lower` is empty when
// the budget has no flows between layers. Of the whole grid both are 0.
struct FaceFlows {
    std::vector<double> right, front, lower;
    std::size_t sideFrom = 0, lowerFrom = 0;

    // Of the cell numbered n in the whole grid (0-based), which the flows hold.
    double rightAt(std::size_t n) const { return right[n - sideFrom]; }
    double frontAt(std::size_t n) const { return front[n - sideFrom]; }
    double lowerAt(std::size_t n) const { return lower[n - lowerFrom]; }
};

// From the records FLOW RIGHT FACE, FLOW FRONT FACE and FLOW LOWER FACE (MODFLOW-2005) or from
// FLOW-JA-FACE by the grid's connections (MODFLOW 6, where a value is the flow into the cell:
// FRF(n) = -FLOWJA(q) for the connection q from n to n + 1). Fails (failCommand "BUDGET:
// reason") when the step has no face flows, when their size disagrees with the grid, and for
// the unstructured grid's "FLOW JA FACE".
FaceFlows faceFlowsOf(BudgetFile const& budget, ModelGrid const& grid, BudgetStep step);
// The same of layers first..last only (lower faces from layer first - 1), read from the budget
// value by value: of MODFLOW 6 each connection's flow goes straight to its face, with IA and JA
// read as they lie in the binary grid file when the grid left them there.
FaceFlows faceFlowsOf(BudgetFile const& budget, ModelGrid const& grid, BudgetStep step,
                      std::int32_t first, std::int32_t last);
// Its failures without reading the flows: a caller that reads them later still fails first on them.
void checkFaceFlows(BudgetFile const& budget, ModelGrid const& grid, BudgetStep step);

// What the velocities of a layer need of its cells, NROW x NCOL each, row by row.
struct LayerCells {
    std::int32_t layer = 1;
    std::vector<double> thickness;  // saturated thickness b
    std::vector<double> porosity;   // n
    std::vector<char> flowing;      // active and not dry (b > 0): the cells that get velocities
};

// What decides the state of a layer's cells, NROW x NCOL each.
struct LayerState {
    std::int32_t layer = 1;
    std::vector<char> convertible;  // b from min(head, top) rather than from the top
    std::vector<double> heads;      // empty without a head file
    int headBytes = 8;              // of the head file, whose single-precision marks are rounded
    std::vector<double> marks = {1e30, -1e30};  // heads of inactive and dry cells: HNOFLO, HDRY
    std::vector<double> porosity;
};

// The cells of the layer: b = top - bottom, or min(head, top) - bottom when convertible (the
// top of a layer being the bottom of what lies above it), and flowing unless IBOUND is 0
// (`ibound` of the whole grid, or empty), IDOMAIN is 0 or less, the head is a mark, or b <= 0.
LayerCells layerCells(ModelGrid const& grid, std::vector<std::int32_t> const& ibound,
                      LayerState state);

// The six blocks of VELOCITY.DAT for a layer, NROW x NCOL each, row by row: 0 the layer
// direction at the centres, 1 vColCentre, 2 vRowCentre, 3 the layer direction on the lower
// faces, 4 vColFace, 5 vRowFace.
struct LayerVelocities {
    std::int32_t nrow = 0, ncol = 0;
    std::array<std::vector<double>, 6> blocks;
};

// The no-data mark of cells without velocities; VELOCITY.DAT's reader makes it 0.
inline constexpr double noVelocity = 1.0E+30;

LayerVelocities layerVelocities(ModelGrid const& grid, FaceFlows const& flows,
                                LayerCells const& cells);

// Layers A..B (`layers`, in order, each of the grid's size per layer) as one plan flow, the
// vertically integrated flow of a transmissive aquifer: the face flows summed over the layers,
// divided on each face and at each centre by the summed saturated thickness times porosity
// (through the thickness-weighted mean porosity); a cell flows where any of its layers does.
// The result stands as layer 2 of a two-layer set of flows, so that layerVelocities takes it as
// it takes one layer: the flows between the layers are those through the top of A and the
// bottom of B.
struct IntegratedLayers {
    LayerCells cells;
    FaceFlows flows;
};
IntegratedLayers integratedLayers(ModelGrid const& grid, FaceFlows const& flows,
                                  std::vector<LayerCells> const& layers);

// VELOCITY.DAT: the first line (`firstLine`, the provenance line naming the budget, the layer
// or layers, period and step, the grid and the units), then
// each block after the two lines naming it (block 1 right after the first line), the values of
// each row starting on a new line, ten to a line, with 17 significant digits so that reading
// them gives back the same doubles. Every heading line starts with a letter and holds no
// quote, comma or slash, which a free-form text read would take for more than text.
std::string velocityFileText(LayerVelocities const& velocities, std::string const& firstLine);
// The same text handed to `write` piece by piece, as it is formatted.
void writeVelocityFile(LayerVelocities const& velocities, std::string const& firstLine,
                       std::function<void(std::string_view)> const& write);
// The same text of layerVelocities(grid, flows, cells), its values computed as they are
// formatted: no block is held, which a large layer needs.
void writeVelocityFile(ModelGrid const& grid, FaceFlows const& flows, LayerCells const& cells,
                       std::string const& firstLine,
                       std::function<void(std::string_view)> const& write);

// A value in E form with 17 significant digits: "-1.2345678901234567E+02".
std::string exactE(double value);
// `text` made fit for a heading line: quotes, commas, slashes and unprintable characters as '_'.
std::string headingSafe(std::string text);

}  // namespace velmor
