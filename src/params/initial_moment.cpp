#include "params/initial_moment.hpp"

#include <cmath>
#include <cstdint>
#include <ostream>

#include "textio/free_form.hpp"
#include "textio/layout.hpp"

namespace velmor {
namespace {

// The estimate constants are the single-precision values of the decimals used in the
// stagnation-point formulas, kept as those exact doubles on purpose.
constexpr double downstreamFlowC1 = 0.00430000014603138;  // 0.0043
constexpr double downstreamFlowC2 = 0.09000000357627869;  // 0.09
constexpr double downstreamWellC1 = 1.1466000080108643;   // 1.1466
constexpr double downstreamWellC2 = 1.3600000143051147;   // 1.36
constexpr double upstreamC1 = 0.01152000017464161;        // 0.01152
constexpr double upstreamC2 = 0.05000000074505806;        // 0.05
constexpr double varianceExponent = 0.6666600108146667;   // 0.66666, not 2/3

// Every estimate has the form (sigma^2)^0.66666 * spread * exp(-(D * c2) / lambda), where the
// caller forms spread (c1 * D^2) in its own order of products. The intermediates are held in
// extended precision, as the rest of the program's formulas are.
double estimate(StatisticalParameters const& parameters, long double spread, long double distance,
                double c2) {
    long double const power =
        std::pow(static_cast<long double>(parameters.variance()), (long double)varianceExponent);
    return double(power * spread *
                  std::exp(-((distance * c2) / static_cast<long double>(parameters.lambda()))));
}

// "  <name>:" and the value in E15.7, for each pair of the echo line.
void echo(std::string& line, std::string_view name, double value) {
    putA(line, name);
    putE(line, value, 15, 7);
}

// Reads or estimates the moment of the chosen type from DEFAULT_PARAMETER.DAT. A read or skip
// that meets the end of the file or a value that cannot be converted leaves the rest out, and
// parameters.initialMoment keeps what it holds.
void readOrEstimate(StatisticalParameters& parameters, std::int32_t momentType, double startX,
                    double startY, std::string_view text, std::ostream& out) {
    FreeFormReader reader(text);
    auto skipLines = [&reader](int n) {
        for (int i = 0; i < n; ++i)
            if (reader.skipLine() != ReadStatus::ok) return false;
        return true;
    };
    // A value that cannot be read leaves the moment as it stands, and says so.
    auto readValue = [&](double& value, std::string_view what) {
        std::size_t const offset = reader.offset();
        ReadStatus const status = reader.read({value});
        if (status == ReadStatus::error)
            warnUnreadableParameter(text, offset, what,
                                    "the initial moment " +
                                        shownValue(float(parameters.initialMoment)) + " is");
        return status == ReadStatus::ok;
    };

    if (!skipLines(2)) return;  // the variance and the correlation length
    switch (momentType) {
        case 0:  // the moment itself, line 3; a null value or a slash there leaves it as it is
            readValue(parameters.initialMoment, "the initial moment");
            return;
        case 1: {  // downstream: N and Q_W on lines 4 and 5, or the well at X_W, Y_W (6, 7)
            double n = 0.0, qw = 0.0;
            if (!skipLines(1) || !readValue(n, "N") || !readValue(qw, "Q_W")) return;
            if (n > 0) {
                std::string line = " ";  // " ", " N:", E15.7, "  Q_W:", E15.7
                echo(line, " N:", n);
                echo(line, "  Q_W:", qw);
                out << line << '\n';
                long double const distance = std::sqrt(static_cast<long double>(qw) / n);
                parameters.initialMoment =
                    estimate(parameters, (static_cast<long double>(qw) * downstreamFlowC1) / n,
                             distance, downstreamFlowC2);
                return;
            }
            // A non-positive (or unreadable as a number, NaN) N gives no estimate from Q_W: the
            // distance is that of the path's first point from X_W, Y_W. When those cannot be
            // read the moment stays as it was.
            double xw = 0.0, yw = 0.0;
            if (!readValue(xw, "X_W") || !readValue(yw, "Y_W")) return;
            std::string line = " ";  // " ", " X_W:", E15.7, "  Y_W:", E15.7
            echo(line, " X_W:", xw);
            echo(line, "  Y_W:", yw);
            out << line << '\n';
            long double const dx = static_cast<long double>(xw) - startX;
            long double const dy = static_cast<long double>(yw) - startY;
            long double const distance = std::sqrt(dx * dx + dy * dy);
            parameters.initialMoment = estimate(
                parameters, (distance * downstreamWellC1) * distance, distance, downstreamWellC2);
            return;
        }
        case 2: {  // upstream: the distance W on line 8, whatever lines 3 to 7 hold
            double w = 0.0;
            if (!skipLines(5) || !readValue(w, "W")) return;
            std::string line = " ";  // " ", " W:", E15.7
            echo(line, " W:", w);
            out << line << '\n';
            long double const distance = w;
            parameters.initialMoment =
                estimate(parameters, (distance * upstreamC1) * distance, distance, upstreamC2);
            return;
        }
        default:  // no such type: nothing more is read
            return;
    }
}

}  // namespace

std::int32_t fixInitialMoment(StatisticalParameters& parameters, double startX, double startY,
                              std::filesystem::path const& dir, Console& console) {
    // " ", then each choice after "/", and a closing "/": six lines, the last one empty
    console.out << " \n"
                   "  Initial second transversal moment:\n"
                   "  0= Input second moment\n"
                   "  1= Estimate moment at stagnation point downstream\n"
                   "  2= Estimate moment at stagnation point upstream\n"
                   "\n";
    std::int32_t status = 0;
    std::int32_t const momentType = J4MOD(console, -1, status, 0, "Type");

    if (std::optional<std::string> const text = readParameterFile(dir))
        readOrEstimate(parameters, momentType, startX, startY, *text, console.out);

    // The moment is offered, and kept, as a 4-byte real like every value typed at a prompt.
    float const offered = float(parameters.initialMoment);
    parameters.initialMoment =
        double(R4MOD(console, -1, status, offered, "Init. trans. 2. moment"));
    return momentType;
}

}  // namespace velmor
