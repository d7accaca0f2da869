// Reading the model input of a large model: VELOCITY.DAT of a 1000 x 1000 grid, streamed as a
// run reads it beside the whole file copied into memory first and parsed from there (the way it
// was read before: the file's size again in memory); and PATHLINE of 1000 particles of 1000
// points each, counted and loaded particle after particle as a run does, beside one plain parse
// of the same file. The peak memory of a whole run of the 1000 x 1000 grid is measured by
// bench/velocity_memory.sh.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "input/pathline.hpp"
#include "input/velocity_field.hpp"
#include "textio/free_form.hpp"
#include "textio/text_file.hpp"

namespace {

namespace fs = std::filesystem;
using namespace velmor;

constexpr std::int32_t gridSize = 1000;  // rows and columns
constexpr std::int32_t particles = 1000;
constexpr std::int32_t pointsEach = 1000;

// A number as the flow model writes it in E15.7: "  0.1234567E-03".
void appendE15(std::string& text, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6E", std::abs(v));  // "1.234567E-04"
    int const exponent = std::atoi(buf + 9) + (v != 0.0 ? 1 : 0);
    char field[32];
    std::snprintf(field, sizeof field, "%s0.%c%.6sE%c%02d", v < 0 ? " -" : "  ", buf[0], buf + 2,
                  exponent < 0 ? '-' : '+', std::abs(exponent));
    text += field;
}

struct ModelDir {
    fs::path dir = fs::temp_directory_path() / ("velmor-bench-" + std::to_string(getpid()));
    std::size_t velocityBytes = 0, pathlineBytes = 0;

    ModelDir() {
        fs::create_directories(dir);
        std::string text = " VELOCITY FIELD\n";
        std::uint32_t seed = 12345;
        for (int block = 1; block <= 6; ++block) {
            if (block > 1) text += " BLOCK " + std::to_string(block) + "\n   of the model\n";
            for (std::int32_t k = 1; k <= gridSize * gridSize; ++k) {
                seed = seed * 1664525u + 1013904223u;
                appendE15(text, (double(seed >> 8) / double(1 << 24) - 0.5) * 2.4e-3);
                if (k % 10 == 0) text += '\n';
            }
        }
        std::ofstream(dir / "VELOCITY.DAT", std::ios::binary) << text;
        velocityBytes = text.size();

        text = "@ [ PMPATH ] pathlines\n  model of the benchmark\n  1000 particles\n";
        char line[160];
        for (std::int32_t p = 1; p <= particles; ++p)
            for (std::int32_t k = 1; k <= pointsEach; ++k) {
                std::snprintf(line, sizeof line,
                              "%6d %14.7E %14.7E %14.7E %14.7E %14.7E %5d %5d %3d %5d\n", p,
                              100.0 * p + 1.5 * k, 50.0 + 0.75 * k, 10.0, 0.5, 86400.0 * k,
                              1 + k % gridSize, 1 + p % gridSize, 1, k);
                text += line;
            }
        std::ofstream(dir / "PATHLINE", std::ios::binary) << text;
        pathlineBytes = text.size();
    }
    ~ModelDir() { fs::remove_all(dir); }
};

ModelDir& model() {
    static ModelDir m;
    return m;
}

void BM_ReadVelocityField(benchmark::State& state) {
    model();  // the files are written once, outside the timing
    GridGeometry grid;
    grid.nrow = grid.ncol = gridSize;
    for (auto _ : state) {
        VelocityField const field = readVelocityField(model().dir, grid);
        benchmark::DoNotOptimize(field.vRowFace(gridSize, gridSize));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(model().velocityBytes));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 6 * gridSize * gridSize);
}
BENCHMARK(BM_ReadVelocityField)->Unit(benchmark::kMillisecond)->MinTime(1.5);

// The reference: the whole file in memory, then the same parse over it.
void BM_ReadVelocityWholeFileFirst(benchmark::State& state) {
    model();
    for (auto _ : state) {
        GridArray<double> scratch(gridSize, gridSize);
        VelocityField field{
            GridArray<double>(gridSize, gridSize), GridArray<double>(gridSize, gridSize),
            GridArray<double>(gridSize, gridSize), GridArray<double>(gridSize, gridSize)};
        std::string const text = *readWholeFile(model().dir / "VELOCITY.DAT");
        parseVelocityField(text, field, scratch);
        benchmark::DoNotOptimize(field.vRowFace(gridSize, gridSize));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(model().velocityBytes));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 6 * gridSize * gridSize);
}
BENCHMARK(BM_ReadVelocityWholeFileFirst)->Unit(benchmark::kMillisecond)->MinTime(1.5);

// What the particle loop asks of PATHLINE in a whole run: a count and a load per particle and
// the final count that finds none.
void BM_PathlineEveryParticle(benchmark::State& state) {
    model();
    for (auto _ : state) {
        PathlineFile file(model().dir);
        double sum = 0.0;
        for (std::int32_t id = 1;; ++id) {
            PathlineCount const count = file.countPoints(id);
            if (count.npoints == 0) break;
            Pathline const path = file.load(id, count);
            sum += path.pathDistance(path.npoints);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(model().pathlineBytes));
}
BENCHMARK(BM_PathlineEveryParticle)->Unit(benchmark::kMillisecond)->MinTime(1.5);

// The yardstick: reading the file once and parsing every record's ten values.
void BM_PathlineOnePlainParse(benchmark::State& state) {
    model();
    for (auto _ : state) {
        std::string const text = *readWholeFile(model().dir / "PATHLINE");
        FreeFormReader reader(text);
        for (int n = 0; n < 3; ++n) reader.skipText();
        std::int32_t p = 0, j = 0, i = 0, l = 0;
        double x = 0.0, y = 0.0, z = 0.0, zl = 0.0, t = 0.0, sum = 0.0;
        std::int16_t step = 0;
        while (reader.read({p, x, y, z, zl, t, j, i, l, step}) == ReadStatus::ok) sum += x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(model().pathlineBytes));
}
BENCHMARK(BM_PathlineOnePlainParse)->Unit(benchmark::kMillisecond)->MinTime(1.5);

}  // namespace
