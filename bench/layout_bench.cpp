// How fast result lines are built: a result file of a long pathline holds 20,000 lines of seven
// E17.10 fields, and every console progress line has an I4 and four exponent fields.
#include <benchmark/benchmark.h>

#include <string>

#include "textio/fixed_fields.hpp"
#include "textio/layout.hpp"

namespace {

void BM_ResultLineE17_10(benchmark::State& state) {
    std::string line;
    line.reserve(128);
    double x = 1234.56789;
    for (auto _ : state) {
        line.assign(1, ' ');
        for (int i = 0; i < 7; ++i) velmor::putE(line, x * (i - 3), 17, 10);
        benchmark::DoNotOptimize(line.data());
        x += 0.001;
    }
    state.SetItemsProcessed(state.iterations() * 7);  // fields per second
}
BENCHMARK(BM_ResultLineE17_10);

void BM_PointIndexI10(benchmark::State& state) {
    std::string line;
    line.reserve(128);
    std::int64_t k = 2;
    for (auto _ : state) {
        line.clear();
        velmor::putI(line, k++, 10);
        benchmark::DoNotOptimize(line.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointIndexI10);

void BM_PromptDefaultG13_7(benchmark::State& state) {
    std::string line;
    line.reserve(64);
    float v = 0.5f;
    for (auto _ : state) {
        line.clear();
        velmor::putG(line, double(v), 13, 7);
        benchmark::DoNotOptimize(line.data());
        v *= 1.0001f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PromptDefaultG13_7);

void BM_RealFieldF11_0(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(velmor::readF4Field("0.001234567", 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealFieldF11_0);

}  // namespace
