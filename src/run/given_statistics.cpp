/*
 * Takes the answers to a particle's prompts from command options and from a comma-separated table,
 * so that they need not be typed. All of them are checked as they are collected, and one that its
 * prompt could not take ends the command with a message naming the option or the table line. What
 * the options give holds for every particle; the table adds rows for single particles. For one
 * particle the two are merged, the row's cells winning over the options, and the result is then
 * keyed by prompt text for the console. Values stay text throughout, each with a note of where it
 * came from.
 */
#include "run/given_statistics.hpp"

#include <algorithm>
#include <cctype>
#include <map>

#include "base/failure.hpp"
#include "base/text_words.hpp"
#include "cli/option_values.hpp"
#include "textio/fixed_fields.hpp"
#include "textio/text_file.hpp"

namespace velmor {
namespace {

// The prompts' own texts, which the console looks the answers up by.
constexpr std::string_view variancePrompt = "Variance of Y=Ln(K)";
constexpr std::string_view lambdaPrompt = "Correlation length of Y=ln(K)";
// This text and the three beside it for the variance, the correlation length and the moment must
// equal, letter for letter, what fixStatisticalParameters and fixInitialMoment pass to R4MOD and
// J4MOD. Note "Ln(K)" in one and "ln(K)" in the other: the difference is part of the key.
constexpr std::string_view typePrompt = "Type";
constexpr std::string_view momentPrompt = "Init. trans. 2. moment";
constexpr std::string_view namePrompt = "Name data-file";

constexpr std::size_t numericColumns = 11;  // a numeric prompt reads F11.0 / I11
constexpr std::size_t nameLength = 20;      // a result name's characters

// Why `text` is no answer a real prompt takes, or empty when it is one: the number as the
// command line writes one, in the columns that the prompt reads.
std::string realRefusal(std::string_view text) {
    if (!realNumber(text)) return "not a number";
    // Refused rather than cut: 0.1234567890 has 12 characters, and a field of 11 columns would
    // drop its last digit without a word.
    if (text.size() > numericColumns)
        return "longer than the " + std::to_string(numericColumns) + " characters a prompt reads";
    if (!readF4Field(fieldAt(text, 0, numericColumns), 0)) return "not a number";
    return "";
}

// The moment type as the "Type" prompt takes it: 0, 1, 2 or the words for them.
std::optional<std::string> momentTypeCode(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for a negative char, which
    // a non-ASCII byte can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (text == "0" || text == "input") return "0";
    if (text == "1" || text == "downstream") return "1";
    if (text == "2" || text == "upstream") return "2";
    return std::nullopt;
}

// A cell without the blanks around it, nor the quotes a spreadsheet may put around its text.
std::string cellText(std::string_view text) {
    std::string_view cell = trimmed(text);
    // The size test keeps a lone quote from counting as both its opening and its closing one. Only
    // one pair is taken off, and blanks inside the quotes stay, since the trimming came first.
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
        cell = cell.substr(1, cell.size() - 2);
    return std::string(cell);
}

std::vector<std::string> cells(std::string_view line) {
    std::vector<std::string> found;
    for (std::string_view const item : commaItems(line)) found.push_back(cellText(item));
    return found;
}

// Where a value was given: by an option, whose name the message gives, or in a cell of the
// table, whose file and line the failure holds as its place.
struct GivenAt {
    std::string table;  // "" for an option
    FilePlace place = {};
};

// Neither call may return: after an option's refusal the code would otherwise run on into failAt
// with an empty table name, and the callers go on to use the value they have just refused.
[[noreturn]] void refuse(GivenAt const& at, std::string reason) {
    if (at.table.empty()) failCommand(std::move(reason));
    failAt(at.table, at.place, std::move(reason));
}

// Checks a real given by an option or a cell; `what` names it in the message.
GivenValue realValue(std::string const& text, std::string const& what, std::string source,
                     GivenAt const& at = {}) {
    if (std::string const why = realRefusal(text); !why.empty())
        refuse(at, what + " '" + text + "': " + why);
    return {text, std::move(source)};
}

GivenValue nameValue(std::string const& name, std::string const& what, std::string source,
                     GivenAt const& at = {}) {
    if (name.empty() || name.size() > nameLength || name.front() == ' ')
        refuse(at, what + " '" + name + "': a result name has 1 to " + std::to_string(nameLength) +
                       " characters and begins with no blank");
    return {name, std::move(source)};
}

// Where each column of the table stands, by its header.
enum class Column { particle, variance, correlationLength, momentType, initialMoment, resultFile };

// Gives the column for a header in upper or lower case, or nullopt for an unknown one. A new
// column needs its name here and in the message of readTable that lists them, and a case in the
// switch there.
std::optional<Column> columnNamed(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    static std::map<std::string, Column> const names{
        {"particle", Column::particle},
        {"variance", Column::variance},
        {"correlation_length", Column::correlationLength},
        {"moment_type", Column::momentType},
        {"initial_moment", Column::initialMoment},
        {"result_file", Column::resultFile}};
    auto const found = names.find(name);
    return found == names.end() ? std::nullopt : std::optional<Column>(found->second);
}

// Appends one entry to given.rows for each row of the table. The first line that is not blank is
// the header and may name its columns in any order; later lines are read by that order. The first
// bad cell ends the command, so no row is passed over.
void readTable(std::string const& name, GivenStatistics& given) {
    InputText const input = readInputFile(name, name);
    if (!input.text) failCommand(name + ": cannot be read: " + input.reason);
    std::string_view text = *input.text;
    // A byte order mark left in place would become part of the first header's name, which
    // columnNamed would then not know. The lines below are views into `input`, which therefore has
    // to outlive the loop.
    text = withoutByteOrderMark(text);
    std::vector<Column> columns;
    std::map<std::int32_t, std::size_t> lineOf;
    std::vector<std::string_view> const lines = textLines(text);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        std::string_view const line = lines[index];
        std::size_t const lineNumber = index + 1;
        // Blank lines are skipped but still counted, so the numbers in messages are those an
        // editor shows.
        if (trimmed(line).empty()) continue;
        std::vector<std::string> const row = cells(line);
        std::string const at = name + " line " + std::to_string(lineNumber);  // a value's source
        GivenAt const cellAt{name, {"line " + std::to_string(lineNumber)}};
        // An empty `columns` means that the header has not been met yet; the same test after the
        // loop finds a table without one.
        if (columns.empty()) {
            for (std::string const& header : row) {
                std::optional<Column> const column = columnNamed(header);
                if (!column)
                    refuse(cellAt,
                           "'" + header +
                               "' is no column of the table (particle, variance, "
                               "correlation_length, moment_type, initial_moment, result_file)");
                if (std::find(columns.begin(), columns.end(), *column) != columns.end())
                    refuse(cellAt, "the column '" + header + "' stands twice");
                columns.push_back(*column);
            }
            if (std::find(columns.begin(), columns.end(), Column::particle) == columns.end())
                refuse(cellAt, "the header names no column 'particle'");
            continue;
        }
        // With the counts equal, row[k] below is in range for every column.
        if (row.size() != columns.size())
            refuse(cellAt, std::to_string(row.size()) + " cells where the header has " +
                               std::to_string(columns.size()));
        GivenStatistics::Row entry;
        entry.line = lineNumber;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            std::string const& cell = row[k];
            // An empty cell leaves its answer unset, and forParticle then keeps what the options
            // gave. The particle number has no such fallback, so an empty cell there goes on to be
            // refused.
            if (cell.empty() && columns[k] != Column::particle) continue;
            switch (columns[k]) {
                case Column::particle: {
                    std::optional<std::int32_t> const n = wholeNumber(cell);
                    if (!n || *n < 1)
                        refuse(cellAt,
                               "particle '" + cell + "' is no particle number (1, 2, 3 ...)");
                    entry.particle = *n;
                    break;
                }
                case Column::variance:
                    entry.answers.variance = realValue(cell, "variance", at, cellAt);
                    break;
                case Column::correlationLength:
                    entry.answers.correlationLength =
                        realValue(cell, "correlation_length", at, cellAt);
                    break;
                case Column::momentType: {
                    std::optional<std::string> const code = momentTypeCode(cell);
                    if (!code)
                        refuse(cellAt, "moment_type '" + cell +
                                           "' is none of 0 (input), 1 (downstream), 2 (upstream)");
                    // The code is kept, not the word in the cell: "Upstream" becomes "2". The
                    // check further down and forParticle both compare this text with "0".
                    entry.answers.momentType = GivenValue{*code, at};
                    break;
                }
                case Column::initialMoment:
                    entry.answers.initialMoment = realValue(cell, "initial_moment", at, cellAt);
                    break;
                case Column::resultFile:
                    entry.answers.resultFile = nameValue(cell, "result_file", at, cellAt);
                    break;
            }
        }
        // When the particle is there already, emplace leaves the map alone and returns the earlier
        // entry, whose line number the message gives. forParticle relies on this, as it takes the
        // first row that matches.
        if (auto const [first, fresh] = lineOf.emplace(entry.particle, lineNumber); !fresh)
            refuse(cellAt, "particle " + std::to_string(entry.particle) +
                               " has a row already, on line " + std::to_string(first->second));
        // A moment typed in makes no sense beside an estimate, which the prompt then offers.
        if (entry.answers.initialMoment && entry.answers.momentType &&
            entry.answers.momentType->text != "0")
            refuse(cellAt, "an initial_moment goes with moment_type 0 (input), not " +
                               entry.answers.momentType->text);
        given.rows.push_back(std::move(entry));
    }
    if (columns.empty()) failCommand(name + ": holds no header line");
}

// Checks the pattern: one %d, with an optional 0 flag and width; %% for a percent sign.
void checkPattern(std::string const& pattern) {
    int conversions = 0;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        if (pattern[k] != '%') continue;
        // The second percent sign is stepped over here, so that in "%%d" it is not taken for the
        // start of a conversion.
        if (k + 1 < pattern.size() && pattern[k + 1] == '%') {
            ++k;
            continue;
        }
        std::size_t j = k + 1;
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j]))) ++j;
        // From '%' to 'd' may be at most 3 places, that is two digits: "%04d" gives j - k = 3 and
        // passes, "%100d" gives 4 and does not. The 99 puts the count beyond 1 whatever else the
        // pattern holds.
        if (j >= pattern.size() || pattern[j] != 'd' || j - k > 3) conversions = 99;
        ++conversions;
        k = j;
    }
    if (conversions != 1)
        failCommand("--result-names " + pattern +
                    ": a pattern holds one %d for the particle's number, with an optional "
                    "width (P%04d.DAT)");
    // Tries the pattern on particle 1 and holds the name to the rules for a result name. "%4d.DAT"
    // gives "   1.DAT", refused for its leading blank.
    nameValue(resultName(pattern, 1), "--result-names " + pattern + ": the name", "");
}

}  // namespace

// Expects a pattern that checkPattern has accepted, and does not look again at what follows the
// digits. "P%04d.DAT" and particle 7 give zeros = true, width = 4 and "P0007.DAT".
std::string resultName(std::string const& pattern, std::int32_t particle) {
    std::string name;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        if (pattern[k] != '%') {
            name += pattern[k];
            continue;
        }
        if (k + 1 < pattern.size() && pattern[k + 1] == '%') {
            name += '%';
            ++k;
            continue;
        }
        std::size_t j = k + 1;
        bool const zeros = j < pattern.size() && pattern[j] == '0';
        std::size_t width = 0;
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])))
            width = width * 10 + std::size_t(pattern[j++] - '0');
        std::string digits = std::to_string(particle);
        // The width is a minimum: particle 12345 under "%04d" keeps all five digits.
        if (digits.size() < width) digits.insert(0, width - digits.size(), zeros ? '0' : ' ');
        name += digits;
        k = j;  // the 'd'
    }
    return name;
}

std::vector<CommandOption> givenStatisticsOptions() {
    return {{"variance", true}, {"correlation-length", true}, {"initial-moment", true},
            {"estimate", true}, {"result-names", true},       {"statistics", true}};
}

// Returns nullopt when none of the options is present, which differs from a GivenStatistics that
// holds no answers. The presence test runs over givenStatisticsOptions, so an option added there
// counts here too.
std::optional<GivenStatistics> givenStatistics(CommandArguments const& arguments) {
    bool any = false;
    for (CommandOption const& option : givenStatisticsOptions())
        any = any || arguments.has(option.name);
    if (!any) return std::nullopt;
    GivenStatistics given;
    ParticleAnswers& all = given.everyParticle;
    if (auto const v = arguments.value("variance"))
        all.variance = realValue(*v, "--variance", "--variance");
    if (auto const v = arguments.value("correlation-length"))
        all.correlationLength = realValue(*v, "--correlation-length", "--correlation-length");
    if (arguments.has("initial-moment") && arguments.has("estimate"))
        failCommand(
            "--initial-moment and --estimate: give one (a moment, or where to estimate it)");
    if (auto const v = arguments.value("initial-moment")) {
        all.initialMoment = realValue(*v, "--initial-moment", "--initial-moment");
        // A moment implies type 0, so the "Type" prompt is answered along with it.
        all.momentType = GivenValue{"0", "--initial-moment"};
    }
    if (auto const v = arguments.value("estimate")) {
        if (*v != "downstream" && *v != "upstream")
            failCommand("--estimate " + *v + ": downstream or upstream");
        all.momentType = GivenValue{*v == "downstream" ? "1" : "2", "--estimate " + *v};
    }
    if (auto const v = arguments.value("result-names")) {
        checkPattern(*v);
        given.resultPattern = *v;
    }
    if (auto const v = arguments.value("statistics")) {
        given.table = *v;
        readTable(*v, given);
    }
    return given;
}

// Starts from the options' answers and lays the particle's own row over them, cell by cell; a
// particle without a row gets the options' answers alone.
ParticleAnswers GivenStatistics::forParticle(std::int32_t particle) const {
    ParticleAnswers answers = everyParticle;
    if (resultPattern)
        answers.resultFile = GivenValue{resultName(*resultPattern, particle), "--result-names"};
    auto const row = std::find_if(rows.begin(), rows.end(),
                                  [&](Row const& r) { return r.particle == particle; });
    if (row == rows.end()) return answers;
    ParticleAnswers const& own = row->answers;
    if (own.variance) answers.variance = own.variance;
    if (own.correlationLength) answers.correlationLength = own.correlationLength;
    if (own.momentType) {
        answers.momentType = own.momentType;
        // the options' moment belongs to their type, not to the row's estimate
        if (own.momentType->text != "0") answers.initialMoment.reset();
    }
    if (own.initialMoment) answers.initialMoment = own.initialMoment;
    // The reverse case: under --estimate upstream, a row that gives only an initial_moment must
    // turn the type from "2" back to "0".
    if (own.initialMoment && !own.momentType)
        answers.momentType = GivenValue{"0", own.initialMoment->source};
    if (own.resultFile) answers.resultFile = own.resultFile;
    return answers;
}

GivenAnswers promptAnswers(ParticleAnswers const& answers) {
    GivenAnswers byPrompt;
    auto const put = [&](std::string_view prompt, std::optional<GivenValue> const& value) {
        // A value not given gets no entry at all, rather than an empty text. The source is not
        // passed on.
        if (value) byPrompt.emplace(std::string(prompt), value->text);
    };
    put(variancePrompt, answers.variance);
    put(lambdaPrompt, answers.correlationLength);
    put(typePrompt, answers.momentType);
    put(momentPrompt, answers.initialMoment);
    put(namePrompt, answers.resultFile);
    return byPrompt;
}

}  // namespace velmor
