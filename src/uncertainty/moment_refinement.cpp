/*
 * Cuts the long segments of a path into equal pieces, forms the moment increments on the finer
 * path and adds them up again for each point of the given path. The piece counts are settled
 * first; the refined path is laid out from them, and the final summation walks the same counts in
 * the same order. The three steps must therefore agree that segment k, which ends at point k,
 * takes up pieces(k) consecutive refined points.
 */
#include "uncertainty/moment_refinement.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "uncertainty/moment_integral.hpp"

namespace velmor {
namespace {

// Pieces of at most `longest` (a length in the path's unit) for a segment ds long: at least
// one, and one for a length that is no number.
std::int32_t piecesFor(double ds, double longest) {
    // Written as a negation so that a NaN length also gives one piece.
    if (!(ds > longest) || !std::isfinite(ds)) return 1;
    double const n = std::ceil(ds / longest);
    // Compared as a double before the conversion, which is undefined for a value outside the
    // integer's range.
    return n < double(maxRefinedPieces) ? std::int32_t(n) : maxRefinedPieces;
}

}  // namespace

RefinedPieces refinedPieces(Pathline const& path, double lambda) {
    RefinedPieces r{OneBased<std::int32_t>(path.npoints), 0, 0.0, false};
    // A correlation length that is no positive finite number gives no scale to cut to.
    double longest = lambda > 0.0 && std::isfinite(lambda) ? refinedPieceLength * lambda : 0.0;
    double length = 0.0;
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        double const ds = std::fabs(path.pathDistance(k) - path.pathDistance(k - 1));
        if (std::isfinite(ds)) length += ds;
    }
    // Rounding up adds less than one piece per segment, so room for npoints is kept back. With a
    // limit of 1000 and 100 points, say, length / longest may reach 900, and the 99 segments add
    // fewer than 99 pieces.
    if (longest > 0.0 && length / longest > double(maxRefinedPieces - path.npoints)) {
        // The max keeps the divisor positive when the path alone has as many points as the limit.
        longest = length / double(std::max(maxRefinedPieces - path.npoints, 1));
        r.capped = true;
    }
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        double const ds = std::fabs(path.pathDistance(k) - path.pathDistance(k - 1));
        r.pieces(k) = longest > 0.0 ? piecesFor(ds, longest) : 1;
        r.total += r.pieces(k);
        // Given in correlation lengths; longest > 0 implies a positive finite lambda to divide by.
        if (longest > 0.0 && std::isfinite(ds))
            r.longestPiece = std::max(r.longestPiece, ds / double(r.pieces(k)) / lambda);
    }
    return r;
}

RefinedPath refinedPathline(Pathline const& path, OneBased<double> const& logStretch,
                            RefinedPieces const& pieces) {
    // A path without points has no point 1 to copy below.
    if (path.npoints < 1) return {path, logStretch};
    RefinedPath refined{sizedPathline(path.particleId, 1 + pieces.total),
                        OneBased<double>(1 + pieces.total)};
    Pathline& r = refined.path;
    OneBased<double>& stretch = refined.logStretch;
    r.trackingDirection = path.trackingDirection;
    r.startX = path.startX;
    r.startY = path.startY;
    auto copyPoint = [&](std::int32_t to, std::int32_t from) {
        r.pathX(to) = path.pathX(from);
        r.pathY(to) = path.pathY(from);
        r.pathTime(to) = path.pathTime(from);
        r.pathDistance(to) = path.pathDistance(from);
        stretch(to) = logStretch(from);
        r.pathRow(to) = path.pathRow(from);
        r.pathColumn(to) = path.pathColumn(from);
        r.pathLayer(to) = path.pathLayer(from);
    };
    copyPoint(1, 1);
    std::int32_t at = 1;
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        std::int32_t const n = pieces.pieces(k);
        auto lerp = [&](OneBased<double> const& v, double f) {
            return v(k - 1) + (v(k) - v(k - 1)) * f;
        };
        // Adds the n - 1 inner points of the segment, none for n = 1. With n = 4 they lie at
        // fractions 0.25, 0.5 and 0.75.
        for (std::int32_t q = 1; q < n; ++q) {
            double const f = double(q) / double(n);
            ++at;
            // Gives the inner point the row, column and layer of the segment's end. It has to come
            // before the interpolation, whose values it would otherwise overwrite.
            copyPoint(at, k);
            r.pathX(at) = lerp(path.pathX, f);
            r.pathY(at) = lerp(path.pathY, f);
            r.pathTime(at) = lerp(path.pathTime, f);
            r.pathDistance(at) = lerp(path.pathDistance, f);
            stretch(at) = lerp(logStretch, f);
        }
        ++at;
        copyPoint(at, k);  // the segment's end exactly, not as the last fraction gives it
    }
    return refined;
}

OneBased<double> refinedMomentIncrements(Pathline const& path, OneBased<double> const& logStretch,
                                         StatisticalParameters const& parameters) {
    OneBased<double> increments(path.npoints);
    if (path.npoints < 2) return increments;
    RefinedPieces const pieces = refinedPieces(path, parameters.lambda());
    RefinedPath const refined = refinedPathline(path, logStretch, pieces);
    OneBased<double> const fine = momentIncrements(refined.path, refined.logStretch, parameters);
    std::int32_t at = 1;
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        double sum = 0.0;
        // `at` runs on across segments, starting past refined point 1, which ends no segment. With
        // 3 and 2 pieces, points 2 to 4 add up to increments(2), and 5 and 6 to increments(3).
        for (std::int32_t q = 0; q < pieces.pieces(k); ++q) sum += fine(++at);
        increments(k) = sum;
    }
    return increments;
}

}  // namespace velmor
