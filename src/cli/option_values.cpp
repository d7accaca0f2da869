/*
 * Reads option text as numbers in two layers: the parsers answer nullopt for text that does not
 * fit, and the option readers look a value up in CommandArguments and end the command when its
 * parser says nullopt. An option that was not given is no failure; its reader returns the fallback
 * or nullopt. realPair goes through commaItems and realNumber, so their rules hold for pairs too.
 */
#include "cli/option_values.hpp"

#include <cmath>
#include <string>

#include "base/failure.hpp"
#include "base/text_words.hpp"

namespace velmor {
namespace {

// [[noreturn]] lets the callers dereference their optional right after the check; it holds only
// while failCommand does not return.
[[noreturn]] void failValue(std::string_view name, std::string const& value,
                            std::string_view should) {
    failCommand("--" + std::string(name) + " " + value + ": " + std::string(should));
}

}  // namespace

std::optional<std::int32_t> wholeNumber(std::string_view text) {
    return integerWord<std::int32_t>(text);
}

std::optional<double> realNumber(std::string_view text) {
    std::optional<double> const value = realWord(text);
    // A NaN let through here would pass range checks such as v < 0, which are false for it.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::vector<std::string_view> commaItems(std::string_view text) {
    std::vector<std::string_view> items;
    // "3,11,10" has commas at 1 and 4, so start goes 0, 2, 5. Empty text gives one empty item. The
    // items are views into text and must not outlive it.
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

std::int32_t integerValue(std::string_view name, std::string const& text) {
    std::optional<std::int32_t> const value = wholeNumber(text);
    if (!value) failValue(name, text, "not a whole number");
    return *value;
}

std::int32_t integerOption(CommandArguments const& arguments, std::string_view name,
                           std::int32_t fallback) {
    std::optional<std::string> const text = arguments.value(name);
    return text ? integerValue(name, *text) : fallback;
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
