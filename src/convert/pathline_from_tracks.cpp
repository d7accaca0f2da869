#include "convert/pathline_from_tracks.hpp"

#include <algorithm>
#include <numeric>
#include <ostream>
#include <set>

#include "base/counted_text.hpp"
#include "base/failure.hpp"
#include "base/printable_text.hpp"
#include "cli/command_line.hpp"
#include "cli/output_files.hpp"
#include "files/replaced_file.hpp"
#include "textio/layout.hpp"
#include "tracks/cell_grid.hpp"
#include "tracks/track_lines.hpp"

namespace velmor {
namespace {

// A real of PATHLINE after one blank: E24.17 holds 17 significant digits and the sign, enough
// for every double to read back as itself.
void putReal(std::string& line, double value) {
    putTR(line, 1);
    putE(line, value, 24, 17);
}

void putInteger(std::string& line, std::int64_t value) {
    putTR(line, 1);
    putI(line, value, 10);
}

// "layer 1", "layers 1-4", "layers 1-2, 5".
std::string layersText(std::set<std::int32_t> const& layers) {
    std::string text = layers.size() == 1 ? "layer " : "layers ";
    for (auto it = layers.begin(); it != layers.end();) {
        std::int32_t const first = *it;
        std::int32_t last = first;
        for (++it; it != layers.end() && *it == last + 1; ++it) last = *it;
        if (first != *layers.begin()) text += ", ";
        text += std::to_string(first);
        if (last != first) text += "-" + std::to_string(last);
    }
    return text;
}

std::string directionWord(std::int32_t sign) { return sign < 0 ? "backward" : "forward"; }

}  // namespace

ConvertedPathlines renumberTracks(TrackFile const& file) {
    std::vector<std::int32_t> order(file.particles.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        TrackedParticle const& pa = file.particles[std::size_t(a)];
        TrackedParticle const& pb = file.particles[std::size_t(b)];
        return pa.id != pb.id ? pa.id < pb.id : pa.group < pb.group;
    });
    std::vector<std::size_t> rank(order.size());
    ConvertedPathlines converted;
    converted.particles.resize(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        rank[std::size_t(order[k])] = k;
        converted.particles[k].source = order[k];
    }
    for (std::size_t n = 0; n < file.points.size(); ++n) {
        TrackPoint const& p = file.points[n];
        std::vector<std::size_t>& points =
            converted.particles[rank[std::size_t(p.particle)]].points;
        if (!points.empty()) {
            TrackPoint const& previous = file.points[points.back()];
            if (previous.x == p.x && previous.y == p.y && previous.time == p.time) {
                ++converted.repeats;
                continue;
            }
        }
        points.push_back(n);
        ++converted.points;
    }
    // A pathline announced with no point (MODPATH 7 writes none such) must leave no gap in
    // the numbers: velmor stops at the first number without records.
    std::erase_if(converted.particles,
                  [](ConvertedParticle const& particle) { return particle.points.empty(); });
    return converted;
}

TrackingDirection trackingDirection(TrackFile const& file, std::optional<std::int32_t> said) {
    if (file.direction)
        return {*file.direction,
                "Tracking " + directionWord(*file.direction) + ", as the file records it"};
    if (said)
        return {*said,
                "Tracking " + directionWord(*said) + ", as --" + directionWord(*said) + " says"};
    return {1, "Tracking forward, assumed: " + file.version +
                   " files do not record the direction (--backward for backward tracking)"};
}

void writePathline(TrackFile const& file, ConvertedPathlines const& converted,
                   std::int32_t direction, std::string const& source,
                   std::function<void(std::string_view)> const& write) {
    std::string text = "Pathlines of " + printable(source, 1000) + " (" + file.version +
                       "), converted by velmor-pathline " + std::string(programVersion()) + "\n";
    std::string line = "Tracking " + directionWord(direction) + ", reference time";
    putReal(line, file.referenceTime);
    text += line + "\n";
    text += "Particles " + std::to_string(converted.particles.size()) + ", points " +
            std::to_string(converted.points) +
            "; per point: particle x y local-z z time column row layer time-step\n";
    std::int64_t number = 0;
    for (ConvertedParticle const& particle : converted.particles) {
        ++number;
        for (std::size_t const n : particle.points) {
            TrackPoint const& p = file.points[n];
            // PATHLINE record: I11, 5(1X, E24.17), 4(1X, I10)
            line.clear();
            putI(line, number * direction, 11);
            putReal(line, p.x);
            putReal(line, p.y);
            putReal(line, p.localZ);
            putReal(line, p.z);
            putReal(line, p.time);
            putInteger(line, p.column);
            putInteger(line, p.row);
            putInteger(line, p.layer);
            // The last value is read as a 16-bit integer.
            putInteger(line, std::clamp<std::int32_t>(p.timeStep, 1, 32767));
            text += line;
            text += '\n';
        }
        if (text.size() >= (std::size_t(1) << 20)) {  // a large file goes out piece by piece
            write(text);
            text.clear();
        }
    }
    write(text);
}

std::string particleLine(TrackFile const& file, ConvertedPathlines const& converted,
                         std::size_t k) {
    ConvertedParticle const& particle = converted.particles[k];
    std::set<std::int32_t> layers;
    for (std::size_t const n : particle.points) layers.insert(file.points[n].layer);
    return "Particle " + std::to_string(k + 1) + ": input " +
           file.particles[std::size_t(particle.source)].name + ", " +
           counted(std::int64_t(particle.points.size()), "point") + ", " + layersText(layers);
}

void convertPathlines(PathlineOptions const& options, std::ostream& console) {
    if (options.forward && options.backward)
        failCommand("--forward and --backward exclude each other");
    std::vector<std::filesystem::path> inputs{options.input};
    if (options.grid) inputs.push_back(*options.grid);
    refuseToOverwriteInput(options.out, "out", inputs);
    TrackOptions said;
    CellWidths widths;
    if (options.grid) said.grid = readCellGrid(*options.grid, &widths);
    if (options.forward || options.backward) said.direction = options.backward ? -1 : 1;
    TrackFile const file = readTrackFile(options.input, said);
    if (said.grid)
        checkPointsInTheirCells(file, *said.grid, widths, printable(options.input.string(), 1000));
    TrackingDirection const direction = trackingDirection(file, said.direction);
    ConvertedPathlines const converted = renumberTracks(file);

    OutputSet outputs;  // of one file, checked against the inputs as every command's outputs are
    ReplacedFile& out = outputs.add(options.out);
    writePathline(file, converted, direction.sign, options.input.string(),
                  [&](std::string_view piece) { out.write(piece); });
    if (!outputs.commit())
        failCommand(printable(options.out.string(), 1000) + ": cannot be written: " + out.reason());

    console << "Read " << printable(options.input.string(), 1000) << ": " << file.version << ", "
            << counted(std::int64_t(file.points.size()), "record") << " of "
            << counted(std::int64_t(file.particles.size()), "particle") << '\n';
    console << direction.said << '\n';
    for (std::size_t k = 0; k < converted.particles.size(); ++k)
        console << particleLine(file, converted, k) << '\n';
    console << "Wrote " << printable(options.out.string(), 1000) << ": "
            << counted(std::int64_t(converted.particles.size()), "particle") << ", "
            << counted(converted.points, "point");
    if (converted.repeats > 0)
        console << " (" << counted(converted.repeats, "repeated point") << " dropped)";
    console << '\n';

    // velmor follows one layer's velocities (or one integrated plan flow): paths that change
    // layer are said once, with what to do about it.
    std::size_t changing = 0;
    std::set<std::int32_t> all;
    for (ConvertedParticle const& particle : converted.particles) {
        std::set<std::int32_t> layers;
        for (std::size_t const n : particle.points) layers.insert(file.points[n].layer);
        all.insert(layers.begin(), layers.end());
        if (layers.size() > 1) ++changing;
    }
    if (changing > 0 && !all.empty())
        warnCommand(std::to_string(changing) + " of " +
                    counted(std::int64_t(converted.particles.size()), "particle") +
                    " change layer (" + layersText(all) +
                    "): a band follows one layer's velocities; convert the velocities of those "
                    "layers as one plan flow (velmor-velocity --layers " +
                    std::to_string(*all.begin()) + "-" + std::to_string(*all.rbegin()) + ")");
}

}  // namespace velmor
