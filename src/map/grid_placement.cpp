#include "map/grid_placement.hpp"

#include <cctype>
#include <sstream>

#include "base/failure.hpp"
#include "cli/option_values.hpp"
#include "model/model_text.hpp"
#include "textio/text_file.hpp"

namespace velmor {
namespace {

std::string upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string unitName(std::string const& word) {
    std::string const u = upper(word);
    if (u == "FEET" || u == "1") return "feet";
    if (u == "METERS" || u == "2") return "meters";
    if (u == "CENTIMETERS" || u == "3") return "centimeters";
    return {};
}

}  // namespace

GridFileFacts readGridFileFacts(std::filesystem::path const& file) {
    std::string const name = file.string();
    std::string const text = readModelText(file);
    if (text.find('\0') != std::string::npos)
        failCommand(name + ": is a binary file; give the grid's text DIS file");
    GridFileFacts facts;
    std::istringstream in(text);
    bool inOptions = false, blocks = false;
    double x = 0, y = 0, angle = 0;
    bool placed = false;
    std::size_t lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::istringstream words(line);
        std::string first, value;
        words >> first >> value;
        if (first.empty() || first[0] == '#' || first[0] == '!') continue;
        std::string const key = upper(first);
        if (key == "BEGIN") {
            blocks = true;
            inOptions = upper(value) == "OPTIONS";
            continue;
        }
        if (key == "END") {
            if (inOptions) break;
            continue;
        }
        if (blocks) {
            if (!inOptions) continue;
            auto const number = [&](double& target) {
                std::optional<double> const v = realNumber(value);
                if (!v)
                    failAt(name, {"line " + std::to_string(lineNumber)},
                           first + " '" + value + "' is not a number");
                target = *v;
                placed = true;
            };
            if (key == "LENGTH_UNITS") facts.lengthUnit = unitName(value);
            if (key == "XORIGIN") number(x);
            if (key == "YORIGIN") number(y);
            if (key == "ANGROT") number(angle);
            continue;
        }
        // MODFLOW-2005: NLAY NROW NCOL NPER ITMUNI LENUNI on the first line that is no comment
        std::istringstream items(line);
        std::string item;
        for (int k = 0; k < 6 && items >> item; ++k)
            if (k == 5) facts.lengthUnit = unitName(item);
        break;
    }
    if (placed) facts.placement = WorldPlacement{x, y, angle, name};
    return facts;
}

}  // namespace velmor
