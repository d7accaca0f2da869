// The cost of one realisation of the Monte Carlo study on 800 x 400 cells (100 x 50 correlation
// lengths at 8 cells each; the default study is 800 x 320): the field by circulant embedding,
// the flow by each sparse solver, the path, and the whole realisation as velmor-ensemble runs
// it, on one thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ensemble/cell_tracker.hpp"
#include "ensemble/ensemble_study.hpp"
#include "ensemble/flow_solver.hpp"
#include "ensemble/gaussian_field.hpp"

namespace {

using namespace velmor;

struct Study {
    EnsembleSettings settings;
    CaseSetup setup;
    GaussianFieldGenerator generator;
    explicit Study(double variance)
        : settings(withVariance(variance)),
          setup(caseSetup(settings)),
          generator(setup.grid, settings.variance, settings.lambda) {}
    static EnsembleSettings withVariance(double v) {
        EnsembleSettings s;
        s.variance = v;
        s.width = 50.0;
        return s;
    }
    FlowProblem problem(std::int64_t k, std::vector<char>& stops) const {
        RealisationStream stream(settings.seed, std::uint64_t(k));
        std::vector<double> y = generator.field(stream);
        for (double& v : y) v = std::exp(v);
        return flowProblem(settings, setup, std::move(y), stops);
    }
};

void BM_Field(benchmark::State& state) {
    Study const study(1.0);
    std::int64_t k = 1;
    for (auto _ : state) {
        RealisationStream stream(1, std::uint64_t(k++));
        benchmark::DoNotOptimize(study.generator.field(stream));
    }
}
BENCHMARK(BM_Field)->Unit(benchmark::kMillisecond)->Iterations(5);

// range(0): the solver; range(1): 10 times the variance of ln K
void BM_Flow(benchmark::State& state) {
    Study const study(double(state.range(1)) / 10.0);
    std::vector<char> stops;
    FlowProblem const p = study.problem(1, stops);
    std::vector<double> guess;
    {
        std::vector<char> s2;
        FlowProblem const mean = flowProblem(study.settings, study.setup,
                                             std::vector<double>(p.conductivity.size(), 1.0), s2);
        guess = solveFlow(mean).head;
    }
    int iterations = 0;
    FlowFactorisation reuse;  // as a thread of the study keeps it, from the second field on
    if (state.range(0) == int(FlowSolver::cholesky))
        solveFlow(p, guess, FlowSolver::cholesky, &reuse);
    for (auto _ : state) {
        FlowSolution const s = solveFlow(p, guess, FlowSolver(state.range(0)), &reuse);
        iterations = s.iterations;
    }
    state.counters["iterations"] = iterations;
}
BENCHMARK(BM_Flow)
    ->ArgsProduct({{int(FlowSolver::conjugateGradient), int(FlowSolver::cholesky)}, {10}})
    ->ArgNames({"solver", "variance_x10"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_Track(benchmark::State& state) {
    Study const study(1.0);
    std::vector<char> stops;
    FlowProblem const p = study.problem(1, stops);
    FaceVelocities const v = faceVelocities(solveFlow(p), study.setup.grid, 1.0, stops);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            trackParticle(v, study.setup.startX, study.setup.startY, 40.0 * study.settings.lambda));
}
BENCHMARK(BM_Track)->Unit(benchmark::kMicrosecond);

void BM_Realisation(benchmark::State& state) {
    Study const study(double(state.range(0)) / 10.0);
    std::filesystem::path const scratch = std::filesystem::temp_directory_path() /
                                          ("velmor-ensemble-bench-" + std::to_string(getpid()));
    MeanPath const mean = meanPath(study.settings, study.setup, scratch);
    std::int64_t k = 1;
    FlowFactorisation reuse;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            runRealisation(study.settings, study.setup, study.generator, mean, k++, reuse));
}
BENCHMARK(BM_Realisation)
    ->Arg(10)
    ->ArgName("variance_x10")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
