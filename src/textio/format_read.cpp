#include "textio/format_read.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "textio/char_class.hpp"
#include "textio/fixed_fields.hpp"

namespace velmor {
namespace {

// One descriptor of a format, or a group of them.
struct Node {
    enum class Kind { real, integer, skip, tab, tabLeft, tabRight, slash, scale, colon, group };
    Kind kind = Kind::real;
    std::int32_t repeat = 1;     // a group's or a descriptor's repeat count
    std::int32_t w = 0, d = 0;   // field width and decimals; n of nX, Tn, TLn, TRn; k of kP
    std::vector<Node> children;  // of a group
};
using Kind = Node::Kind;

}  // namespace

struct InputFormat::Tree {
    std::vector<Node> items;    // the format's top level
    std::size_t reversion = 0;  // where a record after the first goes on: the last group
};

namespace {

// The format's text between its outer parentheses, blanks removed and upper-cased, as Fortran
// ignores blanks and letter case in a format.
std::optional<std::string> formatBody(std::string_view text) {
    std::size_t const open = text.find_first_not_of(" \t");
    if (open == std::string_view::npos || text[open] != '(') return std::nullopt;
    std::string body;
    int depth = 0;
    for (std::size_t k = open; k < text.size(); ++k) {
        char const c = text[k];
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return body.substr(1);  // what follows is ignored
        if (c != ' ' && c != '\t') body += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return std::nullopt;
}

bool hasData(std::vector<Node> const& items) {
    for (Node const& n : items) {
        if (n.kind == Kind::real || n.kind == Kind::integer) return true;
        if (n.kind == Kind::group && hasData(n.children)) return true;
    }
    return false;
}

class FormatParser {
public:
    explicit FormatParser(std::string const& s) : s_(s) {}

    // The items up to the closing parenthesis of the current group (consumed), or nullopt.
    std::optional<std::vector<Node>> list() {
        std::vector<Node> items;
        for (;;) {
            if (at(')')) {
                ++p_;
                return items;
            }
            if (p_ >= s_.size()) return std::nullopt;
            if (at(',')) {
                ++p_;
                continue;
            }
            std::optional<Node> node = item();
            if (!node) return std::nullopt;
            items.push_back(std::move(*node));
        }
    }
    bool atEnd() const { return p_ >= s_.size(); }

private:
    bool at(char c) const { return p_ < s_.size() && s_[p_] == c; }

    std::optional<std::int32_t> number(bool sign = false) {
        std::size_t const start = p_;
        if (sign && (at('+') || at('-'))) ++p_;
        std::int64_t n = 0;
        std::size_t digits = 0;
        while (p_ < s_.size() && isDigit(s_[p_])) {
            n = std::min<std::int64_t>(n * 10 + (s_[p_++] - '0'), INT32_MAX);
            ++digits;
        }
        if (digits == 0) {
            p_ = start;
            return std::nullopt;
        }
        return std::int32_t(s_[start] == '-' ? -n : n);
    }

    // One descriptor or group, with its repeat count.
    std::optional<Node> item() {
        std::optional<std::int32_t> const count = number(true);
        if (p_ >= s_.size()) return std::nullopt;
        char const c = s_[p_++];
        Node node;
        node.repeat = count.value_or(1);
        if (c == 'P') {  // kP: a scale factor, signed, not a repeat
            if (!count) return std::nullopt;
            node.kind = Kind::scale;
            node.w = *count;
            node.repeat = 1;
            return node;
        }
        if (node.repeat < 1) return std::nullopt;
        switch (c) {
            case '(':
                return group(node);
            case 'F':
            case 'D':
            case 'G':
                return realField(node);
            case 'E':
                if (at('S') || at('N')) ++p_;
                return realField(node);
            case 'I':
                return integerField(node);
            case 'X':
                node.kind = Kind::skip;
                node.w = node.repeat;
                node.repeat = 1;
                return node;
            case 'T':
                return count ? std::nullopt : tab(node);
            case '/':
                node.kind = Kind::slash;
                return node;
            default:
                return count ? std::nullopt : control(c, node);
        }
    }

    std::optional<Node> group(Node node) {
        if (++depth_ > maxDepth) return std::nullopt;
        std::optional<std::vector<Node>> children = list();
        --depth_;
        // a group that reads nothing only moves the column; repeated it could keep the reader
        // busy for ever, and no model file needs one
        if (!children || !hasData(*children)) return std::nullopt;
        node.kind = Kind::group;
        node.children = std::move(*children);
        return node;
    }

    std::optional<Node> integerField(Node node) {
        std::optional<std::int32_t> const w = number();
        if (!w || *w < 1) return std::nullopt;
        if (at('.')) {  // Iw.m: m matters only on output
            ++p_;
            if (!number()) return std::nullopt;
        }
        node.kind = Kind::integer;
        node.w = *w;
        return node;
    }

    // Tn, TLn, TRn (no repeat count).
    std::optional<Node> tab(Node node) {
        node.kind = Kind::tab;
        if (at('L') || at('R')) node.kind = s_[p_++] == 'L' ? Kind::tabLeft : Kind::tabRight;
        std::optional<std::int32_t> const n = number();
        if (!n || *n < (node.kind == Kind::tab ? 1 : 0)) return std::nullopt;
        node.w = *n;
        return node;
    }

    // The descriptors that take no repeat count and read nothing: ':', BN, S, SP, SS.
    std::optional<Node> control(char c, Node node) {
        switch (c) {
            case ':':
                node.kind = Kind::colon;
                return node;
            case 'B':  // BN is how every field is read already; BZ is not honoured
                if (!at('N')) return std::nullopt;
                ++p_;
                break;
            case 'S':  // sign control matters only on output
                if (at('P') || at('S')) ++p_;
                break;
            default:
                return std::nullopt;
        }
        node.kind = Kind::skip;
        node.w = 0;
        return node;
    }

    std::optional<Node> realField(Node node) {
        std::optional<std::int32_t> const w = number();
        if (!w || *w < 1) return std::nullopt;
        std::int32_t d = 0;
        if (at('.')) {
            ++p_;
            std::optional<std::int32_t> const digits = number();
            if (!digits) return std::nullopt;
            d = *digits;
        }
        if (at('E')) {  // Ew.dEe: the exponent's width matters only on output
            ++p_;
            if (!number()) return std::nullopt;
        }
        node.kind = Kind::real;
        node.w = *w;
        node.d = d;
        return node;
    }

    static constexpr int maxDepth = 16;  // deeper than any model file nests, and the stack is safe
    std::string const& s_;
    std::size_t p_ = 0;
    int depth_ = 0;
};

// One read statement in progress.
class FormattedRead {
public:
    FormattedRead(FreeFormReader& in, std::span<double> values) : in_(in), values_(values) {}

    // The format's top-level items; records after the first go on from `reversion`.
    ReadStatus run(std::vector<Node> const& items, std::size_t reversion) {
        if (!nextRecord()) return status_;
        for (std::size_t from = 0;; from = reversion) {
            for (std::size_t k = from; k < items.size() && !stop_; ++k) step(items[k]);
            if (stop_ || next_ == values_.size()) return status_;
            if (!nextRecord()) return status_;  // the list goes on in a new record
        }
    }

private:
    bool nextRecord() {
        if (in_.takeLine(record_) != ReadStatus::ok) {
            status_ = ReadStatus::endOfFile;
            stop_ = true;
            return false;
        }
        column_ = 0;
        return true;
    }

    void step(Node const& node) {
        switch (node.kind) {
            case Kind::real:
            case Kind::integer:
                for (std::int32_t r = 0; r < node.repeat && !stop_; ++r) field(node);
                return;
            case Kind::group:
                for (std::int32_t r = 0; r < node.repeat && !stop_; ++r)
                    for (Node const& child : node.children) {
                        step(child);
                        if (stop_) return;
                    }
                return;
            case Kind::skip:
                column_ += std::size_t(node.w);
                return;
            case Kind::tab:
                column_ = std::size_t(node.w - 1);
                return;
            case Kind::tabLeft:
                column_ -= std::min(column_, std::size_t(node.w));
                return;
            case Kind::tabRight:
                column_ += std::size_t(node.w);
                return;
            case Kind::scale:
                scale_ = node.w;
                return;
            case Kind::slash:
                for (std::int32_t r = 0; r < node.repeat && !stop_; ++r) nextRecord();
                return;
            case Kind::colon:
                if (next_ == values_.size()) stop_ = true;
                return;
        }
    }

    void field(Node const& node) {
        if (next_ == values_.size()) {  // a data field with no value left ends the statement
            stop_ = true;
            return;
        }
        std::string_view const text = fieldAt(record_, column_, std::size_t(node.w));
        column_ += std::size_t(node.w);
        if (node.kind == Kind::integer) {
            std::optional<std::int32_t> const v = readI4Field(text);
            if (!v) return fail();
            values_[next_++] = double(*v);
            return;
        }
        std::optional<double> const v = readScaledF8Field(text, node.d, scale_);
        if (!v) return fail();
        values_[next_++] = *v;
    }

    void fail() {
        status_ = ReadStatus::error;
        stop_ = true;
    }

    FreeFormReader& in_;
    std::span<double> values_;
    std::size_t next_ = 0;
    std::string_view record_;
    std::size_t column_ = 0;
    std::int32_t scale_ = 0;
    ReadStatus status_ = ReadStatus::ok;
    bool stop_ = false;
};

}  // namespace

std::optional<InputFormat> InputFormat::parse(std::string_view text) {
    std::optional<std::string> body = formatBody(text);
    if (!body) return std::nullopt;
    *body += ')';
    FormatParser parser(*body);
    std::optional<std::vector<Node>> items = parser.list();
    if (!items || !parser.atEnd() || !hasData(*items)) return std::nullopt;
    auto tree = std::make_shared<Tree>();
    tree->items = std::move(*items);
    for (std::size_t k = tree->items.size(); k-- > 0;)
        if (tree->items[k].kind == Kind::group) {
            tree->reversion = k;
            break;
        }
    return InputFormat(std::move(tree));
}

ReadStatus readFormatted(FreeFormReader& in, InputFormat const& format, std::span<double> values) {
    return FormattedRead(in, values).run(format.tree_->items, format.tree_->reversion);
}

}  // namespace velmor
