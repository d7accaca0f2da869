// The cost of the moment integral along a long pathline: the kernel alone, the plain
// term-by-term evaluation with the closed-form kernel in 80-bit arithmetic, the increments
// formed up front with the plain pair loop and with the vectorised one, each on one core and on
// all of them, and the whole result-file step.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "input/pathline.hpp"
#include "long_path.hpp"
#include "params/statistical_parameters.hpp"
#include "run/particle_output.hpp"
#include "uncertainty/covariance_kernel.hpp"
#include "uncertainty/moment_integral.hpp"
#include "uncertainty/uncertainty_band.hpp"

namespace {

using velmor::OneBased;
using velmor::Pathline;
using velmor::StatisticalParameters;
using velmor::bench::curvingPath;
using velmor::bench::longPath;
using velmor::bench::parametersFor;

// The closed form in extended precision, in its original order of operations.
long double closedForm80(long double r) {
    long double const e = std::exp(-r);
    long double const a = 1.0L / r + 3.0L / (r * r) + 6.0L / (r * r * r) + 6.0L / (r * r * r * r);
    long double const b = 6.0L / (r * r * r * r) - e * a;
    long double const c = 1.0L / r + 1.0L / (r * r);
    long double const t = 1.0L / (r * r) + b - e * c;
    long double const d = r * r + 3.0L * r + 3.0L;
    long double const f = ((e * d - 3.0L) / (r * r) + 0.5L) * 4.0L / (r * r);
    return (t - f) * 0.5L;
}

// The plain evaluation: for every point k the 2k - 3 terms in their original order, every
// segment quantity formed anew, 2k - 4 kernel evaluations.
double plainMomentSum(Pathline const& path, OneBased<double> const& logStretch,
                      StatisticalParameters const& s, std::vector<double>& moments) {
    double const lambda = s.lambda();
    auto term = [&](std::int32_t a, std::int32_t b) {
        double const xa = (path.pathX(a - 1) + path.pathX(a)) * 0.5;
        double const ya = (path.pathY(a - 1) + path.pathY(a)) * 0.5;
        double const xb = (path.pathX(b - 1) + path.pathX(b)) * 0.5;
        double const yb = (path.pathY(b - 1) + path.pathY(b)) * 0.5;
        double const dsa = std::fabs(path.pathDistance(a) - path.pathDistance(a - 1));
        double const dsb = std::fabs(path.pathDistance(b) - path.pathDistance(b - 1));
        double const ema = (logStretch(a - 1) + logStretch(a)) * 0.5;
        double const emb = (logStretch(b - 1) + logStretch(b)) * 0.5;
        double const r = std::sqrt((xa - xb) * (xa - xb) + (ya - yb) * (ya - yb)) / lambda;
        double const k = r <= 9.999999682655225e-21 ? 0.125 : double(closedForm80(r));
        return std::exp(-(ema + emb)) * k * dsa * dsb;
    };
    double sum = 0.0;
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        for (std::int32_t i = 2; i <= k; ++i) sum += term(k, i);
        for (std::int32_t j = 2; j < k; ++j) sum += term(j, k);
        moments[std::size_t(k - 1)] = (s.variance() * sum) * std::exp(2.0 * logStretch(k));
        if (!(sum >= 0.0)) sum = 0.0;
    }
    return sum;
}

std::vector<double> separations() {
    std::vector<double> r(4096);
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = 10.0 * double(i + 1) / double(r.size());
    return r;
}

void BM_Kernel(benchmark::State& state) {
    std::vector<double> const r = separations();
    for (auto _ : state) {
        double total = 0.0;
        for (double x : r) total += velmor::transverseVelocityCovariance(x);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(r.size()));
}
BENCHMARK(BM_Kernel);

void BM_KernelClosedForm80(benchmark::State& state) {
    std::vector<double> const r = separations();
    for (auto _ : state) {
        long double total = 0.0L;
        for (double x : r) total += closedForm80(x);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(r.size()));
}
BENCHMARK(BM_KernelClosedForm80);

void BM_MomentPlain(benchmark::State& state) {
    Pathline const path = curvingPath(longPath);
    OneBased<double> const stretch = velmor::bench::curvingStretch(longPath);
    StatisticalParameters const s = parametersFor(path);
    std::vector<double> moments(std::size_t(path.npoints));
    for (auto _ : state) benchmark::DoNotOptimize(plainMomentSum(path, stretch, s, moments));
}
BENCHMARK(BM_MomentPlain)->Iterations(1)->Unit(benchmark::kSecond);

// Arg: the number of threads, 0 for all the machine's cores.
int threadsOf(benchmark::State const& state) {
    return state.range(0) == 0 ? omp_get_num_procs() : int(state.range(0));
}

// Args: the number of threads (0 for all the machine's cores), then the pair loop: 0 the plain
// loop (the loop as it has always been, the reference), 1 the fastest this processor runs.
void BM_MomentIncrements(benchmark::State& state) {
    Pathline const path = curvingPath(longPath);
    OneBased<double> const stretch = velmor::bench::curvingStretch(longPath);
    StatisticalParameters const s = parametersFor(path);
    omp_set_num_threads(threadsOf(state));
    velmor::PairLoop const loop =
        state.range(1) == 0 ? velmor::PairLoop::plain : velmor::PairLoop::fastest;
    for (auto _ : state) {
        OneBased<double> const increments = velmor::momentIncrements(path, stretch, s, loop);
        benchmark::DoNotOptimize(increments.values().data());
    }
    state.counters["threads"] = threadsOf(state);
    // pairs of segments a second: (n - 1)(n - 2) / 2 cross pairs
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(longPath - 1) *
                            std::int64_t(longPath - 2) / 2);
}
BENCHMARK(BM_MomentIncrements)
    ->ArgNames({"threads", "vector"})
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Paths of a few hundred points, the size of a particle of a batch run, on 1, 2, 4, 8 and all
// threads: those of up to 256 points stay on one thread whatever the count (moment_integral.cpp
// says why). Args: the number of points, then the threads (0 for all the machine's cores).
void BM_ShortPathIncrements(benchmark::State& state) {
    Pathline const path = curvingPath(std::int32_t(state.range(0)));
    OneBased<double> const stretch = velmor::bench::curvingStretch(path.npoints);
    StatisticalParameters const s = parametersFor(path);
    omp_set_num_threads(state.range(1) == 0 ? omp_get_num_procs() : int(state.range(1)));
    for (auto _ : state) {
        OneBased<double> const increments = velmor::momentIncrements(path, stretch, s);
        benchmark::DoNotOptimize(increments.values().data());
    }
    omp_set_num_threads(omp_get_num_procs());
    state.counters["threads"] = state.range(1) == 0 ? omp_get_num_procs() : int(state.range(1));
}
BENCHMARK(BM_ShortPathIncrements)
    ->ArgNames({"points", "threads"})
    ->ArgsProduct({{100, 200, 300, 500, 1000}, {1, 2, 4, 8, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Discards what is written, as a console nobody reads.
struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
    std::streamsize xsputn(char const*, std::streamsize n) override { return n; }
};

void BM_ResultFileStep(benchmark::State& state) {
    Pathline const path = curvingPath(longPath);
    OneBased<double> const stretch = velmor::bench::curvingStretch(longPath);
    StatisticalParameters const s = parametersFor(path);
    std::filesystem::path const dir =
        std::filesystem::temp_directory_path() / ("velmor-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    omp_set_num_threads(threadsOf(state));
    NullBuffer nothing;
    std::ostream screen(&nothing);
    for (auto _ : state) {
        std::istringstream keyboard("\n");
        velmor::Console console{keyboard, screen};
        velmor::writeResultFile(
            path,
            velmor::bandsAlongPath(path, stretch, velmor::momentIncrements(path, stretch, s), s),
            dir, console);
    }
    std::filesystem::remove_all(dir);
    state.counters["threads"] = threadsOf(state);
}
BENCHMARK(BM_ResultFileStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
