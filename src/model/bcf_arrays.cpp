#include "model/bcf_arrays.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/failure.hpp"
#include "base/one_based.hpp"
#include "base/text_words.hpp"
#include "model/model_array.hpp"
#include "textio/char_class.hpp"
#include "textio/fixed_fields.hpp"
#include "textio/free_form.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;

// The numbers at the start of a record, counted as items separated by blanks or commas, and
// counted as ten-column fields; a count stops at the first item or field that is no number
// (or, for the fields, holds items separated by blanks).
std::size_t freeFormNumbers(std::string_view line) {
    std::size_t count = 0;
    for (std::string_view const item : words(line, itemSeparators)) {
        if (!readF8Field(item, 0)) break;
        ++count;
    }
    return count;
}

std::size_t fixedFieldNumbers(std::string_view line) {
    std::size_t const used = trimmedRight(line).size();
    std::size_t count = 0;
    for (std::size_t start = 0; start < used; start += 10, ++count) {
        std::string_view const field = fieldAt(line, start, 10);
        // blanks inside a field are read as nothing, but then the field holds free-form items
        bool const inner = trimmed(field, " ").find(' ') != std::string_view::npos;
        if (inner || !readF8Field(field, 0)) break;
    }
    return count;
}

// The classic first record holds ISS and IBCFCB, or those and the five rewetting items HDRY
// IWDFLG WETFCT IWETIT IHDWET: two numbers or seven, in fixed fields or free form. The later
// file (the flow model's versions from 2000 on) begins IBCFCB HDRY IWDFLG WETFCT IWETIT
// IHDWET: six numbers, and HDRY, a real, stands where the classic file has the integer IBCFCB.
bool isLaterFirstRecord(std::string_view line) {
    std::size_t const free = freeFormNumbers(line), fixed = fixedFieldNumbers(line);
    auto classic = [](std::size_t n) { return n == 2 || n == 7; };
    if (classic(free) || classic(fixed)) return false;
    if (free == 6 || fixed == 6) return true;
    std::string_view const second = fieldAt(line, 10, 10);
    return !readI4Field(second) && readF8Field(second, 0);
}

// The walk over BCF.DAT: one record after the other, as the flow model reads them.
class BcfWalk {
public:
    BcfWalk(std::string_view text, fs::path const& dir) : in_(text), dir_(dir) {}

    void firstRecord() {
        std::string_view line;
        if (!record(line)) return;
        if (isLaterFirstRecord(line))
            stopOnRead(ModelFile::bcf, {"line 1"},
                       "the first record is that of the later block-centred-flow file (IBCFCB "
                       "HDRY IWDFLG WETFCT IWETIT IHDWET), which holds no column or row widths: "
                       "they are in the model's discretisation file");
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
        OneBased<double> scratch(count);  // within the run's memory budget, as every array
        take(name, scratch.values(), false);
    }

    // Ends the run with the first failure met, once the file is known to be read by its
    // records; tells whether it is.
    bool finish() const {
        if (recognised_ && failure_) stopOnRead(ModelFile::bcf, failure_->place, failure_->reason);
        return recognised_;
    }

private:
    void take(std::string_view name, std::span<double> values, bool wanted) {
        if (halted_ || !recognised_) return;
        ModelArrayRead const read = readModelArray(in_, dir_, values, wanted);
        switch (read.result) {
            case ModelArrayRead::Result::read:
                return;
            case ModelArrayRead::Result::notControlRecord:
                recognised_ = false;
                return;
            case ModelArrayRead::Result::failed:
                halted_ = !read.positionKnown;
                fail({"line " + std::to_string(read.line) + ", array " + std::string(name),
                      std::string(name)},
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

    void fail(FilePlace place, std::string reason) {
        if (!failure_) failure_ = Met{std::move(place), std::move(reason)};
    }

    FreeFormReader in_;
    fs::path dir_;
    bool recognised_ = true;
    bool halted_ = false;  // after a failure that leaves the rest of the file unplaced
    struct Met {
        FilePlace place;
        std::string reason;
    };
    std::optional<Met> failure_;  // the first failure, said once the file is known as records
};

}  // namespace

bool readBcfArrays(std::string_view text, fs::path const& dir, std::int32_t nlay,
                   std::span<double> delr, std::span<double> delc) {
    BcfWalk walk(text, dir);
    walk.firstRecord();
    walk.layerTypes(nlay);
    walk.passOver("TRPY", nlay);
    walk.array("DELR", delr);
    walk.array("DELC", delc);
    return walk.finish();
}

}  // namespace velmor
