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

// The wells of the first stress period that has any, from a well file of the classic or the
// 2005 form: comment lines (#) and a PARAMETER line ahead of "MXACTW IWELCB [options]", then
// per period "ITMP [NP]" and ITMP lines "Layer Row Column Q [more]", their values separated by
// blanks or commas or standing in ten-column fields; or a file of blocks as MODFLOW 6 writes
// it, whose PERIOD blocks list "Layer Row Column Q [more]". A file that holds no period with
// wells gives none. nullopt with `failure` saying why when the file cannot be read so.
std::optional<std::vector<Well>> readWellFile(std::filesystem::path const& file,
                                              std::string& failure);

}  // namespace velmor
