#pragma once
// VELMOR.LST, the listing of a run, as the flow model and the tracker each write one: what the
// run read, what it computed for each particle and how it ended, in plain text for a person to
// read a week later. Created afresh at the start of each run (an older one is replaced) and
// written as the run goes: each particle's block is flushed once its result file is complete,
// so a run that stops early leaves the blocks of the particles it finished.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/diagnostics.hpp"
#include "base/failure.hpp"
#include "files/replaced_file.hpp"
#include "input/pathline.hpp"
#include "input/velocity_provenance.hpp"
#include "model/grid_geometry.hpp"
#include "params/statistical_parameters.hpp"
#include "run/given_statistics.hpp"
#include "run/particle_output.hpp"

namespace velmor {

inline constexpr std::string_view listingFileName = "VELMOR.LST";

class RunListing {
public:
    // Creates VELMOR.LST in `dir` and writes its head: the program's version, the date and time,
    // the folder and its input files with their sizes and modification times. A listing that
    // cannot be written earns one warning, and the run goes on without it. The warnings kept in
    // `warnings` are shown in the blocks of their particles and in the WARNING REPORT at the end.
    explicit RunListing(std::filesystem::path const& dir, WarningStore const* warnings = nullptr);
    ~RunListing();
    RunListing(RunListing const&) = delete;
    RunListing& operator=(RunListing const&) = delete;

    // The grid as read: columns, rows, layers and the extent, the sums of the widths.
    void grid(GridGeometry const& grid);
    // Where the velocities came from, as VELOCITY.DAT's first line says, or that it does not.
    void velocities(std::optional<VelocityProvenance> const& provenance);
    // One particle's block, once its result file is complete, ending with its validity block.
    // In a run whose statistics were given on the command line, `given` names where each value
    // came from.
    void particle(Pathline const& path, StatisticalParameters const& parameters,
                  std::int32_t momentType, ResultSummary const& result, std::string const& validity,
                  ParticleAnswers const* given = nullptr);
    // After the last particle: how many of them have a validity warning.
    void validitySummary(std::int32_t warned, std::int32_t particles);
    // The last lines: "normal end", or the lines that stopped the run.
    void normalEnd();
    void stopped(Failure const& failure);

private:
    void write(std::string const& text);  // the text, flushed
    std::string warningReport() const;
    int fd_ = -1;
    std::optional<LastLineAtSignal> lastLine_;
    WarningStore const* warnings_ = nullptr;
};

}  // namespace velmor
