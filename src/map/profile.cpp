/*
 * Draws a chart, as one SVG string, of the square root of the moment against distance along the
 * path, with a polyline for each particle that has band points. A first pass over the bands finds
 * the largest distance and sigma, from which tick steps and axis ends follow; the two scaling
 * lambdas then place everything in pixels. Elements are appended in painting order, so the curves
 * lie over the grid lines and the background. The caller gets the text back and the model is left
 * unchanged.
 */
#include "map/profile.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "map/markup.hpp"
#include "map/svg.hpp"

namespace velmor {
namespace {

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about five parts.
double tickStep(double span) {
    // The span must be positive, since the logarithm of 0 gives no usable power. For 730, raw is
    // 146 and power 100: 100 is too small, so the step is 200.
    double const raw = span / 5.0;
    double const power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double const m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    // Reached when raw is more than 5 times the power: 7.3 gives 10.
    return 10.0 * power;
}

std::string text(double x, double y, std::string const& content, std::string const& extra = "") {
    // The content is escaped here, but extra goes into the tag unchanged, so it has to be
    // well-formed attributes already.
    return "<text x=\"" + pixelText(x) + "\" y=\"" + pixelText(y) + "\"" +
           (extra.empty() ? "" : " " + extra) + ">" + xmlText(content) + "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2) {
    // No stroke is set on the line itself; it takes colour and width from the group around it.
    return "<line x1=\"" + pixelText(x1) + "\" y1=\"" + pixelText(y1) + "\" x2=\"" + pixelText(x2) +
           "\" y2=\"" + pixelText(y2) + "\"/>\n";
}

}  // namespace

std::string profileSvg(MapModel const& model, int width, std::string const& unit) {
    double const w = width, h = std::round(0.6 * w);
    // The margins hold the title, tick numbers and axis names. A width of 800 gives a height of
    // 480 and a plot from x 80 to 760 and y 50 to 420.
    double const left = 80, right = w - 40, top = 50, bottom = h - 60;
    double maxDistance = 0, maxSigma = 0;
    for (MapParticle const& particle : model.particles) {
        if (!particle.hasBand) continue;
        for (std::size_t n = 0; n < particle.band.size(); ++n) {
            // A band starts at the path's second point, so entry n belongs to point n + 2.
            maxDistance = std::max(maxDistance, particle.path.pathDistance(std::int32_t(n) + 2));
            maxSigma = std::max(maxSigma, std::sqrt(particle.band[n].moment));
        }
    }
    // With no bands, or with all values zero, the axes still need a positive length: tickStep
    // takes its logarithm, the scales divide by it, and the tick loops advance by the step.
    if (!(maxDistance > 0)) maxDistance = 1;
    if (!(maxSigma > 0)) maxSigma = 1;
    double const xStep = tickStep(maxDistance), yStep = tickStep(maxSigma);
    // Rounding up to a whole step puts the last tick at or beyond the largest value: 730 with step
    // 200 ends at 800.
    double const xEnd = std::ceil(maxDistance / xStep) * xStep,
                 yEnd = std::ceil(maxSigma / yStep) * yStep;
    auto const px = [&](double d) { return left + d / xEnd * (right - left); };
    // SVG's y grows downwards, so sigma 0 sits at the bottom and yEnd at the top.
    auto const py = [&](double s) { return bottom - s / yEnd * (bottom - top); };

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + pixelText(w) +
           "\" height=\"" + pixelText(h) + "\" viewBox=\"0 0 " + pixelText(w) + " " + pixelText(h) +
           "\" font-family=\"sans-serif\">\n";
    out += "<title>" + xmlText("Sigma along each path") + "</title>\n";
    out += "<rect class=\"background\" x=\"0\" y=\"0\" width=\"" + pixelText(w) + "\" height=\"" +
           pixelText(h) + "\" fill=\"white\"/>\n";
    out += text(left, 28, "\xCF\x83 along each path (the band's half-width is 2\xCF\x83)",
                "font-size=\"16\" font-weight=\"bold\" fill=\"#1a1a1a\"");
    std::string const u = unit.empty() ? "model units" : unit;
    out += "<g class=\"axes\" stroke=\"#262626\" stroke-width=\"1\">\n" +
           line(left, bottom, right, bottom) + line(left, bottom, left, top) + "</g>\n";
    out +=
        "<g class=\"ticks\" font-size=\"11\" fill=\"#404040\" stroke=\"#d9d9d9\" "
        "stroke-width=\"0.6\">\n";
    // The sum of repeated steps can land a hair above xEnd; the small tolerance keeps that last
    // tick.
    for (double d = 0; d <= xEnd * (1 + 1e-9); d += xStep) {
        out += line(px(d), bottom, px(d), top);
        // Without stroke="none" the digits would be outlined in the group's grid colour.
        out += text(px(d), bottom + 16, readableText(d), "stroke=\"none\" text-anchor=\"middle\"");
    }
    for (double s = 0; s <= yEnd * (1 + 1e-9); s += yStep) {
        out += line(left, py(s), right, py(s));
        out += text(left - 6, py(s) + 4, readableText(s), "stroke=\"none\" text-anchor=\"end\"");
    }
    out += "</g>\n";
    out += text((left + right) / 2, h - 20, "distance along the path (" + u + ")",
                "class=\"x-label\" font-size=\"12\" text-anchor=\"middle\"");
    // The rotation centre is the text's own anchor point, so the label turns in place and reads
    // upwards.
    out += text(
        18, (top + bottom) / 2, "\xCF\x83 (" + u + ")",
        "class=\"y-label\" font-size=\"12\" text-anchor=\"middle\" transform=\"rotate(-90 18 " +
            pixelText((top + bottom) / 2) + ")\"");
    // Beyond 40 particles the curves go unnumbered.
    bool const numbered = model.particles.size() <= 40;
    std::vector<std::pair<double, double>> labels;
    for (std::size_t n = 0; n < model.particles.size(); ++n) {
        MapParticle const& particle = model.particles[n];
        if (!particle.hasBand || particle.band.empty()) continue;
        // The colour follows the particle's place in the model, so skipped particles do not shift
        // the colours of the rest.
        std::string const colour(particleColour(n));
        std::string points;
        for (std::size_t k = 0; k < particle.band.size(); ++k) {
            double const d = particle.path.pathDistance(std::int32_t(k) + 2);
            double const s = std::sqrt(particle.band[k].moment);
            points += (points.empty() ? "" : " ") + pixelText(px(d)) + "," + pixelText(py(s));
        }
        std::string const id = std::to_string(particle.path.particleId);
        out += "<g class=\"profile p" + id + "\">\n<polyline points=\"" + points +
               "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.5\"/>\n";
        if (numbered) {
            // The number goes at the curve's right-hand end; the band's last entry is the one for
            // point npoints.
            double const d = particle.path.pathDistance(particle.path.npoints);
            double const s = std::sqrt(particle.band.back().moment);
            // paths alike end alike: a number moves down until it stands clear of the others
            double lx = px(d) + 3, ly = py(s) - 3;
            // Each move may run into another label, so the search repeats until a full pass
            // changes nothing. A clash means ly is less than oy + 10, so oy + 11 is always further
            // down and the loop must end. With labels at y 100 and 111 in the same column, a new
            // one at 103 goes to 111, then to 122.
            for (bool moved = true; moved;) {
                moved = false;
                for (auto const& [ox, oy] : labels)
                    if (std::fabs(ox - lx) < 16 && std::fabs(oy - ly) < 10) {
                        ly = oy + 11;
                        moved = true;
                    }
            }
            // The final position is stored, not the wished one, so that later numbers keep clear
            // of where this one really stands.
            labels.emplace_back(lx, ly);
            out += text(lx, ly, id, "font-size=\"10\" fill=\"" + colour + "\"");
        }
        out += "</g>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace velmor
