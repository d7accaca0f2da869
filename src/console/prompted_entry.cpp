#include "console/prompted_entry.hpp"

#include <algorithm>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "base/failure.hpp"
#include "base/printable_text.hpp"
#include "base/text_words.hpp"
#include "textio/fixed_fields.hpp"
#include "textio/layout.hpp"

namespace velmor {
namespace {

constexpr std::size_t promptShown = 32;    // the leader keeps columns 33-40 for the tag
constexpr std::size_t numericAnswer = 40;  // answer buffers: longer lines are cut
constexpr std::size_t textAnswer = 120;

// The 40-character leaders: dots and the tag that names the value's type.
constexpr std::string_view realLeader = ". . . . . . . . . . . . . . . . [R*4]   ";
constexpr std::string_view int4Leader = ". . . . . . . . . . . . . . . . [I*4]   ";
constexpr std::string_view textLeader = ". . . . . . . . . . . . . . .  [Char]   ";

// The leader with its first characters replaced by the prompt text, so the dots continue
// directly after it.
std::string promptLine(std::string_view leader, std::string_view prompt) {
    std::string line(leader);
    std::size_t const n = std::min(prompt.size(), promptShown);
    line.replace(0, n, prompt.substr(0, n));
    return line;
}

// One answer line, blank-padded or cut to the buffer's length; nullopt at the end of input.
// A carriage return before the line end belongs to the line end, so answers piped from a DOS
// file read like typed ones.
// The line as it was typed, without its line end; nullopt at the end of input.
std::optional<std::string> readLine(Console& console) {
    console.out.flush();  // the open prompt must show at a terminal before the read blocks
    if (console.given != nullptr) return std::string();  // a pause passes
    std::string line;
    if (!std::getline(console.in, line)) return std::nullopt;
    if (console.linesRead++ == 0 && line.starts_with(byteOrderMark))
        line.erase(0, byteOrderMark.size());
    line.resize(withoutReturn(line).size());
    return line;
}

std::optional<std::string> readAnswer(Console& console, std::size_t length,
                                      std::string_view prompt) {
    std::optional<std::string> line;
    if (console.given != nullptr) {
        console.out.flush();
        auto const found = console.given->find(prompt);
        line = found != console.given->end() ? found->second : std::string();
    } else {
        line = readLine(console);
    }
    if (line) line->resize(length, ' ');
    return line;
}

// "answer 7, '100m'": the answer as typed, by its line number on standard input.
std::string answerName(Console const& console, std::string_view typed) {
    return "answer " + std::to_string(console.linesRead) + ", '" +
           printable(trimmedRight(typed, " ")) + "',";
}

// The end of input at a prompt ends the run with the routine's name and a line holding one
// blank.
[[noreturn]] void endOfInput(Console const& console, std::string_view nameField,
                             std::string_view prompt) {
    stopWithConsoleLine(
        freeFormLine("*** Programm in " + std::string(nameField) + " mit ^Z beendet ***") + "\n ",
        "standard input ended at the prompt '" + std::string(prompt) + "', after its line " +
            std::to_string(console.linesRead));
}

// What sets the numeric members apart is the type they hold; the routine's name is passed.
template <class T>
struct NumericKind;

template <>
struct NumericKind<float> {
    static constexpr std::string_view leader = realLeader;
    // TR2, A39 (the leader's last blank is not shown), G13.7, ": "
    static void writePrompt(std::string& line, std::string_view prompt, float value) {
        putTR(line, 2);
        putA(line, promptLine(leader, prompt), 39);
        putG(line, double(value), 13, 7);
        putA(line, ": ");
    }
    // F11.0: digits without a decimal point are a whole number
    static std::optional<float> convert(std::string_view answer) {
        return readF4Field(fieldAt(answer, 0, 11), 0);
    }
    static std::string refusal(std::string_view) { return "is not a number"; }
};

// Why an integer field was refused: no number, a number with a fraction, or one too large.
std::string integerRefusal(std::string_view field, double lowest, double highest,
                           std::string_view range) {
    std::optional<double> const number = readF8Field(field, 0);
    if (!number) return "is not a number";
    if (*number != std::trunc(*number)) return "is not a whole number";
    if (*number >= lowest && *number <= highest)
        return "is not written as a whole number (a sign and digits)";
    return "is outside the range " + std::string(range);
}

template <>
struct NumericKind<std::int32_t> {
    // TR2, A40, I11, " : "
    static void writePrompt(std::string& line, std::string_view prompt, std::int32_t value) {
        putTR(line, 2);
        putA(line, promptLine(int4Leader, prompt), 40);
        putI(line, std::int64_t(value), 11);
        putA(line, " : ");
    }
    static std::optional<std::int32_t> convert(std::string_view answer) {
        return readI4Field(fieldAt(answer, 0, 11));  // I11
    }
    static std::string refusal(std::string_view answer) {
        return integerRefusal(fieldAt(answer, 0, 11), INT32_MIN, INT32_MAX,
                              "-2147483648 to 2147483647");
    }
};

// The one numeric entry behind both numeric members. An answer that begins with a blank (an
// empty line among them) keeps the default; one that does not convert brings the same prompt
// back, for as long as answers come, and is named on standard error only (the console shows
// the prompt again and nothing else).
template <class T>
T numericEntry(Console& console, std::int32_t& status, T value, std::string_view prompt,
               std::string_view nameField) {
    using Kind = NumericKind<T>;
    status = -1;
    RefusedAnswers refusals(prompt);
    for (;;) {
        std::string line;
        Kind::writePrompt(line, prompt, value);
        console.out << line;  // left open: the answer is typed on the same line
        std::optional<std::string> const answer = readAnswer(console, numericAnswer, prompt);
        if (!answer) endOfInput(console, nameField, prompt);
        if (answer->front() == ' ' || answer->front() == '\t') {  // a tab is a blank too
            status = 1;
            return value;
        }
        if (std::optional<T> const converted = Kind::convert(*answer)) {
            status = 1;
            // Only the field's columns are read: what stands after them is said to be left.
            std::size_t const field = 11;
            if (answer->find_first_not_of(' ', field) != std::string::npos)
                note(answerName(console, *answer) + " is read as '" +
                     printable(answer->substr(0, field)) + "': only its first " +
                     std::to_string(field) + " characters count");
            return *converted;
        }
        note(answerName(console, *answer) + " " + Kind::refusal(*answer) +
             "; the prompt asks again");
        refusals.refused(console, *answer, "it " + Kind::refusal(*answer));
    }
}

}  // namespace

float R4MOD(Console& console, std::int32_t& status, float value, std::string_view prompt) {
    return numericEntry(console, status, value, prompt, "R4MOD ");
}

std::int32_t J4MOD(Console& console, std::int32_t& status, std::int32_t value,
                   std::string_view prompt) {
    return numericEntry(console, status, value, prompt, "J4MOD ");
}

std::string CHARMOD(Console& console, std::int32_t& status, std::string_view value,
                    std::string_view prompt, std::size_t resultLength) {
    status = -1;
    // The default is held in a buffer of the answer's length: a longer one is cut to it.
    std::string_view const shownDefault = value.substr(0, std::min(value.size(), textAnswer));

    // TR2, A40, "/", TR2, A, "/", "  ", left open
    std::string line;
    putTR(line, 2);
    putA(line, promptLine(textLeader, prompt), 40);
    line += '\n';
    putTR(line, 2);
    putA(line, shownDefault);
    line += '\n';
    putA(line, "  ");
    console.out << line;

    std::string result;
    std::optional<std::string> const answer = readAnswer(console, textAnswer, prompt);
    if (!answer) endOfInput(console, "CHARMOD", prompt);
    if (std::size_t const typed = significantLength(*answer); typed == 0) {
        result = shownDefault;
        status = std::int32_t(shownDefault.size());
    } else {
        result = answer->substr(0, typed);  // as typed: leading blanks and letter case kept
        status = std::int32_t(typed);
    }
    result.resize(resultLength, ' ');
    return result;
}

void RefusedAnswers::refused(Console const& console, std::string_view answer,
                             std::string_view why) {
    std::string_view const shown = answer.substr(0, significantLength(answer));
    if (count_ > 0 && shown == last_) {
        ++count_;
    } else {
        last_ = shown;
        count_ = 1;
    }
    if (console.typed || count_ < limit) return;
    stopWithDiagnostic(
        "the answer '" + printable(last_) + "' was refused " + std::to_string(limit) +
        " times in a row at the prompt '" + std::string(prompt_) + "' (" + std::string(why) +
        "); the answers do not come from a terminal and cannot change, so the run ends");
}

std::size_t significantLength(std::string_view text) {
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    return trimmedRight(text, " ").size();
}

void pauseForReturn(Console& console) {
    console.out << freeFormLine(" Press return to continue") << '\n';
    if (!readLine(console))
        stopAtEndOfFile("the keyboard", "standard input ended at the opening pause");
}

void closingPause(Console& console) {
    console.out << freeFormLine(" Press return to continue") << '\n';
    readLine(console);
}

}  // namespace velmor
