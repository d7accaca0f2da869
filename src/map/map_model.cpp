#include "map/map_model.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <system_error>

#include "base/counted_text.hpp"
#include "base/failure.hpp"
#include "files/file_identity.hpp"
#include "textio/text_file.hpp"
#include "input/result_file_name.hpp"

namespace velmor {
namespace {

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
}

double sum(OneBased<double> const& widths) {
    double total = 0.0;
    for (double const w : widths.values()) total += w;
    return total;
}

std::string wellText(Well const& well) {
    return "layer " + std::to_string(well.layer) + ", row " + std::to_string(well.row) +
           ", column " + std::to_string(well.column);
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
    std::optional<std::string> const text = readWholeFile(file);
    if (!text) failCommand(particle.resultFile + ": cannot be opened or read");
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
    double const extent = std::max(sum(model.grid.delr), sum(model.grid.delc));
    std::int64_t drawnRecords = 0;
    std::int32_t recordCount = 0;
    for (std::int32_t id = 1; id < INT32_MAX; ++id) {
        PathlineCount const count = records.count(id);
        recordCount = count.recordCount;
        if (count.npoints == 0) break;  // velmor ends its run here too
        MapParticle particle;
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
    model.recordsNotDrawn = std::int32_t(std::max<std::int64_t>(recordCount - drawnRecords, 0));
    for (auto const& [id, name] : request.results)
        if (id < 1 || std::size_t(id) > model.particles.size())
            failCommand("--result " + std::to_string(id) + "=" + name + ": PATHLINE has no " +
                        "particle " + std::to_string(id) + " before the first number without " +
                        "records");
    for (MapParticle& particle : model.particles) readBand(particle, request, extent, model);
}

void readWells(MapRequest const& request, MapModel& model) {
    std::vector<std::pair<Well, std::string>> wells;  // with where each comes from
    for (Well const& well : request.wells)
        wells.emplace_back(well, "--well " + std::to_string(well.layer) + "," +
                                     std::to_string(well.row) + "," + std::to_string(well.column));
    if (!request.wellFile.empty()) {
        std::string failure;
        std::optional<std::vector<Well>> const listed =
            readWellFile(request.dir / request.wellFile, failure);
        if (!listed) failCommand(request.wellFile + ": " + failure);
        for (Well const& well : *listed) wells.emplace_back(well, request.wellFile);
        model.filesRead.push_back(request.wellFile);
    }
    GridGeometry const& grid = model.grid;
    for (auto const& [well, source] : wells) {
        if (well.layer < 1 || well.layer > grid.nlay || well.row < 1 || well.row > grid.nrow ||
            well.column < 1 || well.column > grid.ncol)
            failCommand(source + ": the well at " + wellText(well) + " lies outside the grid of " +
                        counted(grid.nlay, "layer") + ", " + counted(grid.nrow, "row") + " and " +
                        counted(grid.ncol, "column"));
        if (well.layer == model.layer)
            model.wells.push_back(well);
        else
            ++model.otherLayerWells;
    }
}

}  // namespace

MapModel loadMapModel(MapRequest const& request) {
    MapModel model;
    model.grid = readGridGeometry(request.dir);
    model.filesRead = {"BAS.DAT", "BCF.DAT"};
    checkGrid(model.grid);
    if (request.layer < 1 || request.layer > model.grid.nlay)
        failCommand("--layer " + std::to_string(request.layer) + ": the grid has " +
                    counted(model.grid.nlay, "layer") + " (BAS.DAT)");
    model.layer = request.layer;
    model.originX = request.originX;
    model.originY = request.originY;
    model.ibound = readIbound(request.dir, model.grid.nrow, model.grid.ncol, request.layer);
    readParticles(request, model);
    readWells(request, model);
    return model;
}

std::vector<double> columnEdges(MapModel const& model) {
    std::vector<double> edges{model.originX};
    double x = model.originX;
    for (double const w : model.grid.delr.values()) edges.push_back(x += w);
    return edges;
}

std::vector<double> rowEdges(MapModel const& model) {
    // counted from the bottom edge of the last row, where the origin lies
    std::vector<double> edges(std::size_t(model.grid.nrow) + 1);
    double y = model.originY;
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
            if (x < columns.front() || x > columns.back() || y < rows.back() || y > rows.front())
                ++outside;
        }
    return outside;
}

}  // namespace velmor
