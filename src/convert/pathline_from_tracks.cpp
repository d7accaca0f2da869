#include "convert/pathline_from_tracks.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <set>
#include <system_error>

#include "base/counted_text.hpp"
#include "base/failure.hpp"
#include "base/printable_text.hpp"
#include "cli/command_line.hpp"
#include "cli/output_files.hpp"
#include "files/file_identity.hpp"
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

// The leading blank keeps a value that fills all ten columns from running into the field before
// it.
void putInteger(std::string& line, std::int64_t value) {
    putTR(line, 1);
    putI(line, value, 10);
}

// "layer 1", "layers 1-4", "layers 1-2, 5".
std::string layersText(std::set<std::int32_t> const& layers) {
    // An empty set gives "layers " with no number; renumberTracks leaves no particle without
    // points, so its particles do not lead here.
    std::string text = layers.size() == 1 ? "layer " : "layers ";
    for (auto it = layers.begin(); it != layers.end();) {
        std::int32_t const first = *it;
        std::int32_t last = first;
        // Extends the run while the next layer follows directly. For 1, 2, 5 the first run ends
        // with last = 2 and the iterator on 5, so the text becomes "layers 1-2, 5".
        for (++it; it != layers.end() && *it == last + 1; ++it) last = *it;
        if (first != *layers.begin()) text += ", ";
        text += std::to_string(first);
        if (last != first) text += "-" + std::to_string(last);
    }
    return text;
}

// A point that stands where and when the particle's previous one does: the tracker writes a
// location again at a new time step (its z may differ with the head).
bool repeats(TrackPoint const& previous, TrackPoint const& p) {
    return previous.x == p.x && previous.y == p.y && previous.time == p.time;
}

// The word also serves as the option name after "--" in trackingDirection, so changing it changes
// what the console tells the user to have typed.
std::string directionWord(std::int32_t sign) { return sign < 0 ? "backward" : "forward"; }

// PATHLINE numbers the particles by their identifiers, and by group where two share one.
bool inPathlineOrder(TrackedParticle const& a, TrackedParticle const& b) {
    return a.id != b.id ? a.id < b.id : a.group < b.group;
}

// "Particle 3: input NAME, 12 points, layer 1": particle k (from 0) of PATHLINE, as said.
std::string particleSaid(std::size_t k, std::string const& name, std::int64_t points,
                         std::set<std::int32_t> const& layers) {
    return "Particle " + std::to_string(k + 1) + ": input " + name + ", " +
           counted(points, "point") + ", " + layersText(layers);
}

}  // namespace

ConvertedPathlines renumberTracks(TrackFile const& file) {
    std::vector<std::int32_t> order(file.particles.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return inPathlineOrder(file.particles[std::size_t(a)], file.particles[std::size_t(b)]);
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
            if (repeats(previous, p)) {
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
    // Tests whether the file holds a direction, not its sign; the file's record goes before the
    // option.
    if (file.direction)
        return {*file.direction,
                "Tracking " + directionWord(*file.direction) + ", as the file records it"};
    if (said)
        return {*said,
                "Tracking " + directionWord(*said) + ", as --" + directionWord(*said) + " says"};
    return {1, "Tracking forward, assumed: " + file.version +
                   " files do not record the direction (--backward for backward tracking)"};
}

namespace {

std::string pathlineHeader(std::string const& version, double referenceTime, std::int32_t direction,
                           std::string const& source, std::size_t particles, std::int64_t points) {
    std::string text = "Pathlines of " + printable(source, 1000) + " (" + version +
                       "), converted by velmor-pathline " + std::string(programVersion()) + "\n";
    std::string line = "Tracking " + directionWord(direction) + ", reference time";
    putReal(line, referenceTime);
    text += line + "\n";
    text += "Particles " + std::to_string(particles) + ", points " + std::to_string(points) +
            "; per point: particle x y local-z z time column row layer time-step\n";
    return text;
}

// PATHLINE record: I11, 5(1X, E24.17), 4(1X, I10)
void appendRecord(std::string& text, std::int64_t number, TrackPoint const& p) {
    std::string line;
    putI(line, number, 11);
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

}  // namespace

void writePathline(TrackFile const& file, ConvertedPathlines const& converted,
                   std::int32_t direction, std::string const& source,
                   std::function<void(std::string_view)> const& write) {
    std::string text = pathlineHeader(file.version, file.referenceTime, direction, source,
                                      converted.particles.size(), converted.points);
    std::int64_t number = 0;
    for (ConvertedParticle const& particle : converted.particles) {
        ++number;
        for (std::size_t const n : particle.points)
            appendRecord(text, number * direction, file.points[n]);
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
    return particleSaid(k, file.particles[std::size_t(particle.source)].name,
                        std::int64_t(particle.points.size()), layers);
}

namespace {

// What the first pass keeps of a particle: its points after repeats are dropped, its last
// point (to tell a repeat) and the layers it visits.
struct ParticleTally {
    std::int64_t points = 0;
    TrackPoint last;
    std::set<std::int32_t> layers;
};

}  // namespace

// The input is read in passes, never whole: the first checks it and counts each particle's
// points, each further one gathers the points of as many particles, in PATHLINE's order, as a
// bounded store holds (an eighth of the input, at least 16 MB), and writes them. A tracker's
// file lists its points in time order, particles interleaved, so a particle's points are had
// only at the end of a pass; memory stays a fraction of the input, at the cost of reading it
// again for each batch.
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
    std::string const name = printable(options.input.string(), 1000);

    TrackFile file;
    std::vector<ParticleTally> tally;
    std::int64_t kept = 0, repeated = 0;
    std::optional<CellPlacement> placement;
    if (said.grid) placement.emplace(*said.grid, widths);
    std::optional<FilePlace> misplaced;  // the first point outside its cell, told after the read
    std::string misplacement;
    file.sink = [&](TrackPoint const& p) {
        if (placement && !misplaced)
            if (std::optional<std::string> const reason = placement->misplacement(p)) {
                misplaced = FilePlace{"line " + std::to_string(p.line)};
                misplacement = *reason;
            }
        if (std::size_t(p.particle) >= tally.size()) tally.resize(std::size_t(p.particle) + 1);
        ParticleTally& t = tally[std::size_t(p.particle)];
        if (t.points > 0 && repeats(t.last, p)) {
            ++repeated;
            return;
        }
        ++t.points;
        ++kept;
        t.last = p;
        t.layers.insert(p.layer);
    };
    streamTrackFile(options.input, said, file);
    if (misplaced) failAt(name, *misplaced, misplacement);
    tally.resize(file.particles.size());
    TrackingDirection const direction = trackingDirection(file, said.direction);

    std::vector<std::int32_t> order;
    for (std::size_t k = 0; k < file.particles.size(); ++k)
        if (tally[k].points > 0) order.push_back(std::int32_t(k));  // none without a point
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return inPathlineOrder(file.particles[std::size_t(a)], file.particles[std::size_t(b)]);
    });

    OutputSet outputs;  // of one file, checked against the inputs as every command's outputs are
    ReplacedFile& out = outputs.add(options.out);
    std::string text = pathlineHeader(file.version, file.referenceTime, direction.sign,
                                      options.input.string(), order.size(), kept);
    std::optional<struct stat> const input = fileStatus(options.input);
    std::uintmax_t const inputSize = input ? std::uintmax_t(input->st_size) : 0;
    std::int64_t const store =
        (options.pointStore > 0 ? options.pointStore
                                : std::max<std::int64_t>(std::int64_t(inputSize / 8), 16 << 20)) /
        std::int64_t(sizeof(TrackPoint));
    std::vector<std::int32_t> slot(file.particles.size(), -1);
    for (std::size_t begin = 0; begin < order.size();) {
        std::size_t end = begin;
        std::int64_t held = 0;
        while (end < order.size() &&
               (end == begin || held + tally[std::size_t(order[end])].points <= store))
            held += tally[std::size_t(order[end++])].points;
        std::vector<std::vector<TrackPoint>> points(end - begin);
        withMemoryFor("the points of " + counted(std::int64_t(end - begin), "particle"), [&] {
            for (std::size_t k = begin; k < end; ++k) {
                slot[std::size_t(order[k])] = std::int32_t(k - begin);
                points[k - begin].reserve(std::size_t(tally[std::size_t(order[k])].points));
            }
        });
        TrackFile again;
        again.sink = [&](TrackPoint const& p) {
            std::int32_t const s = slot[std::size_t(p.particle)];
            if (s < 0) return;
            std::vector<TrackPoint>& these = points[std::size_t(s)];
            if (!these.empty() && repeats(these.back(), p)) return;
            these.push_back(p);
        };
        streamTrackFile(options.input, said, again);
        for (std::size_t k = begin; k < end; ++k) {
            slot[std::size_t(order[k])] = -1;
            for (TrackPoint const& p : points[k - begin])
                appendRecord(text, std::int64_t(k + 1) * direction.sign, p);
            if (text.size() >= (std::size_t(1) << 20)) {  // out piece by piece
                out.write(text);
                text.clear();
            }
        }
        begin = end;
    }
    out.write(text);
    if (!outputs.commit())
        failCommand(printable(options.out.string(), 1000) + ": cannot be written: " + out.reason());

    console << "Read " << name << ": " << file.version << ", " << counted(file.records, "record")
            << " of " << counted(std::int64_t(file.particles.size()), "particle") << '\n';
    console << direction.said << '\n';
    for (std::size_t k = 0; k < order.size(); ++k) {
        ParticleTally const& t = tally[std::size_t(order[k])];
        console << particleSaid(k, file.particles[std::size_t(order[k])].name, t.points, t.layers)
                << '\n';
    }
    console << "Wrote " << printable(options.out.string(), 1000) << ": "
            << counted(std::int64_t(order.size()), "particle") << ", " << counted(kept, "point");
    if (repeated > 0) console << " (" << counted(repeated, "repeated point") << " dropped)";
    console << '\n';

    // velmor follows one layer's velocities (or one integrated plan flow): paths that change
    // layer are said once, with what to do about it.
    std::size_t changing = 0;
    std::set<std::int32_t> all;
    for (std::int32_t const k : order) {
        std::set<std::int32_t> const& layers = tally[std::size_t(k)].layers;
        all.insert(layers.begin(), layers.end());
        if (layers.size() > 1) ++changing;
    }
    if (changing > 0 && !all.empty())
        warnCommand(std::to_string(changing) + " of " +
                    counted(std::int64_t(order.size()), "particle") + " change layer (" +
                    layersText(all) +
                    "): a band follows one layer's velocities; convert the velocities of those "
                    "layers as one plan flow (velmor-velocity --layers " +
                    std::to_string(*all.begin()) + "-" + std::to_string(*all.rbegin()) + ")");
}

}  // namespace velmor
