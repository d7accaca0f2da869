// velmor-ensemble run as a user runs it: the same files for any number of threads and for parts
// merged, velmor itself on the mean field's files giving the moments of ENSEMBLE.CSV, the Monte
// Carlo variance against the closed form at a small variance, and the command's errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "command_run.hpp"
#include "test_directory.hpp"
#include "uncertainty/sampling_error.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing_support::CommandOutcome;
using testing_support::readFile;

// A small study: 120 x 60 cells of 3 a correlation length, the path 10 long; and a tiny one,
// 96 x 40, for what does not need the statistics (the sanitizer's build runs these too).
std::vector<std::string> const smallStudy = {
    "--cells-per-length", "3", "--length", "40", "--width", "20", "--start", "10",
    "--travel",           "10"};
// 24 by 10 correlation lengths at 4 cells each make the 96 x 40 cells. The path starts at 6 and
// travels 8, so it ends at 14, inside the 24; a path that does not fit is refused, as the
// PathBeyondTheRectangle case shows.
std::vector<std::string> const tinyStudy = {
    "--cells-per-length", "4", "--length", "24", "--width", "10", "--start", "6", "--travel", "8"};

class EnsembleCommand : public testing_support::CommandFolder {
protected:
    // The command with `args` (after the small study's), with OMP_NUM_THREADS = `threads` when
    // it is not 0.
    enum class Size { none, tiny, small };
    // The chosen study's options come first and `args` after them. A merge has to pass Size::none,
    // because the command refuses settings given along with --merge (the MergeWithSettings case).
    CommandOutcome ensemble(std::vector<std::string> args, int threads = 0,
                            Size size = Size::tiny) {
        std::vector<std::string> all = size == Size::small  ? smallStudy
                                       : size == Size::tiny ? tinyStudy
                                                            : std::vector<std::string>{};
        all.insert(all.end(), args.begin(), args.end());
        testing_support::RunSettings settings;
        // With 0 nothing is set here, so the number of threads is left to the command and the
        // environment it runs in.
        if (threads > 0) settings.environment = {"OMP_NUM_THREADS=" + std::to_string(threads)};
        return testing_support::runIn(work, VELMOR_ENSEMBLE_EXE, all, settings);
    }
    // Keyed by file name, so two folders compare equal only when both the names and the contents
    // agree, in whatever order the directory is listed.
    std::map<std::string, std::string> filesIn(std::string const& folder) {
        std::map<std::string, std::string> files;
        for (auto const& e : fs::directory_iterator(work / folder))
            files[e.path().filename().string()] = readFile(e.path());
        return files;
    }
};

// The CSV's columns by name, its rows as numbers (empty cells NaN).
struct Csv {
    std::vector<std::string> names;
    std::vector<std::vector<double>> rows;
    // An unknown name fails the test but does not end it: 0 comes back and the checks after it
    // still run. `row` is not checked, so callers must keep it below rows.size().
    double at(std::size_t row, std::string const& name) const {
        for (std::size_t c = 0; c < names.size(); ++c)
            if (names[c] == name) return rows[row][c];
        ADD_FAILURE() << "no column " << name;
        return 0.0;
    }
    // The row whose distance over lambda lies nearest `l`.
    std::size_t near(double l) const {
        // The strict comparison keeps the earlier of two equally near rows. Without any rows the
        // result is still 0, which `at` must then not be given.
        std::size_t best = 0;
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (std::fabs(at(r, "distance_over_lambda") - l) <
                std::fabs(at(best, "distance_over_lambda") - l))
                best = r;
        return best;
    }
};
Csv readCsv(fs::path const& file) {
    Csv csv;
    std::istringstream in(readFile(file));
    std::string line, cell;
    std::getline(in, line);
    std::istringstream header(line);
    while (std::getline(header, cell, ',')) csv.names.push_back(cell);
    while (std::getline(in, line)) {
        std::vector<double> row;
        // getline yields no cell after a final separator, so a row ending in an empty cell would
        // come out one short. With the extra comma "1,2," becomes "1,2,," and gives 1, 2 and an
        // empty cell, while "1,2" still gives two.
        std::istringstream cells(line + ",");
        while (std::getline(cells, cell, ','))
            row.push_back(cell.empty() ? std::nan("") : std::strtod(cell.c_str(), nullptr));
        csv.rows.push_back(row);
    }
    return csv;
}

// The thread counts differ between the runs on purpose: 1, the default, 3 and 2. The files are
// compared whole, so even a last digit that depended on the order of summation would show.
TEST_F(EnsembleCommand, OneThreadAllThreadsAndMergedPartsWriteTheSameFiles) {
    ASSERT_EQ(ensemble({"--variance", "1", "--realisations", "8", "--out", "one"}, 1).status, 0);
    ASSERT_EQ(ensemble({"--variance", "1", "--realisations", "8", "--out", "all"}).status, 0);
    ASSERT_EQ(ensemble({"--variance", "1", "--realisations", "5", "--out", "a"}, 3).status, 0);
    // Part a holds realisations 1 to 5 and this one 6 to 8, so together they cover the numbers 1
    // to 8 of the whole runs without a gap or an overlap.
    ASSERT_EQ(ensemble({"--variance", "1", "--realisations", "3", "--first", "6", "--out", "b"}, 2)
                  .status,
              0);
    // The later part is named first, so the merge has to give the same files whatever the order of
    // its folders.
    CommandOutcome const merge = ensemble({"--merge", "b", "a", "--out", "merged"}, 0, Size::none);
    ASSERT_EQ(merge.status, 0) << merge.err;
    EXPECT_NE(merge.out.find("Merged 8 realisations of 2 parts"), std::string::npos) << merge.out;
    auto const one = filesIn("one");
    // The comparisons below would not notice a file that is lacking in all the folders; the count
    // does.
    EXPECT_EQ(one.size(), 9u);
    EXPECT_EQ(one, filesIn("all"));
    EXPECT_EQ(one, filesIn("merged"));
    EXPECT_NE(one.at("ENSEMBLE.LST").find("  realisations            8, numbers 1 to 8\n"),
              std::string::npos);
    // a part is not the whole
    EXPECT_NE(one.at("ENSEMBLE.CSV"), filesIn("a").at("ENSEMBLE.CSV"));
}

TEST_F(EnsembleCommand, VelmorOnTheMeanFieldsFilesGivesTheMomentsOfTheTable) {
    ASSERT_EQ(ensemble({"--case", "well", "--realisations", "2", "--out", "study"}).status, 0);
    Csv const csv = readCsv(work / "study" / "ENSEMBLE.CSV");
    // This must stop the test, not just fail it: with no rows the size() - 1 below would wrap
    // round to a huge index.
    ASSERT_GT(csv.rows.size(), 15u);
    std::size_t const last = csv.rows.size() - 1;
    // Both runs use the same folder and the second writes RESULT1.DAT anew, so each result is read
    // before the next run starts.
    for (bool refine : {false, true}) {
        // One empty line for each prompt, as if the user pressed Enter and accepted what is
        // offered.
        testing_support::writeFile(work / "study" / "answers", std::string(50, '\n'));
        testing_support::RunSettings settings;
        settings.input = work / "study" / "answers";
        CommandOutcome const run = testing_support::runIn(
            work / "study", VELMOR_EXE,
            refine ? std::vector<std::string>{"--refine"} : std::vector<std::string>{}, settings);
        ASSERT_EQ(run.status, 0) << run.err;
        std::string const result = readFile(work / "study" / "RESULT1.DAT");
        // The search starts at size() - 2 to step over the newline that ends the file. For
        // "ab\ncd\n", of size 6, it finds the newline at 2 and the last line starts at 3. With a
        // single line nothing is found, and npos + 1 wraps to 0, the right start.
        std::size_t const lastLine = result.rfind('\n', result.size() - 2) + 1;
        // The moment is taken by its place, 17 characters from offset 103 of the line, so a change
        // to the layout of the result file has to be followed here.
        double const moment = std::strtod(result.substr(lastLine + 103, 17).c_str(), nullptr);
        double const expected = csv.at(last, refine ? "moment_refined" : "moment_tracker_points");
        EXPECT_NEAR(moment, expected, 1e-8 * expected) << (refine ? "refined" : "tracker's points");
        std::string const listing = readFile(work / "study" / "VELMOR.LST");
        EXPECT_NE(listing.find(refine ? "  moment integral         refined: "
                                      : "  moment integral         over the tracker's points"),
                  std::string::npos);
    }
}

// At sigma_Y^2 = 0.05 first-order theory holds: 300 realisations put the Monte Carlo variance
// within three of its standard errors (about 8 % of it) of X22 in closed form along the path.
TEST_F(EnsembleCommand, SmallVarianceAgreesWithTheClosedForm) {
    // No --seed is given, and runs without one repeat themselves, as the comparison of whole files
    // above relies on. The statistical check below therefore gives the same verdict each time.
    ASSERT_EQ(
        ensemble({"--variance", "0.05", "--realisations", "300", "--out", "study"}, 0, Size::small)
            .status,
        0);
    Csv const csv = readCsv(work / "study" / "ENSEMBLE.CSV");
    for (double l : {1.0, 2.0, 5.0, 10.0}) {
        std::size_t const r = csv.near(l);
        // The closed form is evaluated at the distance of the row found, not at `l`, because the
        // nearest row need not lie exactly there.
        double const x22 = 0.05 * straightPathMoment(csv.at(r, "distance"), 10.0);
        EXPECT_NEAR(csv.at(r, "x22_first_order"), x22, 1e-6 * x22);
        EXPECT_NEAR(csv.at(r, "mc_variance"), x22, 3.0 * csv.at(r, "mc_standard_error"))
            << "at " << csv.at(r, "distance_over_lambda") << " correlation lengths";
        // The path of each realisation has to reach the line; a missed crossing would leave the
        // variance resting on a smaller sample.
        EXPECT_EQ(csv.at(r, "crossings"), 300.0);
        EXPECT_GT(csv.at(r, "coverage"), 0.9);
    }
}

struct Failure {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits only.
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string err;  // the whole of standard error, or its start when it ends in "..."
};

// EnsembleCommand already brings the fixture's base class, so only the parameter interface is
// added; TestWithParam would bring in a second testing::Test.
class EnsembleFailure : public EnsembleCommand, public testing::WithParamInterface<Failure> {};

TEST_P(EnsembleFailure, SaysWhyInOneLine) {
    Failure const& f = GetParam();
    // Size::none leaves the case's arguments alone on the command line, so the settings they omit
    // take the command's defaults.
    CommandOutcome const out = ensemble(f.args, 0, Size::none);
    EXPECT_EQ(out.status, f.status);
    if (f.err.ends_with("..."))
        EXPECT_TRUE(out.err.starts_with(f.err.substr(0, f.err.size() - 3))) << out.err;
    else
        EXPECT_EQ(out.err, f.err);
    // Counted apart from the text, since a case ending in "..." compares only the start and would
    // let further lines through.
    EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists(work / "ENSEMBLE.CSV"));
}

// PathBeyondTheRectangle sets the length alone: the start of 25 and travel of 20 in its message
// are the defaults, and 25 + 20 = 45 exceeds 30. A change of those defaults changes the expected
// text.
INSTANTIATE_TEST_SUITE_P(
    Ensemble, EnsembleFailure,
    testing::Values(Failure{"UnknownOption",
                            {"--cases", "well"},
                            2,
                            "velmor-ensemble: unknown option '--cases'; usage: ..."},
                    Failure{"UnknownCase",
                            {"--case", "river"},
                            1,
                            "velmor-ensemble: --case river: not uniform, well or recharge\n"},
                    Failure{"NegativeVariance",
                            {"--variance", "-1"},
                            1,
                            "velmor-ensemble: --variance -1: not a number above 0\n"},
                    Failure{"NoRealisations",
                            {"--realisations", "0"},
                            1,
                            "velmor-ensemble: --realisations 0: not a whole number of 1 or more\n"},
                    Failure{"SignTypedTwice",
                            {"--seed", "+-5"},
                            1,
                            "velmor-ensemble: --seed +-5: not a whole number of 0 or more\n"},
                    Failure{"PathBeyondTheRectangle",
                            {"--length", "30"},
                            1,
                            "velmor-ensemble: --start 25 and --travel 20 do not fit a rectangle 30 "
                            "correlation lengths long\n"},
                    Failure{"FoldersWithoutMerge",
                            {"part"},
                            1,
                            "velmor-ensemble: 'part': folders are given only with --merge\n"},
                    Failure{"MergeOfNothing",
                            {"--merge", "missing"},
                            1,
                            "velmor-ensemble: missing/OFFSETS.DAT: cannot be opened or read: "
                            "No such file or directory\n"},
                    Failure{"MergeWithSettings",
                            {"--merge", "a", "--variance", "1"},
                            1,
                            "velmor-ensemble: --variance: the parts' own settings are merged\n"}),
    [](auto const& row) { return row.param.name; });

TEST_F(EnsembleCommand, PartsOfTwoStudiesDoNotMerge) {
    ASSERT_EQ(ensemble({"--realisations", "2", "--out", "a"}).status, 0);
    // Numbers 3 and 4 do not clash with part a's 1 and 2, so the seed is the only reason left to
    // refuse the merge.
    ASSERT_EQ(ensemble({"--realisations", "2", "--first", "3", "--seed", "2", "--out", "b"}).status,
              0);
    // The same study as part a with the same numbers, 1 and 2, so here the repeated realisation is
    // the reason.
    ASSERT_EQ(ensemble({"--realisations", "2", "--out", "c"}).status, 0);
    CommandOutcome const other = ensemble({"--merge", "a", "b", "--out", "m"}, 0, Size::none);
    EXPECT_EQ(other.status, 1);
    EXPECT_TRUE(other.err.starts_with("velmor-ensemble: b/OFFSETS.DAT: a part of another study"))
        << other.err;
    CommandOutcome const twice = ensemble({"--merge", "a", "c", "--out", "m"}, 0, Size::none);
    EXPECT_EQ(twice.err, "velmor-ensemble: c/OFFSETS.DAT: realisation 1 is in two parts\n");
    // Both refused merges were given the folder m, and neither may leave a table in it.
    EXPECT_FALSE(fs::exists(work / "m" / "ENSEMBLE.CSV"));
}

// A part's offsets as another system's editor leaves them (DOS line ends) merge as they are; a
// line damaged by hand is named, whichever of its words is damaged.
TEST_F(EnsembleCommand, MergedOffsetsAreReadLineByLineAndWordByWord) {
    ASSERT_EQ(ensemble({"--realisations", "2", "--out", "a"}).status, 0);
    std::string const offsets = readFile(work / "a" / "OFFSETS.DAT");
    std::string dos;
    for (char const c : offsets) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    fs::create_directory(work / "dos");
    // The folder gets nothing but the offsets, so the merge also has to manage without a part's
    // other files.
    testing_support::writeFile(work / "dos" / "OFFSETS.DAT", dos);
    ASSERT_EQ(ensemble({"--merge", "a", "--out", "m1"}, 0, Size::none).status, 0);
    CommandOutcome const merged = ensemble({"--merge", "dos", "--out", "m2"}, 0, Size::none);
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(filesIn("m1"), filesIn("m2"));

    std::size_t const third = offsets.find('\n', offsets.find('\n') + 1) + 1;
    std::string const head = offsets.substr(0, third);
    // The first word must be a whole number of 1 or more, which 1.5 and 0 are not, and a lone "1"
    // has no words after it. "0.5x" begins as a number but has a letter left over, and gets a
    // message of its own.
    struct Damage {
        std::string line, err;
    } const damages[] = {
        {"1.5 12 0.5\n", "line 3: not a realisation's line"},
        {"1 12 0.5x\n", "line 3: '0.5x' is no number"},
        {"0 12 0.5\n", "line 3: not a realisation's line"},
        {"1\n", "line 3: not a realisation's line"},
    };
    fs::create_directory(work / "bad");
    for (Damage const& d : damages) {
        testing_support::writeFile(work / "bad" / "OFFSETS.DAT", head + d.line);
        CommandOutcome const out = ensemble({"--merge", "bad", "--out", "m3"}, 0, Size::none);
        EXPECT_EQ(out.status, 1);
        EXPECT_EQ(out.err, "velmor-ensemble: bad/OFFSETS.DAT " + d.err + "\n") << d.line;
    }
}

}  // namespace
}  // namespace velmor
