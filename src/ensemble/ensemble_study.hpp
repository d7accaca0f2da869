#pragma once
// The Monte Carlo study of a canonical aquifer beside velmor's band: the settings, the mean
// field and its path with velmor's moment along it, the realisations' offsets on the control
// lines, and the files of a study or of a merge of parts of one.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "ensemble/cell_tracker.hpp"
#include "ensemble/control_lines.hpp"
#include "ensemble/flow_solver.hpp"
#include "ensemble/gaussian_field.hpp"

namespace velmor {

enum class EnsembleCase { uniform, well, recharge };

// Lengths of the domain and of the paths are in correlation lengths; the correlation length
// itself is in the model's length unit (metres in the files written).
struct EnsembleSettings {
    EnsembleCase flowCase = EnsembleCase::uniform;
    double variance = 0.5;
    double lambda = 10.0;
    std::int32_t cellsPerLength = 8;
    double length = 100.0, width = 40.0;  // the rectangle, along and across the mean flow
    double start = 25.0;                  // the particle's start from the upstream edge
    double travel = 20.0;                 // the mean path's length
    std::uint64_t seed = 1;
    std::int64_t first = 1, realisations = 100;
};

// "uniform", "well", "recharge".
std::string caseName(EnsembleCase c);

// The settings as options ("--case uniform --variance 0.5 ..."), all but --first and
// --realisations, with every real in its shortest exact form: what makes parts of one study.
std::string studyKey(EnsembleSettings const& s);

// The set-up a case and its settings make.
struct CaseSetup {
    FieldGrid grid;
    double startX = 0, startY = 0;             // the particle's start
    double wellRate = 0;                       // the well's discharge (> 0 pumped), or 0
    std::int32_t wellRow = 0, wellColumn = 0;  // 1-based, 0 without a well
    double recharge = 0;                       // per area, or 0
    double reach = 0;                          // how far from the mean path a crossing counts
};
CaseSetup caseSetup(EnsembleSettings const& s);

// The flow problem of one field of conductivities; the cells that end a path in `stops`.
FlowProblem flowProblem(EnsembleSettings const& s, CaseSetup const& setup,
                        std::vector<double> conductivity, std::vector<char>& stops);

// One realisation, k: its field, flow and path, the path's first crossing of every line.
struct Realisation {
    std::int64_t number = 0;
    std::vector<double> offsets;  // one per control line, NaN where it was not crossed
    int iterations = 0;
};

// The mean field's path and velmor's moments along it, at each point of the mean path.
struct MeanPath {
    TrackedPath path;
    std::vector<double> momentTrackerPoints, momentRefined;  // M(k) + initial moment (0)
    std::vector<ControlLine> lines;                          // for points 2..n
    std::vector<double> head;                                // of the mean flow, a solver's guess
    FlowSolution flow;
    double velmorSeconds = 0.0;  // velmor's own reading and moment integral, both ways
    std::vector<std::pair<std::string, std::string>> files;  // the velmor files: name, text
};

// The mean field (K = 1, the geometric mean) and its path, velmor's files of it written to the
// folder `scratch` and read back there by velmor's own readers and core.
MeanPath meanPath(EnsembleSettings const& s, CaseSetup const& setup,
                  std::filesystem::path const& scratch);

// Runs realisation k; `reuse` is the thread's factorisation of the grid's flow equations.
Realisation runRealisation(EnsembleSettings const& s, CaseSetup const& setup,
                           GaussianFieldGenerator const& generator, MeanPath const& mean,
                           std::int64_t k, FlowFactorisation& reuse);

// Everything a study's files are made from.
struct EnsembleResult {
    EnsembleSettings settings;
    std::vector<Realisation> realisations;  // in ascending order of their numbers
};

// The files of a study: ENSEMBLE.CSV, ENSEMBLE.SVG, ENSEMBLE.LST, OFFSETS.DAT, written into
// `out` with velmor's files of the mean field (VELOCITY.DAT, BAS.DAT, BCF.DAT, PATHLINE,
// DEFAULT_PARAMETER.DAT), all renamed together once every one is complete.
void writeEnsembleFiles(EnsembleResult const& result, CaseSetup const& setup, MeanPath const& mean,
                        GaussianFieldGenerator const& generator, std::filesystem::path const& out);

// OFFSETS.DAT of a part: its study key, then one line per realisation.
std::string offsetsText(EnsembleResult const& result);

// The parts' realisations together, in the order of their numbers, and their study key; fails
// (failCommand) when the keys differ, a file cannot be read, or two parts hold the same
// realisation.
struct MergedParts {
    std::string key;
    std::vector<Realisation> realisations;
};
MergedParts mergeParts(std::vector<std::filesystem::path> const& dirs);

}  // namespace velmor
