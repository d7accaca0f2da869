#pragma once
// The values of the companion commands' options read as numbers by one rule: the whole
// argument is the number (an optional '+' or '-', no blanks, nothing after it), a real is
// finite, and a list is its items between commas ("3,11,10", "2500,-300"). An option whose
// value is none of these ends the command with "--name VALUE: <what it should be>".
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/command_line.hpp"

namespace velmor {

// A whole number that fits 32 bits, or nullopt.
std::optional<std::int32_t> wholeNumber(std::string_view text);
// A finite real ("0.3", "-1.5e5", "+100"), or nullopt.
std::optional<double> realNumber(std::string_view text);
// The items between commas, empty ones kept: "1,,2" gives "1", "", "2".
std::vector<std::string_view> commaItems(std::string_view text);
// "X,Y" as two finite reals, or nullopt.
std::optional<std::pair<double, double>> realPair(std::string_view text);

// `text`, given to --name, as a whole number; fails with "--name TEXT: not a whole number".
std::int32_t integerValue(std::string_view name, std::string const& text);
// The value of the last --name as a whole number, `fallback` when it is not given; fails as
// integerValue does.
std::int32_t integerOption(CommandArguments const& arguments, std::string_view name,
                           std::int32_t fallback);
// The value of the last --name as a real, nullopt when it is not given; fails with "--name
// VALUE: not a number".
std::optional<double> realOption(CommandArguments const& arguments, std::string_view name);
// The value of the last --name as "X,Y", nullopt when it is not given; fails with "--name
// VALUE: not X,Y (two numbers and a comma between them)".
std::optional<std::pair<double, double>> pairOption(CommandArguments const& arguments,
                                                    std::string_view name);

}  // namespace velmor
