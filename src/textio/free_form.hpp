#pragma once
// Free-form (list-directed) reading of a text held in memory.
//
// Values are items separated by blanks, commas or line ends; tabs and carriage returns count as
// blanks, so files from DOS editors read like any other. Blank lines are passed over while
// values are sought. One read takes as many lines as it needs to fill its list of targets and
// discards whatever is left on its last line: the next read starts on the line after it. An
// item r*v stands for r copies of v, r* for r null values, r being digits (an asterisk after
// anything else is part of the item); a null value (nothing between two commas) leaves its
// target unchanged, and so does a slash, which ends the read at once. A text target takes one
// item: it ends at a blank, a comma, a slash or the line's end.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace velmor {

enum class ReadStatus { ok, error, endOfFile };

// One target of a read: a value of one of the types the model files hold, a run of doubles
// filled in order, or a text of a given length (a longer item is cut to it).
class FreeTarget {
public:
    enum class Kind { real8, real4, int4, int2, text, real8s };
    FreeTarget(double& v) : kind_(Kind::real8), p_(&v) {}
    FreeTarget(float& v) : kind_(Kind::real4), p_(&v) {}
    FreeTarget(std::int32_t& v) : kind_(Kind::int4), p_(&v) {}
    FreeTarget(std::int16_t& v) : kind_(Kind::int2), p_(&v) {}
    FreeTarget(std::span<double> values) : kind_(Kind::real8s), p_(values.data()), n_(values.size()) {}
    FreeTarget(std::string& text, std::size_t length)
        : kind_(Kind::text), p_(&text), length_(length) {}
    Kind kind() const { return kind_; }
    void* target() const { return p_; }
    std::size_t count() const { return n_; }         // the values it takes; a text is one
    std::size_t textLength() const { return length_; }

private:
    Kind kind_;
    void* p_;
    std::size_t n_ = 1;
    std::size_t length_ = 0;
};

class FreeFormReader {
public:
    // The text must outlive the reader.
    explicit FreeFormReader(std::string_view text) : text_(text) {}

    // One read statement over the targets, in order; a list of no values (runs of none) reads
    // as an empty one. error: an item that cannot be converted to
    // its target (the targets before it keep what they were given). endOfFile: the text ended
    // before every target had a value or a slash ended the read.
    ReadStatus read(std::span<FreeTarget const> targets);
    ReadStatus read(std::initializer_list<FreeTarget> targets) {
        return read(std::span<FreeTarget const>(targets.begin(), targets.size()));
    }
    // A read with an empty list: consumes exactly one line, even an empty one.
    ReadStatus skipLine();
    // One text read into a scratch text of `length` characters, whose content is not wanted.
    ReadStatus skipText(std::size_t length = 100);
    // A formatted read takes the next whole line: its text without the line end (and without a
    // carriage return before it). endOfFile when no line is left.
    ReadStatus takeLine(std::string_view& line);

    bool atEnd() const { return pos_ >= text_.size(); }
    std::size_t offset() const { return pos_; }  // where the next read starts: a line's start
    // For diagnostics: the 1-based number of the line where the next read starts, of the line
    // of the last item taken by the last read (its bad item, after an error), and that item.
    std::size_t lineNumber() const { return lineAt(pos_); }
    std::size_t lastItemLine() const {
        return lastItemPos_ == npos ? lineNumber() : lineAt(lastItemPos_);
    }
    std::string_view lastItem() const { return lastToken_; }
    std::size_t lineAt(std::size_t offset) const;  // the line holding text offset `offset`

private:
    struct Item;
    static constexpr std::size_t npos = std::size_t(-1);
    ReadStatus nextItem(Item& item);
    void beginStatement();
    void endStatement();

    std::string_view text_;
    std::size_t pos_ = 0;  // the next character to look at
    // Per read statement:
    std::size_t lastItemPos_ = npos;  // the last character taken: its line is the last one read
    std::string_view lastToken_;      // the last item taken, as it stands in the text
    bool pendingSeparator_ = false;
    std::size_t repeatLeft_ = 0;
    std::string_view repeatToken_;
    bool repeatNull_ = false;
};

}  // namespace velmor
