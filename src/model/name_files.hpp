#pragma once
// The files of a model as its name files list them: MODFLOW 6's simulation name file and the
// model's name file (then the output control's budget and head files, the binary grid file
// beside the DIS input), MODFLOW-2005's name file (files by unit number), and the tracker's
// simulation file (its pathline file and name file). Nothing here reads the files found; a file
// listed but absent is kept with the line that lists it, to be named when it is needed.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmor {

struct ListedFile {
    std::string role;            // "budget file", "discretisation file", ...
    std::filesystem::path path;  // where it is, in the letter case of the disk when it exists
    std::string where;           // what lists it: "ex01_mf6.oc line 2"
    bool exists = false;
};

// The path of a file that must be there; ends the command with "WHERE: the ROLE NAME is
// missing" when it is not.
std::filesystem::path requiredFile(ListedFile const& file);

// "budget file: ex01_mf6.bud (ex01_mf6.oc line 2)", or with "missing" when it is absent.
std::string foundLine(ListedFile const& file);

struct ModelFiles {
    std::vector<ListedFile> listed;  // every file found, in the order found
    std::optional<ListedFile> budget, heads, dis, grb, npf, flow, basic;
    std::vector<ListedFile> boundaries;  // WEL, RIV, DRN, GHB, CHD: the role names the package
    std::string lengthUnit, timeUnit;    // "feet", "days"; empty when the model does not say
};

// A MODFLOW 6 simulation: `model` names the groundwater-flow model when the simulation holds
// more than one. A grid other than DIS (DISV, DISU) ends the command, naming the line.
ModelFiles simulationFiles(std::filesystem::path const& mfsim,
                           std::optional<std::string> const& model);

// A MODFLOW-2005 (or -2000, -96 style) name file. Names are matched without regard to letter
// case, as a model made on Windows spells them; backslashes separate folders.
ModelFiles modflow2005Files(std::filesystem::path const& nam);

struct TrackerFiles {
    std::vector<ListedFile> listed;
    std::optional<ListedFile> pathline, nameFile, mpbas, dis, grb, heads, budget;
};

// The tracker's simulation file (MODPATH 6 or 7) and the name file it names.
TrackerFiles trackerFiles(std::filesystem::path const& mpsim);

// `name` in `folder`, in the letter case of the disk: the name itself when it exists, else the
// one entry whose name differs from it only in letter case.
std::filesystem::path onDisk(std::filesystem::path const& folder, std::string const& name);

}  // namespace velmor
