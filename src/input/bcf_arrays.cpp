#include "input/bcf_arrays.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "input/model_array.hpp"
#include "textio/fixed_fields.hpp"
#include "textio/free_form.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;

bool isBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// The walk over BCF.DAT: one record after the other, as the flow model reads them.
class BcfWalk {
public:
    BcfWalk(std::string_view text, fs::path const& dir) : in_(text), dir_(dir) {}

    void firstRecord() {
        std::string_view line;
        if (!record(line)) return;
        // The later BCF6 file (MODFLOW-2000 and after) begins with IBCFCB and HDRY, where
        // this one has ISS and IBCFCB: a real in the second field marks it. It carries no
        // column or row widths at all, and its arrays would be taken for them.
        std::string_view const second = fieldAt(line, 10, 10);
        if (!readI4Field(second) && readF8Field(second, 0))
            fail(
                "BCF.DAT, first record: HDRY where IBCFCB belongs, as in a "
                "BCF6 file, which holds no column or row widths");
    }

    void layerTypes(std::int32_t nlay) {
        std::int64_t const lines = std::max<std::int64_t>(1, (std::int64_t(nlay) + 39) / 40);
        std::string_view line;
        for (std::int64_t k = 0; k < lines && recognised_; ++k) record(line);
    }

    // An array whose values are wanted.
    void array(std::string_view name, std::span<double> values) { take(name, values, true); }
    // TRPY: its values matter only where they stand in this file, between the records that do
    // matter, so they are read there to pass over them and dropped; elsewhere they are left.
    void passOver(std::string_view name, std::int32_t count) {
        std::vector<double> scratch(std::size_t(std::max(count, 0)));
        take(name, scratch, false);
    }

    BcfArraysOutcome outcome() const { return {recognised_, failure_}; }

private:
    void take(std::string_view name, std::span<double> values, bool wanted) {
        if (halted_ || !recognised_) return;
        ModelArrayRead const read = readModelArray(in_, dir_, values, wanted);
        switch (read.result) {
            case ModelArrayRead::Result::read: return;
            case ModelArrayRead::Result::notControlRecord: recognised_ = false; return;
            case ModelArrayRead::Result::failed:
                halted_ = !read.positionKnown;
                fail("BCF.DAT, array " + std::string(name) + ": " +
                     read.reason);
                return;
        }
    }

    // The next record, or false (and the file not recognised) when it is missing or blank.
    bool record(std::string_view& line) {
        if (!recognised_) return false;
        if (in_.takeLine(line) != ReadStatus::ok || isBlankLine(line)) recognised_ = false;
        return recognised_;
    }

    void fail(std::string line) {
        if (failure_.empty()) failure_ = std::move(line);
    }

    FreeFormReader in_;
    fs::path dir_;
    bool recognised_ = true;
    bool halted_ = false;  // after a failure that leaves the rest of the file unplaced
    std::string failure_;
};

}  // namespace

BcfArraysOutcome readBcfArrays(std::string_view text, fs::path const& dir, std::int32_t nlay,
                               std::span<double> delr, std::span<double> delc) {
    BcfWalk walk(text, dir);
    walk.firstRecord();
    walk.layerTypes(nlay);
    walk.passOver("TRPY", nlay);
    walk.array("DELR", delr);
    walk.array("DELC", delc);
    return walk.outcome();
}

}  // namespace velmor
