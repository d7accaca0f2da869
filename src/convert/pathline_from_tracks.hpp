#pragma once
// PATHLINE from a pathline file of the tracker: the particles numbered 1, 2, 3 ... without
// gaps in the order of the input's own numbers, each particle's points together in file order,
// a point that repeats the particle's previous location and time dropped, the tracking
// direction in the sign of every record.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tracks/track_file.hpp"

namespace velmor {

struct ConvertedParticle {
    std::int32_t source = 0;          // index into TrackFile::particles
    std::vector<std::size_t> points;  // indices into TrackFile::points, repeats dropped
};

struct ConvertedPathlines {
    std::vector<ConvertedParticle> particles;  // particle k + 1 of PATHLINE is element k
    std::int64_t points = 0, repeats = 0;      // points written, records dropped
};

// The particles in ascending order of their ids (then groups), each with its points in file
// order; a point whose x, y and time equal those of the particle's previous point is dropped
// (the tracker writes a location again at a new time step; its z may differ with the head).
ConvertedPathlines renumberTracks(TrackFile const& file);

// The direction of the particles, +1 forward or -1 backward, and the console line that says
// where it comes from: the file where it records it (the reader has checked that an option
// agrees), otherwise the option (`said`), otherwise forward, said to be assumed.
struct TrackingDirection {
    std::int32_t sign = 1;
    std::string said;
};
TrackingDirection trackingDirection(TrackFile const& file, std::optional<std::int32_t> said);

// PATHLINE: three header lines, each beginning with a letter (the input's
// name and version; the direction and reference time; the counts), then one line of ten values
// per point: the particle's number, negative when tracked backward, x, y, local z, z, time
// (reals with 17 significant digits, so that they read back as the input's values), column,
// row, layer and the time step, held to 1..32767. `write` takes it piece by piece.
void writePathline(TrackFile const& file, ConvertedPathlines const& converted,
                   std::int32_t direction, std::string const& source,
                   std::function<void(std::string_view)> const& write);

// The console line of particle k (from 0): its number, its name in the input, its point
// count and the layers it visits ("Particle 1: input particle 7, 18 points, layers 1-4").
std::string particleLine(TrackFile const& file, ConvertedPathlines const& converted, std::size_t k);

struct PathlineOptions {
    std::filesystem::path input, out = "PATHLINE";
    std::optional<std::filesystem::path> grid;
    bool forward = false, backward = false;
    // Bytes of points held at once, the input read again for each such batch of particles;
    // 0 for an eighth of the input's size, at least 16 MB.
    std::int64_t pointStore = 0;
};

// The whole command: reads the grid when one is given and the input, writes `out` (replaced
// only when complete) and the console lines. Every failure ends the command (failCommand).
void convertPathlines(PathlineOptions const& options, std::ostream& console);

}  // namespace velmor
