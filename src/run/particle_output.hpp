#pragma once
// What a particle's run writes: its console lines, its result file, named at the prompt, and
// VINT.DAT, each line through the layouts of textio/layout.
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/one_based.hpp"
#include "console/prompted_entry.hpp"
#include "files/replaced_file.hpp"
#include "input/pathline.hpp"
#include "uncertainty/uncertainty_band.hpp"

namespace velmor {

// Appends point k's console line (without its line end), M being M(k):
// " I " I4 "  X " E10.4 "  Y " E15.7 "  T " E15.7 "  DM" E11.4.
void putMomentLine(std::string& line, std::int32_t k, Pathline const& path, double moment);

// Appends the result file's line for point k (without its line end): a blank and E17.10 for
// pathX(k), pathY(k), the band's four coordinates and its total moment, 120 characters.
void putResultLine(std::string& line, Pathline const& path, std::int32_t k, BandPoint const& band);

// What a written result file holds at its end, for the run's listing.
struct ResultSummary {
    std::string fileName;        // as opened, without trailing blanks
    bool hasPoints = false;      // false for a path of one point: the file has no line
    double lastMoment = 0.0;     // the total moment at the last point
    double lastHalfWidth = 0.0;  // the band's half-width there, 2 sqrt(moment)
};

// Asks for the result file's name (default defaultResultFileName(path.particleId)), then
// writes one line per point 2..npoints with the band and the moment, and the per-point console
// lines; `bands` are bandsAlongPath of the path. A name that cannot be opened brings the prompt
// back with it as the default, and says why on standard error, as it says of a name cut to 20
// characters; a failure to write or close the file ends the run. The lines are formatted in
// blocks spread over the machine's cores and written in the order of the points.
// The file is put in place together with the other files of `outputs` (VINT.DAT), all of them
// or none; without them, alone as soon as it is complete.
ResultSummary writeResultFile(Pathline const& path, OneBased<BandPoint> const& bands,
                              std::filesystem::path const& dir, Console& console,
                              OutputSet& outputs);
ResultSummary writeResultFile(Pathline const& path, OneBased<BandPoint> const& bands,
                              std::filesystem::path const& dir, Console& console);

// Writes VINT.DAT in `dir`, replacing it: one line per point 2..npoints with the point's number,
// its path distance and its logStretch (transverseStretching). A failure to write it ends the
// run. With `outputs`, the file waits to be put in place with them; without, it is at once.
ReplacedFile& writeStretchingFile(Pathline const& path, OneBased<double> const& logStretch,
                                  std::filesystem::path const& dir, OutputSet& outputs);
void writeStretchingFile(Pathline const& path, OneBased<double> const& logStretch,
                         std::filesystem::path const& dir);

}  // namespace velmor
