/*
 * Reads a drawn SVG or GeoJSON text back into a tree, takes coordinates out of that tree, and
 * checks the bands of a GeoJSON file against the result files they were made from. Both readers
 * work by recursive descent over a view of the text with one shared position, k_, which their
 * private methods move forward; nullopt from an inner step is passed up until document() gives it
 * to the caller. polygonsOf() and outlineOf() bring both formats to the same polygon type.
 * expectValidBands() joins the parts: parse, convert, test the polygons, then look up every
 * cross-section it can read in them.
 */
#include "map/map_run.hpp"

#include <cctype>
#include <sstream>

namespace velmor::testing_support {
namespace {

// Holds a view of the text, so the text must outlive the reader; the elements it gives own copies
// of their strings.
class XmlReader {
public:
    explicit XmlReader(std::string_view text) : s_(text) {}

    // Accepts exactly one root element. The second skipMisc() lets blanks and comments follow the
    // root, and whatever is left after that makes the document fail.
    std::optional<XmlElement> document() {
        skipMisc();
        std::optional<XmlElement> root = element();
        if (!root) return std::nullopt;
        skipMisc();
        if (k_ != s_.size()) return std::nullopt;
        return root;
    }

private:
    void skipSpace() {
        while (k_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[k_]))) ++k_;
    }
    // Searches from the current position and leaves k_ where it was when `end` is not found, so
    // the caller can still fail at the opening mark.
    bool skipPast(std::string_view end) {
        std::size_t const found = s_.find(end, k_);
        if (found == std::string_view::npos) return false;
        k_ = found + end.size();
        return true;
    }
    void skipMisc() {  // blanks, the prolog, comments
        for (;;) {
            skipSpace();
            if (s_.substr(k_, 2) == "<?") {
                // An unclosed prolog or comment ends the skipping with k_ still on its "<";
                // element() then finds no name after it and refuses the document.
                if (!skipPast("?>")) return;
            } else if (s_.substr(k_, 4) == "<!--") {
                if (!skipPast("-->")) return;
            } else {
                return;
            }
        }
    }
    // Serves attribute values and element text alike. A bare "<", an "&" without ";" and an entity
    // outside the five named ones give nullopt, numeric references such as &#10; among them.
    static std::optional<std::string> decoded(std::string_view raw) {
        std::string out;
        for (std::size_t k = 0; k < raw.size(); ++k) {
            if (raw[k] == '<') return std::nullopt;
            if (raw[k] != '&') {
                out += raw[k];
                continue;
            }
            std::size_t const semi = raw.find(';', k);
            if (semi == std::string_view::npos) return std::nullopt;
            std::string_view const name = raw.substr(k + 1, semi - k - 1);
            if (name == "amp")
                out += '&';
            else if (name == "lt")
                out += '<';
            else if (name == "gt")
                out += '>';
            else if (name == "quot")
                out += '"';
            else if (name == "apos")
                out += '\'';
            else
                return std::nullopt;
            // Leaves k on the semicolon, which the loop's ++k then steps over: in "a&lt;b" k goes
            // from 1 to 4 and the next character read is b.
            k = semi;
        }
        return out;
    }
    // An empty result means that no name starts here; k_ has not moved then.
    std::string name() {
        std::size_t const start = k_;
        while (k_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[k_])) ||
                                  s_[k_] == '-' || s_[k_] == ':' || s_[k_] == '_'))
            ++k_;
        return std::string(s_.substr(start, k_ - start));
    }
    // Reads one element from its "<" to the end of its end tag, in two loops: first the attributes
    // up to ">" or "/>", then text, comments and children until the matching end tag. Children are
    // read by recursion, so k_ stands just past a child when its parent goes on.
    std::optional<XmlElement> element() {
        if (k_ >= s_.size() || s_[k_] != '<') return std::nullopt;
        ++k_;
        XmlElement e;
        e.name = name();
        if (e.name.empty()) return std::nullopt;
        for (;;) {
            skipSpace();
            if (s_.substr(k_, 2) == "/>") {
                k_ += 2;
                return e;
            }
            if (k_ < s_.size() && s_[k_] == '>') {
                ++k_;
                break;
            }
            std::string const key = name();
            skipSpace();
            if (key.empty() || k_ + 1 >= s_.size() || s_[k_] != '=') return std::nullopt;
            ++k_;
            skipSpace();
            char const quote = s_[k_];
            if (quote != '"' && quote != '\'') return std::nullopt;
            // The value ends at the same kind of quote that opened it, so the other kind may stand
            // inside it.
            std::size_t const end = s_.find(quote, k_ + 1);
            if (end == std::string_view::npos) return std::nullopt;
            std::optional<std::string> value = decoded(s_.substr(k_ + 1, end - k_ - 1));
            // An attribute given twice is an error in XML, and without this test the later value
            // would silently replace the earlier one.
            if (!value || e.attributes.count(key)) return std::nullopt;
            e.attributes[key] = *value;
            k_ = end + 1;
        }
        for (;;) {
            std::size_t const lt = s_.find('<', k_);
            if (lt == std::string_view::npos) return std::nullopt;
            std::optional<std::string> text = decoded(s_.substr(k_, lt - k_));
            if (!text) return std::nullopt;
            // Text is gathered piece by piece around children and comments: "a<!--x-->b" gives
            // "ab".
            e.text += *text;
            k_ = lt;
            if (s_.substr(k_, 4) == "<!--") {
                if (!skipPast("-->")) return std::nullopt;
                continue;
            }
            // Must be tested before a child is tried, since element() would find no name after the
            // "<" of an end tag and fail.
            if (s_.substr(k_, 2) == "</") {
                k_ += 2;
                if (name() != e.name) return std::nullopt;
                skipSpace();
                if (k_ >= s_.size() || s_[k_] != '>') return std::nullopt;
                ++k_;
                return e;
            }
            std::optional<XmlElement> child = element();
            if (!child) return std::nullopt;
            e.children.push_back(std::move(*child));
        }
    }

    std::string_view s_;
    std::size_t k_ = 0;
};

// Same scheme as XmlReader: a view that must outlive the reader, one position, and nullopt for
// text it cannot read.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : s_(text) {}
    // Blanks around the value are allowed, but text left over after it makes the whole document
    // fail.
    std::optional<Json> document() {
        std::optional<Json> v = value();
        skipSpace();
        if (!v || k_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    void skipSpace() {
        while (k_ < s_.size() &&
               (s_[k_] == ' ' || s_[k_] == '\n' || s_[k_] == '\r' || s_[k_] == '\t'))
            ++k_;
    }
    // Moves k_ only on a match, so callers can try several words or marks in turn at the same
    // place.
    bool literal(std::string_view word) {
        if (s_.substr(k_, word.size()) != word) return false;
        k_ += word.size();
        return true;
    }
    // Expects k_ on the opening quote and leaves it just past the closing one. Reaching the end of
    // the text first gives nullopt.
    std::optional<std::string> string() {
        if (k_ >= s_.size() || s_[k_] != '"') return std::nullopt;
        std::string out;
        for (++k_; k_ < s_.size(); ++k_) {
            char const c = s_[k_];
            if (c == '"') {
                ++k_;
                return out;
            }
            // JSON wants control characters escaped, so a raw line break inside a string is
            // refused.
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (++k_ >= s_.size()) return std::nullopt;
            switch (s_[k_]) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                    if (k_ + 4 >= s_.size()) return std::nullopt;
                    out += char(std::stoi(std::string(s_.substr(k_ + 1, 4)), nullptr, 16));
                    // Leaves k_ on the last of the four digits; the loop's own ++k_ moves past it.
                    k_ += 4;
                    break;
                default:
                    return std::nullopt;
            }
        }
        return std::nullopt;
    }
    // The first character decides the kind: word, string, array, object, and otherwise a number. A
    // word matches as a prefix, so "nullx" leaves the x for the caller, which refuses it.
    std::optional<Json> value() {
        skipSpace();
        if (k_ >= s_.size()) return std::nullopt;
        char const c = s_[k_];
        if (literal("null")) return Json{nullptr};
        if (literal("true")) return Json{true};
        if (literal("false")) return Json{false};
        if (c == '"') {
            std::optional<std::string> text = string();
            if (!text) return std::nullopt;
            return Json{*text};
        }
        if (c == '[') {
            ++k_;
            std::vector<Json> items;
            skipSpace();
            // The empty array is settled before the loop. Inside the loop a value must follow each
            // comma, so "[1,]" fails when value() meets the bracket.
            if (literal("]")) return Json{items};
            for (;;) {
                std::optional<Json> item = value();
                if (!item) return std::nullopt;
                items.push_back(std::move(*item));
                skipSpace();
                if (literal("]")) return Json{items};
                if (!literal(",")) return std::nullopt;
            }
        }
        if (c == '{') {
            ++k_;
            std::map<std::string, Json> members;
            skipSpace();
            if (literal("}")) return Json{members};
            for (;;) {
                skipSpace();
                std::optional<std::string> key = string();
                skipSpace();
                if (!key || !literal(":")) return std::nullopt;
                std::optional<Json> item = value();
                // A repeated key is refused, as emplace() would otherwise keep the first value and
                // drop the second unseen.
                if (!item || members.count(*key)) return std::nullopt;
                members.emplace(*key, std::move(*item));
                skipSpace();
                if (literal("}")) return Json{members};
                if (!literal(",")) return std::nullopt;
            }
        }
        // a number in JSON's grammar: -?digits[.digits][e[+-]digits]
        std::size_t const start = k_;
        if (s_[k_] == '-') ++k_;
        // Moves past a run of digits and tells whether there was at least one, which each part of
        // a number needs.
        auto digits = [&] {
            std::size_t const from = k_;
            while (k_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k_]))) ++k_;
            return k_ > from;
        };
        if (!digits()) return std::nullopt;
        // The comma operator steps over the point before the digits are looked for: "2.5" passes,
        // "2." does not.
        if (k_ < s_.size() && s_[k_] == '.' && (++k_, !digits())) return std::nullopt;
        if (k_ < s_.size() && (s_[k_] == 'e' || s_[k_] == 'E')) {
            ++k_;
            if (k_ < s_.size() && (s_[k_] == '+' || s_[k_] == '-')) ++k_;
            if (!digits()) return std::nullopt;
        }
        return Json{std::stod(std::string(s_.substr(start, k_ - start)))};
    }

    std::string_view s_;
    std::size_t k_ = 0;
};

}  // namespace

std::optional<XmlElement> parseXml(std::string_view text) { return XmlReader(text).document(); }

std::optional<Json> parseJson(std::string_view text) { return JsonReader(text).document(); }

// For "1,2 3,4" the first pair ends at 3 and the next starts at 4; the last one ends at the end of
// the list. A missing attribute gives no points.
std::vector<Pixel> pointsOf(XmlElement const& element) {
    std::vector<Pixel> points;
    std::string const list = element.attribute("points");
    for (std::size_t k = 0; k < list.size();) {
        std::size_t const end = std::min(list.find(' ', k), list.size());
        std::string const pair = list.substr(k, end - k);
        std::size_t const comma = pair.find(',');
        points.push_back({std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
        k = end + 1;
    }
    return points;
}

// A Polygon's coordinates are a list of rings, exterior first; a MultiPolygon's are a list of such
// lists, one level deeper. Any type other than Polygon is read as the deeper form.
std::vector<TestPolygon> polygonsOf(Json const& geometry) {
    auto const polygon = [](Json const& rings) {
        TestPolygon out;
        for (Json const& ring : rings.array()) {
            TestRing r;
            for (Json const& p : ring.array()) r.push_back({p[0].number(), p[1].number()});
            out.rings.push_back(r);
        }
        return out;
    };
    std::vector<TestPolygon> polygons;
    if (geometry["type"].string() == "Polygon") {
        polygons.push_back(polygon(geometry["coordinates"]));
    } else {
        for (Json const& p : geometry["coordinates"].array()) polygons.push_back(polygon(p));
    }
    return polygons;
}

std::vector<TestPolygon> outlineOf(XmlElement const& path) {
    // every ring is its own polygon here: which hole belongs to which ring the picture does not
    // say, and the nonzero fill needs no telling
    std::vector<TestPolygon> polygons;
    // Items are split at blanks, so a command letter must be joined to its pair: "M0,0 L4,0 L4,-3
    // Z" gives the ring (0,0) (4,0) (4,3) (0,0).
    std::istringstream in(path.attribute("d"));
    TestRing ring;
    for (std::string item; in >> item;) {
        if (item == "Z") {
            ring.push_back(ring.front());
            polygons.push_back({{ring}});
            ring.clear();
            continue;
        }
        std::string const pair = item[0] == 'M' || item[0] == 'L' ? item.substr(1) : item;
        std::size_t const comma = pair.find(',');
        ring.push_back({std::stod(pair.substr(0, comma)), -std::stod(pair.substr(comma + 1))});
    }
    return polygons;
}

// Returns the count of bands so that a caller can compare it with the number it expects; a file
// without bands would otherwise pass with nothing checked.
std::size_t expectValidBands(fs::path const& folder, std::string const& geojson, double width,
                             double height) {
    std::optional<Json> const geo = parseJson(readFile(folder / geojson));
    EXPECT_TRUE(geo) << geojson << " is not JSON";
    // EXPECT_TRUE records the failure but does not stop the function, so it has to leave before
    // geo is used.
    if (!geo) return 0;
    std::size_t checked = 0;
    // the overlay rounds to about a billionth of the extent; a ten-millionth is 1 mm in 10 km
    double const tolerance = 1e-7 * std::max(width, height);
    for (Json const& feature : (*geo)["features"].array()) {
        Json const& properties = feature["properties"];
        if (properties["kind"].string() != "band") continue;
        ++checked;
        std::string const particle = std::to_string(int(properties["particle"].number()));
        std::vector<TestPolygon> const polygons = polygonsOf(feature["geometry"]);
        EXPECT_EQ(polygonFault(polygons), "") << "band of particle " << particle;
        std::istringstream in(readFile(folder / properties["result_file"].string()));
        std::size_t lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            // Fields are 17 wide after one leading character. The last one read, field 5, ends at
            // 1 + 17 * 6 = 103, so shorter lines are passed over as holding no full cross-section.
            if (line.size() < 1 + 17 * 6) continue;
            auto const field = [&](std::size_t f) {
                return std::stod(line.substr(1 + 17 * f, 17));
            };
            Xy const left{field(2), field(3)}, right{field(4), field(5)};
            for (double t : {0.0, 0.5, 1.0}) {
                Xy const p{left.x + (right.x - left.x) * t, left.y + (right.y - left.y) * t};
                // Points beyond the grid are not asked of the band; the limits themselves still
                // are.
                if (p.x < 0 || p.x > width || p.y < 0 || p.y > height) continue;
                EXPECT_TRUE(covers(polygons, p, tolerance))
                    << "particle " << particle << ", line " << lineNumber << " at " << t;
            }
        }
    }
    // The shell finds out whether ogrinfo is installed; without it this second opinion is left out
    // and the test does not fail.
    if (std::system("command -v ogrinfo > /dev/null 2>&1") == 0) {
        // The query names the layer by the file name without its extension, BANDS for
        // BANDS.GEOJSON, and counts the bands GDAL finds invalid, which must be 0.
        std::string const layer = fs::path(geojson).stem().string();
        CommandOutcome const gdal =
            runIn(folder, "ogrinfo",
                  {"-q", geojson, "-dialect", "sqlite", "-sql",
                   "select count(*) as n from \"" + layer +
                       "\" where kind = 'band' and not ST_IsValid(geometry)"});
        EXPECT_EQ(gdal.status, 0) << gdal.err;
        EXPECT_NE(gdal.out.find("n (Integer) = 0"), std::string::npos) << gdal.out << gdal.err;
    }
    return checked;
}

}  // namespace velmor::testing_support
