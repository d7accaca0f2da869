#include "commands/map_command.hpp"

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

#include "base/counted_text.hpp"
#include "base/failure.hpp"
#include "cli/option_values.hpp"
#include "cli/output_files.hpp"
#include "map/geojson.hpp"
#include "map/map_model.hpp"
#include "map/svg.hpp"
#include "files/replaced_file.hpp"
#include "model/name_files.hpp"

namespace velmor {
namespace {

constexpr std::string_view help =
    "Draws the pathlines of PATHLINE and their uncertainty bands from the result files of a\n"
    "velmor run over the model grid of BAS.DAT and BCF.DAT, in the working directory.\n"
    "\n"
    "  --out FILE           the SVG picture (default BANDS.SVG)\n"
    "  --geojson FILE       also the paths, bands and wells as GeoJSON, in model coordinates\n"
    "  --result N=FILE      the result file of particle N, when it was not the one offered\n"
    "                       (RESULT1.DAT for particle 1, ...); repeatable\n"
    "  --layer K            the layer whose IBOUND and wells are drawn (default 1)\n"
    "  --well L,R,C[,Q]     a well at layer L, row R, column C, with rate Q (negative: pumping);\n"
    "                       repeatable\n"
    "  --wel FILE           the wells of a flow model's well file (first period with wells)\n"
    "  --sim FILE [--model NAME] | --nam FILE\n"
    "                       the model's name files: its well file (unless --wel or --well\n"
    "                       gives the wells) and its length unit (unless --unit gives it)\n"
    "  --origin X,Y         where the grid's lower-left corner lies in PATHLINE's coordinates\n"
    "                       (default 0,0)\n"
    "  --unit TEXT          the length unit, for the scale bar and legend (default \"model "
    "units\")\n"
    "  --width PX           the picture's width in pixels (default 1000, at least 600)\n"
    "  --help, --version\n";

MapRequest requestOf(CommandArguments const& arguments, std::optional<ModelFiles> const& files) {
    MapRequest request;
    request.dir = ".";
    request.layer = integerOption(arguments, "layer", 1);
    for (std::string const& given : arguments.values("result")) {
        std::size_t const eq = given.find('=');
        std::optional<std::int32_t> const particle =
            eq == std::string::npos ? std::nullopt : wholeNumber(given.substr(0, eq));
        if (!particle || eq + 1 == given.size())
            failCommand("--result " + given + ": not PARTICLE=FILE");
        request.results[*particle] = given.substr(eq + 1);
    }
    for (std::string const& given : arguments.values("well")) {
        std::optional<Well> const well = parseWell(given);
        if (!well) failCommand("--well " + given + ": not LAYER,ROW,COLUMN or LAYER,ROW,COLUMN,Q");
        request.wells.push_back(*well);
    }
    request.wellFile = arguments.value("wel").value_or("");
    if (files && request.wellFile.empty() && request.wells.empty())
        for (ListedFile const& file : files->boundaries)
            if (file.role.find("(WEL)") != std::string::npos)
                request.wellFile = requiredFile(file).string();
    if (std::optional<std::pair<double, double>> const origin = pairOption(arguments, "origin"))
        std::tie(request.originX, request.originY) = *origin;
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
    bool const wellsGiven = arguments.has("wel") || arguments.has("well");
    for (ListedFile const& file : files.boundaries) {
        out << foundLine(file);
        if (file.role.find("(WEL)") == std::string::npos)
            out << "; not drawn (the map draws the wells of the boundary packages)";
        else if (wellsGiven)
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
        if (particle.hasBand)
            out << "band from " << particle.resultFile << '\n';
        else if (particle.band.empty() && particle.path.npoints >= 2)
            out << "no band (no file " << particle.resultFile << ")\n";
        else
            out << "no band (a single point)\n";
    }
    std::int32_t const fileDirection = model.particles.front().path.trackingDirection;
    for (MapParticle const& particle : model.particles)
        if (particle.direction != fileDirection)
            out << "Particle " << particle.path.particleId << " is drawn "
                << (particle.direction < 0 ? "backward" : "forward")
                << ", as its records say; velmor, run on this PATHLINE, takes every particle "
                << (fileDirection < 0 ? "backward" : "forward")
                << ", as the file's last record is\n";
    if (model.recordsNotDrawn > 0)
        out << counted(model.recordsNotDrawn, "record") << " of PATHLINE belong to "
            << "particles after particle " << model.particles.size() + 1
            << ", which has none and ends velmor's run; not drawn\n";
    if (model.ibound.read()) {
        std::int64_t inactive = 0, constant = 0;
        for (std::int32_t const v : model.ibound.values.values()) {
            inactive += v == 0;
            constant += v < 0;
        }
        out << "IBOUND of layer " << model.layer << ": " << counted(inactive, "inactive cell")
            << ", " << counted(constant, "constant-head cell") << '\n';
    } else {
        out << "Cells not shaded: " << model.ibound.unread << '\n';
    }
    if (!model.wells.empty() || model.otherLayerWells > 0) {
        out << counted(std::int64_t(model.wells.size()), "well") << " in layer " << model.layer;
        if (model.otherLayerWells > 0)
            out << "; " << counted(model.otherLayerWells, "well")
                << " of other layers not drawn (--layer K draws those of layer K)";
        out << '\n';
    }
    if (std::int64_t const outside = pointsOutsideGrid(model); outside > 0)
        out << counted(outside, "point lies", "points lie")
            << " outside the grid; the picture shows them\n";
}

}  // namespace

CommandDescription const& mapCommand() {
    static CommandDescription const command{
        "velmor-map",
        "[--out FILE] [--geojson FILE] [--result N=FILE]... [--layer K] [--well L,R,C[,Q]]... "
        "[--wel FILE] [--sim FILE [--model NAME] | --nam FILE] [--origin X,Y] [--unit TEXT] "
        "[--width PX]",
        help,
        {{"out", true},
         {"geojson", true},
         {"result", true, true},
         {"layer", true},
         {"well", true, true},
         {"wel", true},
         {"sim", true},
         {"model", true},
         {"nam", true},
         {"origin", true},
         {"unit", true},
         {"width", true}},
        0,
        0};
    return command;
}

void runMap(CommandArguments const& arguments, std::ostream& out) {
    SvgOptions options;
    options.width = integerOption(arguments, "width", 1000);
    if (options.width <= 0)
        failCommand("--width " + std::to_string(options.width) + ": not a width in pixels");
    if (options.width < minimumSvgWidth)
        failCommand("--width " + std::to_string(options.width) + ": the legend and the map need " +
                    std::to_string(minimumSvgWidth) + " pixels");
    std::optional<ModelFiles> const modelFiles = nameFiles(arguments, out);
    options.unit = arguments.value("unit").value_or(
        modelFiles && !modelFiles->lengthUnit.empty() ? modelFiles->lengthUnit : "model units");
    std::string const svgName = arguments.value("out").value_or("BANDS.SVG");
    std::optional<std::string> const geoName = arguments.value("geojson");
    if (svgName.empty() || (geoName && geoName->empty()))
        failCommand("an output file needs a name");

    MapModel const model = loadMapModel(requestOf(arguments, modelFiles));
    std::vector<std::filesystem::path> const inputs(model.filesRead.begin(), model.filesRead.end());
    refuseToOverwriteInput(svgName, "out", inputs);
    if (geoName) {
        refuseToOverwriteInput(*geoName, "geojson", inputs);
        // by any spelling or link, as "./BANDS.SVG" is BANDS.SVG
        if (*geoName == svgName || locate(*geoName).sameAs(locate(svgName)))
            failCommand(*geoName + ": --out and --geojson name the same file");
    }
    std::string const svg = mapSvg(model, options);
    std::string const geo = geoName ? mapGeoJson(model) : std::string();
    // Both files are written before either is renamed into place, and renamed together, so
    // that a GeoJSON file that cannot be written leaves no new picture either.
    OutputSet files;
    ReplacedFile& svgFile = files.add(std::filesystem::path(svgName));
    if (!svgFile.failed()) svgFile.write(svg);
    if (geoName) {
        ReplacedFile& geoFile = files.add(std::filesystem::path(*geoName));
        if (!geoFile.failed()) geoFile.write(geo);
    }
    if (!files.commit()) {
        ReplacedFile const& failed = *files.failure();
        failCommand(failed.target().string() + ": cannot be written: " + failed.reason());
    }
    report(model, out);
    out << "Wrote " << svgName << '\n';
    if (geoName) out << "Wrote " << *geoName << '\n';
}

}  // namespace velmor
