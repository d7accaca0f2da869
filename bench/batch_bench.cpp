// A whole run of many short particles, in-process, as a batch user runs it: 1000 particles of
// 200 points each on a small grid, every prompt but the result name answered with its default, the
// console to nowhere. What a particle costs besides its moments shows here: the passes over
// PATHLINE, the reads of DEFAULT_PARAMETER.DAT, VINT.DAT and the result file, the formatting of
// their lines, and the system calls for them. The model is written once, before the first run; from
// its second second on, its DEFAULT_PARAMETER.DAT counts as settled and is kept between reads, as
// in a run over a model prepared beforehand.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "run/run_driver.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int particles = 1000;
constexpr int pointsEach = 200;

struct BatchModel {
    fs::path dir = fs::temp_directory_path() / ("velmor-run-bench-" + std::to_string(getpid()));
    std::string answers;

    BatchModel() {
        fs::create_directories(dir);
        auto put = [&](char const* name, std::string const& text) {
            std::ofstream(dir / name, std::ios::binary) << text;
        };
        // Ten columns and ten rows of 10 m, a velocity field that varies from cell to cell.
        put("BAS.DAT", "batch\n\n         1        10        10         1         4\n");
        std::string const widths = "10 10 10 10 10 10 10 10 10 10\n";
        put("BCF.DAT", "0 0\n0\n0 1.0\n1.0\n0 1.0\n" + widths + "0 1.0\n" + widths);
        std::string velocity = " VELOCITY\n";
        for (int block = 1; block <= 6; ++block) {
            if (block > 1) velocity += " BLOCK\n of the model\n";
            for (int cell = 0; cell < 100; ++cell)
                velocity += " " + std::to_string(1e-5 * (1 + (cell * 7 + block) % 13)) +
                            (cell % 10 == 9 ? "\n" : "");
        }
        put("VELOCITY.DAT", velocity);
        put("DEFAULT_PARAMETER.DAT", "1.0\n5.0\n0.0\n");
        std::string path = "@ [ PMPATH ] pathlines\n  batch\n  1000 particles\n";
        char line[160];
        for (int p = 1; p <= particles; ++p)
            for (int k = 0; k < pointsEach; ++k) {
                double const x = 1.0 + 0.49 * k, y = 5.0 + 0.09 * p + 0.1 * (k % 7);
                std::snprintf(line, sizeof line,
                              "%6d %14.7E %14.7E %14.7E %14.7E %14.7E %5d %5d %3d %5d\n", p, x, y,
                              10.0, 0.5, 3600.0 * k, 1 + int(x / 10.0), 1 + int(y / 10.0) % 10, 1,
                              k);
                path += line;
            }
        put("PATHLINE", path);
        // The opening pause; per particle four defaults and a result name of its own (RESULTn
        // for every n, whatever the default names do past particle 78); the closing pause.
        answers = "\n";
        for (int p = 1; p <= particles; ++p) answers += "\n\n\n\nR" + std::to_string(p) + ".DAT\n";
        answers += "\n";
    }
    ~BatchModel() { fs::remove_all(dir); }
};

void BM_BatchRunOfShortParticles(benchmark::State& state) {
    static BatchModel const model;
    std::ostream nowhere(nullptr);  // a stream with no buffer drops what it is given
    for (auto _ : state) {
        // Each run in a folder as the model left it: no result or VINT.DAT of a run before.
        state.PauseTiming();
        for (auto const& entry : fs::directory_iterator(model.dir)) {
            std::string const name = entry.path().filename().string();
            if (name.starts_with("R") || name == "VINT.DAT") fs::remove(entry.path());
        }
        std::istringstream in(model.answers);
        state.ResumeTiming();
        velmor::runVelmor(model.dir, in, nowhere, false);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * particles);
}
BENCHMARK(BM_BatchRunOfShortParticles)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
