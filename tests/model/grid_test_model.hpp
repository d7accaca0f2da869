#pragma once
// A model directory of its own for each test, and the grid reader run on it with the console
// captured and a stop of the run caught.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "model/grid_geometry.hpp"
#include "run/input_report.hpp"
#include "shown_failure.hpp"
#include "test_directory.hpp"

namespace velmor::testing_grid {

namespace fs = std::filesystem;

inline std::vector<double> valuesOf(OneBased<double> const& a) {
    return {a.values().begin(), a.values().end()};
}

inline std::vector<double> repeated(std::size_t n, double v) { return std::vector<double>(n, v); }

// The first line of BAS.DAT's layout 5I10 after two heading lines.
inline std::string basFor(int nlay, int nrow, int ncol) {
    char line[64];
    std::snprintf(line, sizeof line, "%10d%10d%10d%10d%10d\n", nlay, nrow, ncol, 1, 4);
    return "heading 1\nheading 2\n" + std::string(line);
}

// The reason a BCF.DAT of a later version of the flow model gives for stopping the run.
inline std::string const laterBcfReason =
    "velmor: BCF.DAT line 1: the first record is that of the later block-centred-flow file "
    "(IBCFCB HDRY IWDFLG WETFCT IWETIT IHDWET), which holds no column or row widths: they are "
    "in the model's discretisation file";

struct GridOutcome {
    std::optional<GridGeometry> grid;  // empty when the run stopped
    std::optional<testing_support::ShownFailure> stop;
    std::string console;
};

class ModelDirectory : public testing_support::TestDirectory {
protected:
    void write(std::string const& name, std::string const& text) {
        fs::create_directories((dir / name).parent_path());
        testing_support::writeFile(dir / name, text);
    }
    void copy(fs::path const& from, std::string const& name) {
        fs::copy_file(from, dir / name, fs::copy_options::overwrite_existing);
    }

    GridOutcome readGrid() {
        std::ostringstream console;
        GridOutcome out;
        try {
            out.grid = readGridReported(dir, console);
        } catch (Failure const& failure_) {
            testing_support::ShownFailure const stop = testing_support::shown(failure_);
            out.stop = stop;
        }
        out.console = console.str();
        return out;
    }
};

}  // namespace velmor::testing_grid
