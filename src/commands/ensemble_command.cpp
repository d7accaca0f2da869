/*
 * Runs a Monte Carlo study in one of two ways that share their beginning and end: the settings
 * come from the options or from the key that mergeParts returns, and the realisations are computed
 * in parallel or taken from the parts. The case setup, the field generator and the mean path are
 * built afresh from the settings, also for a merge. The mean path must exist before the loop that
 * uses it and before the merged offsets can be checked against it.
 */
#include "commands/ensemble_command.hpp"

#include <omp.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ostream>
#include <sstream>
#include <system_error>

#include "base/failure.hpp"
#include "base/number_text.hpp"
#include "base/text_words.hpp"
#include "cli/option_values.hpp"
#include "files/folders.hpp"

namespace velmor {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view help =
    "Runs a Monte Carlo study of a canonical aquifer and sets it beside velmor's band: fields of\n"
    "ln K with the exponential covariance of velmor's kernel, the steady flow through each, a\n"
    "particle tracked through it, and the spread of the paths about the mean field's path,\n"
    "where velmor's moment is computed by velmor's own core from the files written beside.\n"
    "\n"
    "Options (lengths in correlation lengths, but --correlation-length, in metres):\n"
    "  --case uniform|well|recharge  the aquifer (default uniform): a rectangle with fixed\n"
    "                                heads on its short sides; with a well pumping downstream;\n"
    "                                or with uniform recharge and a divide upstream\n"
    "  --variance V                  of ln K (default 0.5)\n"
    "  --correlation-length L        lambda (default 10)\n"
    "  --cells-per-length N          cells per lambda (default 8)\n"
    "  --length A --width B          the rectangle (default 100 x 40)\n"
    "  --start S                     the start's distance from the upstream edge (default 25)\n"
    "  --travel T                    the mean path's length (default 20)\n"
    "  --seed N                      of the random streams (default 1)\n"
    "  --realisations N --first K    realisations K .. K+N-1 (default 100 from 1)\n"
    "  --out DIR                     the folder written (default the working folder)\n"
    "  --merge DIR...                combine parts of one study run in these folders\n"
    "\n"
    "Files written in DIR: ENSEMBLE.CSV (per point of the mean path: velmor's moment with the\n"
    "tracker's points and refined, X22 in closed form for the uniform case, the Monte Carlo\n"
    "variance, its standard error, their ratio, the coverage of the band and the crossings),\n"
    "ENSEMBLE.SVG, ENSEMBLE.LST (every setting), OFFSETS.DAT (each realisation's offsets, what\n"
    "--merge reads), and the mean field's BAS.DAT, BCF.DAT, VELOCITY.DAT, PATHLINE and\n"
    "DEFAULT_PARAMETER.DAT, on which velmor itself can be run.\n"
    "\n"
    "Realisation k draws from a stream fixed by the seed and k alone: the files are the same for\n"
    "any number of threads (OMP_NUM_THREADS), and parts merged give what one run gives.\n";

// Reads 64 bits, wider than integerOption, for the seed and the realisation numbers. The last
// argument ends the error line: --cells-per-length 1 with lowest 2 fails as "--cells-per-length 1:
// not a whole number of 2 or more".
std::int64_t wholeOption(CommandArguments const& a, std::string_view name, std::int64_t fallback,
                         std::int64_t lowest, std::string_view what) {
    std::optional<std::string> const v = a.value(name);
    if (!v) return fallback;
    std::optional<std::int64_t> const n = integerWord<std::int64_t>(*v);
    if (!n || *n < lowest)
        failCommand("--" + std::string(name) + ' ' + *v + ": " + std::string(what));
    return *n;
}

// zeroAllowed is for the variance, where 0 means ln K without spread; a length, start or travel of
// 0 is refused.
double positiveOption(CommandArguments const& a, std::string_view name, double fallback,
                      bool zeroAllowed = false) {
    std::optional<double> const v = realOption(a, name);
    if (!v) return fallback;
    if (*v < 0.0 || (*v == 0.0 && !zeroAllowed))
        failCommand("--" + std::string(name) + ' ' + *a.value(name) + ": not a number above 0");
    return *v;
}

std::string number(double v);

// Checks what no single option can show, in correlation lengths: the path must end at least 1
// before the downstream edge, or 3 with a well, 2 for the well's distance and 1 beyond it. Start
// 25 and travel 20 need a length of 46, or 48 with a well.
void checkSetup(EnsembleSettings const& s) {
    if (s.start + s.travel + (s.flowCase == EnsembleCase::well ? 3.0 : 1.0) > s.length)
        failCommand("--start " + number(s.start) + " and --travel " + number(s.travel) +
                    " do not fit a rectangle " + number(s.length) + " correlation lengths long" +
                    (s.flowCase == EnsembleCase::well ? " with the well 2 beyond the path" : ""));
    // lambda drops out, as the sides are counted in correlation lengths: 100 x 40 at 8 cells per
    // length is 800 x 320 = 256000 cells. The product is taken in double, so a huge grid is
    // refused and does not overflow an integer first.
    double const cells = s.length * s.width * double(s.cellsPerLength) * double(s.cellsPerLength);
    if (cells > 5e7) failCommand("the rectangle would have more than 5e7 cells");
    // The rounded count decides: at 8 cells per length a width of 0.3 gives 2.4, so 2 rows, and is
    // refused.
    if (std::lround(s.width * s.cellsPerLength) < 3)
        failCommand("--width: fewer than three rows of cells");
}

std::string number(double v) { return significantText(v, 6); }

std::string seconds(double s) { return significantText(s, 3) + " s"; }

}  // namespace

// --merge takes no value: its folders arrive as operands, hence the high operand limit, and
// runEnsemble checks that operands come only with --merge. A new option of the study belongs in
// this table, the usage, ensembleSettings and the list that runEnsemble refuses with --merge.
CommandDescription const& ensembleCommand() {
    static CommandDescription const command{
        "velmor-ensemble",
        "[--case uniform|well|recharge] [--variance V] [--correlation-length L] "
        "[--cells-per-length N] [--length A] [--width B] [--start S] [--travel T] [--seed N] "
        "[--realisations N] [--first K] [--out DIR] | --merge DIR... --out DIR",
        help,
        {{"case", true},
         {"variance", true},
         {"correlation-length", true},
         {"cells-per-length", true},
         {"length", true},
         {"width", true},
         {"start", true},
         {"travel", true},
         {"seed", true},
         {"realisations", true},
         {"first", true},
         {"out", true},
         {"merge", false}},
        0,
        1000000};
    return command;
}

// Also reads the key of merged parts, so a setting must be known here under the name the key gives
// it.
EnsembleSettings ensembleSettings(CommandArguments const& a) {
    EnsembleSettings s;
    if (std::optional<std::string> const c = a.value("case")) {
        if (*c == "uniform")
            s.flowCase = EnsembleCase::uniform;
        else if (*c == "well")
            s.flowCase = EnsembleCase::well;
        else if (*c == "recharge")
            s.flowCase = EnsembleCase::recharge;
        else
            failCommand("--case " + *c + ": not uniform, well or recharge");
    }
    s.variance = positiveOption(a, "variance", s.variance, true);
    s.lambda = positiveOption(a, "correlation-length", s.lambda);
    s.cellsPerLength = std::int32_t(
        wholeOption(a, "cells-per-length", s.cellsPerLength, 2, "not a whole number of 2 or more"));
    s.length = positiveOption(a, "length", s.length);
    s.width = positiveOption(a, "width", s.width);
    s.start = positiveOption(a, "start", s.start);
    s.travel = positiveOption(a, "travel", s.travel);
    s.seed = std::uint64_t(
        wholeOption(a, "seed", std::int64_t(s.seed), 0, "not a whole number of 0 or more"));
    s.realisations =
        wholeOption(a, "realisations", s.realisations, 1, "not a whole number of 1 or more");
    s.first = wholeOption(a, "first", s.first, 1, "not a whole number of 1 or more");
    checkSetup(s);
    return s;
}

void runEnsemble(CommandArguments const& arguments, std::ostream& out) {
    fs::path const dir = arguments.value("out").value_or(".");
    bool const merging = arguments.has("merge");
    if (!merging && !arguments.operands().empty())
        failCommand("'" + arguments.operands().front() + "': folders are given only with --merge");
    if (merging && arguments.operands().empty()) failCommand("--merge: no folder of a part given");
    // A setting given beside --merge would have no effect, since the settings come from the parts,
    // so it is refused. --out stays allowed, as it belongs to this run.
    if (merging)
        for (std::string_view o :
             {"case", "variance", "correlation-length", "cells-per-length", "length", "width",
              "start", "travel", "seed", "realisations", "first"})
            if (arguments.has(o))
                failCommand("--" + std::string(o) + ": the parts' own settings are merged");

    EnsembleResult result;
    std::vector<Realisation> merged;
    if (merging) {
        std::vector<fs::path> parts(arguments.operands().begin(), arguments.operands().end());
        MergedParts m = mergeParts(parts);
        // The key is the options of the study, as they were given to its parts.
        std::istringstream words(m.key);
        // The key is pairs of words, such as "--variance 0.5"; substr(2) drops the dashes because
        // CommandArguments keeps names without them. A value therefore cannot contain a blank.
        CommandArguments key;
        std::string name, value;
        while (words >> name >> value) key.add(name.substr(2), value);
        result.settings = ensembleSettings(key);
        // Whatever the key gave for these two, the count and the first number are those of the
        // merged list; with nothing merged, first stays as read.
        result.settings.realisations = std::int64_t(m.realisations.size());
        if (!m.realisations.empty()) result.settings.first = m.realisations.front().number;
        merged = std::move(m.realisations);
    } else {
        result.settings = ensembleSettings(arguments);
    }
    EnsembleSettings const& s = result.settings;
    // Made before the computation, so that a folder that cannot be made ends the run at once and
    // not after the last realisation.
    if (std::string reason; !makeFolders(dir, reason))
        failCommand("--out " + dir.string() + ": " + reason);

    auto const started = std::chrono::steady_clock::now();
    CaseSetup const setup = caseSetup(s);
    GaussianFieldGenerator const generator(setup.grid, s.variance, s.lambda);
    MeanPath const mean =
        meanPath(s, setup, dir / (".velmor-ensemble-mean-" + std::to_string(::getpid())));
    // Each merged realisation needs one offset per control line of the mean path just computed.
    // Without --merge the list is empty and nothing is checked.
    for (Realisation const& r : merged)
        if (r.offsets.size() != mean.lines.size())
            failCommand("realisation " + std::to_string(r.number) + " has " +
                        std::to_string(r.offsets.size()) + " offsets, the mean path " +
                        std::to_string(mean.lines.size()) + " control lines");
    out << "velmor on the mean path (" << mean.path.x.size()
        << " points, both moments): " << seconds(mean.velmorSeconds) << '\n';

    if (merging) {
        result.realisations = std::move(merged);
        out << "Merged " << result.realisations.size() << " realisations of "
            << arguments.operands().size() << " parts\n";
    } else {
        // Sized before the threads start: growing the vector in the loop would move slots that
        // another thread is writing.
        result.realisations.resize(std::size_t(s.realisations));
        std::string failure;
        auto const t0 = std::chrono::steady_clock::now();
        int threads = 1;
        // One realisation a thread, each written to its own slot: the files depend on the
        // realisations' numbers alone, not on which thread ran which.
#pragma omp parallel
        {
#pragma omp single
            // Asked inside the region, since outside it omp_get_num_threads gives 1. One thread
            // writes the number, and the others wait at the end of the single block.
            threads = omp_get_num_threads();

            // Being declared inside the parallel region, it is kept from one realisation to the
            // next of the same thread without being shared.
            FlowFactorisation reuse;  // the thread's own
#pragma omp for schedule(dynamic, 1)
            for (std::int64_t m = 0; m < s.realisations; ++m) {
                // An exception may not leave the loop's body under OpenMP, so a Failure is kept as
                // text and raised after the region. The loop is not stopped: the remaining
                // realisations still run.
                try {
                    result.realisations[std::size_t(m)] =
                        runRealisation(s, setup, generator, mean, s.first + m, reuse);
                } catch (Failure const& e) {
#pragma omp critical
                    // The first failure to get here is kept, which need not be the one with the
                    // lowest number. The critical section guards the shared string.
                    if (failure.empty())
                        failure = "realisation " + std::to_string(s.first + m) + ": " + summary(e);
                }
            }
        }
        if (!failure.empty()) failCommand(failure);
        double const wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The last figure is thread time: 50 s on 8 threads for 100 realisations is 50 * 8 / 100 =
        // 4 s each.
        out << "Realisations " << s.first << " to " << s.first + s.realisations - 1 << ": "
            << seconds(wall) << " on " << threads << (threads == 1 ? " thread" : " threads") << ", "
            << seconds(wall * threads / double(s.realisations)) << " of a thread a realisation\n";
    }
    // Both ways meet here with result filled alike. A failed realisation has ended the command
    // before this, so no study with gaps is written.
    writeEnsembleFiles(result, setup, mean, generator, dir);
    double const total =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out << "Written in " << dir.string()
        << ": ENSEMBLE.CSV, ENSEMBLE.SVG, ENSEMBLE.LST, OFFSETS.DAT and the mean field's "
           "velmor files ("
        << seconds(total) << " in all)\n";
}

}  // namespace velmor
