/*
 * Runs four commands in turn within one process, from a flow model's name file to the maps, each
 * step working on files that earlier ones left in a folder. runRoute first checks the arguments,
 * makes paths absolute and works out the combinations of statistics. Velocities and pathlines are
 * then made once in the output folder, bands and map once for each combination. Steps wraps these
 * calls: what they say goes into a shared log, a summary line to the caller's stream, and a
 * Failure is raised again under the command's name. InFolder changes the working folder of the
 * whole process, so steps cannot run side by side.
 */
#include "commands/route_command.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <system_error>

#include "base/diagnostics.hpp"
#include "base/failure.hpp"
#include "base/number_text.hpp"
#include "base/text_words.hpp"
#include "cli/option_values.hpp"
#include "commands/map_command.hpp"
#include "commands/pathline_command.hpp"
#include "commands/velocity_command.hpp"
#include "files/file_identity.hpp"
#include "files/folders.hpp"
#include "files/replaced_file.hpp"
#include "input/result_file_name.hpp"
#include "map/result_band.hpp"
#include "model/model_text.hpp"
#include "model/name_files.hpp"
#include "run/given_statistics.hpp"
#include "run/run_driver.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view help =
    "Runs the whole way from a flow model's name file to the map of the uncertainty bands, in\n"
    "a folder of its own: the velocities (velmor-velocity), the pathlines (velmor-pathline),\n"
    "the bands of every particle (velmor, its statistics from the options below, nothing\n"
    "asked) and the map (velmor-map). The model's own files are only read.\n"
    "\n"
    "  --sim FILE [--model NAME]  MODFLOW 6's simulation name file, or\n"
    "  --nam FILE                 a MODFLOW-2005 name file\n"
    "  --mpsim FILE               the tracker's simulation file: the pathline file, the grid\n"
    "                             and the tracker's basic data file, or\n"
    "  --pathline FILE            the tracker's pathline file (over the one --mpsim names)\n"
    "  --mpbas FILE               the tracker's basic data file (porosity, IBOUND), or\n"
    "  --porosity VALUE           the porosity of every cell\n"
    "  --layer K                  the model layer (default 1), or\n"
    "  --layers A-B               layers A to B as one plan flow (velmor-velocity --layers)\n"
    "  --period P --step S        the time step, when the budget holds more than one\n"
    "  --layer-type confined|convertible\n"
    "  --variance V[,V...]        the variance of Y = ln K; a list runs each value\n"
    "  --correlation-length L[,L...]  its correlation length; a list runs each value\n"
    "  --initial-moment M | --estimate downstream|upstream\n"
    "  --result-names PATTERN     the result files' names (P%04d.DAT)\n"
    "  --statistics FILE          velmor's table of statistics per particle\n"
    "  --profile-particle N       the particle whose band the profile draws (default 1)\n"
    "  --out DIR                  the folder written (default velmor-out/ in the model's folder)\n"
    "  --help, --version\n"
    "\n"
    "Written in DIR: VELOCITY.DAT, BAS.DAT, BCF.DAT, PATHLINE, the result files, VINT.DAT,\n"
    "VELMOR.LST, BANDS.SVG, BANDS.GEOJSON, BANDS.CSV, PROFILE.SVG (the map's) and ROUTE.LOG\n"
    "(what each step said). With lists, each combination of a variance and a correlation\n"
    "length runs in a subfolder of its own (variance-0.5, ...), and PROFILE.SVG in DIR draws\n"
    "the band's half-width along one particle's path with one line for each.\n";

// The working folder; a route whose folder was removed under it ends here.
fs::path here() {
    std::string reason;
    std::optional<fs::path> folder = workingFolder(reason);
    if (!folder) failCommand("the working folder cannot be found: " + reason);
    return *std::move(folder);
}

// The working folder, changed for the steps that work in it and put back whatever happens.
class InFolder {
public:
    // previous_ is read before the move, since here() would report the new folder afterwards. When
    // entering fails the constructor throws, so the destructor does not run and there is nothing
    // to put back.
    explicit InFolder(fs::path const& folder) : previous_(here()) {
        if (std::string reason; !enterFolder(folder, reason))
            failCommand(folder.string() + ": cannot be entered: " + reason);
    }
    ~InFolder() {
        // The reason is dropped: this may run while a Failure is already on its way out, and a
        // second exception leaving a destructor would end the program.
        std::string reason;
        enterFolder(previous_, reason);
    }
    InFolder(InFolder const&) = delete;
    InFolder& operator=(InFolder const&) = delete;

private:
    fs::path previous_;
};

// A relative name is taken from the folder that is current at the call, so it has to be resolved
// before an InFolder moves the process. The tidying works on the text alone: from /a/b, the name
// ../m/x.nam becomes /a/m/x.nam without a look at the disk.
fs::path absolute(std::string const& name) {
    fs::path const path(name);
    return (path.is_absolute() ? path : here() / path).lexically_normal();
}

std::string seconds(std::chrono::steady_clock::duration d) {
    return fixedText(std::chrono::duration<double>(d).count(), 2) + " s";
}

// The last line of a step's console that says something.
std::string lastLine(std::string const& text) {
    // Trailing line ends and spaces go first, or a console that ends in a newline would yield an
    // empty line. With no newline left in what remains, the whole of it is the last line.
    std::string_view const said = trimmedRight(text, "\n ");
    std::size_t const begin = said.rfind('\n');
    return std::string(said.substr(begin == std::string_view::npos ? 0 : begin + 1));
}

// One combination of the statistics: the values given to velmor, and its folder.
struct Combination {
    // Kept as typed, so the folder names and the legend repeat the user's digits. An empty value
    // means that the option was not given, and none is then passed on to the statistics.
    std::optional<std::string> variance, lambda;
    fs::path folder;
    std::string label;  // "variance 0.5, correlation length 100" in the profile's legend
};

std::vector<std::string> listOption(CommandArguments const& args, std::string const& name) {
    std::optional<std::string> const value = args.value(name);
    if (!value) return {};
    std::vector<std::string> items;
    for (std::string_view const item : commaItems(*value)) {
        if (!realNumber(item))
            failCommand("--" + name + " " + *value + ": '" + std::string(item) +
                        "' is not a number (a list is numbers between commas)");
        items.emplace_back(item);
    }
    return items;
}

std::vector<Combination> combinations(CommandArguments const& args, fs::path const& out) {
    std::vector<std::string> const variances = listOption(args, "variance");
    std::vector<std::string> const lambdas = listOption(args, "correlation-length");
    bool const sweep = variances.size() > 1 || lambdas.size() > 1;
    std::vector<std::optional<std::string>> vs(variances.begin(), variances.end());
    std::vector<std::optional<std::string>> ls(lambdas.begin(), lambdas.end());
    // An option not given becomes one empty value, so that the nested loops still run and yield a
    // combination. With neither option given, that is a single run in `out`.
    if (vs.empty()) vs.emplace_back();
    if (ls.empty()) ls.emplace_back();
    std::vector<Combination> all;
    for (auto const& v : vs)
        for (auto const& l : ls) {
            Combination c{v, l, out, ""};
            std::string folder;
            if (v) c.label = "variance " + *v;
            if (l)
                c.label += (c.label.empty() ? "" : ", ") + std::string("correlation length ") + *l;
            // Only an option with several values goes into the folder name: variances 0.5 and 1
            // with the one length 100 give variance-0.5 and variance-1, while both labels name the
            // length as well. With two lists a name looks like
            // variance-0.5-correlation-length-100. A list longer than one means that its value is
            // set here, so it can be read without a test.
            if (variances.size() > 1) folder = "variance-" + *v;
            if (lambdas.size() > 1)
                folder += (folder.empty() ? "" : "-") + std::string("correlation-length-") + *l;
            if (sweep) c.folder = out / folder;
            if (c.label.empty()) c.label = "the prompts' defaults";
            all.push_back(std::move(c));
        }
    return all;
}

// A step of the route: its console kept for ROUTE.LOG, its failure made the route's.
class Steps {
public:
    Steps(std::ostream& out, std::string& log) : out_(out), log_(log) {}

    // Calls `body` with an empty console and takes the string it returns as the summary. Nothing
    // reaches out_ until the body has returned, so a step that fails leaves no line there, only
    // its section in the log.
    void run(std::string const& command, std::string const& title,
             std::function<std::string(std::ostringstream&)> const& body) {
        std::ostringstream console, diagnostics;
        auto const start = std::chrono::steady_clock::now();
        std::string summary;
        {
            // The steps' notes and warnings into the log beside what they say on the console
            // (velmor gives some for every particle); the step's line counts them.
            DiagnosticsTo const toLog(diagnostics);
            CommandWarningsTo const warningsToLog(diagnostics, command);
            try {
                summary = body(console);
            } catch (Failure const& failure) {
                // The section has to be kept before failCommand throws, as the keep below the
                // block is then skipped. The new Failure carries the command's name in front of
                // the old summary, and runRoute writes the log when it catches it.
                keep(title, console.str() + diagnostics.str());
                failCommand(command + ": " + velmor::summary(failure));
            }
        }
        keep(title, console.str() + diagnostics.str());
        std::string const said = diagnostics.str();
        // Warnings are counted by their marker in the captured text, the search resuming one
        // character past each find. Two markers add ", 2 warnings (in ROUTE.LOG)" to the line,
        // none adds nothing.
        std::int64_t warnings = 0;
        for (std::size_t at = said.find(": warning: "); at != std::string::npos;
             at = said.find(": warning: ", at + 1))
            ++warnings;
        out_ << title << ": " << summary;
        if (warnings > 0)
            out_ << ", " << warnings << (warnings == 1 ? " warning" : " warnings")
                 << " (in ROUTE.LOG)";
        out_ << " (" << seconds(std::chrono::steady_clock::now() - start) << ")\n" << std::flush;
    }

private:
    void keep(std::string const& title, std::string const& console) {
        // A missing last newline is added so that the next "== " heading starts a line of its own;
        // an empty console gets none, which would only leave a blank line.
        log_ += "== " + title + "\n" + console +
                (console.ends_with('\n') || console.empty() ? "" : "\n");
    }
    std::ostream& out_;
    std::string& log_;
};

// The given arguments of `names` passed on to a step.
void pass(CommandArguments const& from, CommandArguments& to,
          std::initializer_list<char const*> names) {
    // An option the user did not give is left out rather than passed on empty, so the step can
    // tell that it was not given.
    for (char const* name : names)
        if (std::optional<std::string> const v = from.value(name)) to.add(name, *v);
}

// The band's half-width along the path of one particle, for each combination: the distance
// along the points of its result file, 2 sqrt(moment) across.
struct ProfileLine {
    std::string label;
    std::vector<std::pair<double, double>> points;
};

// Draws all lines on one pair of axes, from zero to the largest value found in any of them, so
// that the runs can be compared by eye.
std::string profileSvg(std::vector<ProfileLine> const& lines, std::int32_t particle,
                       std::string const& unit) {
    double xMax = 0.0, yMax = 0.0;
    for (ProfileLine const& line : lines)
        for (auto const& [x, y] : line.points) {
            xMax = std::max(xMax, x);
            yMax = std::max(yMax, y);
        }
    // A path of one point has no length, and moments of zero give no width; a maximum of 1 keeps
    // the scaling below from dividing zero by zero.
    if (!(xMax > 0.0)) xMax = 1.0;
    if (!(yMax > 0.0)) yMax = 1.0;
    // The wide right margin holds the legend. The plot itself is 960 - 80 - 330 = 550 wide and 480
    // - 40 - 60 = 380 high.
    double const width = 960, height = 480, left = 80, right = 330, top = 40, bottom = 60;
    double const plotW = width - left - right, plotH = height - top - bottom;
    auto const fmt = [](double v) { return significantText(v, 5); };
    // Okabe and Ito's colours, as the map's, so that a colour-blind reader tells the lines apart
    static char const* const colours[] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7",
                                          "#E69F00", "#56B4E9", "#F0E442", "#000000"};
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "width=\"" +
        fmt(width) + "\" height=\"" + fmt(height) + "\" viewBox=\"0 0 " + fmt(width) + " " +
        fmt(height) + "\" font-family=\"sans-serif\" font-size=\"13\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<text x=\"" + fmt(left) +
           "\" y=\"24\" font-size=\"15\">Band half-width along the path of particle " +
           std::to_string(particle) + "</text>\n";
    svg += "<g class=\"axes\" stroke=\"black\" fill=\"none\"><path d=\"M" + fmt(left) + " " +
           fmt(top) + " V" + fmt(top + plotH) + " H" + fmt(left + plotW) + "\"/></g>\n";
    svg += "<g class=\"ticks\">\n";
    for (int k = 0; k <= 4; ++k) {
        // Ticks stand at quarters of each maximum. SVG's y grows downward, hence 1 - k/4: for k =
        // 1, fx is 80 + 137.5 = 217.5 and fy is 40 + 285 = 325.
        double const fx = left + plotW * k / 4.0, fy = top + plotH * (1.0 - k / 4.0);
        svg += "<text x=\"" + fmt(fx) + "\" y=\"" + fmt(top + plotH + 18) +
               "\" text-anchor=\"middle\">" + fmt(xMax * k / 4.0) + "</text>\n";
        svg += "<text x=\"" + fmt(left - 6) + "\" y=\"" + fmt(fy + 4) + "\" text-anchor=\"end\">" +
               fmt(yMax * k / 4.0) + "</text>\n";
    }
    svg += "</g>\n<text x=\"" + fmt(left + plotW / 2) + "\" y=\"" + fmt(height - 16) +
           "\" text-anchor=\"middle\">distance along the path from its second point (" + unit +
           ")</text>\n";
    svg += "<text transform=\"translate(18 " + fmt(top + plotH / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">half-width, 2 standard deviations (" + unit +
           ")</text>\n";
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // The colours come round again after eight lines, so the ninth is drawn like the first;
        // its class, c9, still tells it apart in the file.
        std::string const colour = colours[n % 8];
        std::string d;
        // M starts the path at the first point and L joins the others to it. With xMax 200 and
        // yMax 10, the point (100, 5) lands at x = 80 + 275 = 355 and y = 40 + 190 = 230.
        for (auto const& [x, y] : lines[n].points)
            d += (d.empty() ? "M" : " L") + fmt(left + plotW * x / xMax) + " " +
                 fmt(top + plotH * (1.0 - y / yMax));
        svg += "<path class=\"profile c" + std::to_string(n + 1) + "\" d=\"" + d + "\" stroke=\"" +
               colour + "\" stroke-width=\"2\" fill=\"none\"/>\n";
        double const ly = top + 10 + 20.0 * double(n);
        svg += "<g class=\"legend\"><path d=\"M" + fmt(left + plotW + 16) + " " + fmt(ly) +
               " h24\" stroke=\"" + colour + "\" stroke-width=\"2\"/><text x=\"" +
               fmt(left + plotW + 46) + "\" y=\"" + fmt(ly + 4) + "\">" + lines[n].label +
               "</text></g>\n";
    }
    return svg + "</svg>\n";
}

// The profile line of `particle` in a combination's folder, from its result file.
ProfileLine profileLine(fs::path const& folder, std::string const& resultFile,
                        std::string const& label) {
    ProfileLine line{label, {}};
    std::string failure;
    std::optional<std::vector<ResultLine>> const result =
        parseResultFile(readModelText(folder / resultFile), failure);
    if (!result) failCommand((folder / resultFile).string() + ": " + failure);
    // The distance is a running sum of the straight steps between neighbouring points, starting at
    // 0. Points (0, 0) and (3, 4) with moments 4 and 9 give the pairs (0, 4) and (5, 6). A moment
    // below zero counts as zero, since its root would not be a number.
    double distance = 0.0;
    for (std::size_t k = 0; k < result->size(); ++k) {
        ResultLine const& r = (*result)[k];
        if (k > 0) distance += std::hypot(r.x - (*result)[k - 1].x, r.y - (*result)[k - 1].y);
        line.points.emplace_back(distance, 2.0 * std::sqrt(std::max(r.moment, 0.0)));
    }
    return line;
}

// The result file velmor wrote for `particle`, by the names given or the one it offers.
std::string resultFileOf(GivenStatistics const& given, std::int32_t particle) {
    // This has to give the name velmor wrote under for the same statistics, because the map step
    // and the profile find the result files through it.
    ParticleAnswers const answers = given.forParticle(particle);
    if (answers.resultFile) return answers.resultFile->text;
    return offeredResultFile(particle);
}

}  // namespace

CommandDescription const& routeCommand() {
    static CommandDescription const command{
        "velmor-route",
        "(--sim FILE [--model NAME] | --nam FILE) [--mpbas FILE | --porosity VALUE] "
        "(--mpsim FILE | --pathline FILE) [--layer K | --layers A-B] [--period P --step S] "
        "[--variance V[,V...]] [--correlation-length L[,L...]] [--initial-moment M | --estimate "
        "downstream|upstream] [--result-names PATTERN] [--statistics FILE] [--out DIR]",
        help,
        {{"sim", true, false, true, {"nam"}},
         {"model", true},
         {"nam", true},
         {"mpbas", true},
         {"porosity", true},
         {"mpsim", true},
         {"pathline", true},
         {"layer", true},
         {"layers", true},
         {"period", true},
         {"step", true},
         {"layer-type", true},
         {"variance", true},
         {"correlation-length", true},
         {"initial-moment", true},
         {"estimate", true},
         {"result-names", true},
         {"statistics", true},
         {"profile-particle", true},
         {"out", true}},
        0,
        0};
    return command;
}

// Everything up to the making of the folders only reads and checks, so a mistake caught there
// leaves neither an output folder nor a ROUTE.LOG.
void runRoute(CommandArguments const& args, std::ostream& out) {
    if (args.has("sim") && args.has("nam")) failCommand("--sim and --nam: give one name file");
    if (!args.has("mpsim") && !args.has("pathline"))
        failCommand("the pathlines are required: --mpsim FILE or --pathline FILE");
    std::int32_t const profileParticle = integerOption(args, "profile-particle", 1);
    if (profileParticle < 1)
        failCommand("--profile-particle " + std::to_string(profileParticle) +
                    ": a particle number is 1 or more");
    std::string const nameOption = args.has("sim") ? "sim" : "nam";
    fs::path const nameFile = absolute(*args.value(nameOption));
    fs::path const modelFolder = folderOf(nameFile);
    fs::path const outFolder =
        args.has("out") ? absolute(*args.value("out")) : modelFolder / "velmor-out";
    // Folders are compared by identity and not by spelling, so another path to the model's folder
    // is caught too. The first test is needed because two empty optionals compare equal, and an
    // output folder with no identity must not count as the model's.
    std::optional<FileIdentity> const outIdentity = locate(outFolder).file;
    if (outIdentity && outIdentity == locate(modelFolder).file)
        failCommand("--out " + outFolder.string() +
                    ": the model's own folder; the route writes in a folder of its own");
    std::vector<Combination> const runs = combinations(args, outFolder);
    // Every file named on the command line, as the working folder names it: the steps work
    // in the output folder.
    std::optional<fs::path> mpsim, pathlineFile, mpbasFile;
    if (auto const v = args.value("mpsim")) mpsim = absolute(*v);
    if (auto const v = args.value("pathline")) pathlineFile = absolute(*v);
    if (auto const v = args.value("mpbas")) mpbasFile = absolute(*v);

    // The statistics of each run, checked whole before anything is written.
    auto const statisticsOf = [&](Combination const& c) {
        // Builds arguments as velmor takes them, with this run's one value where the user may have
        // typed a list. When givenStatistics returns nothing, a default GivenStatistics takes its
        // place, so that every run has an entry and statistics[n] belongs to runs[n].
        CommandArguments velmorArgs;
        if (c.variance) velmorArgs.add("variance", *c.variance);
        if (c.lambda) velmorArgs.add("correlation-length", *c.lambda);
        pass(args, velmorArgs, {"initial-moment", "estimate", "result-names"});
        if (auto const table = args.value("statistics"))
            velmorArgs.add("statistics", absolute(*table).string());
        std::optional<GivenStatistics> given = givenStatistics(velmorArgs);
        return given ? *given : GivenStatistics{};
    };
    std::vector<GivenStatistics> statistics;
    for (Combination const& c : runs) statistics.push_back(statisticsOf(c));

    ModelFiles const model = args.has("sim") ? simulationFiles(nameFile, args.value("model"))
                                             : modflow2005Files(nameFile);
    std::optional<TrackerFiles> tracker;
    if (mpsim) tracker = trackerFiles(*mpsim);

    // The output folder comes first, then those of the runs inside it. Without a sweep the one run
    // works in the output folder itself, which is then listed twice, so makeFolders has to accept
    // a folder that is already there.
    std::vector<fs::path> folders{outFolder};
    for (Combination const& c : runs) folders.push_back(c.folder);
    for (fs::path const& folder : folders)
        if (std::string reason; !makeFolders(folder, reason))
            failCommand(folder.string() + ": cannot be made: " + reason);

    std::string log;
    // The log is written whatever happens: after a step that failed it says how far the
    // route came and what that step said.
    auto const writeLog = [&] {
        // A log that cannot be written is given back as a reason, empty on success, instead of
        // failing here: the two callers below treat it differently.
        OutputSet logFile;
        ReplacedFile& logText = logFile.add(outFolder / "ROUTE.LOG");
        if (!logText.failed()) logText.write(log);
        return logFile.commit() ? std::string() : logFile.failure()->reason();
    };
    Steps steps(out, log);
    try {
        {
            // The scope ends with the pathlines, so the working folder is back before the runs
            // begin and each map step can enter its own.
            InFolder const here(outFolder);
            steps.run("velmor-velocity", "velocities", [&](std::ostringstream& console) {
                CommandArguments v;
                v.add(nameOption, nameFile.string());
                pass(args, v,
                     {"model", "porosity", "layer", "layers", "period", "step", "layer-type"});
                // The basic data file is --mpbas if given, else the one the tracker lists, unless
                // the user gave --porosity. pass has already handed that value on, and the
                // tracker's file beside it would be a second source for the same thing.
                if (mpbasFile)
                    v.add("mpbas", mpbasFile->string());
                else if (tracker && tracker->mpbas && !args.has("porosity"))
                    v.add("mpbas", requiredFile(*tracker->mpbas).string());
                v.add("grid-files", "");
                runVelocityCommand(v, console);
                return lastLine(console.str());
            });
            steps.run("velmor-pathline", "pathlines", [&](std::ostringstream& console) {
                CommandArguments p;
                if (mpsim) p.add("mpsim", mpsim->string());
                if (pathlineFile) p.addOperand(pathlineFile->string());
                bool const trackerGrid = tracker && (tracker->grb || tracker->dis);
                // A grid listed by the tracker needs no option, as pathlineRequest finds it
                // through mpsim. Otherwise the model's own is used, if its name file lists one:
                // grb with --sim, dis with --nam. When both --mpsim and --pathline are given, the
                // input is the second's while the grid can still come from the first.
                if (!trackerGrid) {
                    std::optional<ListedFile> const& grid = args.has("sim") ? model.grb : model.dis;
                    if (grid) p.add("grid", requiredFile(*grid).string());
                }
                runPathline(p, console);
                return lastLine(console.str());
            });
        }
        std::vector<ProfileLine> profile;
        for (std::size_t n = 0; n < runs.size(); ++n) {
            Combination const& c = runs[n];
            std::string const where =
                c.folder == outFolder ? "" : " in " + c.folder.filename().string();
            // Each run of a sweep gets its own copies of the files made once above, because velmor
            // and the map are pointed at the run's folder. A single run already works where these
            // files are.
            if (c.folder != outFolder)
                for (char const* file : {"BAS.DAT", "BCF.DAT", "VELOCITY.DAT", "PATHLINE"})
                    if (std::optional<CopyFailure> const failed =
                            copyFile(outFolder / file, c.folder / file))
                        failCommand(
                            failed->file.string() +
                            (failed->reading ? ": cannot be read: " : ": cannot be written: ") +
                            failed->reason);
            steps.run("velmor", "bands" + where + " (" + c.label + ")",
                      [&](std::ostringstream& console) {
                          // The input is an empty stream, so a question read from it would meet
                          // the end at once and not wait for the user.
                          std::istringstream nothing;
                          runVelmor(c.folder, nothing, console, false, {}, &statistics[n]);
                          std::string const listing = readModelText(c.folder / "VELMOR.LST");
                          std::int64_t particles = 0;
                          for (std::size_t at = listing.find("\nparticle ");
                               at != std::string::npos; at = listing.find("\nparticle ", at + 1))
                              ++particles;
                          return std::to_string(particles) +
                                 (particles == 1 ? " particle" : " particles") + ", VELMOR.LST";
                      });
            steps.run("velmor-map", "map" + where, [&](std::ostringstream& console) {
                InFolder const here(c.folder);
                CommandArguments m;
                m.add(nameOption, nameFile.string());
                pass(args, m, {"model", "layer", "period", "step"});
                m.add("geojson", "BANDS.GEOJSON");
                m.add("csv", "BANDS.CSV");
                m.add("profile", "PROFILE.SVG");
                // Particles are tried from 1 upward until a result file is not found, and the
                // relative name is looked up in the folder entered above. Names that differ from
                // the offered one are passed as number=name, such as 3=WELL.DAT; for the others
                // nothing is added.
                for (std::int32_t particle = 1;; ++particle) {
                    std::string const name = resultFileOf(statistics[n], particle);
                    if (!fileStatus(name)) break;
                    if (name != offeredResultFile(particle))
                        m.add("result", std::to_string(particle) + "=" + name);
                }
                runMap(m, console);
                return std::string("BANDS.SVG, BANDS.GEOJSON, BANDS.CSV, PROFILE.SVG");
            });
            std::string const resultFile = resultFileOf(statistics[n], profileParticle);
            // The working folder has been put back by now, so the file is named with its folder. A
            // run in which this particle has no result file is left out of the drawing, and the
            // step below fails only when no run has one.
            if (runs.size() > 1 && fileStatus(c.folder / resultFile))
                profile.push_back(profileLine(c.folder, resultFile, c.label));
        }
        // One run has the map's profile; a sweep adds one that sets the runs side by side.
        if (runs.size() > 1) {
            steps.run("velmor-route", "profile", [&](std::ostringstream&) {
                if (profile.empty())
                    failCommand("particle " + std::to_string(profileParticle) +
                                " has no result file to draw the profile from");
                std::string const unit =
                    model.lengthUnit.empty() ? "model units" : model.lengthUnit;
                OutputSet files;
                ReplacedFile& svg = files.add(outFolder / "PROFILE.SVG");
                if (!svg.failed()) svg.write(profileSvg(profile, profileParticle, unit));
                if (!files.commit())
                    failCommand("PROFILE.SVG: cannot be written: " + files.failure()->reason());
                return "PROFILE.SVG, " + std::to_string(profile.size()) +
                       (profile.size() == 1 ? " line" : " lines");
            });
        }
    } catch (Failure const&) {
        // The log's own reason is dropped here so that the Failure already under way, thrown again
        // unchanged, remains the one reported.
        writeLog();
        throw;
    }
    // Once the steps have succeeded, a log that cannot be written is a failure of its own; the
    // bands and maps are in place by then.
    if (std::string const reason = writeLog(); !reason.empty())
        failCommand("ROUTE.LOG: cannot be written: " + reason);
    out << "Wrote " << outFolder.string() << '\n';
}

}  // namespace velmor
