#include "run/run_listing.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "base/failure.hpp"
#include "base/number_text.hpp"
#include "files/file_identity.hpp"
#include "files/folders.hpp"
#include "files/replaced_file.hpp"
#include "textio/layout.hpp"
#include "textio/text_file.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;

// "2026-12-23 16:21:07", local time.
std::string dateAndTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Two blanks, a label left-justified in 24 columns, then the value.
std::string entry(std::string_view label, std::string_view value) {
    std::string line = "  " + std::string(label);
    // The value starts at column 27, after two blanks and 24 columns of label. "points" gives 8
    // characters, padded to 26. The size() + 1 matters for a label of 24 or more: the line is then
    // already 26 long, and it still gets one blank before the value.
    line.resize(std::max<std::size_t>(line.size() + 1, 26), ' ');
    return line + std::string(value) + '\n';
}

// A number for a person to read: seven significant digits, the precision of a typed value,
// in the shortest form ("1059.684", "0.5", "1.25e-05").
std::string number(double value) { return significantText(value, 7); }

// An input file of the folder: its size and modification time, or that it is absent.
std::string inputFile(fs::path const& dir, std::string_view name) {
    std::string line = entry(name, "");
    line.pop_back();
    std::optional<struct stat> const status = fileStatus(dir / name);
    if (!status || !S_ISREG(status->st_mode)) {
        // The one input the run makes itself, when the first particle's defaults are read.
        if (name == "DEFAULT_PARAMETER.DAT" && !fileStatus(dir / name, false))
            return line + "absent: created empty as the first defaults are read\n";
        return line + "absent\n";
    }
    std::string bytes;
    putI(bytes, std::int64_t(status->st_size), 12);  // sizes right-justified, one under the other
    return line + bytes + " bytes, modified " + dateAndTime(status->st_mtime) + '\n';
}

constexpr std::string_view listingInputs[] = {"BAS.DAT", "BCF.DAT", "VELOCITY.DAT", "PATHLINE",
                                              "DEFAULT_PARAMETER.DAT"};

std::string_view momentTypeName(std::int32_t type) {
    switch (type) {
        case 0:
            return "0 (typed or read from DEFAULT_PARAMETER.DAT)";
        case 1:
            return "1 (estimated at the stagnation point downstream)";
        case 2:
            return "2 (estimated at the stagnation point upstream)";
    }
    return "no such type: the moment as offered";
}

// Where a value of a run with given statistics came from; nothing in a run that asked for them.
std::string source(ParticleAnswers const* given, std::optional<GivenValue> const& value) {
    if (given == nullptr) return "";
    return value ? " (from " + value->source + ")" : " (the prompt's default)";
}

// The input whose name leads, through links, to the listing's own name, which replacing the
// listing would take from it.
std::optional<std::string> inputAtListingName(fs::path const& dir) {
    FileLocation listing = locate(dir / listingFileName);
    listing.file.reset();  // the name itself, not what it may lead to
    listing.entry = listingFileName;
    listing.folder = locate(dir / ".").file;
    for (std::string_view name : listingInputs) {
        if (name == listingFileName) continue;
        FileLocation input = locate(dir / name);
        input.file.reset();
        if (input.sameAs(listing)) return std::string(name);
    }
    return std::nullopt;
}

}  // namespace

RunListing::RunListing(fs::path const& dir, WarningStore const* warnings) : warnings_(warnings) {
    std::string reason;
    // An older listing is replaced, never written through: were it a link (hard or symbolic) to
    // another file, that file would be emptied, perhaps an input of this very run. An input that
    // is a link to the listing's name keeps its file, and the run goes without a listing.
    if (std::optional<std::string> const input = inputAtListingName(dir))
        reason = "it is " + *input + ", which this run reads";
    else
        fd_ = createGrowingFile(dir / listingFileName, reason);
    if (fd_ < 0) {
        warn("cannot create the listing file " + std::string(listingFileName) + ": " + reason +
             "; the run goes on without it");
        return;
    }
    lastLine_.emplace(fd_);  // a run ended by a signal says so there
    // No result may be written over the listing.
    noteRunFile(locate(dir / listingFileName),
                std::string(listingFileName) + ", the listing of this run");
    std::string unresolved;
    fs::path const folder = canonicalPath(dir, unresolved).value_or(dir);
    std::string head = "velmor " + std::string(programVersion()) + "\n\n";
    head += entry("run started", dateAndTime(std::time(nullptr)));
    head += entry("folder", folder.string());
    head += "\ninput files\n";
    for (std::string_view name : listingInputs) head += inputFile(dir, name);
    write(head);
}

RunListing::~RunListing() {
    lastLine_.reset();
    closeGrowingFile(fd_);
}

// Each piece goes straight to the file, so that what the run did so far is there when it stops.
void RunListing::write(std::string const& text) {
    if (fd_ < 0) return;
    std::string reason;
    if (appendToFile(fd_, text, reason)) return;
    lastLine_.reset();
    closeGrowingFile(fd_);
    fd_ = -1;
    warn("cannot write the listing file " + std::string(listingFileName) + ": " + reason +
         "; the run goes on without it");
}

void RunListing::grid(GridGeometry const& grid) {
    // Three columns of width 100 and two rows of width 50 are listed as "300 by 100".
    double width = 0.0, height = 0.0;
    for (double const w : grid.delr.values()) width += w;
    for (double const w : grid.delc.values()) height += w;
    write("\ngrid\n" + entry("columns", std::to_string(grid.ncol)) +
          entry("rows", std::to_string(grid.nrow)) + entry("layers", std::to_string(grid.nlay)) +
          entry("extent", number(width) + " by " + number(height) +
                              " (the sums of the column and the row widths)"));
}

void RunListing::velocities(std::optional<VelocityProvenance> const& p) {
    std::string text = "\nvelocities\n";
    if (!p) {
        write(text +
              entry("made from", "not said: VELOCITY.DAT's first line is no provenance line"));
        return;
    }
    text += entry("budget file", p->budget);
    text += entry(p->layerFirst == p->layerLast ? "layer" : "layers",
                  p->layerFirst == p->layerLast
                      ? std::to_string(p->layerFirst)
                      : std::to_string(p->layerFirst) + "-" + std::to_string(p->layerLast) +
                            " (the plan flow integrated over them)");
    text += entry("period and step", std::to_string(p->period) + ", " + std::to_string(p->step));
    if (p->nrow != 0)
        text +=
            entry("rows and columns", std::to_string(p->nrow) + " by " + std::to_string(p->ncol));
    if (!p->lengthUnit.empty()) text += entry("length unit", p->lengthUnit);
    if (!p->timeUnit.empty()) text += entry("time unit", p->timeUnit);
    if (p->placed)
        text += entry("origin and rotation", number(p->xOrigin) + " " + number(p->yOrigin) + ", " +
                                                 number(p->rotation) + " degrees");
    write(text);
}

void RunListing::particle(Pathline const& path, StatisticalParameters const& parameters,
                          std::int32_t momentType, ResultSummary const& result,
                          std::string const& validity, ParticleAnswers const* given) {
    std::string block = "\nparticle " + std::to_string(path.particleId) + "\n";
    block += entry("direction", path.trackingDirection < 0 ? "backward" : "forward");
    block += entry("points", std::to_string(path.npoints));
    block +=
        entry("path length", number(path.npoints >= 1 ? path.pathDistance(path.npoints) : 0.0));
    block += entry("variance of Y", number(parameters.variance()) +
                                        source(given, given ? given->variance : std::nullopt));
    block += entry("correlation length",
                   number(parameters.lambda()) +
                       source(given, given ? given->correlationLength : std::nullopt));
    if (given != nullptr && momentType == 0)
        block += entry("moment type",
                       "0 (the moment as offered or given)" + source(given, given->momentType));
    else
        block += entry("moment type", std::string(momentTypeName(momentType)) +
                                          source(given, given ? given->momentType : std::nullopt));
    block +=
        entry("initial moment", number(parameters.initialMoment) +
                                    source(given, given ? given->initialMoment : std::nullopt));
    block += entry("result file",
                   result.fileName + source(given, given ? given->resultFile : std::nullopt));
    if (result.hasPoints) {
        block += entry("moment at last point", number(result.lastMoment));
        block += entry("band half-width there", number(result.lastHalfWidth));
    } else {
        block += entry("moment at last point", "none: a path of one point has no band");
    }
    if (warnings_ != nullptr)
        for (Diagnostic const& warning : warnings_->about(path.particleId))
            block += entry("warning", warning.text);
    write(block + validity);
}

void RunListing::validitySummary(std::int32_t warned, std::int32_t particles) {
    write("\nvalidity\n" +
          entry("particles warned", std::to_string(warned) + " of " + std::to_string(particles)));
}

// Every warning of the run, counted, before the last line, as the flow model closes its listing.
std::string RunListing::warningReport() const {
    if (warnings_ == nullptr || warnings_->warnings().empty()) return {};
    std::size_t const count = warnings_->warnings().size();
    std::string report = "\nWARNING REPORT\n  " + std::to_string(count) +
                         (count == 1 ? " warning\n" : " warnings\n");
    for (Diagnostic const& warning : warnings_->warnings()) report += "  " + warning.text + '\n';
    return report;
}

void RunListing::normalEnd() { write(warningReport() + "\nnormal end\n"); }

void RunListing::stopped(Failure const& failure) {
    std::string text = warningReport() + "\nthe run stopped:\n";
    if (std::string const line = fixedLine(failure); !line.empty()) text += line + '\n';
    for (std::string const& line : ownLines(failure)) text += "velmor: " + line + '\n';
    write(text);
}

}  // namespace velmor
