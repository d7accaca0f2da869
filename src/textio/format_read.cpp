#include "textio/format_read.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "textio/fixed_fields.hpp"

namespace velmor {
namespace {

using Node = InputFormat::Node;
using Kind = InputFormat::Node::Kind;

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
        while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) {
            n = std::min<std::int64_t>(n * 10 + (s_[p_++] - '0'), INT32_MAX);
            ++digits;
        }
        if (digits == 0) {
            p_ = start;
            return std::nullopt;
        }
        return std::int32_t(s_[start] == '-' ? -n : n);
    }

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
            case '(': {
                if (++depth_ > maxDepth) return std::nullopt;
                std::optional<std::vector<Node>> children = list();
                --depth_;
                // a group that reads nothing only moves the column; repeated it could keep the
                // reader busy for ever, and no model file needs one
                if (!children || !hasData(*children)) return std::nullopt;
                node.kind = Kind::group;
                node.children = std::move(*children);
                return node;
            }
            case 'F':
            case 'D':
            case 'G':
                return realField(node);
            case 'E':
                if (at('S') || at('N')) ++p_;
                return realField(node);
            case 'I': {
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
            case 'X':
                node.kind = Kind::skip;
                node.w = node.repeat;
                node.repeat = 1;
                return node;
            case 'T': {
                node.kind = Kind::tab;
                if (at('L') || at('R'))
                    node.kind = s_[p_++] == 'L' ? Kind::tabLeft : Kind::tabRight;
                std::optional<std::int32_t> const n = number();
                if (count || !n || *n < (node.kind == Kind::tab ? 1 : 0)) return std::nullopt;
                node.w = *n;
                return node;
            }
            case '/':
                node.kind = Kind::slash;
                return node;
            case ':':
                node.kind = Kind::colon;
                return count ? std::nullopt : std::optional(node);
            case 'B':  // BN is how every field is read already; BZ is not honoured
                if (count || !at('N')) return std::nullopt;
                ++p_;
                node.kind = Kind::skip;
                node.w = 0;
                return node;
            case 'S':  // sign control matters only on output
                if (count) return std::nullopt;
                if (at('P') || at('S')) ++p_;
                node.kind = Kind::skip;
                node.w = 0;
                return node;
            default:
                return std::nullopt;
        }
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

// A field holds an exponent when it has an exponent letter or a sign after its first
// character; only a field without one is scaled by kP.
bool hasExponent(std::string_view field) {
    std::size_t const first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    return field.find_first_of("EeDdQq+-", first + 1) != std::string_view::npos;
}

// One read statement in progress.
class FormattedRead {
public:
    FormattedRead(FreeFormReader& in, std::span<double> values) : in_(in), values_(values) {}

    ReadStatus run(InputFormat const& format) {
        if (!nextRecord()) return status_;
        std::vector<Node> const& items = format.top().children;
        for (std::size_t from = 0;; from = format.reversionStart()) {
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
        std::optional<double> v = readF8Field(text, node.d);
        if (!v) return fail();
        if (scale_ != 0 && !hasExponent(text)) *v /= std::pow(10.0, scale_);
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
    InputFormat format;
    format.top_.kind = Kind::group;
    format.top_.children = std::move(*items);
    std::vector<Node> const& top = format.top_.children;
    for (std::size_t k = top.size(); k-- > 0;)
        if (top[k].kind == Kind::group) {
            format.reversion_ = k;
            break;
        }
    return format;
}

ReadStatus readFormatted(FreeFormReader& in, InputFormat const& format, std::span<double> values) {
    return FormattedRead(in, values).run(format);
}

}  // namespace velmor
