/*
 * Follows a model's or a tracker's name files from one to the next and collects the files they
 * list, each with its role, its path on disk and the line that names it. Text is first cut into
 * numbered lines of words, which for MODFLOW 6 input are then grouped by block; simulationFiles,
 * modflow2005Files and trackerFiles pick their entries from these. A listed file is opened only
 * where it leads on to others or gives the model's units. An absent one is recorded as such, and
 * ends the command only when further files must be found through it.
 */
#include "model/name_files.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>

#include "base/failure.hpp"
#include "base/text_words.hpp"
#include "files/file_identity.hpp"
#include "files/folders.hpp"
#include "model/model_text.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;

// The character goes through unsigned char because std::toupper is undefined for negative values,
// which bytes above 127 can have as plain char.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// One line of a name file or a package's options: its number and its words, a quoted word
// (a file name with blanks) taken whole.
struct Line {
    // Counted from 1 over all lines of the file, comments and blank lines included, so that
    // messages point where an editor does.
    std::size_t number = 0;
    std::vector<std::string> words;
};

// The lines that hold words, comments left out: a line that begins with '#' (and for MODFLOW 6
// input '!' or "//"), and in MODFLOW 6 input what follows a '#' or '!' on a line.
std::vector<Line> wordLines(std::string_view text, bool modflow6) {
    std::vector<Line> lines;
    // The mark goes first: left in place, it would hide a '#' at the start of the file or stick to
    // the first word.
    text = withoutByteOrderMark(text);
    std::vector<std::string_view> const all = textLines(text);
    for (std::size_t n = 0; n < all.size(); ++n) {
        std::string_view const line = trimmed(all[n]);
        if (line.empty() || line.front() == '#' ||
            (modflow6 && (line.front() == '!' || line.starts_with("//"))))
            continue;
        // The words are copied into strings, so the result stays valid after `text` is gone.
        Line words{n + 1, {}};
        for (std::string_view const word : quotedWords(line, modflow6 ? "#!" : ""))
            words.words.emplace_back(word);
        // Lines without words are dropped, which lets the other functions call words.front()
        // without a check.
        if (!words.words.empty()) lines.push_back(std::move(words));
    }
    return lines;
}

// The lines of each block of a MODFLOW 6 input file, by the block's name in capitals ("OPTIONS",
// "PACKAGES", "PERIOD 1"), without the BEGIN and END lines.
std::map<std::string, std::vector<Line>> blocks(std::vector<Line> const& lines) {
    std::map<std::string, std::vector<Line>> found;
    // Points into the map, whose elements stay where they are when others are added. Null means
    // outside a block, and lines met there are dropped.
    std::vector<Line>* current = nullptr;
    for (Line const& line : lines) {
        std::string const first = upper(line.words.front());
        if (first == "BEGIN" && line.words.size() >= 2) {
            std::string name = upper(line.words[1]);
            // "BEGIN period 1" becomes "PERIOD 1", so each period has its own entry, while "BEGIN
            // options" becomes "OPTIONS".
            if (line.words.size() >= 3) name += " " + upper(line.words[2]);
            // A block name that occurs again adds its lines to those already found.
            current = &found[name];
        } else if (first == "END") {
            current = nullptr;
        } else if (current != nullptr) {
            current->push_back(line);
        }
    }
    return found;
}

// The text read here lives only until the end of the call; the lines keep copies of their words.
std::vector<Line> linesOf(fs::path const& path, bool modflow6) {
    return wordLines(readModelText(path), modflow6);
}

std::string where(fs::path const& file, std::size_t line) {
    return file.filename().string() + " line " + std::to_string(line);
}

// A fault on a line of a name or simulation file, its place and reason apart; it reads as
// where(file, line) and the reason.
[[noreturn]] void failOnLine(fs::path const& file, std::size_t line, std::string reason) {
    failAt(file.filename().string(), {"line " + std::to_string(line)}, std::move(reason));
}

// Makes the entry for one name in a name file: backslashes become slashes, so "in\ex.dis" is
// looked up as ex.dis in the folder "in". Whether the file exists is settled here, once, and
// requiredFile and foundLine rely on that answer.
ListedFile listed(std::string role, fs::path const& folder, std::string const& name,
                  std::string where) {
    std::string slashed = name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    fs::path const path = onDisk(folder, slashed);
    return {std::move(role), path, std::move(where), isRegularFile(path)};
}

// Notes a file: among those listed for the console, and in its role's place.
void note(std::vector<ListedFile>& all, std::optional<ListedFile>& place, ListedFile file) {
    // Copied first, since the next line moves `file` away. When a role is listed twice, its place
    // holds the later file and the list holds both.
    all.push_back(file);
    place = std::move(file);
}

// The budget and head files of a MODFLOW 6 output control file.
void outputControl(fs::path const& oc, fs::path const& folder, ModelFiles& files) {
    auto const found = blocks(linesOf(oc, true));
    auto const options = found.find("OPTIONS");
    if (options == found.end()) return;
    for (Line const& line : options->second) {
        // FILEOUT tells a line that names a file from other options, and the count of three makes
        // words[2] valid.
        if (line.words.size() < 3 || upper(line.words[1]) != "FILEOUT") continue;
        std::string const what = upper(line.words[0]);
        if (what == "BUDGET")
            note(files.listed, files.budget,
                 listed("budget file", folder, line.words[2], where(oc, line.number)));
        else if (what == "HEAD")
            note(files.listed, files.heads,
                 listed("head file", folder, line.words[2], where(oc, line.number)));
    }
}

// The value of an option of a MODFLOW 6 file's OPTIONS block ("LENGTH_UNITS FEET"), in
// lower case, or empty.
std::string optionValue(fs::path const& path, std::string const& option) {
    // An absent file just gives no value here: a unit is extra information and does not end the
    // command.
    if (!isRegularFile(path)) return "";
    auto const found = blocks(linesOf(path, true));
    auto const options = found.find("OPTIONS");
    if (options == found.end()) return "";
    // `option` must be given in capitals, as it is compared with the word in capitals. The first
    // line that matches decides.
    for (Line const& line : options->second)
        if (line.words.size() >= 2 && upper(line.words[0]) == option) return lower(line.words[1]);
    return "";
}

// These words say that the model states no unit, which the rest of the program sees as an empty
// string.
std::string knownUnit(std::string unit) {
    return unit == "unknown" || unit == "undefined" ? "" : unit;
}

// The boundary packages that the map draws, by their file types in either name file.
std::optional<std::string> boundaryRole(std::string type) {
    // MODFLOW 6 writes "WEL6" where MODFLOW-2005 writes "WEL"; without the 6 both find the same
    // role. The type must already be in capitals.
    if (type.ends_with("6")) type.pop_back();
    static std::map<std::string, std::string> const roles{{"WEL", "well file (WEL)"},
                                                          {"RIV", "river file (RIV)"},
                                                          {"DRN", "drain file (DRN)"},
                                                          {"GHB", "general-head file (GHB)"},
                                                          {"CHD", "constant-head file (CHD)"}};
    auto const found = roles.find(type);
    return found == roles.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// An integer word of a MODFLOW-2005 file's first data line (after its comments), or nullopt.
std::optional<std::int32_t> firstLineItem(fs::path const& path, std::size_t item) {
    // `item` counts from 0, so 4 is the fifth word. Nullopt covers a file without data lines, a
    // line too short and a word that is not an integer; an absent file ends the command in
    // readModelText, so callers check for it first.
    std::vector<Line> const lines = linesOf(path, false);
    if (lines.empty() || lines.front().words.size() <= item) return std::nullopt;
    return integerWord<std::int32_t>(lines.front().words[item]);
}

}  // namespace

// Goes down the name part by part, since on a disk that tells letter case apart a folder may be
// spelled differently as well as the file. For "Input/EX.DIS" it settles "Input" first and then
// looks for "EX.DIS" inside the folder found.
fs::path onDisk(fs::path const& folder, std::string const& name) {
    fs::path path = folder;
    for (fs::path const& part : fs::path(name)) {
        fs::path const exact = path / part;
        // The exact spelling wins over one that differs in case. "." and ".." are steps, not
        // entries to search for, and pass as written.
        if (fileStatus(exact) || part == "." || part == "..") {
            path = exact;
            continue;
        }
        std::string const wanted = lower(part.string());
        // Without a match the part stays as written, so a missing file is reported under the name
        // its name file gives.
        fs::path match = exact;
        // A folder that cannot be read has no other spelling to offer: the name stays as
        // written, and is missing.
        std::string unread;
        for (std::string const& entry :
             folderEntries(path, unread).value_or(std::vector<std::string>{}))
            if (lower(entry) == wanted) {
                match = path / entry;
                break;
            }
        path = match;
    }
    return path;
}

// Called at the point where a file's content is needed, so that a model with an absent file can
// still be listed up to there.
fs::path requiredFile(ListedFile const& file) {
    if (!file.exists)
        failCommand(file.where + ": the " + file.role + " " + file.path.filename().string() +
                    " is missing");
    return file.path;
}

std::string foundLine(ListedFile const& file) {
    return file.role + ": " + file.path.string() + " (" + file.where + ")" +
           (file.exists ? "" : ", missing");
}

// Goes from the simulation name file to one flow model's name file and on to its packages. Names
// at each level are resolved against the folder of the simulation name file, even when the model's
// name file lies in a subfolder.
ModelFiles simulationFiles(fs::path const& mfsim, std::optional<std::string> const& model) {
    fs::path const folder = folderOf(mfsim);
    ModelFiles files;
    auto const simulation = blocks(linesOf(mfsim, true));
    std::optional<ListedFile> nameFile, tdis;
    std::vector<std::string> models;
    if (auto const m = simulation.find("MODELS"); m != simulation.end())
        for (Line const& line : m->second) {
            if (line.words.size() < 2) continue;
            std::string const type = upper(line.words[0]);
            // In "GWF6 ex.nam ex" the model's name is the third word; without one the file name
            // serves.
            std::string const name = line.words.size() >= 3 ? line.words[2] : line.words[1];
            if (type != "GWF6") continue;
            // Noted before the choice below, so that the message for an unknown model can name
            // those the simulation does hold.
            models.push_back(name);
            if (model && upper(name) != upper(*model)) continue;
            // Without a given name a second flow model is ambiguous and ends the command rather
            // than letting one win by its position.
            if (nameFile && !model)
                failOnLine(mfsim, line.number,
                           "the simulation holds more than one flow model; choose one with "
                           "--model NAME");
            nameFile = listed("model name file (" + name + ")", folder, line.words[1],
                              where(mfsim, line.number));
        }
    if (!nameFile) {
        if (model) {
            std::string held;
            for (std::string const& name : models) held += (held.empty() ? "" : ", ") + name;
            failCommand(mfsim.filename().string() + ": no flow model (GWF6) named " + *model +
                        (held.empty() ? std::string() : "; it holds " + held));
        }
        failCommand(mfsim.filename().string() + ": lists no flow model (GWF6) in its MODELS block");
    }
    if (auto const t = simulation.find("TIMING"); t != simulation.end())
        for (Line const& line : t->second)
            if (line.words.size() >= 2 && upper(line.words[0]) == "TDIS6")
                note(files.listed, tdis,
                     listed("time discretisation file", folder, line.words[1],
                            where(mfsim, line.number)));
    // Listed only now, when the choice is made, so that models passed over do not appear among the
    // files found.
    files.listed.push_back(*nameFile);
    fs::path const nam = requiredFile(*nameFile);
    auto const packages = blocks(linesOf(nam, true));
    if (auto const p = packages.find("PACKAGES"); p != packages.end())
        for (Line const& line : p->second) {
            if (line.words.size() < 2) continue;
            std::string const type = upper(line.words[0]);
            std::string const at = where(nam, line.number);
            if (type == "DISV6" || type == "DISU6")
                failOnLine(nam, line.number,
                           line.words[0] + " " + line.words[1] + " is a grid of " +
                               (type == "DISV6" ? "vertices (DISV)" : "unstructured cells (DISU)") +
                               ", and velmor works on grids of rows and columns (DIS) only");
            if (type == "DIS6") {
                note(files.listed, files.dis,
                     listed("discretisation file", folder, line.words[1], at));
                // No line names the binary grid file: its name is the DIS input's with ".grb"
                // added, "ex.dis.grb" for "ex.dis". That is why its place reads "beside the DIS
                // file of".
                note(files.listed, files.grb,
                     listed("binary grid file", folder, line.words[1] + ".grb",
                            "beside the DIS file of " + at));
            } else if (type == "OC6") {
                ListedFile const oc = listed("output control file", folder, line.words[1], at);
                // Listed before outputControl runs, so the output control file comes ahead of the
                // budget and head files it names.
                files.listed.push_back(oc);
                outputControl(requiredFile(oc), folder, files);
            } else if (type == "NPF6") {
                note(files.listed, files.npf,
                     listed("cell types (NPF; ICELLTYPE read from the binary grid file)", folder,
                            line.words[1], at));
            } else if (std::optional<std::string> const role = boundaryRole(type)) {
                files.boundaries.push_back(listed(*role, folder, line.words[1], at));
                files.listed.push_back(files.boundaries.back());
            }
        }
    // Checked once all packages are seen, as their order in the block is free. The code below
    // relies on `files.dis` being set.
    if (!files.dis) failCommand(nam.filename().string() + ": lists no discretisation file (DIS6)");
    if (files.dis->exists)
        files.lengthUnit = knownUnit(optionValue(files.dis->path, "LENGTH_UNITS"));
    if (tdis && tdis->exists) files.timeUnit = knownUnit(optionValue(tdis->path, "TIME_UNITS"));
    return files;
}

// Works in two passes: the name file is read whole, noting what each unit number stands for, and
// then the flow package and output control files say which units hold the budget and the heads.
// Units cannot be looked up earlier, as a data file may be listed after the package that uses it.
ModelFiles modflow2005Files(fs::path const& nam) {
    fs::path const folder = folderOf(nam);
    ModelFiles files;
    std::map<std::int32_t, ListedFile> units;
    std::optional<ListedFile> oc;
    for (Line const& line : linesOf(nam, false)) {
        // A line needs type, unit and name, as in "DIS 11 ex.dis"; shorter ones are passed over.
        if (line.words.size() < 3) continue;
        std::string const type = upper(line.words[0]);
        std::optional<std::int32_t> const unit = integerWord<std::int32_t>(line.words[1]);
        std::string const at = where(nam, line.number);
        if (!unit) failOnLine(nam, line.number, "'" + line.words[1] + "' is no unit number");
        auto const file = [&](std::string role) {
            return listed(std::move(role), folder, line.words[2], at);
        };
        // Entered for every type, because the type of a data file does not tell what it holds. A
        // unit listed twice keeps its later file.
        units[*unit] = file("data file (unit " + std::to_string(*unit) + ")");
        if (type == "DIS") {
            note(files.listed, files.dis, file("discretisation file"));
        } else if (type == "BAS6") {
            note(files.listed, files.basic, file("basic package file (BAS6)"));
        } else if (type == "LPF" || type == "BCF6" || type == "UPW") {
            note(files.listed, files.flow, file("flow package file (" + type + ")"));
        } else if (type == "OC") {
            note(files.listed, oc, file("output control file"));
        } else if (type == "DISU") {
            failOnLine(nam, line.number,
                       "DISU " + line.words[2] +
                           " is a grid of unstructured cells, and velmor works on grids of rows "
                           "and columns (DIS) only");
        } else if (std::optional<std::string> const role = boundaryRole(type)) {
            files.boundaries.push_back(file(*role));
            files.listed.push_back(files.boundaries.back());
        }
    }
    if (!files.dis) failCommand(nam.filename().string() + ": lists no discretisation file (DIS)");
    // The budget's unit is the flow package's first item (ILPFCB, IBCFCB, IUPWCB).
    if (files.flow) {
        fs::path const flow = requiredFile(*files.flow);
        std::optional<std::int32_t> const unit = firstLineItem(flow, 0);
        // Zero or a negative number names no unit to save on, so the model is left without a
        // budget file. With 50, the file listed on unit 50 becomes the budget.
        if (unit && *unit > 0) {
            auto const found = units.find(*unit);
            if (found == units.end())
                failCommand(flow.filename().string() + ": saves the budget on unit " +
                            std::to_string(*unit) + ", which " + nam.filename().string() +
                            " does not list");
            // A copy, so that the entry in `units` keeps its general role; `where` still points to
            // the name file's line that lists the unit.
            ListedFile budget = found->second;
            budget.role = "budget file (unit " + std::to_string(*unit) + ")";
            note(files.listed, files.budget, budget);
        }
    }
    // The head file's unit: "HEAD SAVE UNIT n" in words, or IHEDUN, the third item of the
    // numeric output control's first line.
    if (oc) {
        fs::path const ocPath = requiredFile(*oc);
        std::optional<std::int32_t> headUnit;
        std::vector<Line> const lines = linesOf(ocPath, false);
        // The whole file is searched, and the last such line decides.
        for (Line const& line : lines)
            if (line.words.size() >= 4 && upper(line.words[0]) == "HEAD" &&
                upper(line.words[1]) == "SAVE" && upper(line.words[2]) == "UNIT")
                headUnit = integerWord<std::int32_t>(line.words[3]);
        // Tried only when no worded line gave a unit. The first word must be an integer, which
        // keeps a worded file from being read as numbers: "0 0 51 0" gives unit 51.
        if (!headUnit && !lines.empty() && lines.front().words.size() >= 3 &&
            integerWord<std::int32_t>(lines.front().words[0]))
            headUnit = integerWord<std::int32_t>(lines.front().words[2]);
        if (headUnit && *headUnit > 0) {
            auto const found = units.find(*headUnit);
            // A unit that the name file does not list leaves the heads unset, whereas for the
            // budget it ends the command.
            if (found != units.end()) {
                ListedFile heads = found->second;
                heads.role = "head file (unit " + std::to_string(*headUnit) + ")";
                note(files.listed, files.heads, heads);
            }
        }
    }
    // ITMUNI and LENUNI, the fifth and sixth items of the DIS file's first line.
    static char const* const timeUnits[] = {"", "seconds", "minutes", "hours", "days", "years"};
    // Indexed by the number in the file, so the order is fixed by MODFLOW; 0, for undefined, gives
    // the empty string.
    static char const* const lengthUnits[] = {"", "feet", "meters", "centimeters"};
    if (files.dis->exists) {
        // The range is tested before the number serves as an index. A 4 here gives "days"; a
        // number outside the table leaves the unit empty.
        if (auto const t = firstLineItem(files.dis->path, 4); t && *t >= 0 && *t <= 5)
            files.timeUnit = timeUnits[*t];
        if (auto const l = firstLineItem(files.dis->path, 5); l && *l >= 0 && *l <= 3)
            files.lengthUnit = lengthUnits[*l];
    }
    return files;
}

// Takes the name file and the pathline file from fixed places among the data lines of the
// simulation file, then reads the name file for the model's own files. The pathline file is only
// listed here, present or not.
TrackerFiles trackerFiles(fs::path const& mpsim) {
    fs::path const folder = folderOf(mpsim);
    TrackerFiles files;
    std::vector<Line> const lines = linesOf(mpsim, false);
    // Comment and blank lines are already left out, so the indexes below count data lines; the
    // highest used is 4.
    if (lines.size() < 5)
        failCommand(mpsim.filename().string() + ": too short for a tracker's simulation file");
    note(files.listed, files.nameFile,
         listed("tracker's name file", folder, lines[0].words.front(),
                where(mpsim, lines[0].number)));
    // Line 3: the simulation type (1 endpoints, 2 pathlines, 3 time series, 4 pathlines and
    // time series); the pathline file follows the endpoint file when there is one.
    std::optional<std::int32_t> const simulationType =
        integerWord<std::int32_t>(lines[2].words.front());
    if (!simulationType)
        failOnLine(mpsim, lines[2].number,
                   "'" + lines[2].words.front() + "' is no simulation type");
    // Only types 2 and 4 go on, and with them the fifth data line is read as the pathline file.
    if (*simulationType != 2 && *simulationType != 4)
        failOnLine(
            mpsim, lines[2].number,
            "simulation type " + std::to_string(*simulationType) + " writes no pathline file");
    note(files.listed, files.pathline,
         listed("pathline file", folder, lines[4].words.front(), where(mpsim, lines[4].number)));
    fs::path const mpnam = requiredFile(*files.nameFile);
    // Names in the tracker's name file are resolved against its own folder, which may differ from
    // that of the simulation file.
    fs::path const mpnamFolder = folderOf(mpnam);
    for (Line const& line : linesOf(mpnam, false)) {
        if (line.words.size() < 2) continue;
        std::string const type = upper(line.words[0]);
        // A name file of MODPATH 5 and 6 gives a unit number between the type and the name.
        std::string const& name = line.words.size() >= 3 && integerWord<std::int32_t>(line.words[1])
                                      ? line.words[2]
                                      : line.words[1];
        std::string const at = where(mpnam, line.number);
        // Types not named in this chain are passed over without a message.
        if (type == "MPBAS")
            note(files.listed, files.mpbas,
                 listed("tracker's basic data file", mpnamFolder, name, at));
        else if (type == "DIS")
            note(files.listed, files.dis, listed("discretisation file", mpnamFolder, name, at));
        else if (type == "GRBDIS")
            note(files.listed, files.grb, listed("binary grid file", mpnamFolder, name, at));
        else if (type == "GRBDISV" || type == "GRBDISU")
            failOnLine(mpnam, line.number,
                       line.words[0] + " " + name +
                           " is a grid that is not of rows and columns, and velmor works on "
                           "grids of rows and columns (DIS) only");
        else if (type == "HEAD")
            note(files.listed, files.heads, listed("head file", mpnamFolder, name, at));
        else if (type == "BUDGET")
            note(files.listed, files.budget, listed("budget file", mpnamFolder, name, at));
    }
    return files;
}

}  // namespace velmor
