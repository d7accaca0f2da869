// Converting a large MODPATH 7 pathline file: 500 pathlines of 1000 points, every tenth point
// written twice, read, renumbered and written as PATHLINE in memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "convert/pathline_from_tracks.hpp"

namespace {

using namespace velmor;

constexpr int pathlines = 500;
constexpr int pointsEach = 1000;
constexpr CellGrid grid{3, 100, 100};

// Built on the first call and kept for the life of the process, so later calls only hand back the
// same string.
std::string const& modpath7Text() {
    static std::string const text = [] {
        std::string t =
            "MODPATH_PATHLINE_FILE         7         0\n    1   0.0000000000E+00\nEND HEADER\n";
        char line[256];
        for (int p = 1; p <= pathlines; ++p) {
            // The header has to announce exactly the lines the loops below write: 1000 points plus
            // 100 repeats, 1100 records.
            int const records = pointsEach + pointsEach / 10;
            std::snprintf(line, sizeof line, "%10d%10d%10d%10d\n", p, 1, p, records);
            t += line;
            for (int k = 0; k < pointsEach; ++k) {
                int const column = k % 100 + 1, row = p % 100 + 1;
                // Cells are numbered row by row from 1: p = 1, k = 0 gives row 2, column 1, cell
                // 101; p = 100 wraps back to row 1.
                int const cell = (row - 1) * 100 + column;
                double const x = 5.0 + 10.0 * k, y = 995.0 - 1.5 * p, time = 3.25 * k;
                // Points k = 0, 10, ..., 990 come out as two identical consecutive records.
                for (int copy = 0; copy < (k % 10 == 0 ? 2 : 1); ++copy) {
                    std::snprintf(line, sizeof line,
                                  "%10d%16.8E%16.8E%16.8E%16.8E%16.8E%16.8E%16.8E%10d%10d%10d\n",
                                  cell, x, y, 338.5, time, 0.5, 0.5, 0.25, 1, 1, 1);
                    t += line;
                }
            }
        }
        return t;
    }();
    return text;
}

void BM_ConvertModpath7(benchmark::State& state) {
    // Fetched before the loop so that generating the text stays out of the timing.
    std::string const& text = modpath7Text();
    for (auto _ : state) {
        TrackFile const file = readTrackText("bench.pathline7", text, {grid, std::nullopt});
        ConvertedPathlines const converted = renumberTracks(file);
        // Starts empty in each iteration, so the growth of the string is part of the measured
        // time.
        std::string out;  // the text as the command writes it, piece by piece
        writePathline(file, converted, 1, "bench.pathline7",
                      [&](std::string_view piece) { out += piece; });
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    // A plain total with the repeats included, 500 x 1100 = 550,000, not a rate.
    state.counters["records"] = double(pathlines) * (pointsEach + pointsEach / 10);
}
BENCHMARK(BM_ConvertModpath7)->Unit(benchmark::kMillisecond)->MinTime(1.5);

}  // namespace
