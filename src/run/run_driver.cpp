#include "run/run_driver.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/failure.hpp"
#include "base/number_text.hpp"
#include "base/text_words.hpp"
#include "console/prompted_entry.hpp"
#include "input/pathline.hpp"
#include "input/velocity_field.hpp"
#include "input/velocity_provenance.hpp"
#include "model/grid_geometry.hpp"
#include "model/ibound.hpp"
#include "params/initial_moment.hpp"
#include "params/statistical_parameters.hpp"
#include "run/input_report.hpp"
#include "run/particle_output.hpp"
#include "run/path_validity.hpp"
#include "run/run_listing.hpp"
#include "uncertainty/moment_integral.hpp"
#include "uncertainty/moment_refinement.hpp"
#include "uncertainty/sampling_error.hpp"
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
// less, or from a negative variance, means nothing: say so beside the dialogue. A path of one
// point has no band (and its default correlation length is 0).
void warnAboutStatistics(StatisticalParameters const& parameters, Pathline const& path) {
    if (path.npoints < 2) return;
    std::string const particle = "particle " + std::to_string(path.particleId);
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

// The first particle number without records ends the loop. Without particle 1 nothing is
// computed, and a run that computes nothing must not look like success; a gap in the numbers
// leaves the particles after it unused, which is said once the loop is done.
void endOfParticles(PathlineRecords const& records, std::int32_t particleId) {
    if (particleId == 1) {
        std::string const held = records.heldParticles();
        stopWithDiagnostic("PATHLINE holds no record of particle 1, so nothing is computed; " +
                           (held.empty() ? std::string("it holds no point record at all")
                                         : "the particles it holds are " + held));
    }
    PathlineRecords::Unused const unused = records.unusedFrom(particleId);
    if (unused.records == 0) return;
    std::string const particles = unused.lowest == unused.highest
                                      ? "particle " + std::to_string(unused.lowest)
                                      : "particles " + std::to_string(unused.lowest) + " to " +
                                            std::to_string(unused.highest);
    warn("PATHLINE holds no record of particle " + std::to_string(particleId) +
         ", where the run ends: its " + std::to_string(unused.records) + " record" +
         (unused.records == 1 ? " of " + particles + " was" : "s of " + particles + " were") +
         " not used");
}

// The IBOUND arrays of BAS.DAT that the checks of the band's edges take, one per layer, each
// read when a path first needs it. A one-layer BAS.DAT serves whatever layer the velocities are
// said to be of.
class IboundArrays {
public:
    IboundArrays(std::filesystem::path dir, GridGeometry const& grid)
        : dir_(std::move(dir)), grid_(grid) {}
    IboundLayer const& of(std::int32_t layer) {
        if (grid_.nlay == 1) layer = 1;
        auto found = layers_.find(layer);
        if (found == layers_.end())
            found = layers_.emplace(layer, readIbound(dir_, grid_.nrow, grid_.ncol, layer)).first;
        return found->second;
    }

private:
    std::filesystem::path dir_;
    GridGeometry const& grid_;
    std::map<std::int32_t, IboundLayer> layers_;
};

// VELOCITY.DAT's first line, when it says where the velocities came from (velmor-velocity
// writes it so); nothing for an older file or any other title. Taken from the one read of the
// file.
std::optional<VelocityProvenance> readProvenance(VelocityField const& velocity) {
    return parseProvenanceLine(withoutReturn(withoutByteOrderMark(velocity.title)));
}

// Rows of the statistics table for particles that the run did not reach: a typing slip, or a
// table made for another PATHLINE.
void warnAboutUnusedRows(GivenStatistics const& given, std::int32_t endingParticle) {
    for (GivenStatistics::Row const& row : given.rows)
        if (row.particle >= endingParticle)
            warn(given.table + " line " + std::to_string(row.line) +
                 ": PATHLINE holds no particle " + std::to_string(row.particle) +
                 " that the run reaches (it ends at particle " +
                 std::to_string(endingParticle - 1) + "); the row is not used");
}

// The run's sequence; `memoryFor` names, at each step, what the arrays it makes are for.
// The listing's line that says how the moment integral was formed. A refined one also takes the
// place of the sampling check: its error is that of the pieces, not of the tracker's points.
std::string momentIntegralEntry(Pathline const& path, StatisticalParameters const& parameters,
                                bool refine, PathValidity& validity) {
    std::string line = "  moment integral";
    line.resize(26, ' ');
    if (!refine) return line + "over the tracker's points (velmor --refine cuts them finer)\n";
    RefinedPieces const pieces = refinedPieces(path, parameters.lambda());
    double const length = path.npoints > 0 ? path.pathDistance(path.npoints) : 0.0;
    double const lambda = parameters.lambda();
    if (lambda > 0.0 && std::isfinite(lambda)) {
        validity.samplingError =
            samplingRelativeError(pieces.longestPiece * lambda, length, lambda);
        if (!(validity.samplingError > samplingErrorLimit))
            std::erase(validity.fired, std::string("sampling"));
    }
    return line + "refined: " + std::to_string(pieces.total) + " pieces, the longest " +
           significantText(pieces.longestPiece, 3) + " correlation lengths" +
           (pieces.capped ? " (as many pieces as one path may have)" : "") + "\n";
}

void runSequence(std::filesystem::path const& dir, Console& console, bool clearScreen,
                 RunListing& listing, std::string& memoryFor, GivenStatistics const* given,
                 bool refine) {
    GivenAnswers noAnswers, particleAnswers;
    if (given != nullptr) console.given = &noAnswers;  // the pauses pass
    std::ostream& out = console.out;
    if (clearScreen) out << "\x1b[H\x1b[2J";  // home and erase: what cls does at a terminal
    writeBanner(out);
    pauseForReturn(console);

    memoryFor = "the column and row widths that BAS.DAT's dimensions call for";
    GridGeometry const grid = readGridReported(dir, out);
    listing.grid(grid);
    memoryFor = "the velocity field of " + std::to_string(grid.nrow) + " rows and " +
                std::to_string(grid.ncol) + " columns";
    VelocityField const velocity = readVelocityReported(dir, grid, out);

    PathlineFile pathlines(dir);
    IboundArrays ibound(dir, grid);
    std::optional<VelocityProvenance> const provenance = readProvenance(velocity);
    listing.velocities(provenance);
    std::optional<VelocityLayers> headerLayers;
    if (provenance)
        headerLayers = VelocityLayers{provenance->layerFirst, provenance->layerLast, true};
    std::int32_t particles = 0, particlesWarned = 0;
    StatisticalParameters parameters;  // initialMoment carries over as the next default
    for (std::int32_t particleId = 1;; ++particleId) {
        memoryFor = "the records of PATHLINE";
        PathlineCount const count = countPointsReported(pathlines, particleId, out);
        if (count.npoints == 0) {
            endOfParticles(pathlines.records(), particleId);
            if (given != nullptr) warnAboutUnusedRows(*given, particleId);
            break;
        }
        ParticleAnswers answers;
        if (given != nullptr) {
            answers = given->forParticle(particleId);
            particleAnswers = promptAnswers(answers);
            console.given = &particleAnswers;
        }
        {
            ParticleInHand const inHand(particleId);  // the warnings from here are this one's
            memoryFor = "the " + std::to_string(count.npoints) + " points of particle " +
                        std::to_string(particleId);
            Pathline path = loadPathReported(pathlines, particleId, count, out);
            // A path that leaves the grid cannot be computed: say so before anything is asked.
            checkPathlineInGrid(path, grid);
            checkPathVelocities(path, grid, velocity);
            warnAboutPathLength(path);
            fixStatisticalParameters(parameters, path.pathDistance(path.npoints), dir, console);
            if (answers.variance) parameters.varianceSource = ParameterSource::given;
            if (answers.correlationLength) parameters.lambdaSource = ParameterSource::given;
            warnAboutStatistics(parameters, path);
            std::int32_t const momentType =
                fixInitialMoment(parameters, path.startX, path.startY, dir, console);
            writeDirection(out, path.trackingDirection);
            OneBased<double> const logStretch = transverseStretching(path, grid, velocity);
            // VINT.DAT and the result file are put in place together: both new, or both old
            OutputSet outputs;
            ReplacedFile const& vint = writeStretchingFile(path, logStretch, dir, outputs);
            // The costly step, O(npoints^2) pair kernels on all cores; it writes nothing, so the
            // name of the result file is asked for right after it.
            OneBased<double> const increments =
                refine ? refinedMomentIncrements(path, logStretch, parameters)
                       : momentIncrements(path, logStretch, parameters);
            OneBased<BandPoint> const bands =
                bandsAlongPath(path, logStretch, increments, parameters);
            ResultSummary const result = writeResultFile(path, bands, dir, console, outputs);
            noteRunFile(vint.written(), "VINT.DAT, which this run writes");
            std::int32_t const layer = headerLayers ? headerLayers->first : mostVisitedLayer(path);
            PathValidity validity = checkPath(path, logStretch, bands, grid, velocity, parameters,
                                              ibound.of(layer), headerLayers);
            std::string const integral = momentIntegralEntry(path, parameters, refine, validity);
            for (ValidityWarning& warning : validityWarnings(path.particleId, validity))
                warn(
                    Diagnostic{std::move(warning.text), path.particleId, std::move(warning.check)});
            ++particles;
            if (!validity.fired.empty()) ++particlesWarned;
            listing.particle(path, parameters, momentType, result,
                             integral + validityBlock(validity),
                             given != nullptr ? &answers : nullptr);
        }  // the per-point arrays go here, before the next particle is counted
    }
    if (given != nullptr) console.given = &noAnswers;
    listing.validitySummary(particlesWarned, particles);
    if (particlesWarned > 0)
        warn(std::to_string(particlesWarned) + " of " + std::to_string(particles) +
             (particlesWarned == 1 ? " particle has" : " particles have") +
             " a validity warning: " + (particlesWarned == 1 ? "its block" : "their blocks") +
             " in VELMOR.LST say" + (particlesWarned == 1 ? "s" : "") + " which checks fired");
    closingPause(console);
}

}  // namespace

void runVelmor(std::filesystem::path const& dir, std::istream& in, std::ostream& out,
               bool clearScreen, AnswerSource const& answers, GivenStatistics const* given,
               bool refine) {
    RunFiles files;  // what this run reads and writes, which no result may overwrite
    if (answers.file) noteInputFile(*answers.file, "the answers on standard input");
    Console console{in, out, answers.typed};
    WarningStore warnings;
    RunListing listing(dir, &warnings);
    std::string memoryFor = "the model arrays";
    try {
        withMemoryFor(memoryFor, [&] {
            runSequence(dir, console, clearScreen, listing, memoryFor, given, refine);
        });
    } catch (Failure const& failure) {
        listing.stopped(failure);
        throw;
    }
    listing.normalEnd();
}

}  // namespace velmor
