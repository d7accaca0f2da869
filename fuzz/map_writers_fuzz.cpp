// The map's two writers on a model made from the input: a grid of 1 to 5 columns and rows,
// widths, points, bands, an origin and wells from the bytes as they come (every double finite,
// as the map's reader lets through, below 1e100 in magnitude and the widths above 1e-100: the
// overlay of the bands overflows its integers where a band is some 1e-200 of the grid's size),
// and a unit of characters that need escaping. A grid too small to be drawn is refused, as are
// bands beyond what the overlay can form and bands on a grid too thin for it. The
// SVG picture is parsed back by expat and the GeoJSON file by nlohmann::json: both are well formed,
// neither holds a value that is not finite, and the GeoJSON file holds a feature for every particle
// and every well drawn.
#include <expat.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "fuzz_outcome.hpp"
#include "map/geojson.hpp"
#include "map/map_model.hpp"
#include "map/svg.hpp"

namespace {

using namespace velmor;

// The input read from the front, zeros once it runs out.
class Bytes {
public:
    Bytes(std::uint8_t const* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    double finite() {
        std::uint8_t raw[8] = {};
        for (std::uint8_t& b : raw) b = byte();
        double v = 0;
        std::memcpy(&v, raw, sizeof v);
        return std::isfinite(v) && std::fabs(v) < 1e100 ? v : 0.0;
    }
    double positive() {
        double const v = std::fabs(finite());
        return v > 1e-100 ? v : 1.0;
    }

private:
    std::uint8_t const* data_;
    std::size_t size_, pos_ = 0;
};

bool hasNonFiniteWord(std::string_view text) {
    return text.find("nan") != std::string_view::npos || text.find("inf") != std::string_view::npos;
}

void XMLCALL startElement(void*, XML_Char const* name, XML_Char const** attributes) {
    for (std::size_t k = 0; attributes[k] != nullptr; k += 2)
        if (hasNonFiniteWord(attributes[k + 1]))
            fuzz::finding(std::string("SVG attribute ") + name + " " + attributes[k] + "=\"" +
                          attributes[k + 1] + "\"");
}

void XMLCALL characters(void*, XML_Char const* text, int length) {
    if (hasNonFiniteWord(std::string_view(text, std::size_t(length))))
        fuzz::finding("SVG text '" + std::string(text, std::size_t(length)) + "'");
}

void checkSvg(std::string const& svg) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetElementHandler(parser, startElement, nullptr);
    XML_SetCharacterDataHandler(parser, characters);
    bool const parsed = XML_Parse(parser, svg.data(), int(svg.size()), 1) == XML_STATUS_OK;
    std::string const error = parsed ? "" : XML_ErrorString(XML_GetErrorCode(parser));
    unsigned long const line = XML_GetCurrentLineNumber(parser);
    XML_ParserFree(parser);
    if (!parsed) fuzz::finding("SVG not well formed, line " + std::to_string(line) + ": " + error);
}

void checkNumbers(nlohmann::json const& value) {
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        fuzz::finding("a GeoJSON number that is not finite");
    if (value.is_structured())
        for (auto const& item : value) checkNumbers(item);
}

void checkGeoJson(std::string const& text, MapModel const& model) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (nlohmann::json::exception const& e) {
        fuzz::finding(std::string("GeoJSON not well formed: ") + e.what());
    }
    if (document.value("type", "") != "FeatureCollection" || !document["features"].is_array())
        fuzz::finding("GeoJSON without its FeatureCollection");
    std::size_t expected = model.wells.size();
    for (MapParticle const& p : model.particles) {
        ++expected;  // its path
        for (BandOutline const& outline : p.outlines) expected += outline.polygons.empty() ? 0 : 1;
    }
    if (document["features"].size() != expected)
        fuzz::finding("GeoJSON of " + std::to_string(document["features"].size()) +
                      " features where " + std::to_string(expected) + " are drawn");
    checkNumbers(document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    Bytes in(data, size);
    MapModel model;
    model.grid.ncol = 1 + in.byte() % 5;
    model.grid.nrow = 1 + in.byte() % 5;
    model.grid.nlay = 1;
    model.grid.delr = OneBased<double>(model.grid.ncol);
    model.grid.delc = OneBased<double>(model.grid.nrow);
    for (double& w : model.grid.delr.values()) w = in.positive();
    for (double& w : model.grid.delc.values()) w = in.positive();
    {
        double across = 0, down = 0;  // the reader refuses widths whose sum overflows
        for (double const w : model.grid.delr.values()) across += w;
        for (double const w : model.grid.delc.values()) down += w;
        if (!std::isfinite(across) || !std::isfinite(down)) return 0;
    }
    if (in.byte() % 2 == 1)
        model.placement = WorldPlacement{in.finite(), in.finite(), in.finite(), "fuzz"};
    if (in.byte() % 2 == 1) {
        model.ibound.values = GridArray<std::int32_t>(model.grid.nrow, model.grid.ncol);
        for (std::int32_t& v : model.ibound.values.values()) v = std::int32_t(in.byte() % 3) - 1;
    } else {
        model.ibound.unread = "BAS.DAT holds no IBOUND arrays";
    }
    int const particles = 1 + in.byte() % 3;
    for (int id = 1; id <= particles; ++id) {
        MapParticle p;
        std::int32_t const n = 1 + in.byte() % 8;
        p.path.particleId = id;
        p.path.npoints = n;
        p.path.pathX = OneBased<double>(n);
        p.path.pathY = OneBased<double>(n);
        p.path.pathTime = OneBased<double>(n);
        p.path.pathDistance = OneBased<double>(n);
        for (std::int32_t k = 1; k <= n; ++k) {
            p.path.pathX(k) = in.finite();
            p.path.pathY(k) = in.finite();
            p.path.pathTime(k) = k;
        }
        p.direction = in.byte() % 2 == 1 ? -1 : 1;
        p.path.trackingDirection = p.direction;
        p.resultFile = "RESULT" + std::to_string(id) + ".DAT";
        p.hasBand = n >= 2 && in.byte() % 2 == 1;
        if (p.hasBand)
            for (std::int32_t k = 2; k <= n; ++k)
                p.band.push_back({p.path.pathX(k), p.path.pathY(k), in.finite(), in.finite(),
                                  in.finite(), in.finite(), std::fabs(in.finite())});
        model.particles.push_back(std::move(p));
    }
    int const wells = in.byte() % 3;
    for (int w = 0; w < wells; ++w) {
        Well well;
        well.layer = 1;
        well.row = 1 + in.byte() % model.grid.nrow;
        well.column = 1 + in.byte() % model.grid.ncol;
        if (in.byte() % 2 == 1) well.q = in.finite();
        model.wells.push_back(well);
    }
    model.filesRead = {"BAS.DAT", "BCF.DAT", "PATHLINE"};
    model.levels = {BandLevel{}};
    try {
        outlineBands(model);
    } catch (Failure const&) {
        return 0;  // bands beyond what the overlay can form are refused, not drawn
    }
    SvgOptions options;
    options.width = minimumSvgWidth + in.byte() * 10;
    static constexpr char unitLetters[] = "<>&\"' m/2kt";
    options.unit.clear();
    for (int k = in.byte() % 8; k > 0; --k)
        options.unit += unitLetters[in.byte() % (sizeof unitLetters - 1)];
    if (options.unit.empty()) options.unit = "m";
    std::string svg;
    try {
        svg = mapSvg(model, options);
    } catch (Failure const&) {
        return 0;  // a grid too small for its scale to be held
    }
    checkSvg(svg);
    checkGeoJson(mapGeoJson(model), model);
    return 0;
}
