#include "run/run_driver.hpp"

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "console/prompted_entry.hpp"
#include "input/grid_geometry.hpp"
#include "input/pathline.hpp"
#include "input/velocity_field.hpp"
#include "params/initial_moment.hpp"
#include "params/statistical_parameters.hpp"
#include "stop/run_stop.hpp"
#include "uncertainty/transverse_stretching.hpp"
#include "uncertainty/uncertainty_band.hpp"

namespace velmor {
namespace {

void writeBanner(std::ostream& out) {
    out << " \n"
           "\n"
           "\n"
           "  Program Velmor\n"
           "\n"
           "  Estimation of uncertainty of pathline in aquifer\n"
           "  due to spatial variability of hydraulic conductivity\n"
           "  as post-processing of pathline computation using PMPATH\n"
           "  \n"
           "\n"
           "  Version June 23, 2004\n"
           "\n";
}

// The statistics are taken as typed, but a band computed from a correlation length of 0 or
// less, or from a negative variance, means nothing: say so beside the dialogue.
void warnAboutStatistics(StatisticalParameters const& parameters, std::int32_t particleId) {
    std::string const particle = "particle " + std::to_string(particleId);
    if (std::isnan(parameters.lambda()))
        warn(particle + " has a correlation length that is not a number; its band means nothing");
    else if (!(parameters.lambda() > 0.0))
        warn(particle + " has a correlation length of 0 or less; its band means nothing");
    if (std::isnan(parameters.variance()))
        warn(particle + " has a variance of Y that is not a number; its band means nothing");
    else if (!(parameters.variance() >= 0.0))
        warn(particle + " has a negative variance of Y; its band means nothing");
}

// A path that does not move has no spread to give: its band is 0 at every point.
void warnAboutPathLength(Pathline const& path) {
    if (path.npoints >= 2 && path.pathDistance(path.npoints) == 0.0)
        warn("particle " + std::to_string(path.particleId) +
             " has a path length of 0; its band is 0");
}

void writeDirection(std::ostream& out, std::int32_t trackingDirection) {
    if (trackingDirection == 1) out << "  Forward movement of particle\n";
    if (trackingDirection == -1) out << "  Backward movement of particle\n";
}

}  // namespace

void runVelmor(std::filesystem::path const& dir, std::istream& in, std::ostream& out,
               bool clearScreen, AnswerSource const& answers) {
    RunFiles files;  // what this run reads and writes, which no result may overwrite
    if (answers.file) noteRunFile(*answers.file, "the answers on standard input, which this run reads");
    Console console{in, out, answers.typed};
    if (clearScreen) out << "\x1b[H\x1b[2J";  // home and erase: what cls does at a terminal
    writeBanner(out);
    pauseForReturn(console);

    GridGeometry const grid = readGridGeometry(dir, out);
    VelocityField const velocity = readVelocityField(dir, grid, out);

    PathlineFile pathlines(dir);
    StatisticalParameters parameters;  // initialMoment carries over as the next default
    std::int32_t particleId = 1;
    std::int32_t resultNameChar = 49;  // '1'; its low byte names the default result file
    for (;;) {
        PathlineCount const count = pathlines.countPoints(particleId, out);
        if (count.npoints == 0) break;
        {
            Pathline path = pathlines.load(particleId, count, out);
            // A path that leaves the grid cannot be computed: say so before anything is asked.
            checkPathlineInGrid(path, grid);
            checkPathVelocities(path, grid, velocity);
            warnAboutPathLength(path);
            fixStatisticalParameters(parameters, path.pathDistance(path.npoints), dir, console);
            warnAboutStatistics(parameters, particleId);
            fixInitialMoment(parameters, path.startX, path.startY, dir, console);
            writeDirection(out, path.trackingDirection);
            integrateTransverseStretching(path, grid, velocity, dir);
            writeResultFile(path, parameters, resultNameChar, dir, console);
        }  // the per-point arrays go here, before the next particle is counted
        ++particleId;
        ++resultNameChar;
    }
    pauseForReturn(console);
}

}  // namespace velmor
