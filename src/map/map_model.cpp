#include "map/map_model.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <optional>
#include <ostream>
#include <set>
#include <system_error>

#include "base/counted_text.hpp"
#include "base/failure.hpp"
#include "base/number_text.hpp"
#include "base/text_words.hpp"
#include "cli/option_values.hpp"
#include "files/file_identity.hpp"
#include "files/input_file.hpp"
#include "input/result_file_name.hpp"
#include "model/model_text.hpp"
#include "textio/text_file.hpp"

namespace velmor {
namespace {

double sum(OneBased<double> const& widths) {
    double total = 0.0;
    for (double const w : widths.values()) total += w;
    return total;
}

void checkGrid(GridGeometry const& grid) {
    if (grid.ncol <= 0 || grid.nrow <= 0)
        failCommand("BAS.DAT: a grid of " + std::to_string(grid.nrow) + " rows and " +
                    std::to_string(grid.ncol) + " columns has no cells to draw");
    auto const check = [](OneBased<double> const& widths, char const* what) {
        for (std::int32_t k = 1; k <= widths.size(); ++k)
            if (!(widths(k) > 0.0 && std::isfinite(widths(k))))
                failCommand(std::string("BCF.DAT: ") + what + " " + std::to_string(k) +
                            " is not wider than 0, and the map needs every width");
    };
    check(grid.delr, "column");
    check(grid.delc, "row");
    if (!std::isfinite(sum(grid.delr)) || !std::isfinite(sum(grid.delc)))
        failCommand("BCF.DAT: the widths add up to more than a number can hold");
}

// The band of one particle from its result file, when the file is there.
void readBand(MapParticle& particle, MapRequest const& request, double extent, MapModel& model) {
    std::int32_t const id = particle.path.particleId;
    auto const named = request.results.find(id);
    particle.resultFile = named != request.results.end() ? named->second : offeredResultFile(id);
    std::filesystem::path const file = request.dir / particle.resultFile;
    bool const present = fileStatus(file).has_value();
    if (!present) {
        if (named != request.results.end())
            failCommand(particle.resultFile + ": does not exist (--result " + std::to_string(id) +
                        "=" + particle.resultFile + ")");
        return;  // drawn as a path only
    }
    InputText const input = readInputFile(file, particle.resultFile);
    if (!input.text) failCommand(particle.resultFile + ": " + unreadableReason(input));
    std::optional<std::string> const& text = input.text;
    std::string failure;
    std::optional<std::vector<ResultLine>> lines = parseResultFile(*text, failure);
    if (!lines) failCommand(particle.resultFile + ": " + failure);
    std::string const mismatch = resultMismatch(*lines, particle.path, extent);
    if (!mismatch.empty())
        failCommand(particle.resultFile + " does not belong to particle " + std::to_string(id) +
                    ": " + mismatch);
    particle.band = std::move(*lines);
    particle.hasBand = particle.path.npoints >= 2;  // one point has a file but no band
    model.filesRead.push_back(particle.resultFile);
}

void readParticles(MapRequest const& request, MapModel& model) {
    std::optional<std::string> const text = readWholeFile(request.dir / "PATHLINE");
    if (!text) stopOnOpen(ModelFile::pathline);
    model.filesRead.push_back("PATHLINE");
    PathlineRecords const records(*text);
    // The larger side of the grid, the length scale for resultMismatch's tolerance: 10 columns of
    // 100 and 5 rows of 100 give 1000.
    double const extent = std::max(sum(model.grid.delr), sum(model.grid.delc));
    std::int64_t drawnRecords = 0;
    std::int32_t recordCount = 0;
    // Stopping short of INT32_MAX keeps ++id from overflowing.
    for (std::int32_t id = 1; id < INT32_MAX; ++id) {
        PathlineCount const count = records.count(id);
        recordCount = count.recordCount;
        if (count.npoints == 0) break;  // velmor ends its run here too
        MapParticle particle;
        // The path is sized from the count first, and load then fills it with the same count.
        particle.path = sizedPathline(id, count.npoints);
        records.load(particle.path, id, count);
        particle.direction = records.ownDirection(id, count);
        for (std::int32_t k = 1; k <= particle.path.npoints; ++k)
            if (!std::isfinite(particle.path.pathX(k)) || !std::isfinite(particle.path.pathY(k)))
                failCommand("PATHLINE: point " + std::to_string(k) + " of particle " +
                            std::to_string(id) + " is not a finite number");
        drawnRecords += count.npoints;
        model.particles.push_back(std::move(particle));
    }
    if (model.particles.empty()) failCommand("PATHLINE holds no record of particle 1");
    // With 10 records counted and 7 drawn, 3 remain. The subtraction is done in 64 bits and held
    // at 0, and the result fits 32 bits because it cannot exceed recordCount.
    model.recordsNotDrawn = std::int32_t(std::max<std::int64_t>(recordCount - drawnRecords, 0));
    // readBand looks up only the particles that were loaded, so without this test a --result for
    // any other number would be ignored without a word.
    for (auto const& [id, name] : request.results)
        if (id < 1 || std::size_t(id) > model.particles.size())
            failCommand("--result " + std::to_string(id) + "=" + name + ": PATHLINE has no " +
                        "particle " + std::to_string(id) + " before the first number without " +
                        "records");
    // Bands wait until all paths are in, so faults in PATHLINE and in the --result numbers are
    // reported before a result file is opened.
    for (MapParticle& particle : model.particles) readBand(particle, request, extent, model);
}

void checkCell(std::int32_t layer, std::int32_t row, std::int32_t column, GridGeometry const& grid,
               std::string const& source, std::string const& what) {
    if (layer < 1 || layer > grid.nlay || row < 1 || row > grid.nrow || column < 1 ||
        column > grid.ncol)
        failCommand(source + ": the " + what + " at layer " + std::to_string(layer) + ", row " +
                    std::to_string(row) + ", column " + std::to_string(column) +
                    " lies outside the grid of " + counted(grid.nlay, "layer") + ", " +
                    counted(grid.nrow, "row") + " and " + counted(grid.ncol, "column"));
}

// "layer 1", "layers 1, 3"
std::string layerList(std::set<std::int32_t> const& layers) {
    std::string text = layers.size() == 1 ? "layer " : "layers ";
    for (std::int32_t const layer : layers)
        text += (text.back() == ' ' ? "" : ", ") + std::to_string(layer);
    return text;
}

// A list file of the package `wanted`, refused when it is plainly another package's file.
std::vector<Well> listOf(MapRequest const& request, std::string const& name,
                         std::string_view wanted, std::string const& option, MapModel& model) {
    std::filesystem::path const file = request.dir / name;
    std::string const other = otherPackage(file, wanted);
    if (!other.empty()) failCommand(name + ": is a " + other + ", not what " + option + " takes");
    std::string failure;
    std::optional<std::vector<Well>> const listed = readListFile(file, model.period, failure);
    if (!listed) failCommand(name + ": " + failure);
    model.filesRead.push_back(name);
    return *listed;
}

void readWells(MapRequest const& request, MapModel& model) {
    std::vector<std::pair<Well, std::string>> wells;  // with where each comes from
    for (Well const& well : request.wells)
        wells.emplace_back(well, "--well " + std::to_string(well.layer) + "," +
                                     std::to_string(well.row) + "," + std::to_string(well.column));
    if (!request.wellFile.empty())
        for (Well const& well : listOf(request, request.wellFile, "WEL", "--wel", model))
            wells.emplace_back(well, request.wellFile);
    for (auto const& [well, source] : wells) {
        checkCell(well.layer, well.row, well.column, model.grid, source, "well");
        if (well.layer == model.layer)
            model.wells.push_back(well);
        else
            ++model.otherLayerWells;
    }
}

void readBoundaries(MapRequest const& request, MapModel& model) {
    for (BoundaryFile const& file : request.boundaryFiles) {
        static constexpr std::string_view keys[] = {"CHD", "RIV", "DRN", "GHB"};
        static constexpr std::string_view options[] = {"--chd", "--riv", "--drn", "--ghb"};
        std::size_t const k = std::size_t(file.kind);
        std::vector<Well> const cells =
            listOf(request, file.name, keys[k], std::string(options[k]), model);
        // a plan view shows a river or a drain of any layer: the paths pass over and under it
        std::set<std::int32_t> layers;
        for (Well const& cell : cells) {
            checkCell(cell.layer, cell.row, cell.column, model.grid, file.name,
                      boundaryName(file.kind) + " cell");
            model.boundaries.push_back({file.kind, cell.layer, cell.row, cell.column});
            layers.insert(cell.layer);
        }
        model.boundaryNotes.push_back(
            file.name + ": " +
            counted(std::int64_t(cells.size()), boundaryName(file.kind) + " cell") + " in period " +
            std::to_string(model.period) +
            (layers.empty() ? std::string() : " (" + layerList(layers) + ")"));
    }
}

// VELOCITY.DAT's first line, when the file is there and the line says where it came from.
std::optional<VelocityProvenance> readProvenance(std::filesystem::path const& dir) {
    OpenedInput file = openInputFile(dir / "VELOCITY.DAT");
    if (!file.opened()) return std::nullopt;
    std::string head(4096, '\0');
    std::int64_t const got = readInput(file.fd, head.data(), head.size());
    closeInput(file);
    if (got <= 0) return std::nullopt;
    head.resize(std::size_t(got));
    return parseProvenanceLine(firstLine(withoutByteOrderMark(head)));
}

// The layer most of the paths' points lie in, or 0 when PATHLINE gives none.
std::int32_t pathsLayer(MapModel const& model) {
    std::map<std::int32_t, std::int64_t> counts;
    for (MapParticle const& particle : model.particles)
        for (std::int32_t k = 1; k <= particle.path.npoints; ++k)
            ++counts[particle.path.pathLayer(k)];
    std::int32_t best = 0;
    std::int64_t most = 0;
    for (auto const& [layer, count] : counts)
        if (layer >= 1 && layer <= model.grid.nlay && count > most) {
            best = layer;
            most = count;
        }
    return best;
}

// VELMOR.LST's verdict on each particle: its line "  validity   ..." in the block "particle N".
void readValidity(std::filesystem::path const& dir, MapModel& model) {
    std::optional<std::string> const text = readWholeFile(dir / "VELMOR.LST");
    if (!text) return;
    std::map<std::int32_t, std::string> verdicts;
    std::int32_t current = 0;
    for (std::string_view const line : textLines(*text)) {
        if (line.starts_with("particle ")) {
            current = wholeNumber(line.substr(9)).value_or(0);
        } else if (current > 0 && line.starts_with("  validity ")) {
            if (std::string_view const value = trimmedLeft(line.substr(11), " "); !value.empty())
                verdicts[current] = std::string(value);
        } else if (!line.starts_with("  ")) {
            current = 0;
        }
    }
    for (MapParticle& particle : model.particles) {
        auto const found = verdicts.find(particle.path.particleId);
        if (found != verdicts.end()) particle.validity = found->second;
    }
}

}  // namespace

MapModel loadMapModel(MapRequest const& request) {
    MapModel model;
    model.grid = readGridGeometry(request.dir);
    model.filesRead = {"BAS.DAT", "BCF.DAT"};
    checkGrid(model.grid);
    model.provenance = readProvenance(request.dir);
    model.levels = request.levels;
    readParticles(request, model);
    VelocityProvenance const* const said = model.provenance ? &*model.provenance : nullptr;
    if (request.layer) {
        model.layer = *request.layer;
        model.layerFrom = "--layer";
    } else if (said && said->layerFirst == said->layerLast && said->layerFirst >= 1) {
        model.layer = said->layerFirst;
        model.layerFrom = "VELOCITY.DAT";
    } else if (std::int32_t const layer = pathsLayer(model); layer > 0) {
        model.layer = layer;
        model.layerFrom = "PATHLINE, where most points lie";
    } else {
        model.layerFrom = "the default";
    }
    if (model.layer < 1 || model.layer > model.grid.nlay)
        failCommand((model.layerFrom == "--layer" ? "--layer " : model.layerFrom + ": layer ") +
                    std::to_string(model.layer) + ": the grid has " +
                    counted(model.grid.nlay, "layer") + " (BAS.DAT)");
    model.period = request.period.value_or(said && said->period > 0 ? said->period : 1);
    model.step = request.step.value_or(said && said->step > 0 ? said->step : 1);
    model.periodFrom = request.period             ? "--period"
                       : said && said->period > 0 ? "VELOCITY.DAT"
                                                  : "the default";
    model.lengthUnit = !request.lengthUnit.empty() ? request.lengthUnit
                       : said                      ? said->lengthUnit
                                                   : std::string();
    if (request.placement)
        model.placement = request.placement;
    else if (said && said->placed)
        model.placement =
            WorldPlacement{said->xOrigin, said->yOrigin, said->rotation, "VELOCITY.DAT"};
    model.ibound = readIbound(request.dir, model.grid.nrow, model.grid.ncol, model.layer);
    readWells(request, model);
    readBoundaries(request, model);
    readValidity(request.dir, model);
    outlineBands(model);
    return model;
}

void outlineBands(MapModel& model) {
    PlaneBox const box = gridBox(model);
    double const extent = std::max(box.xmax - box.xmin, box.ymax - box.ymin);
    std::string const sides = significantText(box.xmax - box.xmin, 3) + " wide and " +
                              significantText(box.ymax - box.ymin, 3) + " tall";
    for (MapParticle& particle : model.particles) {
        particle.outlines.clear();
        particle.clipped = false;
        if (!particle.hasBand) continue;
        // the overlay's integer arithmetic overflows on a grid far thinner than it is long
        double const thinnest = std::min(box.xmax - box.xmin, box.ymax - box.ymin);
        if (!(thinnest >= 1e-6 * extent))
            failCommand(particle.resultFile + ": the grid is " + sides +
                        ", too thin for a band to be drawn on it");
        // nor on a grid so large that a band's own size vanishes beside the overlay's integer
        // scale; no model's grid is a thousand billion units long
        if (!(extent <= 1e12))
            failCommand(particle.resultFile + ": the grid is " + sides +
                        ", too large for a band to be drawn on it");
        for (std::size_t n = 0; n < particle.band.size(); ++n) {
            ResultLine const& line = particle.band[n];
            // edges this far out are no band of this model, and their outline would overflow
            double const reach = 1e6 * extent;
            if (!(std::fabs(line.xLeft - line.x) <= reach &&
                  std::fabs(line.yLeft - line.y) <= reach &&
                  std::fabs(line.xRight - line.x) <= reach &&
                  std::fabs(line.yRight - line.y) <= reach))
                failAt(particle.resultFile, {"line " + std::to_string(n + 1)},
                       "the band's edges lie more than a million times the grid's extent from "
                       "the point");
        }
        for (BandLevel const& level : model.levels) {
            std::vector<CrossSection> const sections = crossSections(particle, level);
            try {
                particle.outlines.push_back(bandOutline(sections, box));
            } catch (std::exception const& e) {  // the overlay's own failures
                failCommand(particle.resultFile + ": the band's outline cannot be formed (" +
                            e.what() + ")");
            }
            particle.clipped = particle.clipped || particle.outlines.back().clipped;
        }
    }
}

std::vector<CrossSection> crossSections(MapParticle const& particle, BandLevel const& level) {
    std::vector<CrossSection> sections;
    sections.reserve(particle.band.size());
    for (ResultLine const& line : particle.band) {
        if (level.fromFile) {
            sections.push_back({{line.xLeft, line.yLeft}, {line.xRight, line.yRight}});
            continue;
        }
        double const cx = midway(line.xLeft, line.xRight), cy = midway(line.yLeft, line.yRight);
        double const length = std::hypot(line.xRight - line.xLeft, line.yRight - line.yLeft);
        double const half = level.z * std::sqrt(line.moment);
        // a band of no width has no direction, and needs none
        double const ux = length > 0.0 ? (line.xRight - line.xLeft) / length : 0.0;
        double const uy = length > 0.0 ? (line.yRight - line.yLeft) / length : 0.0;
        sections.push_back({{cx - ux * half, cy - uy * half}, {cx + ux * half, cy + uy * half}});
    }
    return sections;
}

PlanePoint WorldPlacement::world(double mx, double my) const {
    if (rotation == 0.0) return {x + mx, y + my};
    double const a = rotation * std::numbers::pi / 180.0;
    double const c = std::cos(a), s = std::sin(a);
    return {x + mx * c - my * s, y + mx * s + my * c};
}

std::string boundaryName(BoundaryKind kind) {
    switch (kind) {
        case BoundaryKind::constantHead:
            return "constant-head";
        case BoundaryKind::river:
            return "river";
        case BoundaryKind::drain:
            return "drain";
        case BoundaryKind::generalHead:
            return "general-head";
    }
    return "boundary";
}

PlaneBox gridBox(MapModel const& model) {
    std::vector<double> const columns = columnEdges(model), rows = rowEdges(model);
    return {columns.front(), rows.back(), columns.back(), rows.front()};
}

std::vector<double> columnEdges(MapModel const& model) {
    std::vector<double> edges{0.0};
    double x = 0.0;
    for (double const w : model.grid.delr.values()) edges.push_back(x += w);
    return edges;
}

std::vector<double> rowEdges(MapModel const& model) {
    // counted from the bottom edge of the last row, where the origin lies
    std::vector<double> edges(std::size_t(model.grid.nrow) + 1);
    double y = 0.0;
    edges.back() = y;
    for (std::int32_t i = model.grid.nrow; i >= 1; --i)
        edges[std::size_t(i - 1)] = y += model.grid.delc(i);
    return edges;
}

std::int64_t pointsOutsideGrid(MapModel const& model) {
    std::vector<double> const columns = columnEdges(model), rows = rowEdges(model);
    std::int64_t outside = 0;
    for (MapParticle const& particle : model.particles)
        for (std::int32_t k = 1; k <= particle.path.npoints; ++k) {
            double const x = particle.path.pathX(k), y = particle.path.pathY(k);
            // The y tests are the reverse of the x tests because row edges decrease, the top being
            // front(). Strict comparisons leave points on the border inside.
            if (x < columns.front() || x > columns.back() || y < rows.back() || y > rows.front())
                ++outside;
        }
    return outside;
}

}  // namespace velmor
