/*
 * Turns the options of the map into files in two stages. mapRequest checks the options, reads the
 * name files and gathers a MapCommandRequest; drawMap loads the model from it, renders each output
 * as text, writes them as one set and reports. The check that an output would overwrite an input
 * needs the list of files read, so it waits for the model. Where several sources give the same
 * thing, requestOf lets the options win over the grid file and the name files.
 */
#include "commands/map_command.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

#include "base/counted_text.hpp"
#include "base/failure.hpp"
#include "cli/option_values.hpp"
#include "cli/output_files.hpp"
#include "files/replaced_file.hpp"
#include "map/band_table.hpp"
#include "map/geojson.hpp"
#include "map/grid_placement.hpp"
#include "map/map_model.hpp"
#include "map/markup.hpp"
#include "map/profile.hpp"
#include "map/svg.hpp"
#include "model/name_files.hpp"

namespace velmor {
namespace {

constexpr std::string_view help =
    "Draws the pathlines of PATHLINE and their uncertainty bands from the result files of a\n"
    "velmor run over the model grid of BAS.DAT and BCF.DAT, in the working directory.\n"
    "\n"
    "  --out FILE           the SVG picture (default BANDS.SVG)\n"
    "  --geojson FILE       also the paths, bands, wells and boundary cells as GeoJSON\n"
    "  --result N=FILE      the result file of particle N, when it was not the one offered\n"
    "                       (RESULT1.DAT for particle 1, ...); repeatable\n"
    "  --layer K            the layer whose IBOUND, wells and boundaries are drawn (default:\n"
    "                       VELOCITY.DAT's, else the layer most points of PATHLINE lie in)\n"
    "  --period P           the stress period whose wells and boundaries are drawn (default:\n"
    "                       VELOCITY.DAT's, else 1); --step S the time step it names\n"
    "  --well L,R,C[,Q]     a well at layer L, row R, column C, with rate Q (negative: pumping);\n"
    "                       repeatable\n"
    "  --wel FILE           the wells of a flow model's well file, of that period\n"
    "  --riv FILE, --drn FILE, --ghb FILE, --chd FILE\n"
    "                       the river, drain, general-head and constant-head cells of a flow\n"
    "                       model's package file (MODFLOW-2005 or MODFLOW 6), of that period\n"
    "  --sim FILE [--model NAME] | --nam FILE\n"
    "                       the model's name files: its well and boundary files (unless given)\n"
    "                       and its length unit (unless --unit gives it)\n"
    "  --origin X,Y         the world coordinates of the grid's lower-left corner, for the\n"
    "                       GeoJSON file and the table (default: VELOCITY.DAT's, if it says)\n"
    "  --rotation A         the grid's rotation about that corner, degrees counter-clockwise\n"
    "  --grid-file FILE     origin, rotation and length unit from a MODFLOW 6 DIS file (or the\n"
    "                       unit of a MODFLOW-2005 DIS file)\n"
    "  --crs EPSG:N         the coordinate system of the world coordinates, named in the GeoJSON\n"
    "                       file for GDAL and QGIS\n"
    "  --unit TEXT          the length unit (default VELOCITY.DAT's, else \"model units\")\n"
    "  --csv FILE           also the bands as a table, a row per point\n"
    "  --profile FILE       also sigma against the distance along each path, as SVG\n"
    "  --time-marks T       a mark across each path every T time units of travel\n"
    "  --levels P,...       bands at these confidence levels in percent (68,95), nested; by\n"
    "                       default the result files' two standard deviations\n"
    "  --width PX           the picture's width in pixels (default 1000, at least 600)\n"
    "  --help, --version\n";

// The normal quantile of probability p, by bisection on erfc: exact to the last bits that a
// level given in percent can ask for.
double normalQuantile(double p) {
    // -40 to 40 holds the quantiles asked for here, and 200 halvings shrink that interval to what
    // a double can tell apart; the last ones change nothing.
    double low = -40, high = 40;
    for (int k = 0; k < 200; ++k) {
        // 0.5 erfc(-mid / sqrt 2) is the normal distribution up to mid. While it is below p the
        // quantile lies above mid, so low moves up; otherwise high moves down. p = 0.975 ends at
        // about 1.96.
        double const mid = 0.5 * (low + high);
        (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

// Without --levels the answer is one default BandLevel, which stands for the result files' own
// bands; a level given here sets fromFile to false and brings its own z.
std::vector<BandLevel> levelsOf(CommandArguments const& arguments) {
    std::optional<std::string> const given = arguments.value("levels");
    if (!given) return {BandLevel{}};
    std::vector<BandLevel> levels;
    for (std::string_view const item : commaItems(*given)) {
        std::optional<double> const percent = realNumber(item);
        if (!percent || !(*percent > 0 && *percent < 100))
            failCommand("--levels " + *given + ": '" + std::string(item) +
                        "' is not a percentage above 0 and below 100");
        BandLevel level;
        // A central band of 95 percent leaves 2.5 on either side, so its upper edge is the
        // quantile of 0.5 + 95 / 200 = 0.975, z about 1.96; 68 gives p = 0.84 and z about 0.99.
        level.z = normalQuantile(0.5 + *percent / 200.0);
        level.label = readableText(*percent) + "%";
        level.fromFile = false;
        levels.push_back(level);
    }
    // Widest first, whatever the order given: 68,95 becomes 95%, 68%.
    std::sort(levels.begin(), levels.end(),
              [](BandLevel const& a, BandLevel const& b) { return a.z > b.z; });
    return levels;
}

// nullopt leaves the choice to the loading of the model, which a default number here would hide.
// The fallback 1 is not used, as has() was asked first.
std::optional<std::int32_t> positiveOption(CommandArguments const& arguments,
                                           std::string_view name) {
    if (!arguments.has(name)) return std::nullopt;
    std::int32_t const value = integerOption(arguments, name, 1);
    if (value < 1)
        failCommand("--" + std::string(name) + " " + std::to_string(value) + ": not 1 or more");
    return value;
}

// Gathers what loadMapModel needs. The order of the blocks matters: wells and boundary files named
// by options are entered before the name files fill in what is still open, and the grid file sets
// the placement and unit before --origin, --rotation and --unit change them.
MapRequest requestOf(CommandArguments const& arguments, std::optional<ModelFiles> const& files) {
    MapRequest request;
    request.dir = ".";
    request.layer = positiveOption(arguments, "layer");
    request.period = positiveOption(arguments, "period");
    request.step = positiveOption(arguments, "step");
    for (std::string const& given : arguments.values("result")) {
        // "2=RUN2.DAT" gives eq = 1, particle 2 and the file RUN2.DAT; only the first '=' splits,
        // so a file name may contain one. Without any '=' particle is nullopt and the test below
        // stops there, before eq + 1, which would wrap to 0.
        std::size_t const eq = given.find('=');
        std::optional<std::int32_t> const particle =
            eq == std::string::npos ? std::nullopt : wholeNumber(given.substr(0, eq));
        if (!particle || eq + 1 == given.size())
            failCommand("--result " + given + ": not PARTICLE=FILE");
        // Naming a particle twice keeps the later file.
        request.results[*particle] = given.substr(eq + 1);
    }
    for (std::string const& given : arguments.values("well")) {
        std::optional<Well> const well = parseWell(given);
        if (!well) failCommand("--well " + given + ": not LAYER,ROW,COLUMN or LAYER,ROW,COLUMN,Q");
        request.wells.push_back(*well);
    }
    request.wellFile = arguments.value("wel").value_or("");
    // Used twice, for the options themselves and, in upper case and parentheses, for the roles in
    // the name files: ghb is looked for as "(GHB)".
    static constexpr std::pair<std::string_view, BoundaryKind> boundaryOptions[] = {
        {"chd", BoundaryKind::constantHead},
        {"riv", BoundaryKind::river},
        {"drn", BoundaryKind::drain},
        {"ghb", BoundaryKind::generalHead}};
    for (auto const& [option, kind] : boundaryOptions)
        if (std::optional<std::string> const name = arguments.value(option))
            request.boundaryFiles.push_back({kind, *name});
    if (files) {
        for (ListedFile const& file : files->boundaries) {
            if (file.role.find("(WEL)") != std::string::npos) {
                // Either --wel or --well sets aside the wells of the name files, so the two
                // sources are not drawn together.
                if (request.wellFile.empty() && request.wells.empty())
                    request.wellFile = requiredFile(file).string();
                continue;
            }
            for (auto const& [option, kind] : boundaryOptions) {
                std::string key = "(" + std::string(option) + ")";
                for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
                // An option replaces the listed files of its own kind only: with --riv given, the
                // drains still come from the name file. Several listed files of one kind are all
                // added.
                if (file.role.find(key) != std::string::npos && !arguments.has(option))
                    request.boundaryFiles.push_back({kind, requiredFile(file).string()});
            }
        }
    }
    if (std::optional<std::string> const grid = arguments.value("grid-file")) {
        GridFileFacts const facts = readGridFileFacts(*grid);
        if (facts.placement) request.placement = facts.placement;
        request.lengthUnit = facts.lengthUnit;
    }
    if (arguments.has("origin") || arguments.has("rotation")) {
        // Starts from the grid file's placement if there is one, so --rotation 30 alone turns the
        // grid about the corner the file gave, and --origin alone keeps the file's rotation.
        WorldPlacement placement = request.placement.value_or(WorldPlacement{});
        if (std::optional<std::pair<double, double>> const origin = pairOption(arguments, "origin"))
            std::tie(placement.x, placement.y) = *origin;
        if (std::optional<double> const rotation = realOption(arguments, "rotation"))
            placement.rotation = *rotation;
        placement.from = arguments.has("origin") ? "--origin" : "--rotation";
        request.placement = placement;
    }
    // The order is --unit, then the grid file, then the name files. If none of them says, the
    // request's unit stays empty.
    if (std::optional<std::string> const unit = arguments.value("unit"))
        request.lengthUnit = *unit;
    else if (request.lengthUnit.empty() && files)
        request.lengthUnit = files->lengthUnit;
    request.levels = levelsOf(arguments);
    return request;
}

// The model's packages that the map draws, as its name files list them, each said on `out`.
std::optional<ModelFiles> nameFiles(CommandArguments const& arguments, std::ostream& out) {
    if (arguments.has("sim") && arguments.has("nam"))
        failCommand("--sim and --nam: give one name file");
    if (arguments.has("model") && !arguments.has("sim"))
        failCommand("--model NAME chooses a model of a simulation: give --sim FILE too");
    if (!arguments.has("sim") && !arguments.has("nam")) return std::nullopt;
    ModelFiles files = arguments.has("sim")
                           ? simulationFiles(*arguments.value("sim"), arguments.value("model"))
                           : modflow2005Files(*arguments.value("nam"));
    // Tells the user what requestOf will do with the listed wells, so its condition and this one
    // must stay the same.
    bool const wellsGiven = arguments.has("wel") || arguments.has("well");
    for (ListedFile const& file : files.boundaries) {
        out << foundLine(file);
        if (file.role.find("(WEL)") == std::string::npos) {
            // The same four kinds as boundaryOptions in requestOf; a kind added there must be
            // added here, or its file would be called not drawn.
            bool const drawn = file.role.find("(RIV)") != std::string::npos ||
                               file.role.find("(DRN)") != std::string::npos ||
                               file.role.find("(GHB)") != std::string::npos ||
                               file.role.find("(CHD)") != std::string::npos;
            if (!drawn) out << "; not drawn";
        } else if (wellsGiven)
            out << "; " << (arguments.has("wel") ? "--wel" : "--well") << " given instead";
        out << '\n';
    }
    return files;
}

// What was drawn, a line for each particle and each thing worth knowing.
void report(MapModel const& model, std::ostream& out) {
    for (MapParticle const& particle : model.particles) {
        out << "Particle " << particle.path.particleId << ": "
            << counted(particle.path.npoints, "point") << ", "
            << (particle.direction < 0 ? "backward" : "forward") << ", ";
        // hasBand decides first. Without it, an empty band on a path of two or more points is told
        // as a missing result file, and what is left as a path of one point.
        if (particle.hasBand)
            out << "band from " << particle.resultFile << '\n';
        else if (particle.band.empty() && particle.path.npoints >= 2)
            out << "no band (no file " << particle.resultFile << ")\n";
        else
            out << "no band (a single point)\n";
    }
    // Needs at least one particle, since front() of an empty vector is undefined. The first path's
    // tracking direction stands for the whole file and is compared with each particle's own.
    std::int32_t const fileDirection = model.particles.front().path.trackingDirection;
    for (MapParticle const& particle : model.particles)
        if (particle.direction != fileDirection)
            out << "Particle " << particle.path.particleId << " is drawn "
                << (particle.direction < 0 ? "backward" : "forward")
                << ", as its records say; velmor, run on this PATHLINE, takes every particle "
                << (fileDirection < 0 ? "backward" : "forward")
                << ", as the file's last record is\n";
    // The text takes the drawn particles to be numbered from 1 without a gap, so the first missing
    // one is their count + 1: with 1 and 2 drawn and records of 4, it names particle 3.
    if (model.recordsNotDrawn > 0)
        out << counted(model.recordsNotDrawn, "record") << " of PATHLINE belong to "
            << "particles after particle " << model.particles.size() + 1
            << ", which has none and ends velmor's run; not drawn\n";
    if (model.ibound.read()) {
        std::int64_t inactive = 0, constant = 0;
        // In IBOUND 0 marks an inactive cell and a negative value a constant head; each comparison
        // adds 1 or 0.
        for (std::int32_t const v : model.ibound.values.values()) {
            inactive += v == 0;
            constant += v < 0;
        }
        out << "IBOUND of layer " << model.layer << ": " << counted(inactive, "inactive cell")
            << ", " << counted(constant, "constant-head cell") << '\n';
    } else {
        out << "Cells not shaded: " << model.ibound.unread << '\n';
    }
    // Wells that all lie in other layers still give a line, with the hint of --layer.
    if (!model.wells.empty() || model.otherLayerWells > 0) {
        out << counted(std::int64_t(model.wells.size()), "well") << " in layer " << model.layer;
        if (model.otherLayerWells > 0)
            out << "; " << counted(model.otherLayerWells, "well")
                << " of other layers not drawn (--layer K draws those of layer K)";
        out << '\n';
    }
    for (std::string const& note : model.boundaryNotes) out << note << '\n';
    // Layer and period can come from different places. This chain prints the period, with the
    // layer if both are from VELOCITY.DAT; the next prints the layer alone, so nothing is said
    // twice.
    if (model.layerFrom == "VELOCITY.DAT" && model.periodFrom == "VELOCITY.DAT")
        out << "Layer " << model.layer << ", period " << model.period << ", step " << model.step
            << " as VELOCITY.DAT's first line says\n";
    else if (model.periodFrom == "VELOCITY.DAT")
        out << "Period " << model.period << ", step " << model.step
            << " as VELOCITY.DAT's first line says\n";
    // A separate chain, because a layer found from PATHLINE can go with a period from
    // VELOCITY.DAT, and then both lines are wanted. Layer 1 found from PATHLINE gets no line.
    if (model.layerFrom == "VELOCITY.DAT" && model.periodFrom != "VELOCITY.DAT")
        out << "Layer " << model.layer << " as VELOCITY.DAT's first line says\n";
    else if (model.layerFrom.starts_with("PATHLINE") && model.layer != 1)
        out << "Layer " << model.layer << ", where most points of PATHLINE lie (--layer K "
            << "draws another)\n";
    if (model.placement)
        out << "GeoJSON in world coordinates: the grid's corner at ("
            << readableText(model.placement->x) << ", " << readableText(model.placement->y)
            << "), turned " << readableText(model.placement->rotation) << " degrees ("
            << model.placement->from << ")\n";
    std::vector<std::int32_t> cut;
    for (MapParticle const& particle : model.particles)
        if (particle.clipped) cut.push_back(particle.path.particleId);
    if (!cut.empty()) {
        out << (cut.size() == 1 ? "The band of particle " : "The bands of particles ");
        for (std::size_t n = 0; n < cut.size(); ++n) out << (n > 0 ? ", " : "") << cut[n];
        out << (cut.size() == 1 ? " is" : " are") << " cut at the grid's edge\n";
    }
    if (std::int64_t const outside = pointsOutsideGrid(model); outside > 0)
        out << counted(outside, "point lies", "points lie")
            << " outside the grid; the picture shows them as far as its margin\n";
}

}  // namespace

// The third value of an option marks it repeatable: only result and well, which requestOf reads
// with values(). runCommand refuses the others when given twice, so reading them with value()
// loses nothing. With both operand limits 0, stray words are refused too.
CommandDescription const& mapCommand() {
    static CommandDescription const command{
        "velmor-map",
        "[--out FILE] [--geojson FILE] [--result N=FILE]... [--layer K] [--well L,R,C[,Q]]... "
        "[--period P] [--step S] [--wel FILE] [--riv FILE] [--drn FILE] [--ghb FILE] "
        "[--chd FILE] [--sim FILE [--model NAME] | --nam FILE] [--origin X,Y] [--rotation A] "
        "[--grid-file FILE] [--crs EPSG:N] [--unit TEXT] [--csv FILE] [--profile FILE] "
        "[--time-marks T] [--levels P,...] [--width PX]",
        help,
        {{"out", true},      {"geojson", true},   {"result", true, true}, {"layer", true},
         {"period", true},   {"step", true},      {"well", true, true},   {"wel", true},
         {"riv", true},      {"drn", true},       {"ghb", true},          {"chd", true},
         {"sim", true},      {"model", true},     {"nam", true},          {"origin", true},
         {"rotation", true}, {"grid-file", true}, {"crs", true},          {"unit", true},
         {"csv", true},      {"profile", true},   {"time-marks", true},   {"levels", true},
         {"width", true}},
        0,
        0};
    return command;
}

// Reads the options without loading the model. The width, the time marks and the coordinate system
// are checked first, so that a mistake in them is told before nameFiles reads a file or writes its
// lines on out.
MapCommandRequest mapRequest(CommandArguments const& arguments, std::ostream& out) {
    MapCommandRequest request;
    SvgOptions& options = request.picture;
    options.width = integerOption(arguments, "width", 1000);
    if (options.width <= 0)
        failCommand("--width " + std::to_string(options.width) + ": not a width in pixels");
    if (options.width < minimumSvgWidth)
        failCommand("--width " + std::to_string(options.width) + ": the legend and the map need " +
                    std::to_string(minimumSvgWidth) + " pixels");
    if (arguments.has("time-marks")) {
        std::optional<double> const every = realOption(arguments, "time-marks");
        if (!every || !(*every > 0) || !std::isfinite(*every))
            failCommand("--time-marks " + *arguments.value("time-marks") + ": not a time above 0");
        options.timeMarks = *every;
    }
    std::string& crs = request.crs;
    if (std::optional<std::string> const given = arguments.value("crs")) {
        std::string_view code(*given);
        // The prefix may be left out, and is accepted in all capitals or all small letters:
        // EPSG:28992, epsg:28992 and 28992 give the same code. A bare "EPSG:" is not longer than
        // 5, keeps its prefix and fails as a number.
        if (code.size() > 5 && (code.substr(0, 5) == "EPSG:" || code.substr(0, 5) == "epsg:"))
            code.remove_prefix(5);
        if (!wholeNumber(code) || *wholeNumber(code) <= 0)
            failCommand("--crs " + *given + ": not EPSG:N, the number of a coordinate system");
        crs = std::string(code);
    }
    std::optional<ModelFiles> const modelFiles = nameFiles(arguments, out);
    // the outputs by option, the picture first
    std::vector<std::pair<std::string, std::string>>& outputs = request.outputs;
    // The picture is made even without --out. The first word of each pair is the option, which
    // later picks the renderer and is named in error lines.
    outputs = {{"out", arguments.value("out").value_or("BANDS.SVG")}};
    for (char const* option : {"geojson", "csv", "profile"})
        if (std::optional<std::string> const name = arguments.value(option))
            outputs.emplace_back(option, *name);
    for (auto const& [option, name] : outputs)
        if (name.empty()) failCommand("an output file needs a name");

    request.model = requestOf(arguments, modelFiles);
    return request;
}

void drawMap(MapCommandRequest const& request, std::ostream& out) {
    SvgOptions options = request.picture;
    std::string const& crs = request.crs;
    std::vector<std::pair<std::string, std::string>> const& outputs = request.outputs;
    if (crs.size() > 0 && !request.model.placement)
        out << "The GeoJSON file names EPSG:" << crs
            << ", but nothing places the grid (--origin, --grid-file or VELOCITY.DAT): its "
               "coordinates are the model's\n";
    MapModel const model = loadMapModel(request.model);
    options.unit = model.lengthUnit.empty() ? "model units" : model.lengthUnit;
    // filesRead comes with the loaded model, so the outputs are checked against it here, still
    // before one of them is written.
    std::vector<std::filesystem::path> const inputs(model.filesRead.begin(), model.filesRead.end());
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        refuseToOverwriteInput(outputs[n].second, outputs[n].first, inputs);
        // Each output is compared with the earlier ones only, which covers each pair once.
        for (std::size_t m = 0; m < n; ++m)
            // by any spelling or link, as "./BANDS.SVG" is BANDS.SVG
            if (outputs[n].second == outputs[m].second ||
                locate(outputs[n].second).sameAs(locate(outputs[m].second)))
                failCommand(outputs[n].second + ": --" + outputs[m].first + " and --" +
                            outputs[n].first + " name the same file");
    }
    // Every file is written before any is renamed into place, and all are renamed together, so
    // that one that cannot be written leaves no new file of the others either.
    OutputSet files;
    for (auto const& [option, name] : outputs) {
        // The last branch takes whatever is left: an output option added to mapRequest needs its
        // own branch here, or its file would hold the profile.
        std::string const text = option == "out"       ? mapSvg(model, options)
                                 : option == "geojson" ? mapGeoJson(model, crs)
                                 : option == "csv"     ? bandTable(model)
                                                   : profileSvg(model, options.width, options.unit);
        ReplacedFile& file = files.add(std::filesystem::path(name));
        // A file that has already failed is passed over; commit() below then tells of it through
        // failure().
        if (!file.failed()) file.write(text);
    }
    if (!files.commit()) {
        ReplacedFile const& failed = *files.failure();
        failCommand(failed.target().string() + ": cannot be written: " + failed.reason());
    }
    // Comes after the commit, so that a run whose files could not be put in place ends with its
    // error line and without any "Wrote" line.
    report(model, out);
    for (auto const& [option, name] : outputs) out << "Wrote " << name << '\n';
}

void runMap(CommandArguments const& arguments, std::ostream& out) {
    drawMap(mapRequest(arguments, out), out);
}

}  // namespace velmor
