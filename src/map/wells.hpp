#pragma once
// The wells the map marks: given on the command line (LAYER,ROW,COLUMN[,Q]) or read from a
// flow model's well file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

struct Well {
    std::int32_t layer = 0, row = 0, column = 0;
    std::optional<double> q;  // the rate, negative for pumping; unknown for a well typed without
};

// "LAYER,ROW,COLUMN" or "LAYER,ROW,COLUMN,Q"; nullopt for anything else.
std::optional<Well> parseWell(std::string_view text);

// The list in force in stress period `period` (1, 2, ...) of a flow model's list package (WEL,
// RIV, DRN, GHB, CHD), each line's layer, row, column and first value (a well's rate): of the
// classic or the 2005 form, comment lines (#) and a PARAMETER line ahead of "MXACT IUNITCB
// [options]", then per period "ITMP [NP]" and ITMP lines "Layer Row Column Value [more]", their
// values separated by blanks or commas or standing in ten-column fields, ITMP < 0 keeping the
// list before; or a file of blocks as MODFLOW 6 writes it, whose PERIOD blocks list
// "Layer Row Column Value [more]" and hold until the next block. nullopt with `failure` saying
// why when the file cannot be read so.
std::optional<std::vector<Well>> readListFile(std::filesystem::path const& file,
                                              std::int32_t period, std::string& failure);

// What a file is when it is not of the package `wanted` ("WEL", "RIV", ...), as its heading
// words or its name's ending say: "river file (RIV; its heading names MXACTR)"; empty when
// nothing says it is another package's.
std::string otherPackage(std::filesystem::path const& file, std::string_view wanted);

}  // namespace velmor
