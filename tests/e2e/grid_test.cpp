// The grid files through the built program: the report, the BCF.DAT notice and every way the
// reading of BAS.DAT and BCF.DAT ends a run. VELOCITY.DAT is left out on purpose, so a run
// that gets through the grid ends at its open message.
#include <gtest/gtest.h>

#include <optional>

#include "e2e/velmor_run.hpp"

namespace velmor::e2e {
namespace {

using testing_support::gridReport;
// Part of the transcript once BAS.DAT has been read and BCF.DAT opened; a case whose BCF.DAT is
// missing expects the grid report without it.
std::string const bcfNotice = testing_support::bcfNotice();
std::string const noVelocity = "Error opening file VELOCITY.DAT or file does not exist\n";
// The standard error side of the same failure that noVelocity shows on the console. A case that
// expects both has read its two grid files to the end.
std::string const noVelocityWhy =
    "velmor: cannot open VELOCITY.DAT in the working folder: No such file or directory"
    "; velmor-velocity writes it from the flow model's budget, grid and head files (--grid-files: "
    "BAS.DAT and BCF.DAT too)\n";
// Ten-column fields in the order layers, rows, columns: 1, 2, 3. The report helper takes them the
// other way round, so this grid is gridReport(3, 2, 1).
std::string const bas3x2 = "grid\n\n         1         2         3         1         4\n";

struct GridRunCase {
    std::string_view name;
    // With nullopt the file is not written at all and the run meets a missing file; an empty
    // string would give an empty file instead.
    std::optional<std::string> bas, bcf;
    std::string transcript;  // after the banner and the opening pause
    std::string diagnostics = "";
};
class GridFiles : public VelmorRun, public testing::WithParamInterface<GridRunCase> {};

TEST_P(GridFiles, EndTheRunAsTheyShould) {
    GridRunCase const& c = GetParam();
    if (c.bas) write("BAS.DAT", *c.bas);
    if (c.bcf) write("BCF.DAT", *c.bcf);
    // One return, for the opening pause; the runs end before they ask anything more.
    Outcome const out = run("\n");
    // The whole transcript is compared, so an extra or missing blank line fails the case as well.
    EXPECT_EQ(out.transcript, banner() + c.transcript);
    EXPECT_EQ(out.diagnostics, c.diagnostics);
    // One status serves the whole list, since a run with a readable grid still fails at the absent
    // VELOCITY.DAT.
    EXPECT_EQ(out.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, GridFiles,
    testing::Values(
        GridRunCase{"ReportAndWidths", bas3x2,
                    "         1         0\n 0\n         0        1.\n         0      100.\n"
                    "         0       50.\n",
                    gridReport(3, 2, 1) + bcfNotice + noVelocity, noVelocityWhy},
        GridRunCase{"PlainBcf", bas3x2, "a\nb\nc\nd\ne\n1 2 3\nf\n4 5\n",
                    gridReport(3, 2, 1) + bcfNotice + noVelocity, noVelocityWhy},
        // a dimension line written free-form: the numbers share the first ten-column field
        GridRunCase{"DimensionsWrittenFreeForm", "t\nt\n1 25 30 1 4\n", std::nullopt,
                    "  Read file BAS.DAT\n\n  Number of columns:    0\n  Number of rows:       4\n"
                    "  Number of layers: *****\nError reading file BAS.DAT\n",
                    "velmor: BAS.DAT line 3: NCOL is 0, but a grid needs 1 at least; the line "
                    "holds five integers in ten-column fields (5I10): NLAY in columns 1-10, NROW "
                    "in 11-20, NCOL in 21-30, NPER and ITMUNI, and '1 25 30 1 4' read so gives "
                    "NLAY 125301, NROW 4, NCOL 0\n"},
        GridRunCase{"MissingBas", std::nullopt, std::nullopt,
                    "Error opening file BAS.DAT or file does not exist\n",
                    "velmor: cannot open BAS.DAT in the working folder: No such file or "
                    "directory"
                    "; velmor-velocity --grid-files writes BAS.DAT and BCF.DAT from the flow "
                    "model's files\n"},
        GridRunCase{"BasReadError", "t\nt\n         1        2x         3\n", std::nullopt,
                    "Error reading file BAS.DAT\n",
                    "velmor: BAS.DAT line 3, columns 11-20 (NROW): '2x' is not an integer; the "
                    "line holds five integers in ten-column fields (5I10): NLAY in columns 1-10, "
                    "NROW in 11-20, NCOL in 21-30, NPER and ITMUNI\n"},
        GridRunCase{"BasEndOfFile", "t\nt\n", std::nullopt, "",
                    "velmor: end of file met while reading BAS.DAT\n"
                    "velmor: BAS.DAT ends before line 3, the dimension line (NLAY NROW NCOL NPER "
                    "ITMUNI)\n"},
        GridRunCase{"MissingBcf", bas3x2, std::nullopt,
                    gridReport(3, 2, 1) + "Error opening file BCF.DAT or file does not exist\n",
                    "velmor: cannot open BCF.DAT in the working folder: No such file or "
                    "directory"
                    "; velmor-velocity --grid-files writes BAS.DAT and BCF.DAT from the flow "
                    "model's files\n"},
        GridRunCase{"BcfReadError", bas3x2, "a\nb\nc\nd\ne\n1 2 three\nf\n4 5\n",
                    gridReport(3, 2, 1) + bcfNotice + "Error reading file BCF.DAT\n",
                    "velmor: BCF.DAT line 6, the 3 column widths DELR begun on line 6: 'three' "
                    "is not a number (the file is read without control records: five records, "
                    "DELR, one record, DELC)\n"},
        GridRunCase{"BcfEndOfFile", bas3x2, "a\nb\nc\nd\ne\n1 2 3\nf\n4\n",
                    gridReport(3, 2, 1) + bcfNotice,
                    "velmor: end of file met while reading BCF.DAT\n"
                    "velmor: BCF.DAT ends in the 2 row widths DELC begun on line 8 (the file is "
                    "read without control records: five records, DELR, one record, DELC)\n"},
        GridRunCase{
            "BcfControlRecordNotHonoured", bas3x2,
            "         1         0\n 0\n         0        1.\n       -11        1.\n"
            "         0       50.\n",
            gridReport(3, 2, 1) + bcfNotice + "Error reading file BCF.DAT\n",
            "velmor: BCF.DAT line 4, array DELR: binary arrays cannot be read; give the values "
            "as text\n"}),
    [](auto const& row) { return std::string(row.param.name); });

// A real model of the flow model, unmodified: TRPY by its control record alone, the widths
// under a format over two records each.
TEST_F(VelmorRun, RealModelFilesAreRead) {
    // An empty path means that the shared files are not there. The test is then skipped, not
    // failed, and GTEST_SKIP leaves the function before anything is copied.
    fs::path const from = sharedFixture("modpath-demo-s");
    if (from.empty()) GTEST_SKIP() << "no shared fixtures";
    // Copied under the fixed names that velmor opens in its working folder.
    fs::copy_file(from / "demo-s.bas", model / "BAS.DAT");
    fs::copy_file(from / "demo-s.bcf", model / "BCF.DAT");
    Outcome const out = run("\n");
    // Getting as far as the message about VELOCITY.DAT is the proof that both files were read to
    // their end; the report gives 27 columns, 27 rows and 5 layers.
    EXPECT_EQ(out.transcript, banner() + gridReport(27, 27, 5) + bcfNotice + noVelocity);
    EXPECT_EQ(out.diagnostics, noVelocityWhy);
    EXPECT_EQ(out.status, 1);
}

}  // namespace
}  // namespace velmor::e2e
