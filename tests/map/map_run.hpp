#pragma once
// Runs the built velmor-map in a folder and reads back what it drew: the SVG through a small
// XML reader, the GeoJSON through a small JSON reader, both written here so that the tests
// need nothing beyond the standard library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "command_run.hpp"
#include "map/polygon_check.hpp"
#include "test_directory.hpp"

namespace velmor::testing_support {

// One XML element: its name, attributes, the text directly inside it, and its children.
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<XmlElement> children;

    std::string attribute(std::string const& key) const {
        auto const found = attributes.find(key);
        return found == attributes.end() ? std::string() : found->second;
    }
    double number(std::string const& key) const { return std::stod(attribute(key)); }
    bool hasClass(std::string_view wanted) const {
        std::string const classes = attribute("class");
        for (std::size_t k = 0; k < classes.size();) {
            std::size_t const end = std::min(classes.find(' ', k), classes.size());
            if (std::string_view(classes).substr(k, end - k) == wanted) return true;
            k = end + 1;
        }
        return false;
    }
};

// Parses a whole document: a prolog and comments are passed over, entities of the five
// predefined kinds decoded. nullopt for anything that is not well-formed in this small sense
// (a tag not closed, an end tag that does not match, text after the root).
std::optional<XmlElement> parseXml(std::string_view text);

// Every element below `root` (and `root` itself) for which `keep` holds, in document order.
template <class Keep>
void collect(XmlElement const& root, Keep const& keep, std::vector<XmlElement const*>& found) {
    if (keep(root)) found.push_back(&root);
    for (XmlElement const& child : root.children) collect(child, keep, found);
}
inline std::vector<XmlElement const*> withClass(XmlElement const& root, std::string_view cls) {
    std::vector<XmlElement const*> found;
    collect(
        root, [&](XmlElement const& e) { return e.hasClass(cls); }, found);
    return found;
}
inline std::vector<XmlElement const*> named(XmlElement const& root, std::string_view name) {
    std::vector<XmlElement const*> found;
    collect(
        root, [&](XmlElement const& e) { return e.name == name; }, found);
    return found;
}

// The "x,y x,y ..." of a polygon or polyline.
struct Pixel {
    double x, y;
};
std::vector<Pixel> pointsOf(XmlElement const& element);

// A JSON value.
struct Json {
    std::variant<std::nullptr_t, bool, double, std::string, std::vector<Json>,
                 std::map<std::string, Json>>
        value;
    bool isNull() const { return std::holds_alternative<std::nullptr_t>(value); }
    bool boolean() const { return std::get<bool>(value); }
    double number() const { return std::get<double>(value); }
    std::string const& string() const { return std::get<std::string>(value); }
    std::vector<Json> const& array() const { return std::get<std::vector<Json>>(value); }
    Json const& operator[](std::string const& key) const {
        return std::get<std::map<std::string, Json>>(value).at(key);
    }
    Json const& operator[](std::size_t k) const { return array().at(k); }
};
std::optional<Json> parseJson(std::string_view text);

// The polygons of a GeoJSON Polygon or MultiPolygon geometry.
std::vector<TestPolygon> polygonsOf(Json const& geometry);
// The rings of an SVG path's "M x,y L x,y ... Z" outline, y turned upward (pixels, negated), so
// that a ring counter-clockwise in the model is counter-clockwise here too; each ring closed.
std::vector<TestPolygon> outlineOf(XmlElement const& path);

// Every band of a GeoJSON file the map wrote in `folder`, checked by polygon_check: valid,
// counter-clockwise, holding (within a ten-millionth of the grid's extent) both ends and the
// middle of each cross-section of its result file that lies within the grid [0, width] x [0,
// height]; and, where GDAL's ogrinfo is on the machine, valid to GEOS as well. Gives the number of
// bands checked.
std::size_t expectValidBands(fs::path const& folder, std::string const& geojson, double width,
                             double height);

// A test's model folder, `folder` (the command folder's `work`); files come in by copy().
class MapFolder : public CommandFolder {
protected:
    fs::path const& folder = work;
    void copy(fs::path const& from, std::string const& as) { fs::copy_file(from, folder / as); }
};

#ifdef VELMOR_MAP_EXE
// velmor-map run in `folder` with `args`: the outcome, and the SVG written as `svg` (a name in
// the folder) when it was written and parses.
struct MapOutcome {
    CommandOutcome run;
    std::optional<XmlElement> svg;
};
inline MapOutcome runMapOn(fs::path const& folder, std::vector<std::string> const& args,
                           std::string const& svg = "BANDS.SVG") {
    MapOutcome outcome{runIn(folder, VELMOR_MAP_EXE, args), std::nullopt};
    if (fs::exists(folder / svg)) outcome.svg = parseXml(readFile(folder / svg));
    return outcome;
}
#endif

}  // namespace velmor::testing_support
