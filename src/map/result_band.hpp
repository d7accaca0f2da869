#pragma once
// A particle's result file read back for the map: per point 2..npoints the point, the two
// edges of its band and the moment, and the check that the file belongs to the particle's path.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/pathline.hpp"

namespace velmor {

struct ResultLine {
    double x, y;            // point k
    double xLeft, yLeft;    // the band's left edge, about the midpoint of segment k
    double xRight, yRight;  // its right edge
    double moment;          // the total moment; the half-width is 2 sqrt(moment)
};

// The lines of a result file (a blank, then seven fields of 17 columns; blank lines at the end
// are passed over), or nullopt with `failure` saying which line cannot be read and why.
std::optional<std::vector<ResultLine>> parseResultFile(std::string_view text, std::string& failure);

// Empty when `lines` belong to `path`: npoints - 1 lines whose points are points 2..npoints,
// each coordinate within 1e-9 of the larger of its size and `extent` (the file holds ten
// digits). Otherwise what differs first, for a line that goes on "RESULT2.DAT does not belong
// to particle 2: ".
std::string resultMismatch(std::vector<ResultLine> const& lines, Pathline const& path,
                           double extent);

}  // namespace velmor
