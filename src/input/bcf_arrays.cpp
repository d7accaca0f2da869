#include "input/bcf_arrays.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "input/one_based.hpp"
#include "textio/fixed_fields.hpp"
#include "textio/format_read.hpp"
#include "textio/free_form.hpp"
#include "textio/text_file.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using Source = ArrayControl::Source;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// The words of a free-form control record: separated by blanks or commas, a word in quotes
// (a file name with blanks) taken without them.
std::vector<std::string> words(std::string_view record) {
    std::vector<std::string> out;
    std::size_t p = 0;
    while (p < record.size()) {
        char const c = record[p];
        if (isBlank(c) || c == ',') {
            ++p;
            continue;
        }
        if (c == '\'' || c == '"') {
            std::size_t const close = record.find(c, p + 1);
            std::size_t const end = close == std::string_view::npos ? record.size() : close;
            out.emplace_back(record.substr(p + 1, end - p - 1));
            p = end + 1;
            continue;
        }
        std::size_t end = p;
        while (end < record.size() && !isBlank(record[end]) && record[end] != ',') ++end;
        out.emplace_back(record.substr(p, end - p));
        p = end;
    }
    return out;
}

std::optional<double> realWord(std::vector<std::string> const& w, std::size_t k) {
    if (k >= w.size()) return std::nullopt;
    return readF8Field(w[k], 0);
}

bool isFree(std::string const& format) {
    return format.empty() || upper(trimmed(format)) == "(FREE)";
}
bool isBinary(std::string const& format) { return upper(trimmed(format)) == "(BINARY)"; }

// A free-form control record after its keyword: the constant and, unless it is CONSTANT, the
// format (the print flag is of no use here).
void freeFormFields(ArrayControl& c, std::vector<std::string> const& w, std::size_t cnstntAt) {
    std::optional<double> const cnstnt = realWord(w, cnstntAt);
    c.cnstntRead = cnstnt.has_value();
    c.cnstnt = cnstnt.value_or(0.0);
    if (c.source != Source::constant && cnstntAt + 1 < w.size()) c.format = w[cnstntAt + 1];
    if (c.source != Source::constant && isBinary(c.format)) c.source = Source::binary;
}

// Where a name given by OPEN/CLOSE leads. Model files name their companions relative to the
// model's folder (the name file does so too), and opening those is this reader's job; an
// absolute name, one that climbs out of the folder, or a link that points out of it would let
// a model file send the program to read files anywhere on the machine. Only a regular file is
// read: a pipe or a device would hold the run waiting, or feed it without end.
struct CompanionFile {
    enum class Verdict { regular, outside, notRegular, missing } verdict;
    fs::path path;  // the file resolved, when regular
};

bool liesWithin(fs::path const& p, fs::path const& folder) {
    auto const [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), p.begin(), p.end());
    return inFolder == folder.end() && inPath != p.end();
}

CompanionFile companion(fs::path const& dir, std::string name) {
    using Verdict = CompanionFile::Verdict;
    std::replace(name.begin(), name.end(), '\\', '/');  // names written on DOS
    fs::path const p(name);
    bool const driveLetter =
        name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
    if (p.empty() || p.has_root_name() || p.has_root_directory() || driveLetter)
        return {Verdict::outside, {}};
    fs::path const normal = p.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") return {Verdict::outside, {}};
    // The name as the system follows it: links resolved, and a ".." in it taken after the
    // link before it, so "sub/../w.txt" is w.txt of the folder unless sub links elsewhere.
    std::error_code ec;
    fs::path const folder = fs::canonical(dir, ec);
    if (ec) return {Verdict::missing, {}};
    fs::path const resolved = fs::weakly_canonical(folder / p, ec);
    if (ec) return {Verdict::missing, {}};
    if (!liesWithin(resolved, folder)) return {Verdict::outside, {}};
    fs::file_status const status = fs::status(resolved, ec);
    if (ec || !fs::exists(status)) return {Verdict::missing, {}};
    if (!fs::is_regular_file(status)) return {Verdict::notRegular, {}};
    return {Verdict::regular, resolved};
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
                "Error reading file BCF.DAT, first record: HDRY where IBCFCB belongs, as in a "
                "BCF6 file, which holds no column or row widths");
    }

    void layerTypes(std::int32_t nlay) {
        std::int64_t const lines = std::max<std::int64_t>(1, (std::int64_t(nlay) + 39) / 40);
        std::string_view line;
        for (std::int64_t k = 0; k < lines && recognised_; ++k) record(line);
    }

    // An array whose values are wanted.
    void array(std::string_view name, std::span<double> values) { take(name, values, {}); }
    // TRPY: its values matter only where they stand in this file, between the records that do
    // matter, so they are read there to pass over them and dropped; elsewhere they are left.
    void passOver(std::string_view name, std::int32_t count) { take(name, {}, std::max(count, 0)); }

    BcfArraysOutcome outcome() const { return {recognised_, failure_}; }

private:
    void take(std::string_view name, std::span<double> values,
              std::optional<std::int32_t> passCount) {
        std::string_view line;
        if (halted_ || !record(line)) return;
        std::optional<ArrayControl> const control = parseArrayControl(line);
        if (!control) {
            recognised_ = false;
            return;
        }
        bool const wanted = !passCount;
        std::string const where = "Error reading file BCF.DAT, array " + std::string(name) + ": ";
        if (!control->cnstntRead) {
            halted_ = control->source == Source::here;  // its values cannot be placed
            return fail(where + "its constant cannot be read");
        }
        switch (control->source) {
            case Source::constant:
                std::fill(values.begin(), values.end(), control->cnstnt);
                return;
            case Source::here: {
                std::optional<OneBased<double>> scratch;
                if (passCount) scratch.emplace(*passCount);
                return readValues(in_, *control, scratch ? scratch->values() : values, where,
                                  "this file");
            }
            case Source::file: {
                if (!wanted) return;
                std::string const shown = "'" + control->fileName + "'";
                using Verdict = CompanionFile::Verdict;
                CompanionFile const file = companion(dir_, control->fileName);
                if (file.verdict == Verdict::outside)
                    return fail(where + "OPEN/CLOSE file " + shown +
                                " is not inside the model directory");
                if (file.verdict == Verdict::notRegular)
                    return fail(where + "OPEN/CLOSE file " + shown + " is not a regular file");
                std::optional<std::string> const other =
                    file.verdict == Verdict::regular ? readWholeFile(file.path) : std::nullopt;
                if (!other) return fail(where + "cannot open OPEN/CLOSE file " + shown);
                FreeFormReader in(*other);
                return readValues(in, *control, values, where, "file " + shown);
            }
            case Source::unit:
                if (!wanted) return;
                return fail(where + "EXTERNAL unit " + std::to_string(control->unit) +
                            " is named only in the model's name file; give the array as "
                            "INTERNAL or OPEN/CLOSE");
            case Source::binary:
                if (!wanted) return;
                return fail(where + "binary arrays cannot be read; give the values as text");
        }
    }

    // The next record, or false (and the file not recognised) when it is missing or blank.
    bool record(std::string_view& line) {
        if (!recognised_) return false;
        if (in_.takeLine(line) != ReadStatus::ok || trimmed(line).empty()) recognised_ = false;
        return recognised_;
    }

    void readValues(FreeFormReader& in, ArrayControl const& control, std::span<double> target,
                    std::string const& where, std::string const& source) {
        ReadStatus status;
        if (isFree(control.format)) {
            status = in.read({FreeTarget(target)});
        } else {
            std::optional<InputFormat> const format = InputFormat::parse(control.format);
            if (!format) {
                halted_ = &in == &in_;  // where the values end in this file is unknown
                return fail(where + "format '" + control.format + "' cannot be read");
            }
            status = readFormatted(in, *format, target);
        }
        if (status != ReadStatus::ok) halted_ = &in == &in_;
        if (status == ReadStatus::error)
            return fail(where + "a value in " + source + " cannot be read with format '" +
                        (isFree(control.format) ? std::string("(FREE)") : control.format) + "'");
        if (status == ReadStatus::endOfFile && target.empty())  // a read of none takes a line
            return fail(where + source + " ends where its values should begin");
        if (status == ReadStatus::endOfFile)
            return fail(where + source + " ends before all " + std::to_string(target.size()) +
                        " values are read");
        if (control.cnstnt != 0.0)
            for (double& v : target) v *= control.cnstnt;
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

std::optional<ArrayControl> parseArrayControl(std::string_view record) {
    if (trimmed(record).empty()) return std::nullopt;
    std::vector<std::string> const w = words(record);
    std::string const keyword = w.empty() ? std::string() : upper(w.front());
    ArrayControl c;
    if (keyword == "CONSTANT") {
        c.source = Source::constant;
        freeFormFields(c, w, 1);
        return c;
    }
    if (keyword == "INTERNAL") {
        c.source = Source::here;
        freeFormFields(c, w, 1);
        return c;
    }
    if (keyword == "OPEN/CLOSE") {
        c.source = Source::file;
        c.fileName = w.size() > 1 ? w[1] : std::string();
        freeFormFields(c, w, 2);
        return c;
    }
    if (keyword == "EXTERNAL") {
        c.source = Source::unit;
        std::optional<std::int32_t> const unit =
            w.size() > 1 ? readI4Field(w[1]) : std::optional<std::int32_t>();
        c.unit = unit.value_or(0);
        freeFormFields(c, w, 2);
        return c;
    }
    // The fixed form. IPRN (columns 41-50) only says how the model prints the array, so text
    // that starts there is not held against the record.
    std::optional<std::int32_t> const locat = readI4Field(fieldAt(record, 0, 10));
    std::optional<double> const cnstnt = readF8Field(fieldAt(record, 10, 10), 0);
    if (!locat || !cnstnt) return std::nullopt;
    c.cnstnt = *cnstnt;
    c.format = std::string(trimmed(fieldAt(record, 20, 20)));
    if (*locat == 0) {
        c.source = Source::constant;
        c.format.clear();
    } else if (*locat < 0 || isBinary(c.format)) {
        c.source = Source::binary;
        c.unit = *locat;
    } else {
        c.source = Source::here;
    }
    return c;
}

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
