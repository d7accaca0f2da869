// The checks of the band's assumptions in whole runs: one synthetic case per check, in which
// that check fires and the others hold, each with its warning, its listing block and the exit
// status; and a straight path in uniform flow sampled at a tenth of the correlation length, which
// gives no warning at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/velmor_run.hpp"

namespace velmor::e2e {
namespace {

// 40 columns of 5 and 20 rows of 10: a square of 200, one layer.
constexpr int ncol = 40, nrow = 20;
constexpr double delr = 5.0, delc = 10.0;

std::string const basDat = "validity\n\n         1        20        40         1         1\n";
std::string repeatedWidth(int n, char const* width) {
    std::string text;
    for (int k = 0; k < n; ++k) text += std::string(width) + (k + 1 < n ? " " : "\n");
    return text;
}
std::string const bcfDat = "0 0\n0\nCONSTANT 1.0\n1.0\nINTERNAL 1.0 (FREE) 0\n" +
                           repeatedWidth(ncol, "5") + "INTERNAL 1.0 (FREE) 0\n" +
                           repeatedWidth(nrow, "10");

// The column-direction velocity u = 1 + a x, row-direction 0: a plan divergence of a all over
// the grid (a recharge of a times the thickness and porosity spread evenly), no stretching
// across a path along x.
std::string velocityDat(double a, std::string const& firstLine = "Velocity field for the checks") {
    auto block = [](std::string const& head, auto value) {
        std::string text = head;
        char number[40];
        for (int i = 1; i <= nrow; ++i) {
            for (int j = 1; j <= ncol; ++j) {
                std::snprintf(number, sizeof number, "%.17g ", value(j));
                text += number;
            }
            text += '\n';
        }
        return text;
    };
    auto zero = [](int) { return 0.0; };
    auto centre = [a](int j) { return 1.0 + a * (double(j) - 0.5) * delr; };
    auto face = [a](int j) { return 1.0 + a * double(j) * delr; };
    return firstLine + "\n" + block("", zero) + block("a\nb\n", centre) + block("a\nb\n", zero) +
           block("a\nb\n", zero) + block("a\nb\n", face) + block("a\nb\n", zero);
}

struct PathCase {
    char const* name;
    char const* parameters;  // DEFAULT_PARAMETER.DAT
    double step;             // between points, along x from x = 11 to 191
    double y;
    double divergence;    // a of the velocity field
    int pointsInLayer2;   // the last ones of the path
    char const* figure;   // the line of the listing's validity block with the check's figure
    char const* verdict;  // the block's last line
    char const* warning;  // the check's warning on standard error
};

std::string pathlineOf(PathCase const& c) {
    std::string text = "@ [ PATHLINE ]\n@ the checks\n@ p x y z zl t j i k s\n";
    int const segments = int(std::lround(180.0 / c.step));
    char line[200];
    for (int k = 0; k <= segments; ++k) {
        double const x = 11.0 + c.step * k;
        // the travel time from x = 11 under u = 1 + a x
        double const t =
            c.divergence == 0.0
                ? x - 11.0
                : std::log((1.0 + c.divergence * x) / (1.0 + c.divergence * 11.0)) / c.divergence;
        int const column = std::min(ncol, int(x / delr) + 1);
        int const row = std::min(nrow, int((200.0 - c.y) / delc) + 1);
        int const layer = k > segments - c.pointsInLayer2 ? 2 : 1;
        std::snprintf(line, sizeof line, "1 %.6f %.6f 0 0 %.9g %d %d %d 0\n", x, c.y, t, column,
                      row, layer);
        text += line;
    }
    return text;
}

// A path in uniform flow sampled at a tenth of the correlation length, with its statistics from
// DEFAULT_PARAMETER.DAT: every figure of the block, and not a word on standard error.
std::string const allHold =
    "  velocities of           layer 1 (most points of the path)\n"
    "  layers of the path      1, 0 points in other layers\n"
    "  plan divergence         0 (time integral along the path)\n"
    "  stretching              0\n"
    "  divergence share        0 % (limit 10 %)\n"
    "  small variance          0.1 (limit 1)\n"
    "  longest segment         2 (0.1 correlation lengths)\n"
    "  sampling error          0.17 % of the moment sum (limit 10 %)\n"
    "  band edges              0 points outside the grid (BAS.DAT gives no IBOUND to check the "
    "cells)\n"
    "  statistics from         variance DEFAULT_PARAMETER.DAT, correlation length "
    "DEFAULT_PARAMETER.DAT\n"
    "  validity                all checks hold\n";

class ValidityCheck : public VelmorRun, public testing::WithParamInterface<PathCase> {
protected:
    Outcome runCase(PathCase const& c) {
        writeModel(basDat, bcfDat, velocityDat(c.divergence));
        write("PATHLINE", pathlineOf(c));
        write("DEFAULT_PARAMETER.DAT", c.parameters);
        return run("\n\n\n\n\n\n\n");
    }
    // The particle's validity block, from its first line to the run's count.
    std::string block() {
        std::string const listing = read("VELMOR.LST");
        std::size_t const start = listing.find("  velocities of");
        std::size_t const end = listing.find("\nvalidity\n");
        EXPECT_NE(start, std::string::npos) << listing;
        EXPECT_NE(end, std::string::npos) << listing;
        return start < end && end != std::string::npos ? listing.substr(start, end - start) : "";
    }
};

TEST_F(ValidityCheck, AStraightPathFinelySampledInUniformFlowGivesNoWarning) {
    Outcome const out = runCase({"AllHold", "0.1\n20\n", 2.0, 105.0, 0.0, 0, "", "", ""});
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.diagnostics + out.validity, "");
    EXPECT_EQ(block(), allHold);
    EXPECT_NE(read("VELMOR.LST").find("\nvalidity\n  particles warned        0 of 1\n"),
              std::string::npos);
}

// The layer that VELOCITY.DAT's first line names is the one the path is checked against.
TEST_F(ValidityCheck, TheFirstLineOfVelocityDatNamesTheLayerOfTheVelocities) {
    writeModel(basDat, bcfDat,
               velocityDat(0.0,
                           "Velocity field from model.cbc layer 2 period 1 step 1 rows 20 "
                           "columns 40 - block 1 layer direction velocity at the cell "
                           "centres (positive downward)"));
    write("PATHLINE", pathlineOf({"", "", 2.0, 105.0, 0.0, 0, "", "", ""}));
    write("DEFAULT_PARAMETER.DAT", "0.1\n20\n");
    Outcome const out = run("\n\n\n\n\n\n\n");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.diagnostics, "");
    EXPECT_NE(out.validity.find("particle 1: 91 points lie outside layer 2 of the velocities "
                                "(the path visits layer 1)"),
              std::string::npos)
        << out.validity;
    std::string const listing = read("VELMOR.LST");
    EXPECT_NE(listing.find("\nvelocities\n"
                           "  budget file             model.cbc\n"
                           "  layer                   2\n"
                           "  period and step         1, 1\n"
                           "  rows and columns        20 by 40\n\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(block().find("  velocities of           layer 2 (VELOCITY.DAT's header)\n"),
              std::string::npos);
}

// A first line that states another grid ends the run before a value is read, even when the
// values would fit BAS.DAT's cells (rows and columns swapped); one that states none reads.
TEST_F(ValidityCheck, AFirstLineOfAnotherGridEndsTheRun) {
    std::string const blockOne =
        " - block 1 layer direction velocity at the cell centres (positive downward)";
    std::string const swapped =
        "Velocity field from model.cbc layer 1 period 1 step 1 rows 40 columns 20" + blockOne;
    writeModel(basDat, bcfDat, velocityDat(0.0, swapped));
    write("PATHLINE", pathlineOf({"", "", 2.0, 105.0, 0.0, 0, "", "", ""}));
    write("DEFAULT_PARAMETER.DAT", "0.1\n20\n");
    Outcome const out = run("\n\n\n\n\n\n\n");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.diagnostics,
              "velmor: VELOCITY.DAT was written for a grid of 40 rows x 20 columns, but BAS.DAT's "
              "grid has 20 x 40: it belongs to another grid\n");
    EXPECT_TRUE(
        out.transcript.ends_with("  Read file VELOCITY.DAT\nError reading file "
                                 "VELOCITY.DAT\n"))
        << out.transcript;
    writeModel(
        basDat, bcfDat,
        velocityDat(0.0, "Velocity field from model.cbc layer 1 period 1 step 1" + blockOne));
    EXPECT_EQ(run("\n\n\n\n\n\n\n").status, 0);
}

// A band that stays inside the grid but reaches cells that BAS.DAT's IBOUND makes inactive:
// row 1, the top 10 of the grid, above a path 17 below the top. Active cells take any value of
// the 32-bit IBOUND, its least and its greatest too.
TEST_F(ValidityCheck, ABandInInactiveCellsIsSaid) {
    std::string bas = basDat + " 11\n 0 0\nINTERNAL 1 (FREE) 0\n";
    for (int i = 1; i <= nrow; ++i) {
        for (int j = 1; j <= ncol; ++j)
            bas += i == 1                ? "0 "
                   : i == nrow && j == 1 ? "-2147483648 "
                   : i == nrow && j == 2 ? "2147483647 "
                                         : "1 ";
        bas += '\n';
    }
    writeModel(bas, bcfDat, velocityDat(0.0));
    write("PATHLINE", pathlineOf({"", "", 2.0, 183.0, 0.0, 0, "", "", ""}));
    write("DEFAULT_PARAMETER.DAT", "0.1\n20\n");
    Outcome const out = run("\n\n\n\n\n\n\n");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.diagnostics, "");
    std::string const text = block();
    EXPECT_NE(
        text.find("  band edges              0 points outside the grid, 68 in inactive cells, "
                  "the first at point 24\n"),
        std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("  validity                1 warning (grid)\n")) << text;
    EXPECT_EQ(out.validity,
              "velmor: warning: particle 1: the band's edges lie in inactive cells at 68 points "
              "(the first is point 24): there the band spreads where the model has no aquifer\n"
              "velmor: warning: 1 of 1 particle has a validity warning: its block in VELMOR.LST "
              "says which checks fired\n");
}

TEST_P(ValidityCheck, FiresAloneWithItsFigure) {
    PathCase const& c = GetParam();
    Outcome const out = runCase(c);
    EXPECT_EQ(out.status, 0) << out.diagnostics;
    EXPECT_EQ(out.diagnostics, "");
    EXPECT_EQ(out.validity, "velmor: warning: particle 1: " + std::string(c.warning) +
                                "\nvelmor: warning: 1 of 1 particle has a validity warning: its "
                                "block in VELMOR.LST says which checks fired\n");
    std::string const text = block();
    EXPECT_NE(text.find(std::string(c.figure) + "\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("  validity                " + std::string(c.verdict) + "\n"))
        << text;
    EXPECT_NE(read("VELMOR.LST").find("\nvalidity\n  particles warned        1 of 1\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    OneCheckEach, ValidityCheck,
    testing::Values(
        // u = 1 + 0.001 x: the divergence 0.001 times the travel time ln(1.191 / 1.011) / 0.001
        PathCase{"Recharge", "0.1\n20\n", 2.0, 105.0, 0.001, 0,
                 "  plan divergence         0.1638534 (time integral along the path)",
                 "1 warning (sources)",
                 "the plan divergence integrates to 0.164 along the path beside a stretching of 0 "
                 "(a share of 328 %): recharge, leakage or storage feeds the flow, and that share "
                 "of the "
                 "band's growth comes from it, not from a plan flow"},
        PathCase{"CrossesLayers", "0.1\n20\n", 2.0, 105.0, 0.0, 30,
                 "  layers of the path      1-2, 30 points in other layers", "1 warning (layers)",
                 "30 points lie outside layer 1 of the velocities (the path visits layers 1-2): "
                 "its band was computed with velocities of a layer it leaves"},
        PathCase{"VarianceOfTwo", "2\n20\n", 2.0, 105.0, 0.0, 0,
                 "  small variance          2 (limit 1)", "1 warning (variance)",
                 "the variance of ln K is 2, above 1: first-order theory is tested only up to "
                 "about 1; at 2 velmor-ensemble's Monte Carlo runs find the true variance up to "
                 "27 % above the band's moment within 5 correlation lengths (36 % beyond), and "
                 "above 2 the band may be far from the true spread"},
        // segments of one correlation length on a path of nine
        PathCase{"Coarse", "0.1\n20\n", 20.0, 105.0, 0.0, 0,
                 "  sampling error          17 % of the moment sum (limit 10 %)",
                 "1 warning (sampling)",
                 "the longest segment, 20 (to point 2), is 1 correlation lengths: a path so "
                 "sampled makes the moment sum about 17 % too large; track with shorter steps"},
        // five below the top of the grid
        PathCase{"BandLeavesTheGrid", "0.1\n20\n", 2.0, 195.0, 0.0, 0,
                 "  band edges              76 points outside the grid (BAS.DAT gives no IBOUND "
                 "to check the cells), the first at point 16",
                 "1 warning (grid)",
                 "the band's edges leave the grid at 76 points (the first is point 16): there the "
                 "band spreads where the model has no aquifer"},
        PathCase{"DefaultStatistics", "", 2.0, 105.0, 0.0, 0,
                 "  statistics from         variance built-in default, correlation length "
                 "built-in default (0.5 and a tenth of the path length)",
                 "1 warning (statistics)",
                 "the statistics are built-in defaults (the variance 0.5 and the correlation "
                 "length a tenth of the path, 18): the bands of particles are not comparable; "
                 "give the values in DEFAULT_PARAMETER.DAT"}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor::e2e
