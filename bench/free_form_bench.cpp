// Throughput of the free-form reader on the number text of a large velocity file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "textio/free_form.hpp"

namespace {

// Ten numbers go on a line; when n is a multiple of ten, the closing newline adds an empty line.
std::string numberText(std::size_t n) {
    std::string text;
    char buf[32];
    for (std::size_t k = 0; k < n; ++k) {
        // The factor runs from -488 to 488, so both signs occur, and zero at k = 488. The longest
        // text, such as -6.0246870E-03, takes 14 of the 15 columns, leaving a blank between
        // neighbours.
        std::snprintf(buf, sizeof buf, "%15.7E", (double(k % 977) - 488.0) * 1.234567e-5);
        text += buf;
        if (k % 10 == 9) text += '\n';
    }
    return text + '\n';
}

void BM_FreeFormDoubles(benchmark::State& state) {
    std::size_t const n = std::size_t(state.range(0));
    std::string const text = numberText(n);
    std::vector<double> values(n);
    for (auto _ : state) {
        // A new reader each pass, so that every iteration parses the whole text again.
        velmor::FreeFormReader reader(text);
        if (reader.read({velmor::FreeTarget(std::span<double>(values))}) != velmor::ReadStatus::ok)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
}
BENCHMARK(BM_FreeFormDoubles)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
