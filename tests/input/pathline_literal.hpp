#pragma once
// PATHLINE read the plain way, two full passes over the text for every particle, as the
// particle loop asks for them. The cached reader must behave exactly like this; the tests and
// the fuzz target compare the two.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "input/pathline.hpp"
#include "shown_failure.hpp"
#include "textio/free_form.hpp"

namespace velmor::literal {

inline void header(FreeFormReader& reader) {
    for (int n = 0; n < 3; ++n) {
        ReadStatus const status = reader.skipText();
        if (status == ReadStatus::error) stopOnRead(ModelFile::pathline);
        if (status == ReadStatus::endOfFile) stopAtEndOfFile("PATHLINE");
    }
}

inline PathlineCount countPoints(std::string_view text, std::int32_t particleId,
                                 std::ostream& console) {
    console << " \n  Read file PATHLINE\n";
    FreeFormReader reader(text);
    header(reader);
    PathlineCount count;
    std::int32_t p = 0;
    double discarded = 0.0;
    for (;;) {
        ReadStatus const status = reader.read({p, discarded});
        if (status == ReadStatus::endOfFile) break;
        if (status == ReadStatus::error) stopOnRead(ModelFile::pathline);
        if (std::llabs(p) == particleId) ++count.npoints;
        ++count.recordCount;
    }
    return count;
}

inline std::string integerField(long long value, int w) {
    char buf[32];
    int const n = std::snprintf(buf, sizeof buf, "%*lld", w, value);
    return n > w ? std::string(std::size_t(w), '*') : std::string(buf);
}

inline Pathline load(std::string_view text, std::int32_t particleId, PathlineCount count,
                     std::ostream& console) {
    console << " \n  Number of points in trajectory" << integerField(particleId, 3) << ':'
            << integerField(count.npoints, 5) << "\n\n";
    Pathline path = sizedPathline(particleId, count.npoints);
    FreeFormReader reader(text);
    header(reader);
    std::int32_t p = 0, j = 0, i = 0, l = 0, k = 0;
    double x = 0.0, y = 0.0, d4 = 0.0, d5 = 0.0, t = 0.0;
    std::int16_t d10 = 0;
    for (std::int32_t n = 1; n <= count.recordCount; ++n) {
        ReadStatus const status = reader.read({p, x, y, d4, d5, t, j, i, l, d10});
        if (status == ReadStatus::error) stopOnRead(ModelFile::pathline);
        if (status == ReadStatus::endOfFile) stopAtEndOfFile("PATHLINE");
        if (std::llabs(p) == particleId && k < path.pathX.size()) {
            ++k;
            path.pathX(k) = x;
            path.pathY(k) = y;
            path.pathTime(k) = t;
            path.pathColumn(k) = j;
            path.pathRow(k) = i;
            path.pathLayer(k) = l;
        }
    }
    path.trackingDirection = p < 0 ? -1 : 1;
    if (path.pathX.size() >= 1) {
        path.startX = path.pathX(1);
        path.startY = path.pathY(1);
    }
    for (std::int32_t n = 2; n <= path.pathX.size(); ++n) {
        double const dx = path.pathX(n) - path.pathX(n - 1);
        double const dy = path.pathY(n) - path.pathY(n - 1);
        path.pathDistance(n) = std::sqrt(dx * dx + dy * dy) + path.pathDistance(n - 1);
    }
    return path;
}

// Everything a loaded path holds, in text, so that two paths compare in one EXPECT_EQ.
inline std::string describe(Pathline const& path) {
    std::ostringstream s;
    s.precision(17);
    s << "particle " << path.particleId << ", " << path.npoints << " points, direction "
      << path.trackingDirection << ", start " << path.startX << ' ' << path.startY << '\n';
    for (std::int32_t k = 1; k <= path.pathX.size(); ++k)
        s << k << ": " << path.pathX(k) << ' ' << path.pathY(k) << ' ' << path.pathTime(k) << ' '
          << path.pathColumn(k) << ' ' << path.pathRow(k) << ' ' << path.pathLayer(k) << ' '
          << path.pathDistance(k) << '\n';
    return s.str();
}

// The particle loop over the pathline steps alone: particle 1, 2, ... until a count of 0 or
// the end of the run, at most `particles` of them; the console, the paths and the stop.
template <class Count, class Load>
std::string particleLoop(Count count, Load load, std::int32_t particles) {
    std::ostringstream out;
    try {
        for (std::int32_t id = 1; id <= particles; ++id) {
            PathlineCount const c = count(id, out);
            out << "[count " << c.npoints << " of " << c.recordCount << "]\n";
            if (c.npoints == 0) break;
            out << describe(load(id, c, out));
        }
    } catch (Failure const& failure_) {
        testing_support::ShownFailure const stop = testing_support::shown(failure_);
        out << "[stopped: " << stop.line << (stop.onStandardError ? " (stderr)" : "") << "]\n";
    }
    return out.str();
}

}  // namespace velmor::literal
