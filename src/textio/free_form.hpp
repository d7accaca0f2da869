#pragma once
// Free-form (list-directed) reading of a text held in memory or taken from a file piece by piece.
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
#include <variant>

namespace velmor {

enum class ReadStatus { ok, error, endOfFile };

// A text of a given length: a longer item is cut to it.
struct FreeText {
    std::string* text;
    std::size_t length;
};

// One target of a read: a value of one of the types the model files hold, a run of doubles
// filled in order, or a text. Reals are read with the model-file policy of the one number
// grammar (textio/fortran_number.hpp): NaN and infinities are taken, overflow gives an
// infinity; integers are an optional sign and digits within the target's range.
class FreeTarget {
public:
    using Slot =
        std::variant<double*, float*, std::int32_t*, std::int16_t*, std::span<double>, FreeText>;
    FreeTarget(double& v) : slot_(&v) {}
    FreeTarget(float& v) : slot_(&v) {}
    FreeTarget(std::int32_t& v) : slot_(&v) {}
    FreeTarget(std::int16_t& v) : slot_(&v) {}
    FreeTarget(std::span<double> values) : slot_(values) {}
    FreeTarget(std::string& text, std::size_t length) : slot_(FreeText{&text, length}) {}
    Slot const& slot() const { return slot_; }
    std::size_t count() const {  // the values it takes; a text is one
        auto const* run = std::get_if<std::span<double>>(&slot_);
        return run != nullptr ? run->size() : 1;
    }

private:
    Slot slot_;
};

// Where a text comes from when it is not all in memory: pieces of whole lines, in order.
class TextSource {
public:
    virtual ~TextSource() = default;
    // The next piece: one or more whole lines, each with its line end (only the file's last
    // line may lack one); empty once the text is used up. Valid until the next call.
    virtual std::string_view next() = 0;
    virtual bool exhausted() const = 0;  // next() would give nothing more
};

class FreeFormReader {
public:
    // The text must outlive the reader.
    explicit FreeFormReader(std::string_view text) : text_(text) {}
    // A text taken piece by piece as the reads need it; the source must outlive the reader.
    // Views the reader gives out (takeLine) stay valid until its next read.
    explicit FreeFormReader(TextSource& source) : source_(&source) {}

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

    // After a read that ended in error or at the end of the text: how many values of its list
    // (a run counting each of its values) came before the one it could not fill, and after an
    // error the item that could not be converted.
    std::size_t valuesBeforeStop() const { return valuesBefore_; }
    std::string const& refusedItem() const { return refused_; }
    // After a read: whether every value it filled was a plain number (a sign, digits, a point,
    // an exponent) standing after blanks or line ends, with no null value, repeat, comma, slash
    // or text among them; such values stand apart by blanks or line ends.
    bool lastReadPlain() const { return generalItems_ == 0; }

    bool atEnd() const {
        return pos_ >= text_.size() && (source_ == nullptr || source_->exhausted());
    }
    std::size_t offset() const {
        return base_ + pos_;
    }  // where the next read starts: a line's start
    // For diagnostics, in a text held in memory: the 1-based number of the line where the next
    // read starts, and of the line of the last item taken by the last read (after an error, of
    // the item refused).
    std::size_t lineNumber() const { return lineAt(pos_); }
    std::size_t lastItemLine() const {
        return lastItemPos_ == npos ? lineNumber() : lineAt(lastItemPos_);
    }
    std::size_t lineAt(std::size_t offset) const;  // the line holding text offset `offset`

private:
    struct Item;
    static constexpr std::size_t npos = std::size_t(-1);
    bool more();
    std::size_t fastValues(std::span<double> values, std::size_t e);
    template <class Int>
    bool fastInteger(Int& out);
    ReadStatus nextItem(Item& item);
    ReadStatus takeToken(std::string_view token, Item& item);
    template <class Store>
    ReadStatus fillOne(Store const& store, bool& slash);
    ReadStatus fillRun(std::span<double> values, bool& slash);
    ReadStatus fill(FreeTarget const& target, bool& slash);
    void beginStatement();
    void endStatement();

    std::string_view text_;  // the whole text, or the piece of the source in hand
    TextSource* source_ = nullptr;
    std::size_t base_ = 0;  // where text_ begins in the whole text
    std::size_t pos_ = 0;   // the next character of text_ to look at
    // Per read statement:
    std::size_t lastItemPos_ = npos;  // the last character taken: its line is the last one read
    bool pendingSeparator_ = false;
    std::size_t repeatLeft_ = 0;
    std::string_view repeatToken_;
    bool repeatNull_ = false;
    std::size_t valuesBefore_ = 0;
    std::size_t generalItems_ = 0;  // items the general way took, not a fast one
    std::string refused_;
};

}  // namespace velmor
