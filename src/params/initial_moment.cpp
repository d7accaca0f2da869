#include "params/initial_moment.hpp"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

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

// The echo of the values an estimate starts from: " ", then "<name>" and the value in E15.7
// for each of them.
void echo(std::ostream& out, std::initializer_list<std::pair<std::string_view, double>> values) {
    std::string line = " ";
    for (auto const& [name, value] : values) {
        putA(line, name);
        putE(line, value, 15, 7);
    }
    out << line << '\n';
}

// DEFAULT_PARAMETER.DAT read line after line from the top. A read or skip that meets the end of
// the file fails; a value that cannot be converted fails too and says that the initial moment
// keeps the value it holds.
class ParameterLines {
public:
    ParameterLines(std::string_view text, StatisticalParameters const& parameters)
        : text_(text), reader_(text), parameters_(parameters) {}

    bool skip(int lines) {
        for (int i = 0; i < lines; ++i)
            if (reader_.skipLine() != ReadStatus::ok) return false;
        return true;
    }

    bool read(double& value, std::string_view what) {
        std::size_t const offset = reader_.offset();
        ReadStatus const status = reader_.read({value});
        if (status == ReadStatus::error)
            warnUnreadableParameter(
                text_, offset, what,
                "the initial moment " + shownValue(float(parameters_.initialMoment)) + " is");
        return status == ReadStatus::ok;
    }

private:
    std::string_view text_;
    FreeFormReader reader_;
    StatisticalParameters const& parameters_;
};

// Downstream of a well: N and Q_W on lines 4 and 5, or, where N is not positive (or NaN), the
// well at X_W, Y_W on lines 6 and 7 and its distance from the path's first point. What cannot
// be read leaves the moment as it was.
void estimateDownstream(StatisticalParameters& parameters, ParameterLines& lines, double startX,
                        double startY, std::ostream& out) {
    double n = 0.0, qw = 0.0;
    if (!lines.skip(1) || !lines.read(n, "N") || !lines.read(qw, "Q_W")) return;
    if (n > 0) {
        echo(out, {{" N:", n}, {"  Q_W:", qw}});
        long double const distance = std::sqrt(static_cast<long double>(qw) / n);
        parameters.initialMoment =
            estimate(parameters, (static_cast<long double>(qw) * downstreamFlowC1) / n, distance,
                     downstreamFlowC2);
        return;
    }
    double xw = 0.0, yw = 0.0;
    if (!lines.read(xw, "X_W") || !lines.read(yw, "Y_W")) return;
    echo(out, {{" X_W:", xw}, {"  Y_W:", yw}});
    long double const dx = static_cast<long double>(xw) - startX;
    long double const dy = static_cast<long double>(yw) - startY;
    long double const distance = std::sqrt(dx * dx + dy * dy);
    parameters.initialMoment =
        estimate(parameters, (distance * downstreamWellC1) * distance, distance, downstreamWellC2);
}

// Upstream: the distance W on line 8, whatever lines 3 to 7 hold.
void estimateUpstream(StatisticalParameters& parameters, ParameterLines& lines, std::ostream& out) {
    double w = 0.0;
    if (!lines.skip(5) || !lines.read(w, "W")) return;
    echo(out, {{" W:", w}});
    long double const distance = w;
    parameters.initialMoment =
        estimate(parameters, (distance * upstreamC1) * distance, distance, upstreamC2);
}

// Reads or estimates the moment of the chosen type from DEFAULT_PARAMETER.DAT; what cannot be
// read leaves parameters.initialMoment as it is.
void readOrEstimate(StatisticalParameters& parameters, std::int32_t momentType, double startX,
                    double startY, std::string_view text, std::ostream& out) {
    ParameterLines lines(text, parameters);
    if (!lines.skip(2)) return;  // the variance and the correlation length
    switch (momentType) {
        case 0:  // the moment itself, line 3; a null value or a slash there leaves it as it is
            lines.read(parameters.initialMoment, "the initial moment");
            return;
        case 1:
            estimateDownstream(parameters, lines, startX, startY, out);
            return;
        case 2:
            estimateUpstream(parameters, lines, out);
            return;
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
    std::int32_t const momentType = J4MOD(console, status, 0, "Type");

    if (std::optional<std::string> const text = readParameterFile(dir))
        readOrEstimate(parameters, momentType, startX, startY, *text, console.out);

    // The moment is offered, and kept, as a 4-byte real like every value typed at a prompt.
    float const offered = float(parameters.initialMoment);
    parameters.initialMoment = double(R4MOD(console, status, offered, "Init. trans. 2. moment"));
    return momentType;
}

}  // namespace velmor
