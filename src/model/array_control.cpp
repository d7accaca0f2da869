#include "model/array_control.hpp"

#include <cctype>
#include <vector>

#include "base/text_words.hpp"
#include "textio/fixed_fields.hpp"

namespace velmor {
namespace {
using Source = ArrayControl::Source;

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// The words of a free-form control record: separated by blanks or commas, a word in quotes
// (a file name with blanks) taken without them.
std::vector<std::string> controlWords(std::string_view record) {
    std::vector<std::string_view> const found = quotedWords(record);
    return {found.begin(), found.end()};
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

}  // namespace

bool ArrayControl::freeFormat() const { return isFree(format); }

std::optional<ArrayControl> parseArrayControl(std::string_view record) {
    if (trimmed(record).empty()) return std::nullopt;
    std::vector<std::string> const w = controlWords(record);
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

}  // namespace velmor
