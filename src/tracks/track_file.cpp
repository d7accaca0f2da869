#include "tracks/track_file.hpp"

#include "base/printable_text.hpp"
#include "base/run_stop.hpp"
#include "textio/text_file.hpp"
#include "tracks/modpath5_pathlines.hpp"
#include "tracks/modpath6_pathlines.hpp"
#include "tracks/modpath7_pathlines.hpp"
#include "tracks/track_lines.hpp"

namespace velmor {
namespace {

// MODPATH 5 writes its binary file (ICMPCT = 2) as Fortran unformatted records: a four-byte
// record length, then the version text and TREF.
bool isUnformattedModpath(std::string_view text) {
    return text.size() > 12 && text.substr(4, 7) == "MODPATH";
}

}  // namespace

TrackFile readTrackText(std::string const& name, std::string_view text,
                        TrackOptions const& options) {
    TrackLines lines(name, text);
    TrackFile file;
    std::string_view first;
    if (!lines.next(first)) lines.failAt(1, "the file is empty");
    RecordValues const words(first);
    if (isModpath5Header(first)) {
        readModpath5Pathlines(lines, first, options.grid, file);
    } else if (words.size() == 3 && words.text(0) == "MODPATH_PATHLINE_FILE" &&
               words.text(1) == "6" && words.text(2) == "0") {
        readModpath6Pathlines(lines, options, file);
    } else if (words.size() == 3 && words.text(0) == "MODPATH_PATHLINE_FILE" &&
               words.text(1) == "7" && (words.text(2) == "0" || words.text(2) == "2")) {
        readModpath7Pathlines(lines, words.text(2) == "2" ? 2 : 0, options, file);
    } else if (isUnformattedModpath(text)) {
        lines.failAt(1,
                     "a binary (unformatted) MODPATH pathline file is not supported; "
                     "have MODPATH write it as text");
    } else {
        lines.failAt(1, "not a pathline file of MODPATH 3 to 7: '" + printable(first, 60) + "'");
    }
    file.lines = lines.number();
    if (file.points.empty()) lines.fail("the file holds no pathline point");
    return file;
}

TrackFile readTrackFile(std::filesystem::path const& path, TrackOptions const& options) {
    std::optional<std::string> const text = readWholeFile(path);
    std::string const name = printable(path.string(), 1000);
    if (!text) failCommand(name + ": cannot be opened or read");
    return readTrackText(name, *text, options);
}

}  // namespace velmor
