/*
 * Turns the description of where a velocity field came from into one title line of text, and reads
 * such a line back. The writer and the parser share the fixed opening and closing texts, between
 * which stand the budget name and then keyword fields. The grid check parses a file's first line
 * this way and words a message when the stated rows and columns differ from the model's. A line
 * that does not parse counts as no statement at all, so a file with some other title passes the
 * check.
 */
#include "input/velocity_provenance.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "base/number_text.hpp"
#include "base/text_words.hpp"

namespace velmor {
namespace {

// Changing this text or blockOne makes lines already written unrecognisable, and their grid size
// is then no longer compared.
constexpr std::string_view lead = "Velocity field from ";
constexpr std::string_view blockOne =
    " - block 1 layer direction velocity at the cell centres (positive downward)";

// One word of the line: anything that would split it, quote it or end the line becomes '_'.
std::string oneWord(std::string_view text) {
    // An empty text gives "_", because the parser needs at least one word before the layer field.
    std::string word(text);
    for (char& c : word) {
        unsigned char const u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 127 || c == '\'' || c == '"' || c == ',' || c == '/' || c == '\\')
            c = '_';
    }
    return word.empty() ? std::string("_") : word;
}

// Shortest text that reads back to the same double.
std::string shortest(double value) { return shortestText(value); }

// On failure `value` keeps what it had.
bool readInt(std::string_view text, std::int32_t& value) {
    std::optional<std::int32_t> const read = integerWord<std::int32_t>(text);
    if (read) value = *read;
    return read.has_value();
}

// Infinities and NaN are refused even where they read as numbers.
bool readDouble(std::string_view text, double& value) {
    std::optional<double> const read = realWord(text);
    if (read && std::isfinite(*read)) value = *read;
    return read && std::isfinite(*read);
}

// The fields from `w[k]` on, into `p`; false unless every word is one of the fields, each at most
// once, with layer (or layers), period and step among them.
bool readFields(std::vector<std::string_view> const& w, std::size_t k, VelocityProvenance& p) {
    // One flag per field, to refuse repeats and to check at the end what was present. The fields
    // after the layer may come in any order.
    bool layer = false, period = false, step = false, size = false, length = false, time = false,
         origin = false, rotation = false;
    // Returns the flag's earlier value while setting it: false at the first sight of a field, true
    // at a repeat.
    auto twice = [](bool& seen) { return std::exchange(seen, true); };
    while (k < w.size()) {
        std::string_view const key = w[k];
        // Words remaining after the key. A key with too few of them matches no branch and ends in
        // the final refusal, so w[k + 1] and beyond stay in range.
        std::size_t const left = w.size() - k - 1;
        if (key == "layer" && left >= 1) {
            if (twice(layer) || !readInt(w[k + 1], p.layerFirst)) return false;
            p.layerLast = p.layerFirst;
            k += 2;
        } else if (key == "layers" && left >= 1) {
            // "2-5" splits at the dash into layers 2 and 5; "5-2" is refused.
            std::string_view const range = w[k + 1];
            std::size_t const dash = range.find('-');
            if (twice(layer) || dash == std::string_view::npos ||
                !readInt(range.substr(0, dash), p.layerFirst) ||
                !readInt(range.substr(dash + 1), p.layerLast) || p.layerLast < p.layerFirst)
                return false;
            k += 2;
        } else if (key == "period" && left >= 1) {
            if (twice(period) || !readInt(w[k + 1], p.period)) return false;
            k += 2;
        } else if (key == "step" && left >= 1) {
            if (twice(step) || !readInt(w[k + 1], p.step)) return false;
            k += 2;
        } else if (key == "rows" && left >= 3 && w[k + 2] == "columns") {
            if (twice(size) || !readInt(w[k + 1], p.nrow) || !readInt(w[k + 3], p.ncol))
                return false;
            k += 4;
        } else if (key == "length" && left >= 1) {
            if (twice(length)) return false;
            p.lengthUnit = std::string(w[k + 1]);
            k += 2;
        } else if (key == "time" && left >= 1) {
            if (twice(time)) return false;
            p.timeUnit = std::string(w[k + 1]);
            k += 2;
        } else if (key == "origin" && left >= 2) {
            if (twice(origin) || !readDouble(w[k + 1], p.xOrigin) ||
                !readDouble(w[k + 2], p.yOrigin))
                return false;
            k += 3;
        } else if (key == "rotation" && left >= 1) {
            if (twice(rotation) || !readDouble(w[k + 1], p.rotation)) return false;
            k += 2;
        } else {
            return false;
        }
    }
    // Origin and rotation come together or not at all, since `placed` covers both.
    if (origin != rotation) return false;
    p.placed = origin;
    return layer && period && step;
}

}  // namespace

std::string provenanceLine(VelocityProvenance const& p) {
    std::string line(lead);
    line += oneWord(p.budget);
    if (p.layerLast > p.layerFirst)
        line += " layers " + std::to_string(p.layerFirst) + '-' + std::to_string(p.layerLast);
    else
        line += " layer " + std::to_string(p.layerFirst);
    line += " period " + std::to_string(p.period) + " step " + std::to_string(p.step);
    // The size is left out unless both counts are positive.
    if (p.nrow > 0 && p.ncol > 0)
        line += " rows " + std::to_string(p.nrow) + " columns " + std::to_string(p.ncol);
    // Units go through oneWord because the parser takes exactly one word for each: "US feet" is
    // written as "US_feet".
    if (!p.lengthUnit.empty()) line += " length " + oneWord(p.lengthUnit);
    if (!p.timeUnit.empty()) line += " time " + oneWord(p.timeUnit);
    if (p.placed)
        line += " origin " + shortest(p.xOrigin) + ' ' + shortest(p.yOrigin) + " rotation " +
                shortest(p.rotation);
    line += blockOne;
    return line;
}

std::optional<VelocityProvenance> parseProvenanceLine(std::string_view line) {
    line = trimmedRight(line, "\r\n");
    if (!line.starts_with(lead) || !line.ends_with(blockOne)) return std::nullopt;
    line.remove_prefix(lead.size());
    line.remove_suffix(blockOne.size());
    std::vector<std::string_view> const w = words(line, " ");
    // The name comes first and may, in files of earlier versions, hold blanks: the fields begin at
    // the first "layer" or "layers" after which everything reads as fields.
    for (std::size_t k = 1; k < w.size(); ++k) {
        if (w[k] != "layer" && w[k] != "layers") continue;
        // Made anew for each try, since a failed one may leave some members filled.
        VelocityProvenance p;
        if (!readFields(w, k, p)) continue;
        std::string name;
        for (std::size_t n = 0; n < k; ++n) name += (n ? " " : "") + std::string(w[n]);
        p.budget = oneWord(name);
        return p;
    }
    return std::nullopt;
}

std::optional<std::string> provenanceGridMismatch(std::string_view firstLine, std::int32_t nrow,
                                                  std::int32_t ncol) {
    // A byte order mark ahead of the opening text would keep the line from being recognised.
    std::optional<VelocityProvenance> const p =
        parseProvenanceLine(withoutReturn(withoutByteOrderMark(firstLine)));
    // Rows and columns are compared separately: 40 x 60 and 60 x 40 both have 2400 cells, so the
    // number of values could not tell them apart.
    if (!p || p->nrow == 0 || (p->nrow == nrow && p->ncol == ncol)) return std::nullopt;
    return "VELOCITY.DAT was written for a grid of " + std::to_string(p->nrow) + " rows x " +
           std::to_string(p->ncol) + " columns, but BAS.DAT's grid has " + std::to_string(nrow) +
           " x " + std::to_string(ncol) + ": it belongs to another grid";
}

}  // namespace velmor
