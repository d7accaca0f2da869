#pragma once
// The moment integral with the sampling of the path taken out of it: every segment cut into
// pieces no longer than a tenth of the correlation length before the pairs are summed.
//
// The pairs of segments are weighed at their midpoints, and the kernel has a cusp where a
// segment meets itself, so a sum over the tracker's points (a point where the path crosses a
// cell face) overestimates the moment by about 0.022 L d^2 / lambda^3 (in sigma^2 lambda^2) for
// points d apart on a path L long: 17 % at d = lambda over ten correlation lengths. Pieces of
// lambda / 10 bring that below 1 % up to a hundred correlation lengths.
#include <cstdint>

#include "base/one_based.hpp"
#include "input/pathline.hpp"
#include "params/statistical_parameters.hpp"

namespace velmor {

// The longest piece, in correlation lengths.
inline constexpr double refinedPieceLength = 0.1;
// A path is cut into at most this many pieces in all: the pair sum grows with their square
// (2^17 pieces take some 10^10 kernels). A path that needs more gets longer pieces, which
// refinedPieces says.
inline constexpr std::int32_t maxRefinedPieces = 1 << 17;

// How each segment k = 2..npoints is cut: pieces(k) equal pieces (pieces(1) = 0).
struct RefinedPieces {
    OneBased<std::int32_t> pieces;
    std::int32_t total = 0;     // the pieces of all segments
    double longestPiece = 0.0;  // in correlation lengths
    bool capped = false;        // maxRefinedPieces made the pieces longer than a tenth
};
RefinedPieces refinedPieces(Pathline const& path, double lambda);

// The path through the points of every piece: x, y, time, distance and the stretching
// interpolated linearly along each segment, the cell indices those of the segment's end point.
// Point 1 is the path's point 1; the path's point k is point 1 + (pieces(2) + ... + pieces(k)).
struct RefinedPath {
    Pathline path;
    OneBased<double> logStretch;
};
RefinedPath refinedPathline(Pathline const& path, OneBased<double> const& logStretch,
                            RefinedPieces const& pieces);

// The amount by which each point k = 2..npoints of `path` extends momentSum when the pairs are
// those of the pieces: the sum of momentIncrements of the refined path over the pieces of
// segment k. They take the place of momentIncrements(path, logStretch, parameters).
OneBased<double> refinedMomentIncrements(Pathline const& path, OneBased<double> const& logStretch,
                                         StatisticalParameters const& parameters);

}  // namespace velmor
