#include "map/svg.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "base/counted_text.hpp"
#include "base/failure.hpp"
#include "base/number_text.hpp"
#include "map/markup.hpp"

namespace velmor {
namespace {

// Okabe and Ito's eight colours first, which stay apart for every common kind of colour
// blindness (the yellow and the black last, as they stand out least from the grey cells), then
// Kelly's colours of maximum contrast that differ from them; beyond these the colours repeat,
// and the number written at each path's start tells the paths apart.
constexpr std::array<std::string_view, 22> palette = {
    "#0072B2", "#D55E00", "#009E73", "#CC79A7", "#E69F00", "#56B4E9", "#F0E442", "#000000",
    "#875692", "#BE0032", "#8DB600", "#882D17", "#F99379", "#604E97", "#C2B280", "#B3446C",
    "#2B3D26", "#DCD300", "#654522", "#E25822", "#A1CAF1", "#008856"};

std::string_view colourOf(std::size_t n) { return palette[n % palette.size()]; }
std::size_t const paletteSize = palette.size();

// The picture's layout, in pixels.
constexpr double margin = 16;
constexpr double titleHeight = 30;
constexpr double columnLabelHeight = 18;
constexpr double rowLabelWidth = 30;
constexpr double legendWidth = 300;
constexpr double legendGap = 16;
constexpr double labelFont = 11;
constexpr double legendFont = 12;
constexpr std::size_t legendLineLength = 40;  // characters of a symbol's label on one line
constexpr double minimumDrawnGap = 0.25;      // closer points of a long path add nothing visible
constexpr double maxScale = 1e300;            // pixels to the model's unit, the most drawn
constexpr double allLinesFrom = 3;            // cells narrower than this show only every tenth line
constexpr double viewMargin = 6;  // pixels of the view beyond the grid's edge on every side
constexpr std::size_t fullLegendUpTo = 40;  // particles a row each; more get a summary

struct Point {
    double x, y;
};

// Model coordinates to pixels: x to the right, y upward, one scale on both axes.
struct View {
    double x0, y1;  // the left and top edges of what is shown, in model units
    double left, top, scale;
    // in long double, where the difference of any two doubles stays finite
    double px(double x) const {
        return double((long double)left + ((long double)x - x0) * (long double)scale);
    }
    double py(double y) const {
        return double((long double)top + ((long double)y1 - y) * (long double)scale);
    }
    Point at(double x, double y) const { return {px(x), py(y)}; }
};

void attribute(std::string& out, std::string_view name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += pixelText(value);
    out += '"';
}

std::string pointList(std::vector<Point> const& points) {
    std::string list;
    for (Point const& p : points) {
        if (!list.empty()) list += ' ';
        list += pixelText(p.x) + "," + pixelText(p.y);
    }
    return list;
}

// The points without those closer than minimumDrawnGap to the last one kept; the first and the
// last are always kept.
std::vector<Point> thinned(std::vector<Point> const& points) {
    std::vector<Point> kept;
    for (std::size_t n = 0; n < points.size(); ++n) {
        // The first point is kept untested, so kept.back() exists for the rest. Distances run from
        // the last point kept, so short steps add up: of x = 0, 0.1, 0.2, 0.3, 0.35 on a level
        // line, 0 stays as the first, 0.3 by its distance from 0, and 0.35 as the last.
        bool const end = n == 0 || n + 1 == points.size();
        if (!end &&
            std::hypot(points[n].x - kept.back().x, points[n].y - kept.back().y) < minimumDrawnGap)
            continue;
        kept.push_back(points[n]);
    }
    return kept;
}

// The round length of 1, 2 or 5 times a power of ten nearest (by ratio) to `target`.
double roundLength(double target) {
    // The target must be above zero for its logarithm. For 480 the power is 100 and 500 is the
    // nearest candidate. The factor 10 is needed for targets such as 800, nearer to 1000 (a ratio
    // of 1.25) than to 500 (1.6).
    double const power = std::pow(10.0, std::floor(std::log10(target)));
    double best = power;
    for (double const m : {1.0, 2.0, 5.0, 10.0})
        if (std::fabs(std::log(m * power / target)) < std::fabs(std::log(best / target)))
            best = m * power;
    return best;
}

// Which of the cells 1..n get a number: those at multiples of a round step wide enough for the
// text on average, each kept only when it stands clear of the last one written.
std::vector<std::int32_t> labelled(std::vector<double> const& centres, double room) {
    // centres must not be empty, as its ends are read here. Cells may differ in width, so the step
    // rests on their average spacing; a single cell takes room instead, which leaves the step at
    // 1.
    std::int32_t const n = std::int32_t(centres.size());
    double const span = std::fabs(centres.back() - centres.front());
    double const average = n > 1 ? span / (n - 1) : room;
    std::int32_t step = 1;  // 1, 2, 5, 10, 20, 50, ...
    // Ends at the first step that is wide enough or reaches n, so a tiny spacing cannot keep it
    // running. With 40 cells 10 pixels apart and room 25, steps 1 and 2 give 10 and 20 pixels and
    // step 5 gives 50, so 5 is taken.
    for (std::int32_t power = 1; average * step < room && step < n; power *= 10)
        for (std::int32_t const m : {1, 2, 5}) {
            step = m * power;
            if (average * step >= room || step >= n) break;
        }
    std::vector<std::int32_t> chosen;
    double last = 0.0;
    for (std::int32_t k = 1; k <= n; ++k) {
        // Cell 1 is a candidate whatever the step, which can crowd the first multiple: at 14
        // pixels a cell and room 25 the step is 2, cell 2 stands 14 from cell 1 and is passed
        // over, cell 4 stands 42 away and is written.
        if (k != 1 && k % step != 0) continue;
        double const c = centres[std::size_t(k - 1)];
        if (!chosen.empty() && std::fabs(c - last) < room) continue;
        chosen.push_back(k);
        last = c;
    }
    return chosen;
}

// The text in lines of at most `length` characters, broken at blanks (a longer word stands on
// a line of its own). Characters are counted as bytes, which is near enough for the ASCII of
// the reasons and names shown.
std::vector<std::string> wrapped(std::string const& text, std::size_t length) {
    // One empty line to begin with, so that even an empty text gives a line and symbolList may
    // subtract one from their number.
    std::vector<std::string> lines{""};
    for (std::size_t k = 0; k < text.size();) {
        std::size_t const end = std::min(text.find(' ', k), text.size());
        std::string const word = text.substr(k, end - k);
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > length)
            lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        k = end + 1;
    }
    return lines;
}

// An arrowhead centred on `at` pointing along the unit vector (dx, dy), tip first.
std::string arrowHead(Point at, double dx, double dy) {
    // The head is 9 pixels long and 7.2 wide. Its rear corners lie off the base along the two
    // perpendiculars of (dx, dy), so a vector that is not of unit length would change the head's
    // size.
    constexpr double ahead = 5.0, behind = 4.0, half = 3.6;
    Point const tip{at.x + dx * ahead, at.y + dy * ahead};
    Point const base{at.x - dx * behind, at.y - dy * behind};
    return "<polygon class=\"arrow\" points=\"" +
           pointList({tip,
                      {base.x - dy * half, base.y + dx * half},
                      {base.x + dy * half, base.y - dx * half}}) +
           "\"/>\n";
}

// Arrowheads at every fifth of the path's length, pointing the way the water flows.
std::string arrowHeads(std::vector<Point> const& points, std::int32_t direction) {
    // direction multiplies the unit vector, so it must be 1 or -1; -1 turns the heads against the
    // order of the points. With segments of 3 and 7 pixels the heads sit at 2, 4, 6 and 8: the
    // first two thirds along segment 1, the others 1, 3 and 5 pixels into segment 2.
    double total = 0.0;
    for (std::size_t n = 1; n < points.size(); ++n)
        total += std::hypot(points[n].x - points[n - 1].x, points[n].y - points[n - 1].y);
    std::string out;
    // A single point, or points that all coincide, give no arrows. Past this test there are at
    // least two points, so points[1] exists.
    if (!(total > 0.0)) return out;
    std::size_t n = 1;
    double before = 0.0;  // the length up to points[n - 1]
    for (int fifth = 1; fifth <= 4; ++fifth) {
        double const at = total * fifth / 5.0;
        double length = std::hypot(points[n].x - points[n - 1].x, points[n].y - points[n - 1].y);
        // n and before carry over from one fifth to the next, as the positions only grow. Segments
        // of no length are stepped over, since they have no direction and would divide by zero.
        while ((before + length < at || length == 0.0) && n + 1 < points.size()) {
            before += length;
            ++n;
            length = std::hypot(points[n].x - points[n - 1].x, points[n].y - points[n - 1].y);
        }
        if (length == 0.0) break;
        double const t = std::clamp((at - before) / length, 0.0, 1.0);
        Point const a = points[n - 1], b = points[n];
        double const dx = (b.x - a.x) / length * direction, dy = (b.y - a.y) / length * direction;
        out += arrowHead({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, dx, dy);
    }
    return out;
}

// content is escaped by xmlText, while extra goes in as it stands and must be finished attributes;
// text that comes from the model therefore belongs in content.
std::string textElement(double x, double y, std::string const& content,
                        std::string_view extra = {}) {
    std::string out = "<text";
    attribute(out, "x", x);
    attribute(out, "y", y);
    if (!extra.empty()) {
        out += ' ';
        out += extra;
    }
    return out + ">" + xmlText(content) + "</text>\n";
}

std::string rectElement(double x, double y, double w, double h, std::string_view extra = {}) {
    std::string out = "<rect";
    attribute(out, "x", x);
    attribute(out, "y", y);
    attribute(out, "width", w);
    attribute(out, "height", h);
    if (!extra.empty()) {
        out += ' ';
        out += extra;
    }
    return out + "/>\n";
}

std::string lineElement(double x1, double y1, double x2, double y2) {
    std::string out = "<line";
    attribute(out, "x1", x1);
    attribute(out, "y1", y1);
    attribute(out, "x2", x2);
    attribute(out, "y2", y2);
    return out + "/>\n";
}

class Picture {
public:
    Picture(MapModel const& model, SvgOptions const& options)
        : model_(model), options_(options), columns_(columnEdges(model)), rows_(rowEdges(model)) {
        layOut();
    }
    std::string svg();

private:
    void layOut();
    void cells(std::string& out, bool inactive);
    void grid(std::string& out);
    void labels(std::string& out);
    void bands(std::string& out);
    std::string outlinePath(BandOutline const& outline) const;
    void numbers(std::string& out);
    void paths(std::string& out);
    void wells(std::string& out);
    void scaleBar(std::string& out);
    double legend(std::string& out);  // gives the legend's lowest y
    // The parts of the legend from y down, each giving the y it ends at.
    double particleTable(std::string& out, double y);
    double particleSummary(std::string& out, double y);
    double cutBands(std::string& out, double y);
    double warnings(std::string& out, double y);
    double symbolList(std::string& out, double y);
    std::vector<std::vector<Point>> visibleRuns(MapParticle const& particle) const;
    bool startShown(MapParticle const& particle) const;
    bool startShownAt(double x, double y) const;
    void boundaryCells(std::string& out);
    void timeMarks(std::string& out);
    Point wellCentre(Well const& well) const;

    MapModel const& model_;
    SvgOptions const& options_;
    // Cell edges in model units, one more than there are cells: column j lies between columns_[j -
    // 1] and columns_[j]. rows_ runs from the top edge down, so its first value is the greatest y.
    std::vector<double> columns_, rows_;
    View view_{};
    double mapWidth_ = 0, mapHeight_ = 0, height_ = 0;
    double legendLeft_ = 0;
};

void Picture::layOut() {
    // What is shown is the grid and a fixed margin round it; the bands are cut to the grid,
    // and whatever of a path lies further out is cut at the margin, so that the view, the
    // frame and its labels stay together whatever the files hold.
    double const x0 = columns_.front(), x1 = columns_.back(), y0 = rows_.back(), y1 = rows_.front();
    double const width = options_.width;
    double const left = margin + rowLabelWidth + viewMargin;
    double const top = margin + titleHeight + columnLabelHeight + viewMargin;
    double const room = width - left - viewMargin - legendGap - legendWidth - margin;
    long double const across = (long double)x1 - x0, down = (long double)y1 - y0;
    long double scale = room / across;
    // a tall grid is kept within a page's height
    double const tallest = 1.4 * width;
    if (down * scale > tallest) scale = tallest / down;
    // A grid this small cannot be drawn in doubles: at its own scale the points beyond it would
    // overflow, and at a lesser one the grid would shrink to nothing.
    if (!(scale <= maxScale)) {
        auto const extent = [](long double v) { return significantText(double(v), 3); };
        failCommand("BCF.DAT: the grid is " + extent(across) + " wide and " + extent(down) +
                    " tall, too small to be drawn");
    }
    view_ = View{x0, y1, left, top, double(scale)};
    mapWidth_ = double(across * scale);
    mapHeight_ = double(down * scale);
    legendLeft_ = width - margin - legendWidth;
}

Point Picture::wellCentre(Well const& well) const {
    double const x =
        midway(columns_[std::size_t(well.column - 1)], columns_[std::size_t(well.column)]);
    double const y = midway(rows_[std::size_t(well.row - 1)], rows_[std::size_t(well.row)]);
    return view_.at(x, y);
}

// The cells of IBOUND 0 (inactive) or below 0 (constant head), as runs along each row.
void Picture::cells(std::string& out, bool inactive) {
    if (!model_.ibound.read()) return;
    out += inactive ? "<g class=\"inactive\" fill=\"#4d4d4d\">\n"
                    : "<g class=\"constant-head\" fill=\"#000080\" fill-opacity=\"0.3\">\n";
    GridArray<std::int32_t> const& ibound = model_.ibound.values;
    for (std::int32_t i = 1; i <= ibound.nrow(); ++i) {
        // j is moved on inside the body, by one cell or past a whole run. For the codes 1 0 0 0 1
        // with inactive set, the run is j = 2 to end = 4, drawn as one rectangle from columns_[1]
        // to columns_[4].
        for (std::int32_t j = 1; j <= ibound.ncol();) {
            auto const marked = [&](std::int32_t c) {
                return inactive ? ibound(i, c) == 0 : ibound(i, c) < 0;
            };
            if (!marked(j)) {
                ++j;
                continue;
            }
            std::int32_t end = j;
            while (end < ibound.ncol() && marked(end + 1)) ++end;
            double const x0 = view_.px(columns_[std::size_t(j - 1)]);
            double const x1 = view_.px(columns_[std::size_t(end)]);
            double const y0 = view_.py(rows_[std::size_t(i - 1)]);
            double const y1 = view_.py(rows_[std::size_t(i)]);
            out += rectElement(x0, y0, x1 - x0, y1 - y0);
            j = end + 1;
        }
    }
    out += "</g>\n";
}

// The style of each kind of boundary cell, on the map and in the legend.
std::string_view boundaryStyle(BoundaryKind kind) {
    switch (kind) {
        case BoundaryKind::constantHead:
            return "fill=\"#000080\" fill-opacity=\"0.3\" stroke=\"#000080\" stroke-width=\"0.8\"";
        case BoundaryKind::river:
            return "fill=\"#1F78B4\" fill-opacity=\"0.55\" stroke=\"none\"";
        case BoundaryKind::drain:
            return "fill=\"#8C510A\" fill-opacity=\"0.25\" stroke=\"#8C510A\" stroke-width=\"1.2\"";
        case BoundaryKind::generalHead:
            return "fill=\"#33A02C\" fill-opacity=\"0.35\" stroke=\"#33A02C\" stroke-width=\"0.8\" "
                   "stroke-dasharray=\"2,2\"";
    }
    return "";
}

// The cells of the boundary packages of the period drawn, a group for each kind.
void Picture::boundaryCells(std::string& out) {
    for (BoundaryKind const kind : {BoundaryKind::constantHead, BoundaryKind::river,
                                    BoundaryKind::drain, BoundaryKind::generalHead}) {
        bool any = false;
        for (BoundaryCell const& cell : model_.boundaries) {
            if (cell.kind != kind) continue;
            if (!any) {
                std::string name = boundaryName(kind);
                out += "<g class=\"boundary " + name + "\" " + std::string(boundaryStyle(kind)) +
                       ">\n";
                any = true;
            }
            double const x0 = view_.px(columns_[std::size_t(cell.column - 1)]);
            double const x1 = view_.px(columns_[std::size_t(cell.column)]);
            double const y0 = view_.py(rows_[std::size_t(cell.row - 1)]);
            double const y1 = view_.py(rows_[std::size_t(cell.row)]);
            out += rectElement(x0, y0, x1 - x0, y1 - y0);
        }
        if (any) out += "</g>\n";
    }
}

// Travel-time marks: a tick across each path every `timeMarks` time units from its start.
void Picture::timeMarks(std::string& out) {
    double const every = options_.timeMarks;
    if (!(every > 0)) return;
    out += "<g class=\"time-marks\" stroke=\"#1a1a1a\" stroke-width=\"1.4\">\n";
    constexpr double half = 4.5;
    std::int64_t const most = 100000;  // marks in all; more would hide the paths
    std::int64_t drawn = 0;
    for (MapParticle const& particle : model_.particles) {
        Pathline const& path = particle.path;
        double const t0 = path.pathTime(1);
        double next = every;
        for (std::int32_t k = 2; k <= path.npoints && drawn < most; ++k) {
            double const a = std::fabs(path.pathTime(k - 1) - t0),
                         b = std::fabs(path.pathTime(k) - t0);
            while (next <= b && b > a && drawn < most) {
                double const f = (next - a) / (b - a);
                double const x = path.pathX(k - 1) + f * (path.pathX(k) - path.pathX(k - 1));
                double const y = path.pathY(k - 1) + f * (path.pathY(k) - path.pathY(k - 1));
                Point const p = view_.at(x, y), q = view_.at(path.pathX(k), path.pathY(k)),
                            o = view_.at(path.pathX(k - 1), path.pathY(k - 1));
                double const dx = q.x - o.x, dy = q.y - o.y, l = std::hypot(dx, dy);
                next += every;
                if (!(l > 0) || !startShownAt(x, y)) continue;
                out += lineElement(p.x - dy / l * half, p.y + dx / l * half, p.x + dy / l * half,
                                   p.y - dx / l * half);
                ++drawn;
            }
        }
    }
    out += "</g>\n";
}

void Picture::grid(std::string& out) {
    double const top = view_.py(rows_.front()), bottom = view_.py(rows_.back());
    double const left = view_.px(columns_.front()), right = view_.px(columns_.back());
    double narrowest = INFINITY;
    for (double const w : model_.grid.delr.values()) narrowest = std::min(narrowest, w);
    bool const everyColumn = narrowest * view_.scale >= allLinesFrom;
    narrowest = INFINITY;
    for (double const w : model_.grid.delc.values()) narrowest = std::min(narrowest, w);
    bool const everyRow = narrowest * view_.scale >= allLinesFrom;

    // Coordinates are pixels already, so strokes are pixels wide without any scaling; the
    // paths and band edges still say so, for a picture placed in a document that scales it.
    out += "<g class=\"grid\" stroke=\"#a6a6a6\" stroke-width=\"0.6\">\n";
    for (std::size_t j = 1; j + 1 < columns_.size(); ++j)
        if (everyColumn || j % 10 == 0) {
            double const x = view_.px(columns_[j]);
            out += lineElement(x, top, x, bottom);
        }
    for (std::size_t i = 1; i + 1 < rows_.size(); ++i)
        if (everyRow || i % 10 == 0) {
            double const y = view_.py(rows_[i]);
            out += lineElement(left, y, right, y);
        }
    out += "</g>\n";
    out += "<g class=\"frame\" fill=\"none\" stroke=\"#262626\" stroke-width=\"1.2\">\n";
    out += rectElement(left, top, right - left, bottom - top);
    out += "</g>\n";
}

// Column numbers above the map, row numbers to its left.
void Picture::labels(std::string& out) {
    out += "<g class=\"labels\" font-size=\"" + pixelText(labelFont) + "\" fill=\"#404040\">\n";
    std::vector<double> centres;
    for (std::size_t j = 1; j < columns_.size(); ++j)
        centres.push_back(view_.px(midway(columns_[j - 1], columns_[j])));
    double const digits = double(std::to_string(model_.grid.ncol).size());
    double const labelTop = view_.top - viewMargin - 3;
    for (std::int32_t j : labelled(centres, digits * labelFont * 0.62 + 5))
        out += textElement(centres[std::size_t(j - 1)], labelTop, std::to_string(j),
                           "text-anchor=\"middle\"");
    centres.clear();
    for (std::size_t i = 1; i < rows_.size(); ++i)
        centres.push_back(view_.py(midway(rows_[i - 1], rows_[i])));
    double const labelRight = view_.left - viewMargin - 3;
    for (std::int32_t i : labelled(centres, labelFont + 2))
        out += textElement(labelRight, centres[std::size_t(i - 1)] + labelFont * 0.36,
                           std::to_string(i), "text-anchor=\"end\"");
    out += textElement(view_.left + mapWidth_, labelTop - labelFont - 2, "column",
                       "text-anchor=\"end\" font-style=\"italic\"");
    out += textElement(labelRight, labelTop, "row", "text-anchor=\"end\" font-style=\"italic\"");
    out += "</g>\n";
}

// Each ring as a closed subpath; holes run the other way, so the nonzero rule leaves them open.
std::string Picture::outlinePath(BandOutline const& outline) const {
    std::string d;
    auto const ring = [&](Ring const& r) {
        for (std::size_t n = 0; n + 1 < r.size(); ++n) {
            Point const p = view_.at(r[n].x, r[n].y);
            d += (n == 0 ? (d.empty() ? "M" : " M") : " L") + pixelText(p.x) + "," + pixelText(p.y);
        }
        d += " Z";
    };
    for (OutlinePolygon const& polygon : outline.polygons) {
        ring(polygon.outer);
        for (Ring const& hole : polygon.holes) ring(hole);
    }
    return d;
}

void Picture::bands(std::string& out) {
    for (std::size_t n = 0; n < model_.particles.size(); ++n) {
        MapParticle const& particle = model_.particles[n];
        if (!particle.hasBand) continue;
        std::string const colour(colourOf(n));
        std::string const p = std::to_string(particle.path.particleId);
        out += "<g class=\"band p" + p + "\" fill=\"" + colour + "\" stroke=\"" + colour + "\">\n";
        // nested levels, the widest first, each shade adding to the ones below it
        double const opacity = particle.outlines.size() > 1 ? 0.18 : 0.25;
        for (BandOutline const& outline : particle.outlines) {
            std::string const d = outlinePath(outline);
            if (d.empty()) continue;
            out += "<path d=\"" + d + "\" fill-opacity=\"" + pixelText(opacity) +
                   "\" fill-rule=\"nonzero\" stroke-width=\"0.7\" stroke-opacity=\"0.8\" "
                   "vector-effect=\"non-scaling-stroke\"/>\n";
        }
        out += "</g>\n";
    }
}

// The parts of the path within the view and its margin, each a run of pixels: a path that
// leaves the grid is cut where it leaves it, in model coordinates, so that no pixel grows
// beyond what a picture can hold however far out a point lies.
std::vector<std::vector<Point>> Picture::visibleRuns(MapParticle const& particle) const {
    // long double: the difference of two doubles of any size stays finite in it
    using Wide = long double;
    Wide const reach = Wide(2 * viewMargin) / Wide(view_.scale);
    Wide const xmin = Wide(columns_.front()) - reach, xmax = Wide(columns_.back()) + reach;
    Wide const ymin = Wide(rows_.back()) - reach, ymax = Wide(rows_.front()) + reach;
    std::vector<std::vector<Point>> runs;
    auto const add = [&](Wide x, Wide y, bool startsRun) {
        if (startsRun || runs.empty()) runs.emplace_back();
        // the cut leaves the point on the box; the clamp keeps a rounding at extreme scales
        // from carrying it off the picture
        Wide const px = Wide(view_.left) + (x - Wide(view_.x0)) * Wide(view_.scale);
        Wide const py = Wide(view_.top) + (Wide(view_.y1) - y) * Wide(view_.scale);
        runs.back().push_back({double(std::clamp(px, Wide(view_.left - 2 * viewMargin),
                                                 Wide(view_.left + mapWidth_ + 2 * viewMargin))),
                               double(std::clamp(py, Wide(view_.top - 2 * viewMargin),
                                                 Wide(view_.top + mapHeight_ + 2 * viewMargin)))});
    };
    Pathline const& path = particle.path;
    bool open = false;  // whether the last point added ends the current run
    if (path.npoints == 1) {
        Wide const x = path.pathX(1), y = path.pathY(1);
        if (x >= xmin && x <= xmax && y >= ymin && y <= ymax) add(x, y, true);
        return runs;
    }
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        Wide const ax = path.pathX(k - 1), ay = path.pathY(k - 1);
        Wide const dx = Wide(path.pathX(k)) - ax, dy = Wide(path.pathY(k)) - ay;
        Wide t0 = 0, t1 = 1;  // Liang and Barsky's cut of the segment to the box
        bool inside = true;
        for (auto const& [p, q] : {std::pair{-dx, ax - xmin}, std::pair{dx, xmax - ax},
                                   std::pair{-dy, ay - ymin}, std::pair{dy, ymax - ay}}) {
            if (p == 0) {
                inside = inside && q >= 0;
                continue;
            }
            Wide const r = q / p;
            if (p < 0)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
        }
        if (!inside || t0 > t1) {
            open = false;
            continue;
        }
        if (!open || t0 > 0) add(ax + t0 * dx, ay + t0 * dy, true);
        add(ax + t1 * dx, ay + t1 * dy, false);
        open = t1 == 1;
    }
    return runs;
}

void Picture::paths(std::string& out) {
    for (std::size_t n = 0; n < model_.particles.size(); ++n) {
        MapParticle const& particle = model_.particles[n];
        std::string const colour(colourOf(n));
        std::string const p = std::to_string(particle.path.particleId);
        out += "<g class=\"path p" + p + "\" fill=\"" + colour + "\">\n";
        for (std::vector<Point> const& points : visibleRuns(particle)) {
            out += "<polyline points=\"" + pointList(thinned(points)) +
                   "\" fill=\"none\" stroke=\"" + colour +
                   "\" stroke-width=\"1.8\" stroke-linejoin=\"round\" stroke-linecap=\"round\" "
                   "vector-effect=\"non-scaling-stroke\"/>\n";
            out += arrowHeads(points, particle.direction);
        }
        out += "</g>\n";
    }
    out += "<g class=\"start\" stroke=\"white\" stroke-width=\"0.8\">\n";
    for (std::size_t n = 0; n < model_.particles.size(); ++n) {
        MapParticle const& particle = model_.particles[n];
        if (!startShown(particle)) continue;
        Point const start = view_.at(particle.path.pathX(1), particle.path.pathY(1));
        std::string circle = "<circle class=\"p" + std::to_string(particle.path.particleId) + "\"";
        attribute(circle, "cx", start.x);
        attribute(circle, "cy", start.y);
        out += circle + " r=\"3.5\" fill=\"" + std::string(colourOf(n)) + "\"/>\n";
    }
    out += "</g>\n";
}

bool Picture::startShown(MapParticle const& particle) const {
    return startShownAt(particle.path.pathX(1), particle.path.pathY(1));
}

bool Picture::startShownAt(double x, double y) const {
    double const reach = viewMargin / view_.scale;
    return x >= columns_.front() - reach && x <= columns_.back() + reach &&
           y >= rows_.back() - reach && y <= rows_.front() + reach;
}

// The particle's number beside its start point, in its colour on a white halo, so that paths
// whose colours repeat or look alike are told apart on the map itself.
void Picture::numbers(std::string& out) {
    // hundreds of halos would whiten the map round the starts: there the numbers stand small
    // and bare
    out += model_.particles.size() <= 200
               ? "<g class=\"numbers\" font-size=\"10\" font-weight=\"bold\" stroke=\"white\" "
                 "stroke-width=\"2.5\" paint-order=\"stroke\">\n"
               : "<g class=\"numbers\" font-size=\"5\">\n";
    for (std::size_t n = 0; n < model_.particles.size(); ++n) {
        MapParticle const& particle = model_.particles[n];
        if (!startShown(particle)) continue;
        Point const start = view_.at(particle.path.pathX(1), particle.path.pathY(1));
        out += textElement(start.x + 5, start.y - 5, std::to_string(particle.path.particleId),
                           "fill=\"" + std::string(colourOf(n)) + "\"");
    }
    out += "</g>\n";
}

// Without a rate the square takes the group's fill as a pumping well does, and its class alone
// tells the two apart. Rates from 0 upward get the white square with the thicker outline.
std::string wellSymbol(Point c, std::optional<double> q) {
    constexpr double half = 5;
    bool const open = q && *q >= 0;
    return rectElement(c.x - half, c.y - half, 2 * half, 2 * half,
                       open ? "class=\"injection\" fill=\"white\" stroke-width=\"2\""
                            : (q ? "class=\"pumping\"" : "class=\"unknown\""));
}

void Picture::wells(std::string& out) {
    if (model_.wells.empty()) return;
    out += "<g class=\"wells\" fill=\"#D00000\" stroke=\"#700000\" stroke-width=\"1\">\n";
    for (Well const& well : model_.wells) out += wellSymbol(wellCentre(well), well.q);
    out += "</g>\n";
}

void Picture::scaleBar(std::string& out) {
    double const gridWidth = columns_.back() - columns_.front();
    double const length = roundLength(gridWidth / 5.0);
    double const w = length * view_.scale;
    double const x = view_.left, y = view_.top + mapHeight_ + 18;
    out += "<g class=\"scalebar\" font-size=\"" + pixelText(legendFont) + "\">\n";
    out += rectElement(x, y, w, 6, "class=\"bar\" fill=\"white\" stroke=\"#262626\"");
    out += rectElement(x, y, w / 2, 6, "fill=\"#262626\"");
    out += textElement(x, y + 20, "0", "text-anchor=\"middle\"");
    out += textElement(x + w, y + 20, readableText(length) + " " + options_.unit,
                       "class=\"length\" text-anchor=\"middle\"");
    // the picture is in the model's own frame, whatever the GeoJSON's placement
    out += textElement(view_.left + mapWidth_, y + 20,
                       "model x, y in " + options_.unit + ", (0, 0) at the lower-left corner",
                       "class=\"axes\" text-anchor=\"end\" fill=\"#595959\" font-size=\"10\"");
    out += "</g>\n";
}

double Picture::legend(std::string& out) {
    out += "<g class=\"legend\" font-size=\"" + pixelText(legendFont) + "\" fill=\"#1a1a1a\">\n";
    double y = particleTable(out, view_.top + 4);
    y = symbolList(out, y + 30);
    out += "</g>\n";
    return y + 6;
}

// "Particles", the heads of the columns and a row a particle: its colour (a band's shade behind
// its line where it has one), number, direction, points and the band's half-width at its end.
double Picture::particleTable(std::string& out, double y) {
    double const x = legendLeft_;
    out += textElement(x, y, "Particles", "font-weight=\"bold\"");
    if (model_.particles.size() > fullLegendUpTo) return particleSummary(out, y);
    y += 16;
    constexpr double number = 36, direction = 58, points = 122, band = 170;
    std::string_view const small = "fill=\"#595959\" font-size=\"10\"";
    out += textElement(x + number, y, "no.", small);
    out += textElement(x + direction, y, "direction", small);
    out += textElement(x + points, y, "points", small);
    out += textElement(x + band, y, "half-width at end", small);
    for (std::size_t n = 0; n < model_.particles.size(); ++n) {
        MapParticle const& particle = model_.particles[n];
        y += 18;
        std::string const colour(colourOf(n));
        if (particle.hasBand)
            out += rectElement(x, y - 9, 28, 10,
                               "fill=\"" + colour + "\" fill-opacity=\"0.25\" stroke=\"none\"");
        std::string line = "<line";
        attribute(line, "x1", x);
        attribute(line, "y1", y - 4);
        attribute(line, "x2", x + 28);
        attribute(line, "y2", y - 4);
        out += line + " stroke=\"" + colour + "\" stroke-width=\"1.8\"/>\n";
        // VELMOR.LST's warnings about the particle, as a mark at the end of its row
        bool const warned = !particle.validity.empty() && particle.validity != "all checks hold";
        out += textElement(x + number, y, std::to_string(particle.path.particleId));
        if (warned)
            out += textElement(x + legendWidth - 8, y, "!",
                               "class=\"warned\" fill=\"#B00000\" font-weight=\"bold\"");
        out += textElement(x + direction, y, particle.direction < 0 ? "backward" : "forward");
        out += textElement(x + points, y, std::to_string(particle.path.npoints));
        std::string halfWidth = "no band";
        if (particle.hasBand)
            halfWidth = "\xC2\xB1" + readableText(2.0 * std::sqrt(particle.band.back().moment)) +
                        " " + options_.unit;
        out += textElement(x + band, y, halfWidth, particle.hasBand ? "" : "fill=\"#595959\"");
    }
    return warnings(out, cutBands(out, y));
}

// The particles VELMOR.LST warns about, grouped by what it says of them.
double Picture::warnings(std::string& out, double y) {
    std::vector<std::pair<std::string, std::vector<std::int32_t>>> groups;
    std::int64_t warned = 0;
    for (MapParticle const& particle : model_.particles) {
        if (particle.validity.empty() || particle.validity == "all checks hold") continue;
        ++warned;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](auto const& g) { return g.first == particle.validity; });
        if (group == groups.end()) {
            groups.push_back({particle.validity, {}});
            group = groups.end() - 1;
        }
        group->second.push_back(particle.path.particleId);
    }
    if (groups.empty()) return y;
    y += 22;
    out += textElement(legendLeft_, y, "! VELMOR.LST warns of " + counted(warned, "particle") + ":",
                       "fill=\"#B00000\"");
    constexpr std::size_t shownGroups = 6, namedInGroup = 12;
    for (std::size_t g = 0; g < std::min(groups.size(), shownGroups); ++g) {
        std::vector<std::int32_t> const& ids = groups[g].second;
        std::string text = groups[g].first + ": ";
        for (std::size_t n = 0; n < std::min(ids.size(), namedInGroup); ++n)
            text += (n > 0 ? ", " : "") + std::to_string(ids[n]);
        if (ids.size() > namedInGroup)
            text += " and " + std::to_string(ids.size() - namedInGroup) + " more";
        for (std::string const& piece : wrapped(text, legendLineLength + 6)) {
            y += 16;
            out += textElement(legendLeft_ + 10, y, piece, "fill=\"#B00000\"");
        }
    }
    if (groups.size() > shownGroups) {
        y += 16;
        out += textElement(legendLeft_ + 10, y,
                           "and " + std::to_string(groups.size() - shownGroups) + " other verdicts",
                           "fill=\"#B00000\"");
    }
    return y;
}

// Beyond a few dozen particles a row each would run far below the map: a few lines say what
// the paths are, and the GeoJSON file and the table hold every particle.
double Picture::particleSummary(std::string& out, double y) {
    double const x = legendLeft_;
    std::int64_t forward = 0, withBand = 0;
    double widest = -1.0;
    std::int32_t widestId = 0;
    for (MapParticle const& particle : model_.particles) {
        forward += particle.direction > 0;
        if (!particle.hasBand) continue;
        ++withBand;
        double const halfWidth = 2.0 * std::sqrt(particle.band.back().moment);
        if (halfWidth > widest) {
            widest = halfWidth;
            widestId = particle.path.particleId;
        }
    }
    std::int64_t const count = std::int64_t(model_.particles.size());
    std::vector<std::string> lines = {
        counted(count, "particle") + ", numbered " +
            std::to_string(model_.particles.front().path.particleId) + " to " +
            std::to_string(model_.particles.back().path.particleId) + " at their start points",
        std::to_string(forward) + " forward, " + std::to_string(count - forward) + " backward",
        counted(withBand, "band") + " from result files"};
    if (withBand > 0)
        lines.push_back("widest at its end: \xC2\xB1" + readableText(widest) + " " + options_.unit +
                        " (particle " + std::to_string(widestId) + ")");
    lines.push_back("colours repeat every " + std::to_string(palette.size()) +
                    " particles; the GeoJSON file and the --csv table hold every one");
    for (std::string const& line : lines)
        for (std::string const& piece : wrapped(line, legendLineLength + 6)) {
            y += 16;
            out += textElement(x, y, piece);
        }
    return warnings(out, cutBands(out, y));
}

// The particles whose bands the grid's edge cut, by number.
double Picture::cutBands(std::string& out, double y) {
    std::vector<std::int32_t> cut;
    for (MapParticle const& particle : model_.particles)
        if (particle.clipped) cut.push_back(particle.path.particleId);
    if (cut.empty()) return y;
    constexpr std::size_t named = 24;
    std::string text = cut.size() == 1 ? "Band cut at the grid's edge: particle "
                                       : "Bands cut at the grid's edge: particles ";
    for (std::size_t n = 0; n < std::min(cut.size(), named); ++n)
        text += (n > 0 ? ", " : "") + std::to_string(cut[n]);
    if (cut.size() > named) text += " and " + std::to_string(cut.size() - named) + " more";
    y += 6;
    for (std::string const& piece : wrapped(text, legendLineLength + 6)) {
        y += 16;
        out += textElement(legendLeft_, y, piece, "fill=\"#8B0000\"");
    }
    return y;
}

// "Symbols" and an entry for each kind of mark the map shows: start points, flow arrows, bands
// where there are any, each kind of well there is, and the cells' shades.
double Picture::symbolList(std::string& out, double y) {
    double const x = legendLeft_;
    out += textElement(x, y, "Symbols", "font-weight=\"bold\"");
    auto const entry = [&](std::string const& symbol, std::string const& label) {
        y += 20;
        out += symbol;
        std::vector<std::string> const lines = wrapped(label, legendLineLength);
        for (std::size_t n = 0; n < lines.size(); ++n)
            out += textElement(x + 36, y + 15.0 * double(n), lines[n]);
        y += 15.0 * double(lines.size() - 1);
    };
    std::string_view const grey = "#595959";
    std::string dot = "<circle";
    attribute(dot, "cx", x + 14);
    attribute(dot, "cy", y + 16);
    entry(dot + " r=\"3.5\" fill=\"" + std::string(grey) + "\" stroke=\"white\"/>\n",
          "start point (point 1)");
    std::string arrow = "<g fill=\"" + std::string(grey) + "\">\n";
    std::string shaft = "<line";
    attribute(shaft, "x1", x);
    attribute(shaft, "y1", y + 16);
    attribute(shaft, "x2", x + 28);
    attribute(shaft, "y2", y + 16);
    arrow += shaft + " stroke=\"" + std::string(grey) + "\" stroke-width=\"1.8\"/>\n";
    arrow += arrowHead({x + 16, y + 16}, 1.0, 0.0) + "</g>\n";
    entry(arrow, "flow direction (arrows along each path)");
    if (std::any_of(model_.particles.begin(), model_.particles.end(),
                    [](MapParticle const& p) { return p.hasBand; }))
        for (BandLevel const& level : model_.levels)
            entry(rectElement(x, y + 11, 28, 10,
                              "fill=\"" + std::string(grey) + "\" fill-opacity=\"0.25\""),
                  level.fromFile ? std::string("uncertainty band, \xC2\xB1"
                                               "2\xCF\x83 across the path")
                                 : "uncertainty band, " + level.label + " (\xC2\xB1" +
                                       readableText(level.z) + "\xCF\x83) across the path");
    bool pumping = false, injection = false, unknown = false;
    for (Well const& well : model_.wells) {
        pumping = pumping || (well.q && *well.q < 0);
        injection = injection || (well.q && *well.q >= 0);
        unknown = unknown || !well.q;
    }
    std::string_view const wellStyle = "<g fill=\"#D00000\" stroke=\"#700000\">\n";
    if (pumping)
        entry(std::string(wellStyle) + wellSymbol({x + 14, y + 16}, -1.0) + "</g>\n",
              "pumping well (Q < 0)");
    if (injection)
        entry(std::string(wellStyle) + wellSymbol({x + 14, y + 16}, 1.0) + "</g>\n",
              "injection well (Q > 0)");
    if (unknown)
        entry(std::string(wellStyle) + wellSymbol({x + 14, y + 16}, std::nullopt) + "</g>\n",
              "well (rate not given)");
    std::string const layer = " of layer " + std::to_string(model_.layer);
    if (model_.ibound.read()) {
        std::span<std::int32_t const> const codes = model_.ibound.values.values();
        if (std::find(codes.begin(), codes.end(), 0) != codes.end())
            entry(rectElement(x, y + 10, 28, 12, "fill=\"#4d4d4d\""), "inactive cell" + layer);
        if (std::any_of(codes.begin(), codes.end(), [](std::int32_t v) { return v < 0; }))
            entry(rectElement(x, y + 10, 28, 12, "fill=\"#000080\" fill-opacity=\"0.3\""),
                  "constant-head cell" + layer);
    } else {
        entry("", "cells not shaded: " + model_.ibound.unread);
    }
    for (BoundaryKind const kind : {BoundaryKind::constantHead, BoundaryKind::river,
                                    BoundaryKind::drain, BoundaryKind::generalHead}) {
        std::set<std::int32_t> layers;
        for (BoundaryCell const& c : model_.boundaries)
            if (c.kind == kind) layers.insert(c.layer);
        if (layers.empty()) continue;
        std::string which = layers.size() == 1 ? "layer " : "layers ";
        for (std::int32_t const l : layers)
            which += (which.back() == ' ' ? "" : ", ") + std::to_string(l);
        entry(rectElement(x, y + 10, 28, 12, boundaryStyle(kind)),
              boundaryName(kind) + " cell, period " + std::to_string(model_.period) + " (" + which +
                  ")");
    }
    if (options_.timeMarks > 0) {
        std::string tick = "<g stroke=\"#1a1a1a\" stroke-width=\"1.4\">\n";
        tick += lineElement(x, y + 16, x + 28, y + 16) +
                lineElement(x + 14, y + 11.5, x + 14, y + 20.5);
        std::string const time = model_.provenance && !model_.provenance->timeUnit.empty()
                                     ? " " + model_.provenance->timeUnit
                                     : " time units";
        entry(tick + "</g>\n", "travel time from the start, a mark every " +
                                   readableText(options_.timeMarks) + time);
    }
    return y;
}

std::string Picture::svg() {
    std::string legendText;
    double const legendBottom = legend(legendText);
    double const mapBottom = view_.top + mapHeight_ + 44;  // the scale bar and its numbers
    height_ = std::ceil(std::max(mapBottom, legendBottom) + margin);
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    attribute(out, "width", options_.width);
    attribute(out, "height", height_);
    out += " viewBox=\"0 0 " + pixelText(options_.width) + " " + pixelText(height_) +
           "\" font-family=\"sans-serif\">\n";
    std::string files;
    for (std::string const& file : model_.filesRead) files += (files.empty() ? "" : ", ") + file;
    out += "<title>" + xmlText("Pathlines and uncertainty bands from " + files) + "</title>\n";
    out += rectElement(0, 0, options_.width, height_, "class=\"background\" fill=\"white\"");
    out += textElement(margin, margin + 14,
                       "Pathlines and their uncertainty bands (\xC2\xB1"
                       "2\xCF\x83), layer " +
                           std::to_string(model_.layer) +
                           (model_.periodFrom == "the default" || model_.periodFrom.empty()
                                ? std::string()
                                : ", period " + std::to_string(model_.period) + ", step " +
                                      std::to_string(model_.step)),
                       "font-size=\"16\" font-weight=\"bold\" fill=\"#1a1a1a\"");
    cells(out, true);
    cells(out, false);
    grid(out);
    labels(out);
    bands(out);
    // what lies beyond the grid is shown only as far as the margin round it
    out += "<defs><clipPath id=\"view\">" +
           rectElement(view_.left - viewMargin, view_.top - viewMargin, mapWidth_ + 2 * viewMargin,
                       mapHeight_ + 2 * viewMargin) +
           "</clipPath></defs>\n<g clip-path=\"url(#view)\">\n";
    boundaryCells(out);
    wells(out);
    paths(out);
    timeMarks(out);
    numbers(out);
    out += "</g>\n";
    scaleBar(out);
    out += legendText;
    out += "</svg>\n";
    return out;
}

}  // namespace

std::string_view particleColour(std::size_t n) { return colourOf(n); }

std::string mapSvg(MapModel const& model, SvgOptions const& options) {
    return Picture(model, options).svg();
}

}  // namespace velmor
