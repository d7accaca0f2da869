#include "convert/grid_files.hpp"

#include <algorithm>

#include "base/number_text.hpp"
#include "convert/velocity_from_budget.hpp"
#include "textio/layout.hpp"

namespace velmor {
namespace {

// Text handed on in pieces of about a megabyte, as VELOCITY.DAT is: the files of a large grid
// are never held whole.
class Pieces {
public:
    explicit Pieces(std::function<void(std::string_view)> const& write) : write_(write) {
        text_.reserve(piece + 1024);
    }
    Pieces(Pieces const&) = delete;
    Pieces& operator=(Pieces const&) = delete;

    // `text`, then the next piece handed on when it is full.
    Pieces& operator+=(std::string_view text) {
        text_ += text;
        if (text_.size() >= piece) flush();
        return *this;
    }
    Pieces& operator+=(char c) { return *this += std::string_view(&c, 1); }
    void flush() {
        if (!text_.empty()) write_(text_);
        text_.clear();
    }

private:
    static constexpr std::size_t piece = std::size_t(1) << 20;
    std::function<void(std::string_view)> const& write_;
    std::string text_;
};

// Values of an array after its control record: each row on lines of its own, ten to a line.
void putRows(Pieces& text, std::vector<double> const& values, std::size_t perRow) {
    for (std::size_t k = 0; k < values.size(); ++k) {
        text += ' ';
        text += exactE(values[k]);
        if ((k % perRow + 1) % 10 == 0 || k % perRow + 1 == perRow) text += '\n';
    }
}

// A control record of a real array whose values follow: LOCAT I10, CNSTNT F10.0, FMTIN in
// columns 21-40, IPRN I10, then the array's name.
std::string realControl(std::string_view name) {
    std::string line;
    putI(line, 11, 10);
    putRight(line, "1.0", 10);
    putA(line, "(FREE)", 20);
    putI(line, -1, 10);
    return line + "  " + std::string(name) + "\n";
}

std::string textOf(
    std::function<void(std::function<void(std::string_view)> const&)> const& writer) {
    std::string text;
    writer([&](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace

void writeBasFile(ModelGrid const& grid, std::function<std::int32_t(std::size_t)> const& ibound,
                  double hnoflo, std::string const& source,
                  std::function<void(std::string_view)> const& write) {
    Pieces text(write);
    text += headingSafe("Basic data for velmor written by velmor-velocity from " + source) +
            "\nNot an input file of the flow model\n";
    std::string line;
    for (std::int64_t v :
         {std::int64_t(grid.nlay), std::int64_t(grid.nrow), std::int64_t(grid.ncol),
          std::int64_t(grid.nper), std::int64_t(grid.itmuni)})
        putI(line, v, 10);
    text += line + "\n";
    line.clear();
    for (int k = 0; k < 24; ++k) putI(line, 0, 3);  // unit numbers: no packages
    text += line + "\n";
    line.clear();
    putI(line, 0, 10);  // IAPART
    putI(line, 0, 10);  // ISTRT
    text += line + "\n";
    std::size_t const perLayer = grid.cellsPerLayer();
    for (std::int32_t k = 1; k <= grid.nlay; ++k) {
        std::size_t const first = std::size_t(k - 1) * perLayer;
        bool allActive = true;
        for (std::size_t c = 0; allActive && c < perLayer; ++c) allActive = ibound(first + c) == 1;
        line.clear();
        if (allActive) {  // LOCAT 0: the constant ICONST for the whole layer
            putI(line, 0, 10);
            putI(line, 1, 10);
            text += line + "                              IBOUND layer " + std::to_string(k) + "\n";
            continue;
        }
        putI(line, 11, 10);  // LOCAT, ICONST, FMTIN, IPRN
        putI(line, 1, 10);
        putA(line, "(25I3)", 20);
        putI(line, -1, 10);
        text += line + "  IBOUND layer " + std::to_string(k) + "\n";
        for (std::size_t c = 0; c < perLayer; ++c) {
            std::int32_t const code = ibound(first + c);
            text += code == 0 ? "  0" : code < 0 ? " -1" : "  1";
            std::size_t const inRow = c % std::size_t(grid.ncol) + 1;
            if (inRow % 25 == 0 || inRow == std::size_t(grid.ncol)) text += '\n';
        }
    }
    line = exponentText(hnoflo, 3);
    if (line.size() < 10) line.insert(0, 10 - line.size(), ' ');  // right in its F10.0 field
    if (line.size() > 10) line = exactE(hnoflo);  // a value no F10.0 field holds to 4 digits
    text += line + "  HNOFLO\n";
    text.flush();
}

std::string basFileText(ModelGrid const& grid, std::vector<std::int32_t> const& ibound,
                        double hnoflo, std::string const& source) {
    return textOf([&](std::function<void(std::string_view)> const& write) {
        writeBasFile(
            grid, [&](std::size_t n) { return ibound.empty() ? 1 : ibound[n]; }, hnoflo, source,
            write);
    });
}

void writeBcfFile(ModelGrid const& grid, std::vector<std::int32_t> const& layerTypes,
                  std::function<void(std::string_view)> const& write) {
    Pieces text(write);
    std::string line;
    putI(line, 1, 10);  // ISS: steady
    putI(line, 0, 10);  // IBCFCB: no budget
    text += line + "\n";
    line.clear();
    for (std::int32_t k = 0; k < grid.nlay; ++k) {
        putI(line, layerTypes.at(std::size_t(k)), 2);
        if ((k + 1) % 40 == 0 || k + 1 == grid.nlay) {
            text += line + "\n";
            line.clear();
        }
    }
    text += realControl("TRPY");
    for (std::int32_t k = 0; k < grid.nlay; ++k) text += " " + exactE(1.0);
    text += "\n" + realControl("DELR");
    putRows(text, grid.delr, grid.delr.size());
    text += realControl("DELC");
    putRows(text, grid.delc, grid.delc.size());
    text.flush();
}

std::string bcfFileText(ModelGrid const& grid, std::vector<std::int32_t> const& layerTypes) {
    return textOf([&](std::function<void(std::string_view)> const& write) {
        writeBcfFile(grid, layerTypes, write);
    });
}

}  // namespace velmor
