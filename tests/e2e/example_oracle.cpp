#include "e2e/example_oracle.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace velmor::oracle {
namespace {

using Real = long double;

// The angles of the stretching were always formed with the 4-byte pi.
Real const pi = Real(3.14159265358979f);

std::vector<std::string> linesOf(std::filesystem::path const& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// `count` numbers from line `at` on, as many lines as they take; the rest of the last line is
// dropped and `at` moves past it.
std::vector<Real> numbers(std::vector<std::string> const& lines, std::size_t& at,
                          std::size_t count) {
    std::vector<Real> values;
    while (values.size() < count) {
        std::istringstream line(lines.at(at++));
        for (std::string item; values.size() < count && line >> item;)
            values.push_back(Real(std::strtod(item.c_str(), nullptr)));
    }
    return values;
}

bool endsWith(std::string const& text, std::string const& end) {
    std::size_t const last = text.find_last_not_of(' ');
    return last != std::string::npos && last + 1 >= end.size() &&
           text.compare(last + 1 - end.size(), end.size(), end) == 0;
}

// Slope at the middle of three cell centres of the parabola through f1, f2, f3 over cells of
// widths w1, w2, w3, in the direction from cell 1 toward cell 3.
Real parabolaSlope(Real f1, Real f2, Real f3, Real w1, Real w2, Real w3) {
    Real const ratio = (w1 + w2) / (w2 + w3);
    Real const w = ratio * ratio;
    return (((w * f3 - f1) + (1 - w) * f2) * 2) / ((w1 + w2) + (w2 + w3) * w);
}

Real angleOf(Real dx, Real dy) {
    Real const a = dx != 0 ? std::atan(dy / dx) : (dy >= 0 ? pi * 0.5L : -(pi * 0.5L));
    if (dx >= 0) return dy >= 0 ? a : pi * 2 + a;
    return a + pi;
}

// n . grad(v) . n across the path at point k (index p), x along the columns, y toward row 1:
// u is the column-direction velocity and v the row-direction one with its sign turned.
Real stretchRate(Particle const& particle, std::size_t p, Model const& m) {
    std::vector<Point> const& pts = particle.points;
    int const i = pts[p].row, j = pts[p].column;
    Real const uc = m.at(m.colCentre, i, j), wc = m.at(m.rowCentre, i, j);
    Real const dudx =
        j == 1 ? (m.at(m.colFace, i, 1) - uc) * 2 / m.delr[0]
               : (m.at(m.colFace, i, j) - m.at(m.colFace, i, j - 1)) / m.delr[std::size_t(j - 1)];
    Real const dvdy =
        i == 1
            ? -((wc - m.at(m.rowFace, 1, j)) * 2 / m.delc[0])
            : -((m.at(m.rowFace, i - 1, j) - m.at(m.rowFace, i, j)) / m.delc[std::size_t(i - 1)]);
    Real dudy, dvdx;
    if (i == 1)
        dudy = (uc - m.at(m.colCentre, 2, j)) * 2 / (m.delc[0] + m.delc[1]);
    else if (i == m.nrow)
        dudy = (m.at(m.colCentre, i - 1, j) - uc) * 2 /
               (m.delc[std::size_t(i - 2)] + m.delc[std::size_t(i - 1)]);
    else
        dudy = parabolaSlope(m.at(m.colCentre, i + 1, j), uc, m.at(m.colCentre, i - 1, j),
                             m.delc[std::size_t(i)], m.delc[std::size_t(i - 1)],
                             m.delc[std::size_t(i - 2)]);
    if (j == 1)
        dvdx = -((m.at(m.rowCentre, i, 2) - wc) * 2 / (m.delr[0] + m.delr[1]));
    else if (j == m.ncol)
        dvdx = -((wc - m.at(m.rowCentre, i, j - 1)) * 2 /
                 (m.delr[std::size_t(j - 2)] + m.delr[std::size_t(j - 1)]));
    else
        dvdx = -parabolaSlope(m.at(m.rowCentre, i, j - 1), wc, m.at(m.rowCentre, i, j + 1),
                              m.delr[std::size_t(j - 2)], m.delr[std::size_t(j - 1)],
                              m.delr[std::size_t(j)]);

    std::size_t const before = p == 0 ? 0 : p - 1;
    std::size_t const after = p + 1 == pts.size() ? p : p + 1;
    Real const theta = angleOf(pts[after].x - pts[before].x, pts[after].y - pts[before].y);
    Real const s = std::sin(theta), c = std::cos(theta);
    return ((s * s) * dudx + (c * c) * dvdy) - c * (s * (dudy + dvdx));
}

Real estimate(float variance, float lambda, Real d, float c1, float c2) {
    Real const value = std::pow(Real(variance), Real(0.66666f)) * ((d * Real(c1)) * d) *
                       std::exp(-((d * Real(c2)) / Real(lambda)));
    return Real(float(value));  // what the prompt offers and an empty answer keeps
}

}  // namespace

Real transverseCovariance(Real r) {
    if (r < 1) {
        // K = sum_m k_m r^m with k_m = (-1)^(m+1) (9/(m+4)! - 9/(m+3)! + 4/(m+2)! - 1/(m+1)!):
        // the Taylor series of e^-r times the closed form's bracket, whose negative powers cancel
        // 9/r^4 - 1/(2 r^2). Below r = 1 its terms fall faster than 1/m!: 40 are plenty.
        constexpr int terms = 40;
        Real coefficient[terms];
        Real f1 = 1, f2 = 2, f3 = 6, f4 = 24;  // (m+1)!, (m+2)!, (m+3)!, (m+4)! for m = 0
        for (int m = 0; m < terms; ++m) {
            Real const sign = m % 2 == 0 ? -1 : 1;
            coefficient[m] = sign * (9 / f4 - 9 / f3 + 4 / f2 - 1 / f1);
            f1 = f2;
            f2 = f3;
            f3 = f4;
            f4 *= Real(m + 5);
        }
        Real sum = 0;
        for (int m = terms - 1; m >= 0; --m) sum = sum * r + coefficient[m];
        return sum;
    }
    Real const e = std::exp(-r);
    Real const a = 1 / r + 3 / (r * r) + 6 / (r * r * r) + 6 / (r * r * r * r);
    Real const b = 6 / (r * r * r * r) - e * a;
    Real const c = 1 / r + 1 / (r * r);
    Real const t = 1 / (r * r) + b - e * c;
    Real const d = r * r + 3 * r + 3;
    Real const f = ((e * d - 3) / (r * r) + 0.5L) * 4 / (r * r);
    return (t - f) * 0.5L;
}

Model readModel(std::filesystem::path const& dir) {
    Model m;
    std::vector<std::string> const bas = linesOf(dir / "BAS.DAT");
    m.nrow = std::stoi(bas.at(2).substr(10, 10));
    m.ncol = std::stoi(bas.at(2).substr(20, 10));

    std::vector<std::string> const bcf = linesOf(dir / "BCF.DAT");
    for (std::size_t at = 0; at < bcf.size();) {
        std::string const& line = bcf[at++];
        if (endsWith(line, "DELR")) m.delr = numbers(bcf, at, std::size_t(m.ncol));
        if (endsWith(line, "DELC")) m.delc = numbers(bcf, at, std::size_t(m.nrow));
    }

    std::vector<std::string> const velocity = linesOf(dir / "VELOCITY.DAT");
    std::size_t const cells = std::size_t(m.nrow) * std::size_t(m.ncol);
    std::size_t at = 1;
    std::vector<Real>* block[6] = {nullptr, &m.colCentre, &m.rowCentre,
                                   nullptr, &m.colFace,   &m.rowFace};
    for (int b = 0; b < 6; ++b) {
        if (b > 0) at += 2;  // the two header lines before each block after the first
        std::vector<Real> values = numbers(velocity, at, cells);
        for (Real& v : values)
            if (v >= Real(1e29f)) v = 0;  // no-data marks
        if (block[b] != nullptr) *block[b] = std::move(values);
    }
    return m;
}

std::map<int, Particle> readPathlines(std::filesystem::path const& file) {
    std::vector<std::string> const lines = linesOf(file);
    std::map<int, Particle> particles;
    int last = 0;
    for (std::size_t at = 3; at < lines.size(); ++at) {
        std::istringstream record(lines[at]);
        int number = 0, column = 0, row = 0;
        std::string x, y, z, zg, t;
        if (!(record >> number >> x >> y >> z >> zg >> t >> column >> row)) continue;
        particles[std::abs(number)].points.push_back(
            {Real(std::strtod(x.c_str(), nullptr)), Real(std::strtod(y.c_str(), nullptr)),
             Real(std::strtod(t.c_str(), nullptr)), column, row});
        last = number;
    }
    for (auto& [number, particle] : particles) particle.direction = last < 0 ? -1 : 1;
    return particles;
}

Stretching transverseStretching(Particle const& particle, Model const& model) {
    std::vector<Point> const& pts = particle.points;
    std::size_t const n = pts.size();
    Stretching s{std::vector<Real>(n, 0), std::vector<Real>(n, 0)};
    for (std::size_t p = 1; p < n; ++p)
        s.distance[p] =
            s.distance[p - 1] + std::hypot(pts[p].x - pts[p - 1].x, pts[p].y - pts[p - 1].y);
    // The trapezoidal rule over time, with the sign of the tracking direction.
    for (std::size_t p = 1; p < n; ++p)
        s.logStretch[p] = s.logStretch[p - 1] + Real(particle.direction) *
                                                    (stretchRate(particle, p - 1, model) +
                                                     stretchRate(particle, p, model)) /
                                                    2 * (pts[p].t - pts[p - 1].t);
    return s;
}

Real downstreamEstimate(float variance, float lambda, Real xw, Real yw, Point const& start) {
    Real const d = std::sqrt((xw - start.x) * (xw - start.x) + (yw - start.y) * (yw - start.y));
    return estimate(variance, lambda, d, 1.1466f, 1.36f);
}

Real upstreamEstimate(float variance, float lambda, Real w) {
    return estimate(variance, lambda, w, 0.01152f, 0.05f);
}

std::vector<ResultLine> resultLines(Particle const& particle, Stretching const& stretching,
                                    Parameters const& parameters) {
    std::vector<Point> const& pts = particle.points;
    std::size_t const n = pts.size();
    Real const variance = parameters.variance, lambda = parameters.lambda;
    // Segment s joins points s - 1 and s (indices from 0, s >= 1).
    auto midX = [&](std::size_t s) { return (pts[s - 1].x + pts[s].x) / 2; };
    auto midY = [&](std::size_t s) { return (pts[s - 1].y + pts[s].y) / 2; };
    auto length = [&](std::size_t s) {
        return std::fabs(stretching.distance[s] - stretching.distance[s - 1]);
    };
    auto meanStretch = [&](std::size_t s) {
        return (stretching.logStretch[s - 1] + stretching.logStretch[s]) / 2;
    };
    auto term = [&](std::size_t a, std::size_t b) {
        Real const r = std::hypot(midX(a) - midX(b), midY(a) - midY(b)) / lambda;
        Real const k = r > Real(1e-20f) ? transverseCovariance(r) : 0.125L;
        return std::exp(-(meanStretch(a) + meanStretch(b))) * k * length(a) * length(b);
    };

    std::vector<ResultLine> lines;
    Real sum = 0;  // the double sum over all pairs of segments up to the current point
    for (std::size_t k = 1; k < n; ++k) {
        for (std::size_t i = 1; i <= k; ++i) sum += term(k, i);
        for (std::size_t j = 1; j < k; ++j) sum += term(j, k);
        Real const moment = variance * sum * std::exp(2 * stretching.logStretch[k]);
        Real total = moment + parameters.initialMoment;
        if (!(sum >= 0)) sum = 0;  // a negative sum starts again from 0 at the next point
        if (!(total >= 0)) total = 0;

        std::size_t const after = k + 1 < n ? k + 1 : k;
        Real const dx = pts[after].x - pts[k - 1].x, dy = pts[after].y - pts[k - 1].y;
        Real const chord = std::hypot(dx, dy);
        Real const ux = chord > 1e-10L ? dx / chord : 0, uy = chord > 1e-10L ? dy / chord : 0;
        Real const half = total > 0 ? 2 * std::sqrt(total) : 0;  // two standard deviations
        lines.push_back({pts[k].x, pts[k].y, midX(k) - half * uy, midY(k) + half * ux,
                         midX(k) + half * uy, midY(k) - half * ux, total});
    }
    return lines;
}

}  // namespace velmor::oracle
