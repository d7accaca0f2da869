// The tail of a particle's pass (running sum, band, result and console lines) as it was, point
// by point on one thread, beside the result-file step as it is, formatting in blocks on all
// cores; and the whole run of velmor on a 20,000-point pathline and on 1000 particles of 200
// points, on one core and on all of them.
// Set VELMOR_BEFORE_EXE to another build of velmor to time it beside this one in the same run.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>

#include "input/pathline.hpp"
#include "long_path.hpp"
#include "run/particle_output.hpp"
#include "textio/layout.hpp"
#include "uncertainty/moment_integral.hpp"
#include "uncertainty/uncertainty_band.hpp"

namespace {

namespace fs = std::filesystem;
using velmor::OneBased;
using velmor::Pathline;
using velmor::StatisticalParameters;

// Discards what is written, as a console nobody reads.
struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
    std::streamsize xsputn(char const*, std::streamsize n) override { return n; }
};

struct ScratchFolder {
    fs::path path = fs::temp_directory_path() / ("velmor-run-bench-" + std::to_string(getpid()));
    ScratchFolder() { fs::create_directories(path); }
    ~ScratchFolder() { fs::remove_all(path); }
};

// Arg 1: the number of threads, 0 for all the machine's cores.
int threadsOf(benchmark::State const& state) {
    return state.range(1) == 0 ? omp_get_num_procs() : int(state.range(1));
}

// The tail as it was: the sum, the moment, the band and both lines point after point, the text
// handed on in pieces of 64 KiB.
void sequentialTail(Pathline const& path, OneBased<double> const& stretch,
                    StatisticalParameters const& s, OneBased<double> const& increments,
                    fs::path const& file, std::ostream& out) {
    std::FILE* f = std::fopen(file.c_str(), "w");
    velmor::MomentSum sum;
    std::string screen, text;
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        double const moment = velmor::integralMoment(sum.extend(increments(k)), stretch(k), s);
        velmor::putMomentLine(screen, k, path, moment);
        screen += '\n';
        velmor::putResultLine(text, path, k,
                              velmor::uncertaintyBand(path, k, moment, s.initialMoment));
        text += '\n';
        if (text.size() >= 65536 || k == path.npoints) {
            out.write(screen.data(), std::streamsize(screen.size()));
            std::fwrite(text.data(), 1, text.size(), f);
            screen.clear();
            text.clear();
        }
    }
    std::fclose(f);
}

// Arg 0: the number of points; arg 1: the threads. Arg 2: 0 the tail as it was, 1 as it is.
void BM_ResultTail(benchmark::State& state) {
    Pathline const path = velmor::bench::curvingPath(std::int32_t(state.range(0)));
    OneBased<double> const stretch = velmor::bench::curvingStretch(path.npoints);
    StatisticalParameters const s = velmor::bench::parametersFor(path);
    OneBased<double> const increments = velmor::momentIncrements(path, stretch, s);
    ScratchFolder dir;
    omp_set_num_threads(threadsOf(state));
    NullBuffer nothing;
    std::ostream screen(&nothing);
    for (auto _ : state) {
        if (state.range(2) == 0) {
            sequentialTail(path, stretch, s, increments, dir.path / "RESULT1.DAT", screen);
        } else {
            std::istringstream keyboard("\n");
            velmor::Console console{keyboard, screen};
            velmor::writeResultFile(path, velmor::bandsAlongPath(path, stretch, increments, s),
                                    dir.path, console);
        }
    }
    omp_set_num_threads(omp_get_num_procs());
    state.SetLabel(state.range(2) == 0 ? "as it was" : "in blocks");
    state.counters["threads"] = threadsOf(state);
}
BENCHMARK(BM_ResultTail)
    ->ArgsProduct({{300, velmor::bench::longPath}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A model of 30 x 30 cells of 1000 length units in a gently varying flow, and `particles`
// paths of `points` points each through it as the tracker writes them; the parameters are the
// program's defaults. One particle starts at (2000, 15000); more are spread over the grid.
void writeModel(fs::path const& dir, int particles, std::int32_t points) {
    constexpr int cells = 30;
    constexpr double width = 1000.0;
    std::ofstream(dir / "BAS.DAT") << "whole-run benchmark\n\n         1        30        30"
                                      "         1         4\n";
    std::string widths;
    for (int n = 0; n < cells; ++n) widths += "1000 ";
    std::ofstream(dir / "BCF.DAT") << "0 0\n0\nCONSTANT 1.0\n1.0\nINTERNAL 1.0 (FREE) 0\n"
                                   << widths << "\nINTERNAL 1.0 (FREE) 0\n"
                                   << widths << "\n";
    std::ofstream velocity(dir / "VELOCITY.DAT");
    velocity << "velocities\n";
    for (int block = 1; block <= 6; ++block) {
        if (block > 1) velocity << "block " << block << "\nvalues\n";
        for (int i = 1; i <= cells; ++i) {
            for (int j = 1; j <= cells; ++j) {
                double v = 0.0;
                if (block == 2 || block == 5) v = 0.5 + 1e-3 * j + 5e-4 * i;
                if (block == 3 || block == 6) v = 2e-2 + 1e-3 * i - 4e-4 * j;
                velocity << v << ' ';
            }
            velocity << '\n';
        }
    }
    std::ofstream pathline(dir / "PATHLINE");
    pathline << "@ [ PATHLINE ]\n@ whole-run benchmark\n@ p x y z zl t j i k s\n";
    pathline.precision(12);
    for (int particle = 1; particle <= particles; ++particle) {
        double const x0 = particles == 1 ? 2000.0 : 1500.0 + 1000.0 * ((particle - 1) % 25);
        double const y0 = particles == 1 ? 15000.0 : 1500.0 + 1000.0 * ((particle - 1) / 25 % 25);
        Pathline const path = velmor::bench::curvingPath(points, x0, y0);
        for (std::int32_t k = 1; k <= path.npoints; ++k) {
            int const column = int(path.pathX(k) / width) + 1;
            int const row = cells - int(path.pathY(k) / width);
            pathline << particle << ' ' << path.pathX(k) << ' ' << path.pathY(k) << " 0.5 5 "
                     << path.pathTime(k) << ' ' << column << ' ' << row << " 1 1\n";
        }
    }
    // The pause, then for each particle the two statistics, the type and the moment taken as
    // offered and a name of the result file of its own (past particle 9 the offered names of
    // other builds are not file names), and the closing pause.
    std::ofstream answers(dir / "answers");
    answers << '\n';
    for (int particle = 1; particle <= particles; ++particle)
        answers << "\n\n\n\nR" << particle << ".DAT\n";
    answers << '\n';
}

// The command run in the model folder with the answers piped in. Arg 0: the threads (0 for
// all the machine's cores); arg 1, where given: particles of 200 points in place of the one
// long path.
void runCommand(benchmark::State& state, std::string const& exe) {
    ScratchFolder dir;
    int const particles = state.range(1) == 0 ? 1 : int(state.range(1));
    writeModel(dir.path, particles, particles == 1 ? velmor::bench::longPath : 200);
    std::string const threads =
        std::to_string(state.range(0) == 0 ? omp_get_num_procs() : int(state.range(0)));
    std::string const command = "cd '" + dir.path.string() + "' && OMP_NUM_THREADS=" + threads +
                                " '" + exe + "' < answers > transcript 2> diagnostics";
    for (auto _ : state) {
        int const raw = std::system(command.c_str());
        if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) state.SkipWithError("the run failed");
    }
    state.counters["threads"] = std::stod(threads);
}

// Args: the threads (0 for all cores) and the particles (0 for the one 20,000-point path).
void wholeRunCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"threads", "particles"})
        ->Args({1, 0})
        ->Args({0, 0})
        ->Args({1, 1000})
        ->Args({0, 1000})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void BM_WholeRun(benchmark::State& state) { runCommand(state, VELMOR_EXE); }
BENCHMARK(BM_WholeRun)->Apply(wholeRunCases);

int const registered = [] {
    if (char const* before = std::getenv("VELMOR_BEFORE_EXE"))
        benchmark::RegisterBenchmark("BM_WholeRunBefore", [exe = std::string(before)](
                                                              benchmark::State& state) {
            runCommand(state, exe);
        })->Apply(wholeRunCases);
    return 0;
}();

}  // namespace
