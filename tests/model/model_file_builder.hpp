/*
 * Builds binary model files in memory, so that tests can parse them or spoil them without a
 * fixture on disk. ModelBytes appends fields to one growing string, and its methods return the
 * builder, so the order of the calls is the order of the bytes. GridFileContent holds the arrays
 * of a structured grid; binaryGridFile derives the cell connections from its dimensions with
 * neighbours and writes text headings and data through a ModelBytes with 8-byte reals. Array
 * lengths are not checked against the dimensions: the caller has to keep them in step.
 */
#pragma once
// The flow model's binary files built byte by byte in the tests: budget records of every
// layout, head records and binary grid files, little-endian as the model writes them.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::testing_support {

class ModelBytes {
public:
    // The width of a real holds for the whole file: 4 writes floats, and any other value is
    // written as 8-byte doubles.
    explicit ModelBytes(int realBytes = 4) : real_(realBytes) {}

    ModelBytes& int32(std::int32_t v) {
        auto const u = std::bit_cast<std::uint32_t>(v);
        // Shifting the unsigned value gives the lowest byte first whatever the host's byte order:
        // 258 becomes 02 01 00 00, and -1 becomes four bytes FF.
        for (int k = 0; k < 4; ++k) bytes_ += char((u >> (8 * k)) & 0xFF);
        return *this;
    }
    ModelBytes& real(double v) {
        // Narrowed to float first, so a value such as 0.1 is rounded; its four bytes then go out
        // in the same order as an integer's.
        if (real_ == 4) return int32(std::bit_cast<std::int32_t>(float(v)));
        auto const u = std::bit_cast<std::uint64_t>(v);
        for (int k = 0; k < 8; ++k) bytes_ += char((u >> (8 * k)) & 0xFF);
        return *this;
    }
    ModelBytes& reals(std::vector<double> const& values) {
        for (double v : values) real(v);
        return *this;
    }
    ModelBytes& ints(std::vector<std::int32_t> const& values) {
        for (std::int32_t v : values) int32(v);
        return *this;
    }
    // A text in exactly n characters: cut, or padded with blanks (right-justified when asked).
    ModelBytes& text(std::string_view t, std::size_t n = 16, bool right = false) {
        // Cutting first keeps n - s.size() from wrapping below zero. HEAD in 16 characters gets 12
        // blanks, before it when right-justified and after it otherwise.
        std::string s(t.substr(0, n));
        std::string const pad(n - s.size(), ' ');
        bytes_ += right ? pad + s : s + pad;
        return *this;
    }

    // Header 1 of a budget record.
    ModelBytes& budgetHeader(std::string_view label, std::int32_t ncol, std::int32_t nrow,
                             std::int32_t nlay, std::int32_t kstp = 1, std::int32_t kper = 1) {
        // 36 bytes at either width, as no real is among them: two integers, the 16-character label
        // and three integers.
        return int32(kstp).int32(kper).text(label).int32(ncol).int32(nrow).int32(nlay);
    }
    // Header 1 and header 2 of a compact record (NLAY written negative).
    ModelBytes& compactHeader(std::string_view label, std::int32_t ncol, std::int32_t nrow,
                              std::int32_t nlay, std::int32_t imeth, std::int32_t kstp = 1,
                              std::int32_t kper = 1) {
        // The sign marks the record as compact, so nlay is passed positive here. The method number
        // and three reals follow, which makes 52 bytes with 4-byte reals and 64 with 8-byte ones.
        budgetHeader(label, ncol, nrow, -nlay, kstp, kper);
        return int32(imeth).real(1.0).real(1.0).real(1.0);
    }
    // A head record of one layer.
    ModelBytes& headRecord(std::int32_t ncol, std::int32_t nrow, std::int32_t ilay,
                           std::vector<double> const& values, std::int32_t kstp = 1,
                           std::int32_t kper = 1) {
        // The two times come before the label, so the label's position depends on the width of a
        // real.
        int32(kstp).int32(kper).real(1.0).real(1.0).text("HEAD", 16, true);
        // The values are written as given: a whole record needs ncol x nrow of them, row by row.
        return int32(ncol).int32(nrow).int32(ilay).reals(values);
    }

    // Refers to the builder's own string, which later calls go on extending; copy it to keep a
    // state.
    std::string const& bytes() const { return bytes_; }
    int realBytes() const { return real_; }

private:
    int real_;
    std::string bytes_;
};

// A binary grid file "GRID DIS" of nlay x nrow x ncol cells connected to their six
// neighbours, as the flow model writes it: the heading lines, the definitions, the arrays.
struct GridFileContent {
    // Expected lengths: delr ncol, delc nrow, top nrow x ncol, and botm, idomain and icelltype one
    // value for each cell of all layers.
    std::int32_t nlay = 1, nrow = 2, ncol = 3;
    std::vector<double> delr, delc, top, botm;
    std::vector<std::int32_t> idomain, icelltype;
    std::string kind = "GRID DIS";
};

// One layer of 2 rows x 3 columns, every cell active and confined, from `top` down to 0.
inline GridFileContent oneLayerGrid(std::vector<double> delr, std::vector<double> delc,
                                    double top) {
    // The dimensions stay at their defaults, 1 x 2 x 3, which is where the 6 below comes from.
    GridFileContent g;
    g.delr = std::move(delr);
    g.delc = std::move(delc);
    g.top = std::vector<double>(6, top);
    g.botm = std::vector<double>(6, 0.0);
    g.idomain = std::vector<std::int32_t>(6, 1);
    g.icelltype = std::vector<std::int32_t>(6, 0);
    return g;
}

// Lists for each cell, counted from 0, the cell itself and then its neighbours in ascending order.
// Only the position in the grid counts; idomain is not consulted, so inactive cells are connected
// too.
inline std::vector<std::vector<std::int32_t>> neighbours(GridFileContent const& g) {
    std::int32_t const perLayer = g.nrow * g.ncol, n = g.nlay * perLayer;
    std::vector<std::vector<std::int32_t>> out(static_cast<std::size_t>(n));
    for (std::int32_t c = 0; c < n; ++c) {
        // Layer, row and column from 0. In a 1 x 2 x 3 grid cell 4 is row 1, column 1, and its
        // list is 4, 1, 3, 5.
        std::int32_t const k = c / perLayer, i = (c % perLayer) / g.ncol, j = c % g.ncol;
        auto& row = out[std::size_t(c)];
        row.push_back(c);  // the diagonal first, as the model keeps it
        if (k > 0) row.push_back(c - perLayer);
        if (i > 0) row.push_back(c - g.ncol);
        if (j > 0) row.push_back(c - 1);
        if (j + 1 < g.ncol) row.push_back(c + 1);
        if (i + 1 < g.nrow) row.push_back(c + g.ncol);
        if (k + 1 < g.nlay) row.push_back(c + perLayer);
    }
    return out;
}

inline std::string binaryGridFile(GridFileContent const& g) {
    auto const connections = neighbours(g);
    // Compressed rows counted from 1: ia holds where each cell's list starts in ja, plus one
    // closing entry. The 1 x 2 x 3 grid gives ia 1, 4, 8, 11, 14, 18, 21 and 20 entries in ja.
    std::vector<std::int32_t> ia{1}, ja;
    for (auto const& row : connections) {
        for (std::int32_t m : row) ja.push_back(m + 1);
        ia.push_back(std::int32_t(ja.size()) + 1);
    }
    std::int32_t const ncells = g.nlay * g.nrow * g.ncol;
    auto line = [](std::string text, std::size_t n) {
        // Pads with blanks, or cuts, to n - 1 characters so that the newline makes the line
        // exactly n long.
        text.resize(n - 1, ' ');
        return text + "\n";
    };
    // Scalars show their value after the #, arrays their length. The order must match that of the
    // data written below, and a new entry here needs its data there.
    std::vector<std::string> defs = {"NCELLS INTEGER NDIM 0 # " + std::to_string(ncells),
                                     "NLAY INTEGER NDIM 0 # " + std::to_string(g.nlay),
                                     "NROW INTEGER NDIM 0 # " + std::to_string(g.nrow),
                                     "NCOL INTEGER NDIM 0 # " + std::to_string(g.ncol),
                                     "NJA INTEGER NDIM 0 # " + std::to_string(ja.size()),
                                     "XORIGIN DOUBLE NDIM 0 # 0",
                                     "YORIGIN DOUBLE NDIM 0 # 0",
                                     "ANGROT DOUBLE NDIM 0 # 0",
                                     "DELR DOUBLE NDIM 1 " + std::to_string(g.ncol),
                                     "DELC DOUBLE NDIM 1 " + std::to_string(g.nrow),
                                     "TOP DOUBLE NDIM 1 " + std::to_string(g.nrow * g.ncol),
                                     "BOTM DOUBLE NDIM 1 " + std::to_string(ncells),
                                     "IA INTEGER NDIM 1 " + std::to_string(ia.size()),
                                     "JA INTEGER NDIM 1 " + std::to_string(ja.size()),
                                     "IDOMAIN INTEGER NDIM 1 " + std::to_string(ncells),
                                     "ICELLTYPE INTEGER NDIM 1 " + std::to_string(ncells)};
    ModelBytes b(8);
    // Four lines of 50 and sixteen of 100 characters put the first binary value at byte 1800.
    std::string head = line(g.kind, 50) + line("VERSION 1", 50) +
                       line("NTXT " + std::to_string(defs.size()), 50) + line("LENTXT 100", 50);
    for (std::string const& d : defs) head += line(d, 100);
    // The full length is passed because the default of 16 would cut the headings.
    b.text(head, head.size());
    b.int32(ncells).int32(g.nlay).int32(g.nrow).int32(g.ncol).int32(std::int32_t(ja.size()));
    // The three zeros are XORIGIN, YORIGIN and ANGROT, as their definitions say.
    b.real(0).real(0).real(0).reals(g.delr).reals(g.delc).reals(g.top).reals(g.botm);
    b.ints(ia).ints(ja).ints(g.idomain).ints(g.icelltype);
    return b.bytes();
}

}  // namespace velmor::testing_support
