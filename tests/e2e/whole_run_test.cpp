// Whole runs of small hand-made models: the transcript, every file written and the exit status
// compared with expected files in tests/e2e/<case>/ (the transcript in `transcript`, the files
// the run leaves in the model directory under `files/`), each checked by hand once.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "e2e/velmor_run.hpp"

namespace velmor::e2e {
namespace {

// Two rows of 5 and three columns of 10 length units, and the stagnation-point flow
// u = 0.01 x, v = -0.01 y (y from the bottom of row 2): every cell stretches a line element
// along x at 0.01 and shortens one along y at the same rate.
std::string const basDat =
    "small grid for the whole-run tests\n"
    "\n"
    "         1         2         3         1         1\n";
std::string const bcfDat =
    "0 0\n"
    "0\n"
    "CONSTANT 1.0\n"
    "1.0\n"
    "INTERNAL 1.0 (FREE) 0\n"
    "10 10 10\n"
    "INTERNAL 1.0 (FREE) 0\n"
    "5 5\n";
std::string const velocityDat =
    "VELOCITY FIELD\n"
    "0 0 0 0 0 0\n"
    "CENTRE\nCOLUMN DIRECTION\n"
    "0.05 0.15 0.25\n0.05 0.15 0.25\n"
    "CENTRE\nROW DIRECTION\n"
    "0.075 0.075 0.075\n0.025 0.025 0.025\n"
    "FACES\nLAYER DIRECTION\n"
    "0 0 0 0 0 0\n"
    "FACES\nCOLUMN DIRECTION\n"
    "0.1 0.2 0.3\n0.1 0.2 0.3\n"
    "FACES\nROW DIRECTION\n"
    "0.05 0.05 0.05\n0 0 0\n";

std::string const pathlineHeader = "@ [ PATHLINE ]\n@ particle tracks\n@ p x y z zl t j i k s\n";

// One point record: particle number, x, y, two unused values, time, column, row, layer, 0.
std::string record(int p, double x, double y, double t, int column, int row) {
    return std::to_string(p) + " " + std::to_string(x) + " " + std::to_string(y) + " 0.5 0.5 " +
           std::to_string(t) + " " + std::to_string(column) + " " + std::to_string(row) + " 1 0\n";
}

class WholeRun : public VelmorRun {
protected:
    void SetUp() override {
        VelmorRun::SetUp();
        writeModel(basDat, bcfDat, velocityDat);
    }

    // The run's transcript, exit status and every file in the model directory against the
    // expected files of `name`; `inputs` are the files the test put there itself (an input
    // among the expected files must come out unchanged).
    void expectCase(std::string const& name, Outcome const& out, int status,
                    std::set<std::string> inputs, std::string const& diagnostics = "") {
        fs::path const expected = fs::path(VELMOR_SOURCE_DIR) / "tests" / "e2e" / name;
        EXPECT_EQ(out.transcript, readFile(expected / "transcript"));
        EXPECT_EQ(out.diagnostics, diagnostics);
        EXPECT_EQ(out.status, status);
        inputs.insert({"BAS.DAT", "BCF.DAT", "VELOCITY.DAT", "PATHLINE"});
        // the listing holds the date and the folder: its blocks and its end are checked
        inputs.insert("VELMOR.LST");
        std::string const listing = read("VELMOR.LST");
        std::size_t blocks = 0;
        for (std::size_t at = listing.find("\nparticle "); at != std::string::npos;
             at = listing.find("\nparticle ", at + 1))
            ++blocks;
        std::size_t results = 0;
        for (auto const& entry : fs::directory_iterator(expected / "files"))
            if (entry.path().filename() != "VINT.DAT" &&
                entry.path().filename() != "DEFAULT_PARAMETER.DAT")
                ++results;
        EXPECT_EQ(blocks, results);  // one block for each result file written
        EXPECT_NE(listing.find(status == 0 ? "\nnormal end\n" : "\nthe run stopped:\n"),
                  std::string::npos);
        std::set<std::string> outputs;
        for (auto const& entry : fs::directory_iterator(expected / "files")) {
            std::string const file = entry.path().filename().string();
            outputs.insert(file);
            EXPECT_EQ(read(file), readFile(entry.path())) << file;
        }
        for (auto const& entry : fs::directory_iterator(model)) {
            std::string const file = entry.path().filename().string();
            EXPECT_TRUE(inputs.count(file) + outputs.count(file) > 0) << "unexpected " << file;
        }
        for (std::string const& file : outputs)
            EXPECT_TRUE(fs::exists(model / file)) << "missing " << file;
    }
};

// Particle 1 along +x in row 1, particle 2 down column 1, particle 3 a single point; the
// parameters of particle 2 are typed, the others' accepted. An old RESULT3.DAT is replaced.
TEST_F(WholeRun, ThreeParticlesOfThreeTwoAndOnePoints) {
    write("PATHLINE", pathlineHeader + record(1, 5, 7.5, 0, 1, 1) + record(2, 5, 7.5, 0, 1, 1) +
                          record(1, 15, 7.5, 10, 2, 1) + record(3, 25, 2.5, 0, 3, 2) +
                          record(1, 25, 7.5, 20, 3, 1) + record(2, 5, 2.5, 25, 1, 2));
    write("RESULT3.DAT", "a line of an earlier run\n");
    Outcome const out =
        run("\n"
            "\n\n\n\n\n"
            "1\n5\n0\n0.5\n\n"
            "\n\n\n\n\n"
            "\n");
    expectCase("three_particles", out, 0, {});
}

// Records with negative numbers track backward: the stretching integrates with the sign
// turned. The parameters come from DEFAULT_PARAMETER.DAT.
TEST_F(WholeRun, ABackwardParticle) {
    write("PATHLINE", pathlineHeader + record(-1, 25, 2.5, 0, 3, 2) +
                          record(-1, 15, 2.5, 10, 2, 2) + record(-1, 5, 2.5, 20, 1, 2));
    write("DEFAULT_PARAMETER.DAT", "0.8\n4.0\n0.25\n");
    Outcome const out =
        run("\n"
            "\n\n0\n\n\n"
            "\n");
    expectCase("backward_particle", out, 0, {"DEFAULT_PARAMETER.DAT"});
}

// A point outside the grid ends the run before anything is asked for its particle; the
// results of the particle before stay.
TEST_F(WholeRun, APointOutsideTheGridStopsBeforeItsParticleIsAskedFor) {
    write("PATHLINE", pathlineHeader + record(1, 5, 7.5, 0, 1, 1) + record(1, 15, 7.5, 10, 2, 1) +
                          record(2, 5, 7.5, 0, 1, 1) + record(2, 5, -2.5, 10, 1, 3));
    Outcome const out =
        run("\n"
            "\n\n\n\n\n");
    expectCase("outside_the_grid", out, 1, {},
               "velmor: PATHLINE places point 2 of particle 2 in column 1, row 3, but the grid of "
               "BAS.DAT has 3 columns and 2 rows: the pathlines belong to another grid\n");
}

// A result file that cannot be created brings the prompt back with that name, as often as it
// is given.
TEST_F(WholeRun, AResultFileThatCannotBeCreatedIsAskedForAgain) {
    write("PATHLINE", pathlineHeader + record(1, 5, 7.5, 0, 1, 1) + record(1, 15, 7.5, 10, 2, 1));
    Outcome const out =
        run("\n"
            "\n\n\n\n"
            "NODIR/R.DAT\n\nR.DAT\n"
            "\n");
    expectCase("result_cannot_be_created", out, 0, {},
               "velmor: cannot create result file 'NODIR/R.DAT': No such file or directory\n"
               "velmor: cannot create result file 'NODIR/R.DAT': No such file or directory\n");
}

// Particles 1 to 10 of one point each: the tenth offers RESULT:.DAT.
TEST_F(WholeRun, TheTenthParticleOffersAColonInItsName) {
    std::string pathline = pathlineHeader;
    for (int p = 1; p <= 10; ++p) pathline += record(p, 2.0 * p, 7.5, 0, 1, 1);
    write("PATHLINE", pathline);
    std::string answers = "\n";
    for (int p = 1; p <= 10; ++p) answers += "\n\n\n\n\n";
    Outcome const out = run(answers + "\n");
    expectCase("ten_particles", out, 0, {});
}

// The example model, forward and backward, with the answers of its batch runs. Every number of
// the expected result files and VINT.DAT is recomputed from the model files by the plain
// evaluation of example_oracle_test.cpp, which checks them to the digits written.
void copyExample(fs::path const& model, std::string const& pathlineDir) {
    fs::path const examples = fs::path(VELMOR_SOURCE_DIR) / "examples";
    for (char const* name : {"BAS.DAT", "BCF.DAT", "VELOCITY.DAT", "DEFAULT_PARAMETER.DAT"})
        fs::copy_file(examples / name, model / name, fs::copy_options::overwrite_existing);
    fs::copy_file(examples / pathlineDir / "PATHLINE", model / "PATHLINE",
                  fs::copy_options::overwrite_existing);
}

TEST_F(WholeRun, TheExampleModelForward) {
    copyExample(model, ".");
    Outcome const out = run(readFile(fs::path(VELMOR_SOURCE_DIR) / "examples" / "answers.txt"));
    expectCase("example_forward", out, 0, {"DEFAULT_PARAMETER.DAT"});
}

TEST_F(WholeRun, TheExampleModelBackward) {
    copyExample(model, "backward");
    Outcome const out =
        run(readFile(fs::path(VELMOR_SOURCE_DIR) / "examples" / "backward" / "answers.txt"));
    expectCase("example_backward", out, 0, {"DEFAULT_PARAMETER.DAT"});
}

}  // namespace
}  // namespace velmor::e2e
