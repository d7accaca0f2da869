// The MODFLOW 6 binary grid file of a structured grid ("GRID DIS"): four 50-character heading
// lines, one definition per array (NAME TYPE NDIM n dims), then the arrays in that order.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "base/memory_budget.hpp"
#include "base/printable_text.hpp"
#include "model/binary_source.hpp"
#include "model/binary_stream.hpp"
#include "model/model_grid.hpp"
#include "model/model_text.hpp"

namespace velmor {
namespace {

constexpr std::size_t headingLength = 50;

struct Definition {
    std::string type;    // INTEGER, DOUBLE or CHARACTER
    std::int64_t count;  // values (1 for NDIM 0)
    std::size_t offset;  // of the first value in the file
};

// A count of the file's headings and definitions, or -1.
std::int64_t wordNumber(std::string_view word) {
    // The callers test for a result below zero, so a word that is no number and a negative count
    // are refused alike.
    return integerWord<std::int32_t>(word).value_or(-1);
}

// Copies the words out, since text taken from the stream is valid only until its next read.
std::vector<std::string> lineItems(std::string_view text) {
    std::vector<std::string> out;
    for (std::string_view w : velmor::words(text, itemSeparators)) out.emplace_back(w);
    return out;
}

// Works in two stages: the headings and definitions are walked once to give each array its offset,
// then arrays are fetched by name through a seek, so read() does not depend on their order in the
// file. source_ and in_ share the same bytes. The constructor copies its argument into source_
// before moving it into in_, which relies on source_ being declared first.
class GridFileReader {
public:
    // With `holdConnections`, IA and JA are read into the grid; else the grid names where they
    // lie in the source.
    GridFileReader(std::shared_ptr<BinarySource const> source, std::string name,
                   bool holdConnections)
        : source_(source),
          in_(std::move(source)),
          name_(std::move(name)),
          holdConnections_(holdConnections) {}

    ModelGrid read() {
        // The view points into the stream's buffer and holds until in_ is read again. start() goes
        // to the source directly, so it neither disturbs the view nor moves the stream.
        std::string_view const kind = heading();
        if (kind == "GRID DISV" || kind == "GRID DISU")
            fail("an unstructured grid (" + std::string(kind) +
                 ") is not supported: the velocity field needs rows and columns");
        if (kind != "GRID DIS") {
            if (BinaryKind const other = binaryKindOf(start());
                other == BinaryKind::budget || other == BinaryKind::heads)
                fail("not a binary grid file but " + binaryKindName(other));
            fail("not a binary grid file (it does not begin with GRID DIS)");
        }
        (void)heading();  // VERSION n
        std::int64_t const ntxt = headingValue("NTXT");
        std::int64_t const lentxt = headingValue("LENTXT");
        definitions(ntxt, std::size_t(lentxt));

        ModelGrid g;
        g.binary = true;
        std::int32_t const ncells = scalar("NCELLS");
        g.nlay = scalar("NLAY");
        g.nrow = scalar("NROW");
        g.ncol = scalar("NCOL");
        std::int32_t const nja = scalar("NJA");
        if (g.nlay <= 0 || g.nrow <= 0 || g.ncol <= 0 || nja < 0)
            fail("dimensions NLAY " + std::to_string(g.nlay) + ", NROW " + std::to_string(g.nrow) +
                 ", NCOL " + std::to_string(g.ncol) + " are not a grid");
        // All three positive and below 2^31, so a product that overflows is no NCELLS either.
        std::int64_t const layer = std::int64_t(g.nrow) * g.ncol;
        // The layer product is tested first: at most 2^31 - 1 cells in a layer times an NLAY below
        // 2^31 stays under 2^62, so the second product cannot overflow. NLAY 3, NROW 10 and NCOL
        // 20 need NCELLS 600.
        if (layer > INT32_MAX || std::int64_t(ncells) != std::int64_t(g.nlay) * layer)
            fail("NCELLS " + std::to_string(ncells) + " is not NLAY x NROW x NCOL");
        std::size_t const n = g.cells(), perLayer = g.cellsPerLayer();
        g.xorigin = doubleScalar("XORIGIN");
        g.yorigin = doubleScalar("YORIGIN");
        g.angrot = doubleScalar("ANGROT");
        g.delr = doubles("DELR", std::size_t(g.ncol));
        g.delc = doubles("DELC", std::size_t(g.nrow));
        g.top = doubles("TOP", perLayer);
        g.botm = doubles("BOTM", n);
        g.nja = std::size_t(nja);
        // Runs whether or not the connections are held, and also records iaAt and jaAt, the
        // offsets a grid without its own IA and JA needs. It reads g.nja, which must be set by
        // now.
        connectionsCheck(g);
        if (holdConnections_) {
            g.ia = integers("IA", n + 1);
            g.ja = integers("JA", g.nja);
        } else {
            // Sharing the source keeps it alive, and an underlying file open, after this reader is
            // gone.
            g.connections = source_;
        }
        g.idomain = integers("IDOMAIN", n);
        g.icelltype = integers("ICELLTYPE", n);
        // A cell's top is the bottom of the cell above it, or TOP in the first layer. With 4 cells
        // per layer, cell 5 (counted from 0) takes botm[1].
        sizeArray(g.layerTop, n, "the layer tops of " + name_);
        for (std::size_t c = 0; c < n; ++c)
            g.layerTop[c] = c < perLayer ? g.top[c] : g.botm[c - perLayer];
        return g;
    }

private:
    [[noreturn]] void fail(std::string const& reason) const {
        failCommand(name_ + ": " + printable(reason));
    }

    // IA from 1 to NJA + 1 without going back, every JA a cell: the velocities follow them.
    // Read as they lie in the file, each value once.
    void connectionsCheck(ModelGrid& g) {
        // array() leaves the stream at the first IA value and has matched the count, so the
        // int32() calls that follow need neither a seek nor a length check.
        g.iaAt = array("IA", "INTEGER", g.cells() + 1).offset;
        std::int32_t previous = in_.int32();
        bool sound = previous == 1;
        for (std::size_t k = 1; sound && k <= g.cells(); ++k) {
            std::int32_t const next = in_.int32();
            sound = next >= previous;
            previous = next;
        }
        // IA gives the 1-based start of each cell's entries in JA, with one extra value to close
        // the last cell. For 2 cells and NJA 4, the values 1 3 5 pass: they start at 1, never fall
        // and end at 4 + 1. Together the three conditions keep each value between within the range
        // of JA.
        sound = sound && std::size_t(previous) == g.nja + 1;
        // JA is looked up even when IA has already failed, so a missing or wrongly sized JA is
        // reported by name ahead of the general message.
        g.jaAt = array("JA", "INTEGER", g.nja).offset;
        for (std::size_t q = 0; sound && q < g.nja; ++q) {
            std::int32_t const m = in_.int32();
            // Cells are numbered from 1 here, so both 0 and cells() + 1 are refused.
            sound = m >= 1 && std::size_t(m) <= g.cells();
        }
        if (!sound) fail("IA and JA are not the connections of its cells");
    }

    // The file's first bytes, which tell what kind of file it is.
    std::string start() const {
        std::string bytes(std::min<std::size_t>(source_->size(), 4096), '\0');
        source_->read(0, bytes.data(), bytes.size());
        return bytes;
    }

    std::string_view heading() {
        if (!in_.has(headingLength)) fail("ends within its heading lines");
        return trimmedLabel(
            in_.text(headingLength).substr(0, headingLength - 1));  // less its line feed
    }

    std::int64_t headingValue(std::string_view key) {
        std::string_view const line = heading();
        std::vector<std::string> const w = lineItems(line);
        // The line must be exactly two words, the key and its count, as in "NTXT 16". A LENTXT of
        // 0 is refused because definitions() divides by it.
        std::int64_t const v = w.size() == 2 && w[0] == key ? wordNumber(w[1]) : -1;
        if (v < 0 || (key == "LENTXT" && v == 0))
            fail("heading line '" + std::string(line) + "' where " + std::string(key) +
                 " n belongs");
        return v;
    }

    void definitions(std::int64_t ntxt, std::size_t lentxt) {
        // Each definition takes LENTXT characters: a count of them the file cannot hold is
        // refused before any is read.
        if (std::uint64_t(ntxt) > in_.left() / lentxt)
            fail("ends within its array definitions: NTXT " + std::to_string(ntxt) +
                 " definitions of LENTXT " + std::to_string(lentxt) + " characters need " +
                 std::to_string(std::uint64_t(ntxt) * lentxt) + " bytes, and " +
                 std::to_string(in_.left()) + " of the file's " + std::to_string(in_.size()) +
                 " are left");
        // Kept in file order because the arrays follow in that order; arrays_ is sorted by name
        // and could not yield the offsets.
        std::vector<std::pair<std::string, Definition>> order;
        for (std::int64_t t = 0; t < ntxt; ++t) {
            std::vector<std::string> const w = lineItems(in_.text(lentxt));
            std::int64_t const ndim = w.size() >= 4 && w[2] == "NDIM" ? wordNumber(w[3]) : -1;
            if (ndim < 0 || w.size() < std::size_t(4 + ndim))
                fail("array definition " + std::to_string(t + 1) + " is not NAME TYPE NDIM n dims");
            // Starting from 1 makes NDIM 0 a single value. Dimensions 3 and 4 give 12, and a
            // dimension of 0 gives an empty array.
            std::int64_t count = 1;
            for (std::int64_t d = 0; d < ndim; ++d) {
                std::int64_t const extent = wordNumber(w[std::size_t(4 + d)]);
                // Dividing the limit rather than multiplying the count keeps the test itself from
                // overflowing. With the count held to 2^40, its product with the largest width, 8,
                // is at most 2^43 bytes.
                if (extent < 0 || (extent > 0 && count > (std::int64_t(1) << 40) / extent))
                    fail("array " + w[0] + " has a dimension that cannot be read");
                count *= extent;
            }
            order.push_back({w[0], Definition{w[1], count, 0}});
        }
        // The first array begins right behind the last definition, and each later one where the
        // one before it ends: after an INTEGER array of 3 values the offset is 12 bytes further
        // on. CHARACTER arrays are measured too, though no reader here fetches them, since those
        // behind them depend on it.
        std::size_t offset = in_.position();
        for (auto& [name, def] : order) {
            std::int64_t const width = def.type == "INTEGER"     ? 4
                                       : def.type == "DOUBLE"    ? 8
                                       : def.type == "CHARACTER" ? 1
                                                                 : 0;
            if (width == 0) fail("array " + name + " has the unknown type " + def.type);
            def.offset = offset;
            in_.seek(offset);
            // in_.left() counts from the offset just sought, so the test covers this array alone.
            if (std::optional<std::string> const past = countPastTheEnd(
                    in_.left(), in_.size(), std::uint64_t(def.count), std::size_t(width)))
                fail("is truncated: array " + name + " runs past the end of the file: " + *past);
            offset += std::size_t(def.count * width);
            // Of two arrays with the same name, emplace keeps the first, while the offset has
            // moved past both.
            arrays_.emplace(name, def);
        }
    }

    // Each array is fetched through here: its type and count must match what the grid's dimensions
    // call for, and the stream is left at its first value. As definitions() has compared every
    // extent with the file's size, a match also meets the condition that int32() and real() leave
    // to their caller.
    Definition const& array(std::string const& name, std::string_view type, std::size_t count) {
        auto const it = arrays_.find(name);
        if (it == arrays_.end()) fail("has no array " + name);
        Definition const& def = it->second;
        if (def.type != type || std::size_t(def.count) != count)
            fail("array " + name + " is " + def.type + " of " + std::to_string(def.count) +
                 " values where " + std::string(type) + " of " + std::to_string(count) + " belong");
        in_.seek(def.offset);
        return def;
    }

    std::int32_t scalar(std::string const& name) {
        array(name, "INTEGER", 1);
        return in_.int32();
    }
    double doubleScalar(std::string const& name) {
        array(name, "DOUBLE", 1);
        return in_.real(8);
    }
    std::vector<double> doubles(std::string const& name, std::size_t count) {
        array(name, "DOUBLE", count);
        std::vector<double> v;
        // Storage is sized only after array() has matched the count, so a wrong definition fails
        // before any memory is asked for.
        sizeArray(v, count, name + " of " + name_);
        for (double& x : v) x = in_.real(8);
        return v;
    }
    std::vector<std::int32_t> integers(std::string const& name, std::size_t count) {
        array(name, "INTEGER", count);
        std::vector<std::int32_t> v;
        sizeArray(v, count, name + " of " + name_);
        for (std::int32_t& x : v) x = in_.int32();
        return v;
    }

    std::shared_ptr<BinarySource const> source_;
    SourceStream in_;
    std::string name_;
    bool holdConnections_;
    std::map<std::string, Definition> arrays_;
};

}  // namespace

// The source made here holds its own copy of the bytes and goes away with the reader, so IA and JA
// are read into the grid.
ModelGrid parseBinaryGridFile(std::string_view bytes, std::string const& name) {
    ModelGrid grid = GridFileReader(bytesSource(std::string(bytes)), name, true).read();
    requirePositiveWidths(grid, name);
    return grid;
}

// IA and JA stay in the file, and the grid keeps the source through which they can be fetched
// later.
ModelGrid readBinaryGridFile(std::filesystem::path const& path) {
    ModelGrid grid = GridFileReader(fileSource(path), path.string(), false).read();
    requirePositiveWidths(grid, path.string());
    return grid;
}

}  // namespace velmor
