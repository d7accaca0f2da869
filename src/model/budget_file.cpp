#include "model/budget_file.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "base/failure.hpp"
#include "model/binary_source.hpp"
#include "model/binary_stream.hpp"

namespace velmor {
namespace {

constexpr std::size_t labelLength = 16;

// How a walk over the records with one size of reals ended.
struct Walk {
    enum class Ending { fits, overrun, misfit } ending = Ending::fits;
    std::vector<BudgetRecord> records;  // the whole records met before the walk stopped
};

// Whether n items of `size` bytes each are there; counts from a misread file may be anything.
bool takes(SourceStream& in, std::int64_t n, std::int64_t size) {
    if (n < 0) return false;
    if (size != 0 && n > std::int64_t(in.left()) / size) return false;
    in.skip(std::size_t(n * size));
    return true;
}

// How reading `count` names of 16 characters stops the walk, if it does.
std::optional<Walk::Ending> names(SourceStream& in, std::int64_t count) {
    if (std::uint64_t(count) > in.left() / labelLength) return Walk::Ending::overrun;
    for (std::int64_t k = 0; k < count; ++k)
        if (!isPrintableLabel(in.text(labelLength))) return Walk::Ending::misfit;
    return std::nullopt;
}

// The rest of a compact record after its first 36 bytes: the method, the times and the values
// in the method's layout; how they stop the walk, if they do.
std::optional<Walk::Ending> compactRecord(SourceStream& in, BudgetRecord& r, std::int64_t layer,
                                          std::int64_t full, int real) {
    using Ending = Walk::Ending;
    if (!in.has(std::size_t(4 + 3 * real))) return Ending::overrun;
    r.imeth = in.int32();
    if (r.imeth < 0 || r.imeth > 6) return Ending::misfit;
    in.skip(std::size_t(2 * real));  // DELT, PERTIM
    r.totim = in.real(real);
    r.values = in.position();
    bool whole = true;
    switch (r.imeth) {
        case 0:
        case 1:
            whole = takes(in, full, real);
            break;
        case 2:
            if (!in.has(4)) return Ending::overrun;
            whole = takes(in, in.int32(), 4 + real);
            break;
        case 3:
            whole = takes(in, layer, 4) && takes(in, layer, real);
            break;
        case 4:
            whole = takes(in, layer, real);
            break;
        case 5:
        case 6: {
            if (r.imeth == 6)  // model, package, model 2, package 2
                if (std::optional<Ending> const e = names(in, 4)) return e;
            if (!in.has(4)) return Ending::overrun;
            std::int32_t const nval = in.int32();  // the auxiliaries and the flow
            if (nval < 1) return Ending::misfit;
            if (std::optional<Ending> const e = names(in, nval - 1)) return e;
            if (!in.has(4)) return Ending::overrun;
            std::int32_t const nlist = in.int32();
            if (nlist < 0) return Ending::misfit;
            whole = takes(in, nlist, (r.imeth == 6 ? 8 : 4) + std::int64_t(nval) * real);
            break;
        }
    }
    if (!whole) return Ending::overrun;
    return std::nullopt;
}

Walk walk(std::shared_ptr<BinarySource const> const& source, int real) {
    SourceStream in(source);
    Walk w;
    using Ending = Walk::Ending;
    auto stop = [&](Ending ending) {
        w.ending = ending;
        return w;
    };
    while (!in.atEnd()) {
        BudgetRecord r;
        if (!in.has(36)) return stop(Ending::overrun);
        r.kstp = in.int32();
        r.kper = in.int32();
        std::string_view const text = in.text(labelLength);
        if (!isPrintableLabel(text)) return stop(Ending::misfit);
        r.text = std::string(trimmedLabel(text));
        r.ncol = in.int32();
        r.nrow = in.int32();
        r.nlay = in.int32();
        if (r.ncol < 0 || r.nrow < 0) return stop(Ending::misfit);
        // Both below 2^31, so the layer's count fits; the whole array's may not, and any
        // count past the bytes left is as good as the largest one.
        std::int64_t const layer = std::int64_t(r.ncol) * r.nrow;
        std::int64_t const layers = std::abs(std::int64_t(r.nlay));
        std::int64_t const full =
            layers != 0 && layer > INT64_MAX / layers ? INT64_MAX : layer * layers;
        if (!r.compact()) {
            r.values = in.position();
            if (!takes(in, full, real)) return stop(Ending::overrun);
        } else if (std::optional<Ending> const e = compactRecord(in, r, layer, full, real)) {
            return stop(*e);
        }
        r.end = in.position();
        w.records.push_back(std::move(r));
    }
    return w;
}

}  // namespace

std::size_t BudgetRecord::fullArraySize() const {
    return std::size_t(ncol) * std::size_t(nrow) * std::size_t(std::abs(std::int64_t(nlay)));
}

BudgetFile parseBudgetFile(std::string bytes, std::string name) {
    return parseBudgetSource(bytesSource(std::move(bytes)), std::move(name));
}

BudgetFile parseBudgetSource(std::shared_ptr<BinarySource const> source, std::string name) {
    if (source->size() == 0) failCommand(name + ": is empty, not a budget file");
    using Ending = Walk::Ending;
    Walk single = walk(source, 4);
    Walk twice = single.ending == Ending::fits ? Walk{} : walk(source, 8);
    if (single.ending == Ending::fits || twice.ending == Ending::fits) {
        bool const four = single.ending == Ending::fits;
        return BudgetFile{std::move(name), four ? 4 : 8,
                          four ? std::move(single.records) : std::move(twice.records),
                          std::move(source)};
    }
    // A record that runs past the end after whole ones: the file was cut short. A first
    // record that overruns at once is rather a file of another kind whose bytes read as
    // huge counts.
    for (Walk const* w : {static_cast<Walk const*>(&single), static_cast<Walk const*>(&twice)})
        if (w->ending == Ending::overrun && !w->records.empty())
            failCommand(name + ": truncated: record " + std::to_string(w->records.size() + 1) +
                        " runs past the end of the file (after " +
                        std::to_string(w->records.size()) + " whole records of " +
                        (w == &single ? "4" : "8") + "-byte reals)");
    std::string start(std::min<std::size_t>(source->size(), 64), '\0');
    source->read(0, start.data(), start.size());
    if (BinaryKind const kind = binaryKindOf(start);
        kind != BinaryKind::other && kind != BinaryKind::budget)
        failCommand(name + ": not a budget file but " + binaryKindName(kind));
    failCommand(name + ": not a budget file: its records fit neither 4- nor 8-byte reals");
}

BudgetFile readBudgetFile(std::filesystem::path const& path) {
    return parseBudgetSource(fileSource(path), path.string());
}

std::vector<BudgetStep> budgetSteps(BudgetFile const& file) {
    std::vector<BudgetStep> steps;
    for (BudgetRecord const& r : file.records)
        if (steps.empty() || !(steps.back() == BudgetStep{r.kper, r.kstp})) {
            BudgetStep const step{r.kper, r.kstp};
            if (std::find(steps.begin(), steps.end(), step) == steps.end()) steps.push_back(step);
        }
    return steps;
}

std::vector<double> budgetValues(BudgetFile const& file, BudgetRecord const& record) {
    return budgetValues(file, record, 0, record.fullArraySize());
}

std::vector<double> budgetValues(BudgetFile const& file, BudgetRecord const& record,
                                 std::size_t first, std::size_t count) {
    // The walk has seen the record's values in the file: the count is backed by its bytes.
    SourceStream in(file.source);
    in.seek(record.values + first * std::size_t(file.realBytes));
    std::vector<double> values(count);
    for (double& v : values) v = in.real(file.realBytes);
    return values;
}

std::vector<double> budgetCellFlows(BudgetFile const& file, BudgetRecord const& record,
                                    std::size_t cells, std::size_t perLayer) {
    return budgetCellFlows(file, record, cells, perLayer, 0, cells);
}

std::vector<double> budgetCellFlows(BudgetFile const& file, BudgetRecord const& record,
                                    std::size_t cells, std::size_t perLayer, std::size_t first,
                                    std::size_t count) {
    std::vector<double> flows(count, 0.0);
    int const real = file.realBytes;
    std::size_t const realSize = std::size_t(real);
    SourceStream in(file.source);
    in.seek(record.values);
    std::size_t const end = std::min(first + count, cells);
    auto add = [&](std::int64_t cell, double q) {  // 1-based
        if (cell > std::int64_t(first) && std::uint64_t(cell) <= end)
            flows[std::size_t(cell - 1) - first] += q;
    };
    std::size_t const layer = std::size_t(record.ncol) * std::size_t(record.nrow);
    switch (record.imeth) {
        case 0:
        case 1: {
            std::size_t const n = std::min(record.fullArraySize(), end);
            in.seek(record.values + first * realSize);
            for (std::size_t c = first; c < n; ++c) flows[c - first] = in.real(real);
            break;
        }
        case 2: {
            std::int32_t const nlist = in.int32();
            for (std::int32_t k = 0; k < nlist; ++k) {
                std::int32_t const cell = in.int32();
                add(cell, in.real(real));
            }
            break;
        }
        case 3: {
            // Each cell's layer and its flow, read side by side from the two arrays.
            SourceStream values(file.source);
            values.seek(record.values + 4 * layer);
            for (std::size_t c = 0; c < layer; ++c) {
                std::int32_t const l = in.int32();
                add(std::int64_t(l - 1) * std::int64_t(perLayer) + std::int64_t(c) + 1,
                    values.real(real));
            }
            break;
        }
        case 4:
            for (std::size_t c = 0; c < layer; ++c) add(std::int64_t(c) + 1, in.real(real));
            break;
        case 5:
        case 6: {
            if (record.imeth == 6) in.skip(4 * labelLength);
            std::int32_t const nval = in.int32();
            in.skip(std::size_t(nval - 1) * labelLength);
            std::int32_t const nlist = in.int32();
            for (std::int32_t k = 0; k < nlist; ++k) {
                std::int32_t const cell = in.int32();
                if (record.imeth == 6) in.int32();  // the other model's or package's number
                double const q = in.real(real);
                in.skip(std::size_t(nval - 1) * realSize);
                add(cell, q);
            }
            break;
        }
    }
    return flows;
}

}  // namespace velmor
