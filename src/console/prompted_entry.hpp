#pragma once
// The prompted entry routines: a prompt line with a dotted leader and a type tag, the current
// value shown as the default, one answer line read. An empty answer (or one that begins with a
// blank) keeps the default; a numeric answer that does not convert brings the same prompt back.
// End of input stops the run with "*** Programm in <name> mit ^Z beendet ***" (then a line
// holding one blank).
// Every prompt is left open, so that the answer is typed on the same line, and the output is
// flushed before each read. A carriage return before a line end is part of the line end, and a
// byte-order mark before the first line is no part of it. An answer that is refused, or read
// only in part, is named on standard error with its line number on standard input; so is the
// end of input that stops the run.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

namespace velmor {

// Answers given on the command line instead of typed ones, by the prompt they answer
// ("Variance of Y=Ln(K)", "Name data-file"). A run that has them never reads standard input: a
// prompt without an answer here takes its default, as Return would, and so do the pauses.
using GivenAnswers = std::map<std::string, std::string, std::less<>>;

// The keyboard and the screen.
struct Console {
    std::istream& in;
    std::ostream& out;
    bool typed = false;          // the answers come from a terminal, not from a file or a pipe
    std::int64_t linesRead = 0;  // lines of `in` read so far: the number of the last answer
    GivenAnswers const* given = nullptr;  // set when the answers come from the command line
};

// The answers refused at one prompt. Answers that come from a file or a pipe cannot change:
// the same answer refused 20 times in a row there ends the run with a line saying which
// prompt, which answer and why, instead of asking for ever.
class RefusedAnswers {
public:
    static constexpr int limit = 20;
    explicit RefusedAnswers(std::string_view prompt) : prompt_(prompt) {}
    // One more refusal of `answer`, for the reason `why`.
    void refused(Console const& console, std::string_view answer, std::string_view why);

private:
    std::string_view prompt_;
    std::string last_;
    int count_ = 0;
};

// Numeric entry: `value` is the default; status is 1 once an answer is taken.
float R4MOD(Console& console, std::int32_t& status, float value, std::string_view prompt);
std::int32_t J4MOD(Console& console, std::int32_t& status, std::int32_t value,
                   std::string_view prompt);
// Text entry: `value` is the default in its declared length (trailing blanks included, at most
// 120 characters: a longer default is cut to 120); the result is given in `resultLength`
// characters, blank-padded or cut. status is the length of
// the text returned before that (the answer's significant length, or the default's length).
std::string CHARMOD(Console& console, std::int32_t& status, std::string_view value,
                    std::string_view prompt, std::size_t resultLength);

// The length of a text without trailing blanks, counting only the characters before the first
// NUL.
std::size_t significantLength(std::string_view text);

// Reads one line from the keyboard for a pause, discarding it; the end of input there ends the
// run with the end-of-file diagnostic naming the keyboard.
void pauseForReturn(Console& console);
// The same for the last pause of a run, after its work is done: the end of input there is
// taken as the Return it waits for.
void closingPause(Console& console);

}  // namespace velmor
