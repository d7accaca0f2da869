#include "textio/free_form.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "base/text_words.hpp"
#include "textio/char_class.hpp"
#include "textio/fixed_fields.hpp"
#include "textio/fortran_number.hpp"

namespace velmor {
namespace {

// An integer item is an integer field without blanks (an item holds none): an optional sign
// and at least one digit, within the target's range. The target is set only when it converts.
template <class Value>
bool store(std::optional<Value> const value, Value& out) {
    if (value) out = *value;
    return value.has_value();
}

// A real item is exactly one number of the grammar, read with the model-file policy.
std::optional<FortranNumber> wholeNumber(std::string_view token) {
    FortranNumber number;
    if (scanFortranNumber(token, number) != token.size()) return std::nullopt;
    return number;
}

bool storeItem(std::string_view token, double& out) {
    std::optional<FortranNumber> const n = wholeNumber(token);
    return n && store(toDouble(*n, RealPolicy::modelFile), out);
}
bool storeItem(std::string_view token, float& out) {
    std::optional<FortranNumber> const n = wholeNumber(token);
    return n && store(toFloat(*n, RealPolicy::modelFile), out);
}
bool storeItem(std::string_view token, std::int32_t& out) { return store(readI4Field(token), out); }
bool storeItem(std::string_view token, std::int16_t& out) { return store(readI2Field(token), out); }

}  // namespace

struct FreeFormReader::Item {
    enum class Kind { value, null, slash } kind = Kind::value;
    std::string_view token;
};

bool FreeFormReader::more() {
    if (pos_ < text_.size()) return true;
    if (source_ == nullptr) return false;
    base_ += text_.size();
    text_ = source_->next();
    pos_ = 0;
    // A piece holds whole lines: the line of the last item taken has ended with the last one.
    lastItemPos_ = npos;
    return !text_.empty();
}

ReadStatus FreeFormReader::nextItem(Item& item) {
    if (repeatLeft_ > 0) {
        --repeatLeft_;
        item.kind = repeatNull_ ? Item::Kind::null : Item::Kind::value;
        item.token = repeatToken_;
        return ReadStatus::ok;
    }
    for (;;) {
        while (pos_ < text_.size() && listCharOf(text_[pos_]) == ListChar::blank) ++pos_;
        if (!more()) return ReadStatus::endOfFile;
        switch (listCharOf(text_[pos_])) {
            case ListChar::blank:  // the rest of a run of blanks, in the next piece
                continue;
            case ListChar::lineEnd:
                ++pos_;  // the end of a line separates like a blank
                continue;
            case ListChar::comma:
                lastItemPos_ = pos_++;
                if (pendingSeparator_) {  // the comma that ends the value before it
                    pendingSeparator_ = false;
                    continue;
                }
                item.kind = Item::Kind::null;  // nothing between two separators
                return ReadStatus::ok;
            case ListChar::slash:
                lastItemPos_ = pos_++;
                item.kind = Item::Kind::slash;
                return ReadStatus::ok;
            case ListChar::other:
                break;
        }
        std::size_t const start = pos_;
        while (pos_ < text_.size() && listCharOf(text_[pos_]) == ListChar::other) ++pos_;
        lastItemPos_ = pos_ - 1;
        pendingSeparator_ = true;
        return takeToken(text_.substr(start, pos_ - start), item);
    }
}

ReadStatus FreeFormReader::takeToken(std::string_view token, Item& item) {
    item.kind = Item::Kind::value;
    item.token = token;
    // r*v: r copies of v; r*: r null values. Only digits before the asterisk make a repeat
    // count: "****" or "x*y" in a heading is an item like any other.
    std::size_t const star = token.find('*');
    std::string_view const count = token.substr(0, std::min(star, token.size()));
    if (star == std::string_view::npos || count.empty() ||
        !std::all_of(count.begin(), count.end(), isDigit))
        return ReadStatus::ok;
    std::int32_t r = 0;
    if (!store(readI4Field(count), r) || r == 0) {
        refused_ = token;
        return ReadStatus::error;
    }
    repeatToken_ = token.substr(star + 1);
    repeatNull_ = repeatToken_.empty();
    repeatLeft_ = std::size_t(r) - 1;
    item.kind = repeatNull_ ? Item::Kind::null : Item::Kind::value;
    item.token = repeatToken_;
    return ReadStatus::ok;
}

void FreeFormReader::beginStatement() {
    pendingSeparator_ = false;
    repeatLeft_ = 0;
    repeatNull_ = false;
    lastItemPos_ = npos;
    valuesBefore_ = 0;
    generalItems_ = 0;
    refused_.clear();
}

void FreeFormReader::endStatement() {
    // Whatever is left on the line of the last item is discarded.
    if (lastItemPos_ != npos) {
        std::size_t const nl = text_.find('\n', lastItemPos_);
        pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
    }
    repeatLeft_ = 0;
}

// One value of the list: stored when the item is a value, left as it is for a null value; a
// slash ends the read.
template <class Store>
ReadStatus FreeFormReader::fillOne(Store const& store, bool& slash) {
    ++generalItems_;
    Item item;
    ReadStatus const status = nextItem(item);
    if (status != ReadStatus::ok) return status;
    if (item.kind == Item::Kind::slash) {
        slash = true;
        return ReadStatus::ok;
    }
    if (item.kind == Item::Kind::value && !store(item.token)) {
        refused_ = item.token;
        return ReadStatus::error;
    }
    ++valuesBefore_;
    return ReadStatus::ok;
}

// From values[e] on, as many values as the text gives in the common form: a short number
// after blanks or line ends, itself followed by a separator, converted as it is scanned.
// Returns the index of the first value it leaves to the general way (an item of another form,
// a repeat, a comma or slash, or the end of the piece in hand).
std::size_t FreeFormReader::fastValues(std::span<double> values, std::size_t e) {
    char const* const begin = text_.data();
    char const* const end = begin + text_.size();
    char const* p = begin + pos_;
    std::size_t const first = e;
    char const* lastEnd = nullptr;  // just after the last value taken
    FortranNumber number;
    while (e < values.size()) {
        while (p < end && (listCharOf(*p) == ListChar::blank || *p == '\n')) ++p;
        if (p == end) break;
        char const* const q =
            p + scanFortranNumber(std::string_view(p, std::size_t(end - p)), number);
        if (q == p || (q < end && listCharOf(*q) == ListChar::other) ||
            !exactDouble(number, 0, values[e]))
            break;
        lastEnd = p = q;
        ++e;
    }
    pos_ = std::size_t(p - begin);
    if (lastEnd != nullptr) {
        lastItemPos_ = std::size_t(lastEnd - begin) - 1;
        pendingSeparator_ = true;
    }
    valuesBefore_ += e - first;
    return e;
}

// One integer in the common form: digits after blanks or line ends, with an optional sign and
// followed by a separator, within the target's range, converted as it is scanned. false leaves
// the item to the general way (a repeat, a comma or slash, a long or unusual item, a value out
// of range, or the end of the piece in hand), which reads it as it would have.
template <class Int>
bool FreeFormReader::fastInteger(Int& out) {
    char const* const begin = text_.data();
    char const* const end = begin + text_.size();
    char const* p = begin + pos_;
    while (p < end && (listCharOf(*p) == ListChar::blank || *p == '\n')) ++p;
    bool const negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    char const* const digits = p;
    std::int64_t magnitude = 0;
    for (; p < end && isDigit(*p) && p - digits < 10; ++p) magnitude = magnitude * 10 + (*p - '0');
    if (p == digits || (p < end && listCharOf(*p) == ListChar::other)) return false;
    std::int64_t const value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max())
        return false;
    out = Int(value);
    pos_ = std::size_t(p - begin);
    lastItemPos_ = pos_ - 1;
    pendingSeparator_ = true;
    ++valuesBefore_;
    return true;
}

// A run of doubles, the bulk of a model file: the common items the fast way, every other item
// (a repeat, a comma, a slash, a long or unusual number) and each new piece the general way.
ReadStatus FreeFormReader::fillRun(std::span<double> values, bool& slash) {
    for (std::size_t e = 0; e < values.size(); ++e) {
        if (repeatLeft_ == 0) {
            e = fastValues(values, e);
            if (e == values.size()) break;
        }
        ReadStatus const status =
            fillOne([&](std::string_view token) { return storeItem(token, values[e]); }, slash);
        if (status != ReadStatus::ok || slash) return status;
    }
    return ReadStatus::ok;
}

ReadStatus FreeFormReader::fill(FreeTarget const& target, bool& slash) {
    return std::visit(
        [&](auto const& slot) -> ReadStatus {
            using Slot = std::decay_t<decltype(slot)>;
            if constexpr (std::is_same_v<Slot, std::span<double>>) {
                return fillRun(slot, slash);
            } else if constexpr (std::is_same_v<Slot, FreeText>) {
                return fillOne(
                    [&](std::string_view token) {
                        slot.text->assign(token.substr(0, slot.length));
                        return true;
                    },
                    slash);
            } else if constexpr (std::is_same_v<Slot, double*>) {
                // A lone double is a run of one: the common items the fast way.
                return fillRun(std::span<double>(slot, 1), slash);
            } else {
                if constexpr (std::is_integral_v<std::remove_pointer_t<Slot>>)
                    if (repeatLeft_ == 0 && fastInteger(*slot)) return ReadStatus::ok;
                return fillOne([&](std::string_view token) { return storeItem(token, *slot); },
                               slash);
            }
        },
        target.slot());
}

ReadStatus FreeFormReader::read(std::span<FreeTarget const> targets) {
    // A list that holds no value at all (none, or only runs of none) still takes one line.
    if (std::all_of(targets.begin(), targets.end(),
                    [](FreeTarget const& target) { return target.count() == 0; }))
        return skipLine();
    beginStatement();
    ReadStatus status = ReadStatus::ok;
    bool slash = false;
    for (FreeTarget const& target : targets) {
        status = fill(target, slash);
        if (status != ReadStatus::ok || slash) break;
    }
    if (status == ReadStatus::endOfFile) {
        pos_ = text_.size();
    } else {
        endStatement();
    }
    return status;
}

std::size_t FreeFormReader::lineAt(std::size_t offset) const {
    std::string_view const before = text_.substr(0, std::min(offset, text_.size()));
    return 1 + std::size_t(std::count(before.begin(), before.end(), '\n'));
}

ReadStatus FreeFormReader::skipLine() {
    if (!more()) return ReadStatus::endOfFile;
    std::size_t const nl = text_.find('\n', pos_);
    pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
    return ReadStatus::ok;
}

ReadStatus FreeFormReader::skipText(std::size_t length) {
    std::string scratch;
    return read({FreeTarget(scratch, length)});
}

ReadStatus FreeFormReader::takeLine(std::string_view& line) {
    if (!more()) return ReadStatus::endOfFile;
    std::size_t const nl = text_.find('\n', pos_);
    std::size_t const end = nl == std::string_view::npos ? text_.size() : nl;
    line = withoutReturn(text_.substr(pos_, end - pos_));
    pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
    return ReadStatus::ok;
}

}  // namespace velmor
