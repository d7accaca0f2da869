/*
 * Measures by Monte Carlo how far paths through random conductivity fields stray sideways from the
 * path through the mean field, and sets that spread beside velmor's own moment. caseSetup turns
 * the settings into a grid, a start and a well or recharge; meanPath and runRealisation both hand
 * these to flowProblem, solve the flow and track one particle. meanPath has to run first, because
 * a realisation takes its head as the solver's guess and its control lines to measure offsets
 * against. Offsets leave through offsetsText and return through mergeParts, so parts of a study
 * can be joined when their studyKey agrees. writeEnsembleFiles turns the collected offsets and the
 * mean path into the output files.
 */
#include "ensemble/ensemble_study.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <system_error>

#include "base/failure.hpp"
#include "base/number_text.hpp"
#include "base/text_words.hpp"
#include "convert/grid_files.hpp"
#include "convert/velocity_from_budget.hpp"
#include "files/folders.hpp"
#include "files/replaced_file.hpp"
#include "input/pathline.hpp"
#include "input/velocity_field.hpp"
#include "input/velocity_provenance.hpp"
#include "model/grid_geometry.hpp"
#include "model/model_text.hpp"
#include "params/statistical_parameters.hpp"
#include "textio/text_file.hpp"
#include "uncertainty/moment_integral.hpp"
#include "uncertainty/moment_refinement.hpp"
#include "uncertainty/sampling_error.hpp"
#include "uncertainty/transverse_stretching.hpp"
#include "uncertainty/uncertainty_band.hpp"

namespace velmor {
namespace fs = std::filesystem;
namespace {

// Marks a cell whose head is not fixed: flowProblem fills fixedHead with it, and meanPath tests
// for it with isnan, because a NaN compares unequal even to itself.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The shortest text that reads back as the same double.
std::string exact(double v) { return shortestText(v); }
// A NaN here is a realisation's missing figure, whatever sign the arithmetic left on it.
std::string shown(double v, int digits = 9) {
    return std::isnan(v) ? "nan" : significantText(v, digits);
}

// The paths of a realisation (and of the mean field) are tracked a little beyond the mean
// path's length, so that a path that winds still reaches the last control line.
double trackedLength(EnsembleSettings const& s) { return (1.5 * s.travel + 10.0) * s.lambda; }

// The total moment at each point, as velmor's band has it.
std::vector<double> meanMoments(Pathline const& path, StatisticalParameters const& parameters,
                                bool refine, GridGeometry const& grid,
                                VelocityField const& velocity) {
    // The stretching feeds both the increments and the bands, so it is computed once from the
    // path. The two kinds of increments differ only in how the integral along the path is divided;
    // the bands are then built from either in the same way.
    OneBased<double> const logStretch = transverseStretching(path, grid, velocity);
    OneBased<double> const increments = refine
                                            ? refinedMomentIncrements(path, logStretch, parameters)
                                            : momentIncrements(path, logStretch, parameters);
    OneBased<BandPoint> const bands = bandsAlongPath(path, logStretch, increments, parameters);
    std::vector<double> m(std::size_t(path.npoints), 0.0);
    // Points count from 1 in the bands and from 0 in the result, so point k lands in element k -
    // 1. The loop starts at point 2, which leaves the start point's moment at 0.
    for (std::int32_t k = 2; k <= path.npoints; ++k) m[std::size_t(k - 1)] = bands(k).totalMoment;
    return m;
}

// Writes the tracked path in the layout that PathlineFile reads back in meanPath: three heading
// lines, the last with the counts, then one line per point for particle 1. Coordinates and times
// go through exactE, columns and rows as plain integers.
std::string pathlineText(TrackedPath const& p) {
    std::string text =
        "PATHLINE of the mean field of velmor-ensemble\n"
        "Forward tracking from the study's start point, reference time 0\n"
        "Particles 1, points " +
        std::to_string(p.x.size()) + "\n";
    for (std::size_t k = 0; k < p.x.size(); ++k)
        text += "1 " + exactE(p.x[k]) + ' ' + exactE(p.y[k]) + " 0 0 " + exactE(p.time[k]) + ' ' +
                std::to_string(p.column[k]) + ' ' + std::to_string(p.row[k]) + " 1 1\n";
    return text;
}

}  // namespace

// The word returned here goes into studyKey, so changing its spelling would stop mergeParts from
// joining new parts with ones already written.
std::string caseName(EnsembleCase c) {
    switch (c) {
        case EnsembleCase::well:
            return "well";
        case EnsembleCase::recharge:
            return "recharge";
        default:
            return "uniform";
    }
}

// mergeParts compares this text as a whole, character by character. The order of the options,
// their spelling and the digits of each real therefore all matter: two parts belong together only
// if every one of them agrees.
std::string studyKey(EnsembleSettings const& s) {
    return "--case " + caseName(s.flowCase) + " --variance " + exact(s.variance) +
           " --correlation-length " + exact(s.lambda) + " --cells-per-length " +
           std::to_string(s.cellsPerLength) + " --length " + exact(s.length) + " --width " +
           exact(s.width) + " --start " + exact(s.start) + " --travel " + exact(s.travel) +
           " --seed " + std::to_string(s.seed);
}

// Turns settings counted in correlation lengths into cells and model lengths. With the defaults
// (lambda 10, 8 cells per length, 100 by 40) a cell is 10 / 8 = 1.25 wide, and the grid has 800
// columns and 320 rows.
CaseSetup caseSetup(EnsembleSettings const& s) {
    CaseSetup c;
    c.grid.cellSize = s.lambda / double(s.cellsPerLength);
    c.grid.ncol = std::int32_t(std::lround(s.length * s.cellsPerLength));
    c.grid.nrow = std::int32_t(std::lround(s.width * s.cellsPerLength));
    double const h = c.grid.cellSize;
    // The particle starts at a cell's centre on the middle row, where the well's row is too.
    std::int32_t const middleRow = c.grid.nrow / 2 + 1;
    // Rows count downward from the top while y grows upward, hence the subtraction. With 320 rows
    // the middle row is 161, and its centre lies at (320 - 161 + 0.5) * 1.25 = 199.375.
    c.startY = (double(c.grid.nrow - middleRow) + 0.5) * h;
    // Rounding down to a whole cell and adding half puts the start on a cell's centre: 25 lengths
    // of 8 cells give (200 + 0.5) * 1.25 = 250.625.
    c.startX = (std::floor(s.start * s.cellsPerLength) + 0.5) * h;
    // The limit is the smaller of ten correlation lengths and half the domain's width, converted
    // to the model's length unit. The defaults give min(10, 20) * 10 = 100.
    c.reach = std::min(10.0, 0.5 * s.width) * s.lambda;
    if (s.flowCase == EnsembleCase::well) {
        // Two correlation lengths beyond the mean path's end, taking the mean flow of a strip
        // twenty wide (unit mean velocity, thickness and porosity): its stagnation point lies
        // 3.2 correlation lengths downstream, and over the path's last ten the flow toward it
        // grows from a third of the mean velocity to more than it, so the paths converge.
        c.wellRow = middleRow;
        // The added 1 makes the column 1-based. The defaults give floor(47 * 8) + 1 = 377, whose
        // centre at 470.625 lies 220, or 22 correlation lengths, downstream of the start at
        // 250.625.
        c.wellColumn = std::int32_t(std::floor((s.start + s.travel + 2.0) * s.cellsPerLength)) + 1;
        c.wellRate = 20.0 * s.lambda;
    } else if (s.flowCase == EnsembleCase::recharge) {
        // No flow at the upstream edge, a divide: the mean velocity grows from 0 there with the
        // recharge taken up, to 1 at the start.
        c.recharge = 1.0 / (c.startX);
    }
    return c;
}

// Builds the same boundaries and sources for the mean field and for a realisation; only the
// conductivities differ. Cells are stored row by row from the top, so the cell at row r and column
// c, both from 0, has index r * ncol + c.
FlowProblem flowProblem(EnsembleSettings const& s, CaseSetup const& setup,
                        std::vector<double> conductivity, std::vector<char>& stops) {
    FieldGrid const g = setup.grid;
    std::size_t const cells = std::size_t(g.nrow) * std::size_t(g.ncol);
    FlowProblem p{g, std::move(conductivity), std::vector<double>(cells, nan),
                  std::vector<double>(cells, 0.0)};
    // The caller's vector is refilled completely, so nothing it held before survives. A path ends
    // on reaching a marked cell, which below means the fixed-head columns and the well's cell.
    stops.assign(cells, 0);
    double const h = g.cellSize;
    for (std::int32_t r = 0; r < g.nrow; ++r) {
        std::size_t const row = std::size_t(r) * std::size_t(g.ncol);
        // The downstream edge at head 0; the upstream one a unit gradient above it (the mean
        // velocity 1 with K = 1), except with recharge, where it is a divide.
        p.fixedHead[row + std::size_t(g.ncol - 1)] = 0.0;
        stops[row + std::size_t(g.ncol - 1)] = 1;
        if (s.flowCase != EnsembleCase::recharge) {
            // The two fixed heads sit at the centres of the first and last columns, which are ncol
            // - 1 cells apart, not ncol. With 800 columns of 1.25 the head is 998.75 over a
            // distance of 998.75, a gradient of exactly 1.
            p.fixedHead[row] = double(g.ncol - 1) * h;
            stops[row] = 1;
        }
    }
    // The recharge is a rate per area and the source a rate per cell, so it is multiplied by the
    // cell's area. Water added counts as positive here, water pumped as negative below.
    if (setup.recharge > 0.0)
        for (std::size_t c = 0; c < cells; ++c) p.source[c] = setup.recharge * h * h;
    if (setup.wellRow > 0) {
        // The well's row and column count from 1, and row 0 means there is no well, so both are
        // lowered by one for the index. The source is assigned rather than added, which loses
        // nothing because caseSetup sets either a well or recharge, never both.
        std::size_t const c = std::size_t(setup.wellRow - 1) * std::size_t(g.ncol) +
                              std::size_t(setup.wellColumn - 1);
        p.source[c] = -setup.wellRate;
        stops[c] = 1;
    }
    return p;
}

// Solves and tracks the mean field, then sends it through velmor's files and readers, so that the
// moments come from velmor's own core and not from the arrays held here. The file texts stay in
// the result, and writeEnsembleFiles writes the same texts into the study's folder.
MeanPath meanPath(EnsembleSettings const& s, CaseSetup const& setup, fs::path const& scratch) {
    MeanPath m;
    FieldGrid const g = setup.grid;
    std::size_t const cells = std::size_t(g.nrow) * std::size_t(g.ncol);
    std::vector<char> stops;
    FlowProblem const problem = flowProblem(s, setup, std::vector<double>(cells, 1.0), stops);
    m.flow = solveFlow(problem);
    m.head = m.flow.head;
    FaceVelocities const v = faceVelocities(m.flow, g, 1.0, stops);
    m.path = trackParticle(v, setup.startX, setup.startY, s.travel * s.lambda);
    // Control lines belong to the points after the first, so a path of a single point would leave
    // nothing to measure a realisation against.
    if (m.path.x.size() < 2) failCommand("the mean field's path does not leave its start");

    // velmor's files of the mean field, as velocity and pathline conversions write them.
    ModelGrid grid;
    grid.nlay = 1;
    grid.nrow = g.nrow;
    grid.ncol = g.ncol;
    grid.delr.assign(std::size_t(g.ncol), g.cellSize);
    grid.delc.assign(std::size_t(g.nrow), g.cellSize);
    // Top 1 and bottom 0 give the grid the unit thickness that is also set in the layer's cells
    // below; the two have to agree.
    grid.top.assign(cells, 1.0);
    grid.botm.assign(cells, 0.0);
    grid.layerTop = grid.top;
    grid.itmuni = 4;
    std::vector<std::int32_t> ibound(cells, 1);
    // A cell with a fixed head gets -1 and every other cell 1, the MODFLOW convention for
    // constant-head and active cells. Testing the problem's own heads keeps the file in step with
    // flowProblem, including the recharge case, where the upstream column is left free.
    for (std::size_t c = 0; c < cells; ++c)
        if (!std::isnan(problem.fixedHead[c])) ibound[c] = -1;
    LayerCells layer;
    layer.thickness.assign(cells, 1.0);
    layer.porosity.assign(cells, 1.0);
    layer.flowing.assign(cells, 1);
    FaceFlows const flows{m.flow.right, m.flow.front, {}};
    std::string const source = "velmor-ensemble mean field";
    VelocityProvenance provenance;
    provenance.budget = "mean-field";
    provenance.layerFirst = provenance.layerLast = 1;
    provenance.period = provenance.step = 1;
    provenance.nrow = g.nrow;
    provenance.ncol = g.ncol;
    provenance.lengthUnit = "meters";
    provenance.timeUnit = "days";
    std::string title = provenanceLine(provenance);
    // find returns npos when the text is absent, and erase throws for a position past the end.
    // Taking the smaller of npos and the size turns that case into an erase of nothing.
    title.erase(std::min(title.size(), title.find(" - block")));  // the file's text adds it
    // These names serve three times: to write the scratch files, to remove them, and to write the
    // study's output. The variance and correlation length are rounded to float before printing, so
    // the parameter file states the same values that the moment integral is given below.
    m.files = {
        {"BAS.DAT", basFileText(grid, ibound, 1e30, source)},
        {"BCF.DAT", bcfFileText(grid, {0})},
        {"VELOCITY.DAT", velocityFileText(layerVelocities(grid, flows, layer), title)},
        {"PATHLINE", pathlineText(m.path)},
        {"DEFAULT_PARAMETER.DAT", exact(double(float(s.variance))) + "\n" +
                                      exact(double(float(s.lambda))) + "\n0\n0\n0\n0\n0\n0\n"},
    };
    if (std::string reason; !makeFolders(scratch, reason))
        failCommand(scratch.string() + ": cannot be made: " + reason);
    // The folder goes, whatever happens to the files in it.
    struct Scratch {
        fs::path folder;
        std::vector<std::string> names;  // its own: `m` may be moved out before this goes
        ~Scratch() {
            // The files are removed before the folder that holds them. A failure to remove the
            // folder is not reported, since its reason is dropped with this scope.
            for (std::string const& name : names) removeFile(folder / name);
            std::string reason;
            removeFolder(folder, reason);
        }
    } removed{scratch, {}};
    // The names are filled in before the first write, so leaving this function partway through the
    // writing still clears what was written. The guard is also declared ahead of the readers
    // below, so they are destroyed first and the removal comes after they have let go of the
    // files.
    for (auto const& file : m.files) removed.names.push_back(file.first);
    for (auto const& [name, text] : m.files) {
        // Read back at once by this process alone: complete is enough, the disk need not wait.
        ReplacedFile f(scratch / name, ReplacedFile::Kind::complete);
        f.write(text);
        if (!f.commit())
            failCommand((scratch / name).string() + ": cannot be written: " + f.reason());
    }

    // velmor's own reading and moment integral, both ways, on the files just written.
    auto const started = std::chrono::steady_clock::now();
    GridGeometry const geometry = readGridGeometry(scratch);
    VelocityField const velocity = readVelocityField(scratch, geometry);
    PathlineFile pathlines(scratch);
    PathlineCount const count = pathlines.countPoints(1);
    Pathline const path = pathlines.load(1, count);
    // The path is checked against the grid before meanMoments combines the two.
    checkPathlineInGrid(path, geometry);
    StatisticalParameters parameters;
    // StatisticalParameters is given floats, the same rounding as in the parameter file above.
    parameters.varianceY = float(s.variance);
    parameters.correlationLength = float(s.lambda);
    // Both vectors hold one value per point of the path read back. csvText and svgText index them
    // by the points of m.path, so the file must carry every tracked point, in order.
    m.momentTrackerPoints = meanMoments(path, parameters, false, geometry, velocity);
    m.momentRefined = meanMoments(path, parameters, true, geometry, velocity);
    m.velmorSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // The lines come from the path as tracked here, one for each point after the first. Line l
    // therefore belongs to point l + 1 when both count from 0, a shift that csvText and svgText
    // both apply.
    m.lines = controlLines(PlanPath{m.path.x, m.path.y});
    return m;
}

// Draws a field, solves its flow and reduces its path to one offset per control line; the field
// and path themselves are not kept. The random stream depends on the seed and k alone, so the same
// realisation can be run in any part of a study. reuse is changed by the solver, so threads must
// not share one.
Realisation runRealisation(EnsembleSettings const& s, CaseSetup const& setup,
                           GaussianFieldGenerator const& generator, MeanPath const& mean,
                           std::int64_t k, FlowFactorisation& reuse) {
    RealisationStream stream(s.seed, std::uint64_t(k));
    std::vector<double> conductivity = generator.field(stream);
    for (double& y : conductivity) y = std::exp(y);  // K = K_G exp(Y'), K_G = 1
    std::vector<char> stops;
    // The conductivities are moved into the problem, so the local vector must not be read after
    // this line. The call also fills stops, which is needed once more for the velocities.
    FlowProblem const problem = flowProblem(s, setup, std::move(conductivity), stops);
    FlowSolution const flow = solveFlow(problem, mean.head, FlowSolver::cholesky, &reuse);
    FaceVelocities const v = faceVelocities(flow, setup.grid, 1.0, std::move(stops));
    // With a travel of 20 and a correlation length of 10 this tracks (1.5 * 20 + 10) * 10 = 400,
    // twice the mean path's 200.
    TrackedPath const path = trackParticle(v, setup.startX, setup.startY, trackedLength(s));
    Realisation r;
    r.number = k;
    r.iterations = flow.iterations;
    r.offsets = firstCrossings(PlanPath{path.x, path.y}, mean.lines, setup.reach);
    return r;
}

// Writes what mergeParts reads: a fixed first line, the study key, then a line per realisation
// with its number, iterations and offsets. The offsets keep all their digits, so statistics made
// after a merge start from the same doubles as those of a single run.
std::string offsetsText(EnsembleResult const& result) {
    std::string text = "velmor-ensemble offsets\n" + studyKey(result.settings) + "\n";
    for (Realisation const& r : result.realisations) {
        text += std::to_string(r.number) + ' ' + std::to_string(r.iterations);
        for (double o : r.offsets) text += ' ' + (std::isnan(o) ? std::string("nan") : exact(o));
        text += '\n';
    }
    return text;
}

// Collects the parts in a map keyed by realisation number, which both exposes duplicates and
// yields ascending order whatever order the folders are given in. The listing relies on that order
// for its first and last number.
MergedParts mergeParts(std::vector<fs::path> const& dirs) {
    MergedParts merged;
    std::map<std::int64_t, Realisation> byNumber;
    std::size_t lines = 0;
    bool first = true;
    for (fs::path const& dir : dirs) {
        fs::path const file = dir / "OFFSETS.DAT";
        InputText const read = readInputFile(file, file.string());
        if (!read.text) failToRead(file, read);
        std::vector<std::string_view> const text = textLines(*read.text);
        // A file with too few lines yields empty text here instead of an access past the end; an
        // empty file then fails the test of the first line.
        std::string const magic(text.size() > 0 ? text[0] : std::string_view());
        std::string const key(text.size() > 1 ? text[1] : std::string_view());
        if (magic != "velmor-ensemble offsets")
            failCommand(file.string() + ": not the offsets of a velmor-ensemble study");
        if (first)
            merged.key = key;
        else if (key != merged.key)
            failCommand(file.string() + ": a part of another study (" + key + ")");
        for (std::size_t n = 2; n < text.size(); ++n) {
            std::int64_t const lineNumber = std::int64_t(n) + 1;
            auto const refuse = [&](std::string reason) {
                failAt(file.string(), {"line " + std::to_string(lineNumber)}, std::move(reason));
            };
            // the realisation's number, its solver's iterations, then an offset per control line
            std::vector<std::string_view> const items = words(text[n]);
            std::optional<std::int64_t> const number =
                items.size() > 0 ? integerWord<std::int64_t>(items[0]) : std::nullopt;
            std::optional<int> const iterations =
                items.size() > 1 ? integerWord<int>(items[1]) : std::nullopt;
            // The optionals are dereferenced right after this test, so refuse must not return to
            // its caller.
            if (!number || !iterations) refuse("not a realisation's line");
            Realisation r{*number, {}, *iterations};
            for (std::size_t k = 2; k < items.size(); ++k) {
                std::optional<double> const value = realWord(items[k]);
                if (!value) refuse("'" + std::string(items[k]) + "' is no number");
                r.offsets.push_back(*value);
            }
            if (r.number < 1) refuse("not a realisation's line");
            if (first && byNumber.empty()) lines = r.offsets.size();
            if (r.offsets.size() != lines)
                refuse(std::to_string(r.offsets.size()) + " offsets, not " + std::to_string(lines));
            // emplace leaves the map unchanged when the number is already there, so a realisation
            // cannot count twice, for example when one folder is given twice. The message uses
            // number because r may already have been moved from.
            if (!byNumber.emplace(*number, std::move(r)).second)
                failCommand(file.string() + ": realisation " + std::to_string(*number) +
                            " is in two parts");
        }
        first = false;
    }
    for (auto& [number, r] : byNumber) merged.realisations.push_back(std::move(r));
    return merged;
}

namespace {

// Each realisation's offsets on the control lines, and its number, in realisation order.
struct RealisationOffsets {
    // Element i here and element i of numbers describe the same realisation. The numbers travel
    // with the offsets because the batches behind the standard errors are chosen by realisation
    // number, not by position.
    std::vector<std::vector<double>> offsets;
    std::vector<std::int64_t> numbers;
};

RealisationOffsets offsetsByRealisation(EnsembleResult const& result) {
    RealisationOffsets out;
    for (Realisation const& r : result.realisations) {
        out.offsets.push_back(r.offsets);
        out.numbers.push_back(r.number);
    }
    return out;
}

std::string csvText(EnsembleResult const& result, MeanPath const& mean) {
    EnsembleSettings const& s = result.settings;
    auto const [offsets, numbers] = offsetsByRealisation(result);
    std::string text =
        "point,distance,distance_over_lambda,moment_tracker_points,moment_refined,"
        "x22_first_order,mc_variance,mc_standard_error,ratio_mc_to_refined,coverage,crossings\n";
    // Distance is summed along the path, not measured straight from the start: points (0, 0), (3,
    // 4) and (3, 10) give 0, 5 and 11.
    std::vector<double> distance(mean.path.x.size(), 0.0);
    for (std::size_t k = 1; k < distance.size(); ++k)
        distance[k] = distance[k - 1] + std::hypot(mean.path.x[k] - mean.path.x[k - 1],
                                                   mean.path.y[k] - mean.path.y[k - 1]);
    for (std::size_t k = 0; k < distance.size(); ++k) {
        double const l = distance[k] / s.lambda;
        // Stays empty outside the uniform case, because the formula is for a straight mean path.
        // The comma is still written, so every row has the same columns.
        std::string x22;
        if (s.flowCase == EnsembleCase::uniform)
            x22 = shown(s.variance * straightPathMoment(distance[k], s.lambda));
        // These values stand for the start point, which has no control line: every path begins
        // there, so there is no spread yet.
        LineStatistics st{std::int64_t(numbers.size()), 0.0, 0.0, 0.0, 1.0};
        // Point k is measured on line k - 1. The last argument is the half-width of velmor's band,
        // two standard deviations: a moment of 2.25 gives 2 * 1.5 = 3.
        if (k > 0)
            st = lineStatistics(offsets, numbers, k - 1,
                                2.0 * std::sqrt(mean.momentTrackerPoints[k]));
        // Points are numbered from 1 in the table. In the first row the ratio divides zero by
        // zero, and shown prints the resulting NaN as nan.
        text += std::to_string(k + 1) + ',' + shown(distance[k]) + ',' + shown(l) + ',' +
                shown(mean.momentTrackerPoints[k]) + ',' + shown(mean.momentRefined[k]) + ',' +
                x22 + ',' + shown(st.variance) + ',' + shown(st.standardError) + ',' +
                shown(st.variance / mean.momentRefined[k]) + ',' + shown(st.coverage) + ',' +
                std::to_string(st.crossings) + '\n';
    }
    return text;
}

// Works in two passes, since the scale must be known before a point can be drawn. The first finds
// the bands, the Monte Carlo spread and the widest offset; the second draws the paths and then the
// curves over them.
std::string svgText(EnsembleResult const& result, MeanPath const& mean) {
    EnsembleSettings const& s = result.settings;
    auto const [offsets, numbers] = offsetsByRealisation(result);
    std::size_t const n = mean.lines.size();
    std::vector<double> band(n), mcMean(n, 0.0), mcSd(n, 0.0);
    double widest = 0.0;
    for (std::size_t l = 0; l < n; ++l) {
        band[l] = 2.0 * std::sqrt(mean.momentTrackerPoints[l + 1]);
        LineStatistics const st = lineStatistics(offsets, numbers, l, band[l]);
        // A line without a variance keeps mean and deviation 0. That keeps NaN out of the widest
        // offset and out of the drawn points; the red curves meet the mean path there.
        if (!std::isnan(st.variance)) {
            mcMean[l] = st.mean;
            mcSd[l] = std::sqrt(st.variance);
        }
        widest = std::max({widest, band[l], std::fabs(mcMean[l]) + 2.0 * mcSd[l]});
    }
    double x0 = mean.path.x.front(), x1 = x0, y0 = mean.path.y.front(), y1 = y0;
    for (std::size_t k = 0; k < mean.path.x.size(); ++k) {
        x0 = std::min(x0, mean.path.x[k]);
        x1 = std::max(x1, mean.path.x[k]);
        y0 = std::min(y0, mean.path.y[k]);
        y1 = std::max(y1, mean.path.y[k]);
    }
    // The margin leaves room for paths beyond the curves. Adding a correlation length on each side
    // also keeps x1 - x0 above zero for a path that runs straight along y, so the scale below can
    // be divided out.
    double const margin = 1.5 * widest + s.lambda;
    x0 -= margin, x1 += margin, y0 -= margin, y1 += margin;
    double const scale = 1200.0 / (x1 - x0);
    // The extra 40 units hold the caption, which is set 12 above the bottom edge.
    double const height = std::ceil((y1 - y0) * scale) + 40.0;
    auto px = [&](double x) { return shown((x - x0) * scale, 6); };
    // SVG's y axis points down while the model's points up, so y is measured from the top edge y1.
    auto py = [&](double y) { return shown((y1 - y) * scale, 6); };
    auto at = [&](std::size_t l, double offset) {
        ControlLine const& c = mean.lines[l];
        // The offset is laid off at right angles to the direction (ux, uy), positive to its left.
        // With direction (1, 0), offset 3 on a line at (50, 20) gives the point (50, 23).
        return px(c.x - offset * c.uy) + ',' + py(c.y + offset * c.ux);
    };
    std::string t = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1200\" height=\"" +
                    shown(height, 6) + "\" viewBox=\"0 0 1200 " + shown(height, 6) + "\">\n";
    t += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    t += "<g fill=\"none\" stroke=\"#555\" stroke-opacity=\"0.12\" stroke-width=\"0.6\">\n";
    // A realisation's path as the chain of its crossings of the control lines: at most the
    // first 200 realisations, enough for the eye to see the cloud.
    for (std::size_t m = 0; m < offsets.size() && m < 200; ++m) {
        std::string points = px(mean.path.x.front()) + ',' + py(mean.path.y.front());
        for (std::size_t l = 0; l < n; ++l) {
            // The chain ends at the first line the path did not cross. Going on to a later
            // crossing would draw a straight stretch that the path never took.
            if (std::isnan(offsets[m][l])) break;
            points += ' ' + at(l, offsets[m][l]);
        }
        t += "<polyline points=\"" + points + "\"/>\n";
    }
    t += "</g>\n";
    // Draws one curve across all control lines from the shared start. offsetOf gives the offset
    // for a line's index, so the mean path is simply the curve with offset 0.
    auto line = [&](std::string const& style, auto offsetOf) {
        std::string points = px(mean.path.x.front()) + ',' + py(mean.path.y.front());
        for (std::size_t l = 0; l < n; ++l) points += ' ' + at(l, offsetOf(l));
        t += "<polyline fill=\"none\" " + style + " points=\"" + points + "\"/>\n";
    };
    line("stroke=\"black\" stroke-width=\"1.5\"", [](std::size_t) { return 0.0; });
    line("stroke=\"#1f5fbf\" stroke-width=\"1.5\"", [&](std::size_t l) { return band[l]; });
    line("stroke=\"#1f5fbf\" stroke-width=\"1.5\"", [&](std::size_t l) { return -band[l]; });
    line("stroke=\"#c0392b\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"",
         [&](std::size_t l) { return mcMean[l] + 2.0 * mcSd[l]; });
    line("stroke=\"#c0392b\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"",
         [&](std::size_t l) { return mcMean[l] - 2.0 * mcSd[l]; });
    t += "<text x=\"10\" y=\"" + shown(height - 12.0, 6) +
         "\" font-family=\"sans-serif\" font-size=\"13\">" + caseName(s.flowCase) + ", variance " +
         shown(s.variance, 6) + ", " + std::to_string(offsets.size()) +
         " realisations: mean path (black), velmor's band (blue), Monte Carlo mean &#177; 2 "
         "standard deviations (red, dashed), paths (grey)</text>\n</svg>\n";
    return t;
}

// "  label" padded to column 27, as velmor's listing sets its labels.
std::string label(std::string const& name) {
    std::string line = "  " + name;
    // Pads to 26 characters, but always adds at least one blank, so a name too long for the column
    // still stands apart from its value.
    line.resize(std::max<std::size_t>(line.size() + 1, 26), ' ');
    return line;
}

std::string listingText(EnsembleResult const& result, CaseSetup const& c, MeanPath const& mean,
                        GaussianFieldGenerator const& generator) {
    EnsembleSettings const& s = result.settings;
    FieldGrid const& g = c.grid;
    std::string t = "velmor-ensemble " + std::string(programVersion()) +
                    ": a Monte Carlo study beside velmor's band\n\n";
    t += label("study") + studyKey(s) + "\n";
    t += label("case") + caseName(s.flowCase) + ": ";
    if (s.flowCase == EnsembleCase::uniform)
        t += "fixed heads on the two short sides, no flow across the long ones\n";
    else if (s.flowCase == EnsembleCase::well)
        t += "as uniform, with a well pumping " + shown(c.wellRate) + " in row " +
             std::to_string(c.wellRow) + ", column " + std::to_string(c.wellColumn) + "\n";
    else
        t += "recharge " + shown(c.recharge) +
             " per unit area, no flow across the upstream "
             "short side (a divide) and the long ones, a fixed head on the downstream one\n";
    t += label("variance of ln K") + shown(s.variance) + "\n";
    t += label("correlation length") + shown(s.lambda) + " m, " + std::to_string(s.cellsPerLength) +
         " cells\n";
    t += label("domain") + shown(s.length) + " x " + shown(s.width) +
         " correlation lengths: " + std::to_string(g.ncol) + " columns x " +
         std::to_string(g.nrow) + " rows of " + shown(g.cellSize) + " m\n";
    t += label("start") + "x " + shown(c.startX) + ", y " + shown(c.startY) + " (" +
         shown(s.start) + " correlation lengths from the upstream edge, the middle row)\n";
    t += label("mean field") + "K = 1 (the geometric mean), unit thickness and porosity" +
         (s.flowCase == EnsembleCase::recharge
              ? std::string("\n")
              : std::string(", the fixed heads a unit gradient apart\n"));
    t += label("field") + "circulant embedding on " + std::to_string(generator.embeddingRows()) +
         " x " + std::to_string(generator.embeddingColumns()) +
         " cells by FFT (Eigen, kissfft); the most negative eigenvalue, set to 0: " +
         shown(generator.clippedEigenvalue(), 3) + " of the largest\n";
    t += label("flow") +
         "cell-centred finite differences, harmonic-mean conductances; "
         "sparse LDL' factorisation (Eigen's SimplicialLDLT, AMD ordering)\n";
    t += label("tracker") + "semi-analytical, cell by cell; realisations tracked " +
         shown(trackedLength(s) / s.lambda) + " correlation lengths\n";
    t += label("seed") + std::to_string(s.seed) +
         " (realisation k: std::mt19937_64 seeded with splitmix64 of (seed, k))\n";
    std::int64_t lo = 0, hi = 0, iterations = 0, most = 0;
    if (!result.realisations.empty()) {
        // The first and last elements are the lowest and highest numbers only because the
        // realisations are kept in ascending order.
        lo = result.realisations.front().number;
        hi = result.realisations.back().number;
    }
    for (Realisation const& r : result.realisations) {
        iterations += r.iterations;
        most = std::max<std::int64_t>(most, r.iterations);
    }
    // With distinct ascending numbers, a run without gaps spans exactly as many values as it has
    // members. Numbers 1, 2, 3, 5 span 5 - 1 + 1 = 5 but are 4, so they are listed as having gaps.
    bool const contiguous = hi - lo + 1 == std::int64_t(result.realisations.size());
    t += label("realisations") + std::to_string(result.realisations.size()) +
         (contiguous ? ", numbers " + std::to_string(lo) + " to " + std::to_string(hi)
                     : ", numbers from " + std::to_string(lo) + " to " + std::to_string(hi) +
                           " with gaps") +
         "\n";
    // The test keeps the mean from dividing by zero when there are no realisations.
    if (!result.realisations.empty())
        t += label("solver iterations") + "mean " +
             shown(double(iterations) / double(result.realisations.size()), 4) + ", most " +
             std::to_string(most) + "\n";
    t += label("mean path") + std::to_string(mean.path.x.size()) + " points, " +
         shown(mean.path.length / s.lambda) + " correlation lengths\n";
    t += label("control lines") + std::to_string(mean.lines.size()) +
         ", crossings counted within " + shown(c.reach / s.lambda) +
         " correlation lengths of the mean path\n";
    t += label("standard errors") + "batch means of " +
         std::to_string(batchCount(std::int64_t(result.realisations.size()))) +
         " batches, realisation k in batch (k - 1) mod B\n";
    t += label("velmor's moment") +
         "by its own core from the files beside, with the tracker's "
         "points and refined (pieces of lambda / 10)\n";
    return t;
}

}  // namespace

void writeEnsembleFiles(EnsembleResult const& result, CaseSetup const& setup, MeanPath const& mean,
                        GaussianFieldGenerator const& generator, fs::path const& out) {
    std::vector<std::pair<std::string, std::string>> outputs = mean.files;
    outputs.emplace_back("ENSEMBLE.CSV", csvText(result, mean));
    outputs.emplace_back("ENSEMBLE.SVG", svgText(result, mean));
    outputs.emplace_back("ENSEMBLE.LST", listingText(result, setup, mean, generator));
    outputs.emplace_back("OFFSETS.DAT", offsetsText(result));
    // Every file complete in its temporary before the first is renamed over its target.
    std::vector<std::unique_ptr<ReplacedFile>> files;
    for (auto const& [name, text] : outputs) {
        files.push_back(std::make_unique<ReplacedFile>(out / name));
        // Opening can already have failed, so the state is checked before writing as well as after
        // it.
        if (!files.back()->failed()) files.back()->write(text);
        if (files.back()->failed())
            failCommand((out / name).string() + ": cannot be written: " + files.back()->reason());
    }
    // files was filled in the order of outputs, so index k names the same file in both. No target
    // is touched until this loop, by which time every text has been written to its temporary.
    for (std::size_t k = 0; k < outputs.size(); ++k)
        if (!files[k]->commit())
            failCommand((out / outputs[k].first).string() +
                        ": cannot be written: " + files[k]->reason());
}

}  // namespace velmor
