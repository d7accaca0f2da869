/*
 * Turns one time step of a model's budget into the velocity file, with the two grid files on
 * request. The arguments are first completed from a name file, then checked and copied into a
 * VelocityRequest, which runVelocity carries out without looking at the command line again. It
 * reads the grid, picks the step, builds the cells of each layer and only then reads the face
 * flows, summing them with the cells when several layers are asked for. Output is described as a
 * list of deferred writers that refer to the data of runVelocity, so they have to run before it
 * returns. Errors end the command through failCommand, and the code after such a call relies on
 * its not returning.
 */
#include "commands/velocity_command.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.hpp"
#include "base/number_text.hpp"
#include "base/text_words.hpp"
#include "cli/option_values.hpp"
#include "cli/output_files.hpp"
#include "convert/grid_files.hpp"
#include "convert/inflow_shares.hpp"
#include "convert/velocity_from_budget.hpp"
#include "files/replaced_file.hpp"
#include "input/velocity_provenance.hpp"
#include "model/basic_data_file.hpp"
#include "model/budget_file.hpp"
#include "model/head_file.hpp"
#include "model/model_grid.hpp"
#include "model/name_files.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view help =
    "Writes VELOCITY.DAT for velmor, in the working directory, from the outputs of a\n"
    "MODFLOW-2005 or MODFLOW 6 model: the velocities of one layer in one time step.\n"
    "\n"
    "  --sim FILE           MODFLOW 6's simulation name file (mfsim.nam): the budget, grid\n"
    "                       and head files from the model's name file and output control\n"
    "  --model NAME         the flow model of a simulation that holds more than one\n"
    "  --nam FILE           a MODFLOW-2005 name file: the same through its unit numbers\n"
    "  --budget FILE        the binary cell-by-cell budget file (required without a name file)\n"
    "  --dis FILE           the grid: the MODFLOW-2005 discretisation file, or\n"
    "  --grb FILE           the grid: the MODFLOW 6 binary grid file (.dis.grb)\n"
    "  --heads FILE         the binary head file (required for a convertible layer)\n"
    "  --porosity VALUE     the porosity of every cell, or\n"
    "  --mpbas FILE         the particle tracker's basic data file: porosity, LAYTYP, IBOUND\n"
    "                       (with --porosity too, the value overrides the file's porosity)\n"
    "  --layer K            the model layer (default 1), or\n"
    "  --layers A-B         layers A to B as one plan flow: face flows summed over them,\n"
    "                       divided by the summed saturated thickness x porosity\n"
    "  --period P --step S  the time step, needed when the budget holds more than one\n"
    "  --layer-type confined|convertible\n"
    "                       needed when neither ICELLTYPE nor LAYTYP says; overrides them\n"
    "  --grid-files         also write BAS.DAT and BCF.DAT for velmor (not model input)\n"
    "  --help, --version\n"
    "\n"
    "Velocity = face flow / (face width x saturated thickness x porosity); on a face\n"
    "between two cells, the mean of their saturated thickness x porosity.\n";

// The value of an option known to be given.
std::string const& given(std::optional<std::string> const& v) { return *v; }

// "1:1, 2:1, 2:2"; of a long transient run the first ten and the last five, so that the line
// stays one a terminal shows.
std::string stepList(std::vector<BudgetStep> const& steps) {
    // With 30 steps, entries 0 to 9 are written, entry 10 adds the dots, 11 to 24 add nothing and
    // 25 to 29 are written. Up to 20 steps are listed in full.
    std::string list;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        if (steps.size() > 20 && k >= 10 && k + 5 < steps.size()) {
            // The dots are added at the first left-out entry only; the later ones just continue,
            // so the gap shows once.
            if (k == 10) list += ", ...";
            continue;
        }
        list += (list.empty() ? "" : ", ") + std::to_string(steps[k].kper) + ":" +
                std::to_string(steps[k].kstp);
    }
    return list;
}

// Finds the step to convert: the one asked for, or the only one the budget holds. The result is
// always a step present in the budget, which the later lookups of flows and heads build on.
BudgetStep chooseStep(VelocityRequest const& request, BudgetFile const& budget) {
    std::vector<BudgetStep> const steps = budgetSteps(budget);
    // Has to come before the choice: with an empty list the message about several time steps would
    // be shown with a count of 0.
    if (steps.empty()) failCommand(budget.name + ": holds no records");
    bool const period = request.period.has_value(), step = request.step.has_value();
    // One of the two alone is refused even when the budget holds a single step, so a half-given
    // choice is not silently dropped. After this test, checking `period` covers both.
    if (period != step) failCommand("--period and --step go together: give both");
    if (!period) {
        if (steps.size() == 1) return steps.front();
        failCommand(budget.name + ": holds " + std::to_string(steps.size()) +
                    " time steps (period:step " + stepList(steps) +
                    "); choose one with --period P --step S");
    }
    BudgetStep const chosen{integerValue("period", *request.period),
                            integerValue("step", *request.step)};
    // Period and step must match in the same entry. With 1:1 and 2:3 in the budget, period 2 with
    // step 1 is refused though each number occurs.
    if (std::find(steps.begin(), steps.end(), chosen) == steps.end())
        failCommand(budget.name + ": no records for period " + std::to_string(chosen.kper) +
                    ", step " + std::to_string(chosen.kstp) + " (it holds period:step " +
                    stepList(steps) + ")");
    return chosen;
}

// Has three outcomes: false, true, and nullopt for an option that was not given. The last must
// stay distinct from false, because convertibleCells then goes on to ask the files.
std::optional<bool> layerTypeOption(CommandArguments const& args) {
    std::optional<std::string> const v = args.value("layer-type");
    if (!v) return std::nullopt;
    if (*v == "confined") return false;
    if (*v == "convertible") return true;
    failCommand("--layer-type " + *v + ": confined or convertible");
}

std::string shortest(double v) { return shortestText(v); }

// Written as what is accepted, so that a NaN, for which both comparisons are false, is refused
// along with 0, negative values and values above 1.
bool porosityFits(double n) { return n > 0.0 && n <= 1.0; }

// Convertible cells of the layer, by the option, by ICELLTYPE or by LAYTYP, in that order.
std::vector<char> convertibleCells(ModelGrid const& grid, std::int32_t layer,
                                   std::optional<bool> option,
                                   std::optional<BasicData> const& basic) {
    // Arrays over the whole grid run layer after layer, while layers are numbered from 1. With 100
    // cells per layer, layer 3 starts at index 200.
    std::size_t const perLayer = grid.cellsPerLayer(), base = std::size_t(layer - 1) * perLayer;
    // Each entry becomes exactly 0 or 1, since a bool is assigned in every branch. runVelocity
    // searches the result for the value 1, so storing a raw ICELLTYPE here would break that test.
    std::vector<char> convertible(perLayer);
    for (std::size_t c = 0; c < perLayer; ++c) {
        // ICELLTYPE is looked up per cell, so one layer may mix both kinds; the option and LAYTYP
        // give one answer for the whole layer. When none of them says, the first cell already ends
        // the command.
        if (option)
            convertible[c] = *option;
        else if (!grid.icelltype.empty())
            convertible[c] = grid.icelltype[base + c] != 0;
        else if (basic && !basic->laytyp.empty())
            convertible[c] = basic->laytyp[std::size_t(layer - 1)] != 0;
        else
            failCommand(
                "the layer type is required: give --layer-type confined or --layer-type "
                "convertible (neither the grid file nor a basic data file says)");
    }
    return convertible;
}

// The time of the step in a compact budget (the only form that records it), or nullopt.
std::optional<double> budgetTime(BudgetFile const& budget, BudgetStep step) {
    // Takes the first record of the step that carries a time, passing over records of the same
    // step without one. With nullopt the comparison with the head file's time is left out.
    for (BudgetRecord const& r : budget.records)
        if (r.kper == step.kper && r.kstp == step.kstp && r.totim) return r.totim;
    return std::nullopt;
}

// A time as a person reads it: seven significant digits, the precision of 4-byte reals.
std::string timeText(double t) { return significantText(t, 7); }

// Times of the two files alike to the precision of 4-byte reals, which either may have.
bool sameTime(double a, double b) {
    // The tolerance is relative: at time 1000 the two may differ by about 0.01, at time 1 by about
    // 0.00001. Two zero times compare equal because the test is `<=`.
    return std::fabs(a - b) <= 1e-5 * std::max(std::fabs(a), std::fabs(b));
}

// The heads of the layer in the step, into the state.
void readLayerHeads(HeadFile const& file, ModelGrid const& grid, BudgetStep step,
                    BudgetFile const& budget, LayerState& state) {
    HeadRecord const* record = findHeads(file, step.kper, step.kstp, state.layer);
    if (!record)
        failCommand(file.name + ": no HEAD of layer " + std::to_string(state.layer) +
                    " for period " + std::to_string(step.kper) + ", step " +
                    std::to_string(step.kstp));
    // The heads are later matched to grid cells by position alone, so a file of another shape must
    // be stopped here, before its values are read.
    if (record->ncol != grid.ncol || record->nrow != grid.nrow)
        failCommand(file.name + ": its heads are " + std::to_string(record->ncol) + " x " +
                    std::to_string(record->nrow) + " (columns x rows) where the grid is " +
                    std::to_string(grid.ncol) + " x " + std::to_string(grid.nrow));
    // Heads and flows of one step of one run share its time: other times mean another run.
    if (std::optional<double> const flowsAt = budgetTime(budget, step);
        flowsAt && !sameTime(*flowsAt, record->totim))
        failCommand(file.name + ": period " + std::to_string(step.kper) + ", step " +
                    std::to_string(step.kstp) + " ends at time " + timeText(record->totim) +
                    " here and at time " + timeText(*flowsAt) + " in " + budget.name +
                    ": the heads and the budget belong to different runs");
    // Reached only after layer, shape and time have been checked; before that the state's heads
    // are left untouched.
    state.heads = headValues(file, *record);
    state.headBytes = file.realBytes;
}

// One file still to be written. The writer is given a function that takes text and calls it for
// each piece, so nothing is formatted until writeAll runs it, and what it captured by reference
// must still exist then.
struct Output {
    std::string file, line;  // the file's name, its console line
    // What writes its text piece by piece as it is formatted: none of them is held whole.
    std::function<void(std::function<void(std::string_view)> const&)> writer;
};

// BAS.DAT and BCF.DAT: the inactive cells by IDOMAIN and IBOUND, the constant-head cells by a
// negative IBOUND; the layer codes 3 (confined or unconfined) where a layer is convertible, else
// 0 (confined).
void addGridFiles(ModelGrid const& grid, std::optional<BasicData> const& basic, std::int32_t layer,
                  bool layerConvertible, std::string const& budgetName, std::string const& line,
                  std::vector<Output>& outputs) {
    std::size_t const perLayer = grid.cellsPerLayer();
    // Each cell's code as it is written: no copy of IBOUND for a large grid.
    auto const ibound = [&grid, &basic](std::size_t n) -> std::int32_t {
        // Here n counts through the whole grid and not through one layer. Without IBOUND a cell
        // counts as active, unless IDOMAIN takes it out.
        std::int32_t const given = basic && !basic->ibound.empty() ? basic->ibound[n] : 1;
        // A negative IDOMAIN, MODFLOW 6's vertical pass-through cell, counts as inactive like 0.
        // Inactive goes before constant head: IDOMAIN 0 with IBOUND -1 gives 0, while an active
        // cell with IBOUND -7 gives -1.
        bool const inactive = (!grid.idomain.empty() && grid.idomain[n] <= 0) || given == 0;
        return inactive ? 0 : given < 0 ? -1 : 1;
    };
    std::vector<std::int32_t> types(std::size_t(grid.nlay), 0);
    // The converted layer takes the answer already found, which may come from the command's
    // option. For the other layers the files are asked, and one convertible cell is enough to mark
    // the whole layer; where no file says, the layer stays at 0.
    for (std::int32_t k = 1; k <= grid.nlay; ++k) {
        bool convertible = false;
        if (k == layer)
            convertible = layerConvertible;
        else if (!grid.icelltype.empty())
            convertible =
                std::any_of(grid.icelltype.begin() + std::ptrdiff_t(std::size_t(k - 1) * perLayer),
                            grid.icelltype.begin() + std::ptrdiff_t(std::size_t(k) * perLayer),
                            [](std::int32_t t) { return t != 0; });
        else if (basic && !basic->laytyp.empty())
            convertible = basic->laytyp[std::size_t(k - 1)] != 0;
        types[std::size_t(k - 1)] = convertible ? 3 : 0;
    }
    // The basic data's own HNOFLO is used only when that file is not of the MODFLOW 6 kind;
    // otherwise 1e30 stands in.
    double const hnoflo = basic && !basic->modflow6 ? basic->hnoflo : 1e30;
    // The cell function, the mark and the budget's name are copied into the writer, since they are
    // locals or parameters that may be gone when it runs. Only the grid is kept by reference, to
    // avoid copying its arrays.
    outputs.push_back(
        {"BAS.DAT", "BAS.DAT" + line,
         [&grid, ibound, hnoflo, budgetName](std::function<void(std::string_view)> const& write) {
             writeBasFile(grid, ibound, hnoflo, budgetName, write);
         }});
    std::string bcfLine = "BCF.DAT" + line;
    // The record holds 40 codes a line, and adding 39 before the division rounds up: 40 layers
    // take 1 line, 41 take 2. The note is added only when there is more than one.
    if (grid.nlay > 40)
        bcfLine += " (its layer-type record takes " + std::to_string((grid.nlay + 39) / 40) +
                   " lines: velmor reads it by its control records, not by counting records)";
    outputs.push_back(
        {"BCF.DAT", bcfLine, [&grid, types](std::function<void(std::string_view)> const& write) {
             writeBcfFile(grid, types, write);
         }});
}

// Every file complete in its temporary before any is renamed over its target, and all renamed
// together: a failure leaves the older files as they were, all of them.
void writeAll(std::vector<Output> const& outputs, std::ostream& out) {
    OutputSet files;
    for (Output const& o : outputs) {
        // The file is registered with the set, which keeps it open to a joint commit, and is
        // filled before the next one is added.
        ReplacedFile& file = files.add(fs::path(o.file));
        if (!file.failed())
            o.writer([&](std::string_view piece) {
                // Once a write has failed the remaining pieces are dropped: the writer has no way
                // to be stopped and runs to its end, and the failure is reported just after it.
                if (!file.failed()) file.write(piece);
            });
        if (file.failed()) failCommand(o.file + ": cannot be written: " + file.reason());
    }
    // By now every file has been written in full, since a failure in the loop ends the command
    // before this point. What can still fail is putting the files in place, and the set tells
    // which one did.
    if (!files.commit()) {
        ReplacedFile const& failed = *files.failure();
        failCommand(failed.target().string() + ": cannot be written: " + failed.reason());
    }
    // The lines are printed after the commit, so the console does not announce a file that was not
    // put in place.
    for (Output const& o : outputs) out << o.line << '\n';
}

// The porosity of every cell that flows, as the tracker's basic data file gives it, lies above 0
// and at most 1.
void checkPorosities(LayerCells const& cells, ModelGrid const& grid, std::int32_t layer,
                     std::string const& mpbas) {
    // Cells without flow are passed over, so whatever filler the file holds for them does no harm.
    // The check therefore has to follow layerCells, which determines the flowing cells.
    for (std::size_t c = 0; c < grid.cellsPerLayer(); ++c)
        if (cells.flowing[c] && !porosityFits(cells.porosity[c])) {
            // Turns the position in the layer into row and column counted from 1. With 10 columns,
            // position 23 is row 3, column 4.
            std::size_t const i = c / std::size_t(grid.ncol) + 1,
                              j = c % std::size_t(grid.ncol) + 1;
            failCommand(mpbas + ": POROSITY of layer " + std::to_string(layer) + " is " +
                        shortest(cells.porosity[c]) + " at row " + std::to_string(i) + ", column " +
                        std::to_string(j) + ": a porosity lies above 0 and at most 1");
        }
}

}  // namespace

// The description is made at the first call and kept for the life of the program, so the returned
// reference stays valid. The budget entry lists sim and nam, the two options through which
// withNameFiles can supply the budget instead.
CommandDescription const& velocityCommand() {
    static CommandDescription const command{
        "velmor-velocity",
        "(--sim FILE [--model NAME] | --nam FILE | --budget FILE (--dis FILE | --grb FILE)) "
        "[--heads FILE] (--porosity VALUE | --mpbas FILE) "
        "[--layer K | --layers A-B] [--period P --step S] [--layer-type confined|convertible] "
        "[--grid-files]",
        help,
        {{"sim", true},
         {"model", true},
         {"nam", true},
         {"budget", true, false, true, {"sim", "nam"}},
         {"dis", true},
         {"grb", true},
         {"heads", true},
         {"porosity", true},
         {"mpbas", true},
         {"layer", true},
         {"layers", true},
         {"period", true},
         {"step", true},
         {"layer-type", true},
         {"grid-files", false}},
        0,
        0};
    return command;
}

// The model's units, as its name files or its grid file say; empty where they do not.
struct ModelUnits {
    std::string length, time;
};

// Rewrites the arguments as if the files found through a name file had been given as options, so
// the code after it needs no second path. An option given by hand wins over the file found. The
// units go out through the reference, because no option exists to carry them.
CommandArguments withNameFiles(CommandArguments const& given, std::ostream& out,
                               ModelUnits& units) {
    if (given.has("sim") && given.has("nam")) failCommand("--sim and --nam: give one name file");
    if (given.has("model") && !given.has("sim"))
        failCommand("--model NAME chooses a model of a simulation: give --sim FILE too");
    // Without a name file the arguments pass through unchanged and the units stay empty, which
    // later lets the grid's own unit codes speak.
    if (!given.has("sim") && !given.has("nam")) return given;
    ModelFiles const files = given.has("sim")
                                 ? simulationFiles(*given.value("sim"), given.value("model"))
                                 : modflow2005Files(*given.value("nam"));
    CommandArguments args = given;
    units = {files.lengthUnit, files.timeUnit};
    // What the name files give, unless an option gives it already; a MODFLOW 6 grid is read
    // from the binary grid file beside the DIS input.
    bool const gridGiven = given.has("dis") || given.has("grb");
    // The member `file` refers into `files` and copies nothing, so the table may not outlive it.
    // Both choices in the grid entry are members of the same type, which lets the reference bind
    // to the member itself and not to a temporary.
    struct Use {
        char const* option;
        std::optional<ListedFile> const& file;
        bool overridden;
    };
    std::vector<Use> const uses{
        {"budget", files.budget, given.has("budget")},
        {given.has("sim") ? "grb" : "dis", given.has("sim") ? files.grb : files.dis, gridGiven},
        {"heads", files.heads, given.has("heads")}};
    // Each file found is reported, also those not used. Path and role must both match before the
    // note is added, so one path listed under two roles is marked only for the role that was
    // replaced.
    for (ListedFile const& file : files.listed) {
        std::string line = foundLine(file);
        for (Use const& use : uses)
            if (use.file && use.overridden && use.file->path == file.path &&
                use.file->role == file.role)
                line += "; --" + std::string(use.option) + " given instead";
        out << line << '\n';
    }
    // requiredFile is called only for files that will be used, so a listed file that an option
    // replaces does not have to pass it.
    for (Use const& use : uses)
        if (use.file && !use.overridden) args.add(use.option, requiredFile(*use.file).string());
    // Only the budget is demanded here. A missing grid is reported by velocityRequest, and missing
    // heads by runVelocity, which alone knows whether a layer is convertible and needs them.
    if (!files.budget && !given.has("budget"))
        failCommand(
            "the name files name no budget file (the output control's BUDGET FILEOUT, "
            "or the flow package's unit): give --budget FILE");
    return args;
}

namespace {

// The layers of the field: --layer K, or --layers A-B for the integrated plan flow.
struct LayerRange {
    // Both ends are counted from 1 and belong to the range; equal ends mean a single layer.
    std::int32_t first = 1, last = 1;
};

// Needs the grid, because the upper bound is its number of layers, and so runs after the grid file
// is read. The range returned lies within 1 to nlay, which the layer offsets computed later depend
// on.
LayerRange layerRangeOption(VelocityRequest const& request, ModelGrid const& grid) {
    if (request.layer && request.layers) failCommand("--layer and --layers: give one");
    LayerRange range;
    if (std::optional<std::string> const& text = request.layers) {
        // The text is split at the first dash: 2-5 gives 2 and 5, while a plain 3 has no dash,
        // leaves both numbers empty and is refused. 5-2 is refused for its order; 2-2 is accepted
        // and treated as one layer.
        std::size_t const dash = text->find('-');
        auto number = [](std::string_view part) { return integerWord<std::int32_t>(part); };
        std::optional<std::int32_t> const a = dash == std::string::npos
                                                  ? std::nullopt
                                                  : number(std::string_view(*text).substr(0, dash));
        std::optional<std::int32_t> const b =
            dash == std::string::npos ? std::nullopt
                                      : number(std::string_view(*text).substr(dash + 1));
        if (!a || !b || *a > *b)
            failCommand("--layers " + *text + ": give the first and the last layer, A-B, A <= B");
        range = {*a, *b};
        // Since the first is at most the last by now, testing the lower bound on one and the upper
        // bound on the other covers both.
        if (range.first < 1 || range.last > grid.nlay)
            failCommand("--layers " + *text + ": the grid has " + std::to_string(grid.nlay) +
                        (grid.nlay == 1 ? " layer" : " layers"));
        return range;
    }
    std::int32_t const layer = request.layer ? integerValue("layer", *request.layer) : 1;
    if (layer < 1 || layer > grid.nlay)
        failCommand("--layer " + std::to_string(layer) + ": the grid has " +
                    std::to_string(grid.nlay) + (grid.nlay == 1 ? " layer" : " layers"));
    return {layer, layer};
}

// MODFLOW-2005's codes of a DIS file's ITMUNI and LENUNI.
std::string timeUnitOf(std::int32_t itmuni) {
    // Entry 0 only fills the place of the undefined code, so that the code itself is the index: 4
    // gives days. A code outside 1 to 5 gives an empty text and never reaches the array.
    static constexpr char const* names[] = {"", "seconds", "minutes", "hours", "days", "years"};
    return itmuni >= 1 && itmuni <= 5 ? names[itmuni] : "";
}
std::string lengthUnitOf(std::int32_t lenuni) {
    static constexpr char const* names[] = {"", "feet", "meters", "centimeters"};
    return lenuni >= 1 && lenuni <= 3 ? names[lenuni] : "";
}

}  // namespace

// Collects and checks what can be judged from the arguments alone, before the grid or the budget
// is opened. The name files are the exception: they are read first, because the checks have to see
// the options they add.
VelocityRequest velocityRequest(CommandArguments const& givenArguments, std::ostream& out) {
    ModelUnits units;
    CommandArguments const args = withNameFiles(givenArguments, out, units);
    // Equal answers mean both or neither, and the message tells which. A grid option given beside
    // a name file does not count twice, since withNameFiles then leaves its own grid out.
    if (args.has("dis") == args.has("grb"))
        failCommand(args.has("dis") ? "--dis and --grb: give one grid file"
                                    : "the grid is required: --dis FILE or --grb FILE");
    // Either one is enough, and runVelocity relies on it: without a porosity value it takes the
    // basic data without testing for it.
    if (!args.has("porosity") && !args.has("mpbas"))
        failCommand("the porosity is required: --porosity VALUE or --mpbas FILE");
    VelocityRequest request;
    request.porosity = realOption(args, "porosity");
    if (request.porosity && !porosityFits(*request.porosity))
        failCommand("--porosity " + given(args.value("porosity")) +
                    ": a porosity lies above 0 and at most 1");
    // Built from the completed arguments, so the files that a name file supplied are protected
    // against being overwritten as well as those typed as options.
    std::vector<fs::path> inputs;
    for (char const* file : {"budget", "dis", "grb", "heads", "mpbas"})
        if (std::optional<std::string> const name = args.value(file)) inputs.emplace_back(*name);
    // VELOCITY.DAT is tested in every run, recognised by its first letter; the other two only when
    // they are going to be written.
    for (char const* written : {"VELOCITY.DAT", "BAS.DAT", "BCF.DAT"})
        if (written[0] == 'V' || args.has("grid-files"))
            refuseToOverwriteInput(written, "", inputs);
    // layerRangeOption makes the same test again for a request that was filled in elsewhere; here
    // it answers before the grid is read.
    if (args.has("layer") && args.has("layers")) failCommand("--layer and --layers: give one");
    request.convertible = layerTypeOption(args);
    // Taken without a test. After a name file, withNameFiles has either added the budget or ended
    // the command; without one, the option table has to have demanded it.
    request.budget = given(args.value("budget"));
    request.dis = args.value("dis");
    request.grb = args.value("grb");
    request.heads = args.value("heads");
    request.mpbas = args.value("mpbas");
    request.layer = args.value("layer");
    request.layers = args.value("layers");
    request.period = args.value("period");
    request.step = args.value("step");
    request.gridFiles = args.has("grid-files");
    request.lengthUnit = units.length;
    request.timeUnit = units.time;
    return request;
}

// Carries out a request whose grid and porosity are present. The order matters for memory: tops
// and bottoms are used for the cells, then released, and only then are the face flows loaded.
void runVelocity(VelocityRequest const& request, std::ostream& out) {
    // Not const, because some of its arrays are emptied further down. The binary grid file goes
    // first when both are set; without it the discretisation file must be there.
    ModelGrid grid = request.grb ? readBinaryGridFile(*request.grb) : readModelGrid(*request.dis);
    LayerRange const range = layerRangeOption(request, grid);
    BudgetFile const budget = readBudgetFile(request.budget);
    BudgetStep const step = chooseStep(request, budget);
    checkFaceFlows(budget, grid, step);  // read once the layers are, after the grid's arrays
    std::optional<BasicData> basic;
    if (request.mpbas) basic = readBasicDataFile(*request.mpbas, grid);

    std::vector<LayerCells> layers;
    std::vector<std::int32_t> const noIbound;  // every cell active, without a copy of IBOUND
    bool anyConvertible = false;
    std::optional<HeadFile> heads;  // read at the first layer, where its faults are told
    for (std::int32_t layer = range.first; layer <= range.last; ++layer) {
        LayerState state;
        state.layer = layer;
        state.convertible = convertibleCells(grid, layer, request.convertible, basic);
        bool const convertible = std::find(state.convertible.begin(), state.convertible.end(), 1) !=
                                 state.convertible.end();
        anyConvertible = anyConvertible || convertible;
        if (request.heads) {
            // The file is opened once, for the first layer, and kept for the others. Heads that
            // were given are read and checked for confined layers too, so a file from another run
            // is noticed there as well.
            if (!heads) heads = readHeadFile(*request.heads);
            readLayerHeads(*heads, grid, step, budget, state);
        } else if (convertible)
            failCommand("layer " + std::to_string(layer) +
                        " is convertible: its saturated thickness needs the heads (--heads FILE)");
        // The marks of inactive and dry cells come from the basic data file only where it is not
        // of the MODFLOW 6 kind; otherwise the state keeps its initial marks.
        if (basic && !basic->modflow6) state.marks = {basic->hnoflo, basic->hdry};
        std::size_t const perLayer = grid.cellsPerLayer(), base = std::size_t(layer - 1) * perLayer;
        state.porosity.resize(perLayer);
        // The single value goes before the file's porosity for every cell. The file's array covers
        // the whole grid, hence the layer's offset; the state's covers one layer.
        for (std::size_t c = 0; c < perLayer; ++c)
            state.porosity[c] = request.porosity ? *request.porosity : basic->porosity[base + c];
        // The state is handed over with its arrays and must not be read afterwards; it is made
        // anew for each layer.
        layers.push_back(layerCells(grid, basic ? basic->ibound : noIbound, std::move(state)));
        // With a single porosity value every cell passes, as velocityRequest has checked it, so
        // the empty file name used without a basic data file does not reach a message.
        checkPorosities(layers.back(), grid, layer, request.mpbas.value_or(""));
    }
    // The tops and bottoms have given the cells their thickness: of a large grid they are more
    // than the face flows read next, which are held to the end.
    for (std::vector<double>* held : {&grid.top, &grid.botm, &grid.layerTop})
        std::vector<double>().swap(*held);
    FaceFlows const flows = faceFlowsOf(budget, grid, step, range.first, range.last);
    // True from two layers upwards. A range such as 2-2 keeps its single layer's cells and flows
    // and skips the summing.
    bool const integrated = range.last > range.first;
    std::optional<IntegratedLayers> sums;
    if (integrated) sums = integratedLayers(grid, flows, layers);
    // A reference into `sums` or `layers`, not a copy; neither may be changed from here on, since
    // the writer of VELOCITY.DAT reads the cells through it at the very end.
    LayerCells const& cells = integrated ? sums->cells : layers.front();

    std::string const layerWords =
        integrated ? "layers " + std::to_string(range.first) + "-" + std::to_string(range.last)
                   : "layer " + std::to_string(range.first);
    std::string const where = layerWords + ", period " + std::to_string(step.kper) + ", step " +
                              std::to_string(step.kstp);
    // Where the water of the layers comes from: a plan flow without sources takes it only
    // through its sides.
    InflowShares const shares =
        inflowShares(budget, grid, step, flows, range.first, range.last, cells.flowing);
    // Printed before any file is written, so it appears even when the writing fails later. The
    // warning does not stop the run.
    out << inflowLine(shares, where) << '\n';
    if (std::string const warning = inflowWarning(shares, where); !warning.empty())
        warnCommand(warning);

    // Only the file's name goes into the output, without the folder it was read from.
    std::string const budgetName = fs::path(budget.name).filename().string();
    std::string const line = ": " + std::to_string(grid.nrow) + " rows x " +
                             std::to_string(grid.ncol) + " columns, " + where;
    std::vector<Output> outputs;
    if (request.gridFiles)
        addGridFiles(grid, basic, range.first, anyConvertible, budgetName, line, outputs);
    VelocityProvenance provenance;
    provenance.budget = budgetName;
    provenance.layerFirst = range.first;
    provenance.layerLast = range.last;
    provenance.period = step.kper;
    provenance.step = step.kstp;
    provenance.nrow = grid.nrow;
    provenance.ncol = grid.ncol;
    // The unit named by the model's name files goes first, then the code in the grid; if neither
    // says, the text stays empty. The time unit below follows the same order.
    provenance.lengthUnit =
        !request.lengthUnit.empty() ? request.lengthUnit : lengthUnitOf(grid.lenuni);
    provenance.timeUnit = !request.timeUnit.empty() ? request.timeUnit : timeUnitOf(grid.itmuni);
    if (grid.binary) {  // the binary grid file places the grid in the world
        provenance.placed = true;
        provenance.xOrigin = grid.xorigin;
        provenance.yOrigin = grid.yorigin;
        provenance.rotation = grid.angrot;
    }
    std::string const firstLine = provenanceLine(provenance);
    // Everything is captured by reference, which holds because writeAll runs the writer before
    // this function returns. Flows and cells must come from the same side, both summed or both of
    // the one layer, as `integrated` decides for each.
    outputs.push_back({"VELOCITY.DAT", "VELOCITY.DAT" + line,
                       [&](std::function<void(std::string_view)> const& write) {
                           writeVelocityFile(grid, integrated ? sums->flows : flows, cells,
                                             firstLine, write);
                       }});
    // The output files are first touched here, so an error in reading or checking leaves those of
    // an earlier run alone.
    writeAll(outputs, out);
}

// The request is complete before the run begins, and both parts print to the same stream: first
// the files found through a name file, then the inflow and the files written.
void runVelocityCommand(CommandArguments const& arguments, std::ostream& out) {
    runVelocity(velocityRequest(arguments, out), out);
}

}  // namespace velmor
