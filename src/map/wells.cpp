/*
 * Turns well positions into Well records, either from one comma-separated command-line text or
 * from a package file's list for one stress period. For a file, the first line that is neither
 * blank nor a # comment decides the form: BEGIN hands all the lines to the block reader, anything
 * else is read period by period from the top. Both forms share one line parser, which tries
 * free-form items before ten-column fields. Failures come back as nullopt with a reason in the
 * caller's string, so an empty list is a valid result. A separate check guesses from heading
 * words, then from the file name, whether a file belongs to another package.
 */
#include "map/wells.hpp"

#include <algorithm>
#include <cctype>

#include "base/text_words.hpp"
#include "cli/option_values.hpp"
#include "model/model_text.hpp"
#include "textio/fixed_fields.hpp"
#include "textio/text_file.hpp"

namespace velmor {
namespace {

std::optional<std::int32_t> integerItem(std::string_view item) {
    if (item.empty() || item.find(' ') != std::string_view::npos) return std::nullopt;
    return readI4Field(item);
}

std::optional<double> realItem(std::string_view item) {
    if (item.empty() || item.find(' ') != std::string_view::npos) return std::nullopt;
    return readF8Field(item, 0);
}

// Layer, row, column and rate of one line: free-form items, or else ten-column fields.
std::optional<Well> wellLine(std::string_view line) {
    // The fallback to columns matters when numbers fill their fields and touch: "103-1.5000E+3" is
    // one item in free form, but columns 21 to 30 give 103 and columns 31 to 40 give -1500. Items
    // after the fourth are ignored.
    std::vector<std::string_view> const items = words(line, itemSeparators);
    if (items.size() >= 4) {
        auto const l = integerItem(items[0]), r = integerItem(items[1]), c = integerItem(items[2]);
        auto const q = realItem(items[3]);
        if (l && r && c && q) return Well{*l, *r, *c, *q};
    }
    auto const l = readI4Field(fieldAt(line, 0, 10)), r = readI4Field(fieldAt(line, 10, 10)),
               c = readI4Field(fieldAt(line, 20, 10));
    auto const q = readF8Field(fieldAt(line, 30, 10), 0);
    if (l && r && c && q) return Well{*l, *r, *c, *q};
    return std::nullopt;
}

// The first one or two integers of a line, the rest (options, comments) left alone.
std::optional<std::int32_t> leadingInteger(std::string_view line, std::size_t n) {
    std::vector<std::string_view> const items = words(line, itemSeparators);
    if (items.size() > n)
        if (auto const v = integerItem(items[n])) return v;
    // Reached when item n is absent or not an integer; for n = 1 this reads columns 11 to 20.
    return readI4Field(fieldAt(line, 10 * n, 10));
}

// The word must be given in capitals, since only the line's letters are converted. The whole first
// item has to match, so BEGINNING is not BEGIN, and the equal sizes keep std::equal within the
// item.
bool startsWithWord(std::string_view line, std::string_view word) {
    std::vector<std::string_view> const items = words(line, itemSeparators);
    if (items.empty() || items[0].size() != word.size()) return false;
    return std::equal(word.begin(), word.end(), items[0].begin(), [](char a, char b) {
        return a == std::toupper(static_cast<unsigned char>(b));
    });
}

bool isComment(std::string_view line) {
    std::string_view const item = trimmed(line);
    return item.empty() || item.front() == '#' || item.front() == '!' || item.starts_with("//");
}

// The form of blocks (BEGIN OPTIONS ... END OPTIONS, BEGIN PERIOD n ... END PERIOD): the list
// of the last PERIOD block at or before `period`, each line "Layer Row Column Value [aux]
// [name]"; a period without a block of its own keeps the list of the one before, as the flow
// model does.
std::optional<std::vector<Well>> blockWells(std::vector<std::string_view> const& lines,
                                            std::int32_t period, std::string& failure) {
    bool inPeriod = false, wanted = false;
    std::vector<Well> wells, current;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string_view const line = lines[n];
        if (isComment(line)) continue;
        std::vector<std::string_view> const items = words(line, itemSeparators);
        // True only for a BEGIN or END line that also has a second word, which is what lets
        // blockIs read items[1].
        bool const period2 =
            items.size() >= 2 && (startsWithWord(line, "BEGIN") || startsWithWord(line, "END"));
        auto const blockIs = [&](std::string_view word) {
            return period2 && items[1].size() == word.size() &&
                   std::equal(word.begin(), word.end(), items[1].begin(), [](char a, char b) {
                       return a == std::toupper(static_cast<unsigned char>(b));
                   });
        };
        if (!inPeriod) {
            // Lines of other blocks, such as OPTIONS, leave inPeriod false and are skipped here
            // without being parsed.
            inPeriod = startsWithWord(line, "BEGIN") && blockIs("PERIOD");
            if (inPeriod) {
                std::optional<std::int32_t> const number =
                    items.size() >= 3 ? integerItem(items[2]) : std::nullopt;
                if (!number) {
                    failure =
                        "line " + std::to_string(n + 1) + " is a PERIOD block without its number";
                    return std::nullopt;
                }
                // With blocks for periods 1 and 4 and period 3 asked for, the list of block 1 was
                // stored at its END and is returned here. Nothing after this line is checked.
                if (*number > period) return wells;  // the blocks come in the order of periods
                wanted = true;
                current.clear();
            }
            continue;
        }
        if (startsWithWord(line, "END")) {
            // The finished block replaces the earlier list as a whole, so a block without lines
            // empties it.
            if (wanted) wells = current;
            inPeriod = wanted = false;
            continue;
        }
        std::optional<Well> const well = wellLine(line);
        if (!well) {
            failure = "line " + std::to_string(n + 1) + " is not a line Layer Row Column Value";
            return std::nullopt;
        }
        current.push_back(*well);
    }
    if (inPeriod) {
        failure = "ends inside a PERIOD block";
        return std::nullopt;
    }
    // Still empty when no PERIOD block came up to the end, which is not a failure.
    return wells;
}

}  // namespace

// With three items the rate stays nullopt, which keeps an unknown rate apart from a rate of 0. A
// fourth item that is not a number rejects the whole text.
std::optional<Well> parseWell(std::string_view text) {
    std::vector<std::string_view> const items = commaItems(text);
    if (items.size() != 3 && items.size() != 4) return std::nullopt;
    auto const l = wholeNumber(items[0]), r = wholeNumber(items[1]), c = wholeNumber(items[2]);
    if (!l || !r || !c) return std::nullopt;
    Well well{*l, *r, *c, std::nullopt};
    if (items.size() == 4) {
        well.q = realNumber(items[3]);
        if (!well.q) return std::nullopt;
    }
    return well;
}

std::optional<std::vector<Well>> readListFile(std::filesystem::path const& file,
                                              std::int32_t period, std::string& failure) {
    InputText const input = readInputFile(file, file.filename().string());
    if (!input.text) {
        failure = unreadableReason(input);
        return std::nullopt;
    }
    // The lines are views into input.text, so input has to outlive them; the wells returned hold
    // plain values.
    std::vector<std::string_view> const lines = textLines(*input.text);
    std::size_t n = 0;
    // Captures n by reference, so it names the line reached at the time of the call, counted from
    // 1.
    auto const lineNumber = [&] { return "line " + std::to_string(n + 1); };
    while (n < lines.size() && (lines[n].starts_with('#') || trimmed(lines[n]).empty())) ++n;
    if (n < lines.size() && startsWithWord(lines[n], "BEGIN"))
        return blockWells(lines, period, failure);
    if (n < lines.size() && startsWithWord(lines[n], "PARAMETER")) {
        // A count of 0 defines no parameters, so the line is merely passed over.
        std::optional<std::int32_t> const npwel = leadingInteger(lines[n], 1);
        if (npwel && *npwel > 0) {
            failure =
                "defines its list by parameters, which the map does not read; give the wells "
                "with --well";
            return std::nullopt;
        }
        ++n;
    }
    // Only the presence of a leading integer is tested; its value does not limit the lists below.
    if (n >= lines.size() || !leadingInteger(lines[n], 0)) {
        failure = "has no line MXACT IUNITCB";
        return std::nullopt;
    }
    ++n;                      // MXACT IUNITCB [options]
    std::vector<Well> wells;  // the list in force, which ITMP < 0 keeps
    // The periods must be walked from the first, because each ITMP can depend on the list before
    // it and the position of the next one on the lines in between. ITMP values 2, -1, 0 give two
    // wells in periods 1 and 2 and none in period 3.
    for (std::int32_t p = 1; p <= period; ++p) {
        while (n < lines.size() && trimmed(lines[n]).empty()) ++n;
        if (n >= lines.size()) break;  // the periods not listed keep the last list
        std::optional<std::int32_t> const itmp = leadingInteger(lines[n], 0);
        if (!itmp) {
            failure = lineNumber() + " is not a line ITMP [NP]";
            return std::nullopt;
        }
        // A missing NP counts as 0, and a negative one is raised to 0 because the conversion to
        // std::size_t below would make it a huge skip.
        std::int32_t const np = std::max(leadingInteger(lines[n], 1).value_or(0), 0);
        ++n;
        // Zero clears the list and adds nothing; a negative ITMP skips both this and the loop.
        if (*itmp >= 0) wells.clear();
        for (std::int32_t k = 0; k < *itmp; ++k, ++n) {
            // The bound is tested for each line, so an ITMP larger than the file ends in a failure
            // instead of a read past the last line.
            std::optional<Well> const well = n < lines.size() ? wellLine(lines[n]) : std::nullopt;
            if (!well) {
                failure = n < lines.size()
                              ? lineNumber() + " is not a line Layer Row Column Value"
                              : "ends before the " + std::to_string(*itmp) + " lines of period " +
                                    std::to_string(p) + " are listed";
                return std::nullopt;
            }
            wells.push_back(*well);
        }
        // This may move n past the end; the tests at the top of the next pass then stop the loop.
        n += std::size_t(np);  // the names of parameters in use, which add no listed lines
    }
    return wells;
}

std::string otherPackage(std::filesystem::path const& file, std::string_view wanted) {
    static constexpr std::pair<std::string_view, std::string_view> packages[] = {
        {"WEL", "well"},
        {"RIV", "river"},
        {"DRN", "drain"},
        {"GHB", "general-head"},
        {"CHD", "constant-head"},
        {"RCH", "recharge"},
        {"EVT", "evapotranspiration"},
        {"STR", "stream"},
        {"SFR", "stream-flow routing"},
        {"LAK", "lake"},
        {"MNW2", "multi-node well"},
        {"MAW", "multi-aquifer well"},
        {"DIS", "discretisation"},
        {"BAS6", "basic"},
        {"NPF", "node-property flow"},
        {"LPF", "layer-property flow"},
        {"OC", "output control"}};
    auto const name = [&](std::string_view key) {
        for (auto const& [k, v] : packages)
            if (k == key) return std::string(v);
        return std::string(key);
    };
    // the header words that the list packages' first line carries
    static constexpr std::pair<std::string_view, std::string_view> headers[] = {
        {"MXACTW", "WEL"}, {"MXACTR", "RIV"}, {"MXACTD", "DRN"}, {"MXACTB", "GHB"},
        {"MXACTC", "CHD"}, {"NRCHOP", "RCH"}, {"NEVTOP", "EVT"}};
    // A file that cannot be read is no error here; its name is still examined.
    std::optional<std::string> const text = readWholeFile(file);
    if (text) {
        // Only the first 4096 characters are searched, and the match is case-sensitive. The
        // heading is tried before the name, so a file ending in .wel that names MXACTR is reported
        // as a river file when WEL is wanted.
        std::string_view const head = std::string_view(*text).substr(0, 4096);
        for (auto const& [word, key] : headers)
            if (key != wanted && head.find(word) != std::string_view::npos)
                return name(key) + " file (" + std::string(key) + "; its heading names " +
                       std::string(word) + ")";
    }
    // Brings an ending such as .riv to the form of the table's keys, RIV, by dropping the dot and
    // raising the letters.
    std::string extension = file.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    for (char& c : extension) c = char(std::toupper(static_cast<unsigned char>(c)));
    // The table knows the basic package only as BAS6, so the shorter ending is mapped to that key.
    if (extension == "BAS") extension = "BAS6";
    for (auto const& [key, what] : packages)
        if (key == extension && key != wanted)
            return std::string(what) + " file (" + std::string(key) + ", as its name ends)";
    return {};
}

}  // namespace velmor
