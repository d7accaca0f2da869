#include "cli/option_values.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "base/failure.hpp"
#include "base/text_words.hpp"

namespace velmor {
namespace {

// The number the whole of `text` is, a leading '+' allowed as people type it.
template <class T>
std::optional<T> wholeText(std::string_view text) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    T value{};
    char const* const end = text.data() + text.size();
    std::from_chars_result const r = std::from_chars(text.data(), end, value);
    if (text.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return value;
}

[[noreturn]] void failValue(std::string_view name, std::string const& value,
                            std::string_view should) {
    failCommand("--" + std::string(name) + " " + value + ": " + std::string(should));
}

}  // namespace

std::optional<std::int32_t> wholeNumber(std::string_view text) {
    return integerWord<std::int32_t>(text);
}

std::optional<double> realNumber(std::string_view text) {
    std::optional<double> const value = wholeText<double>(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::vector<std::string_view> commaItems(std::string_view text) {
    std::vector<std::string_view> items;
    for (std::size_t start = 0;;) {
        std::size_t const comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            items.push_back(text.substr(start));
            return items;
        }
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

std::optional<std::pair<double, double>> realPair(std::string_view text) {
    std::vector<std::string_view> const items = commaItems(text);
    if (items.size() != 2) return std::nullopt;
    std::optional<double> const x = realNumber(items[0]), y = realNumber(items[1]);
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
}

std::int32_t integerOption(CommandArguments const& arguments, std::string_view name,
                           std::int32_t fallback) {
    std::optional<std::string> const text = arguments.value(name);
    if (!text) return fallback;
    std::optional<std::int32_t> const value = wholeNumber(*text);
    if (!value) failValue(name, *text, "not a whole number");
    return *value;
}

std::optional<double> realOption(CommandArguments const& arguments, std::string_view name) {
    std::optional<std::string> const text = arguments.value(name);
    if (!text) return std::nullopt;
    std::optional<double> const value = realNumber(*text);
    if (!value) failValue(name, *text, "not a number");
    return value;
}

std::optional<std::pair<double, double>> pairOption(CommandArguments const& arguments,
                                                    std::string_view name) {
    std::optional<std::string> const text = arguments.value(name);
    if (!text) return std::nullopt;
    std::optional<std::pair<double, double>> const pair = realPair(*text);
    if (!pair) failValue(name, *text, "not X,Y (two numbers and a comma between them)");
    return pair;
}

}  // namespace velmor
