#pragma once
// The records of BCF.DAT ahead of the grid widths, read the way the flow model reads them: the
// package's first record, the layer-type record (nlay two-column codes, 40 to a line), then
// the arrays TRPY (nlay values), DELR (ncol) and DELC (nrow), each given by a control record
// and, where the record says so, followed by its values.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "textio/free_form.hpp"

namespace velmor {

// An array's control record, in the fixed form (LOCAT I10, CNSTNT F10.0, FMTIN in columns
// 21-40, IPRN I10, any text after it) or the free form (CONSTANT c; INTERNAL c fmt iprn;
// OPEN/CLOSE name c fmt iprn; EXTERNAL unit c fmt iprn; keywords in any letter case).
struct ArrayControl {
    enum class Source {
        constant,  // LOCAT = 0 or CONSTANT: every value is cnstnt
        here,      // LOCAT > 0 or INTERNAL: the values follow in this file
        file,      // OPEN/CLOSE: the values are in the file `fileName`
        unit,      // EXTERNAL: the values are on a unit that only the model's name file names
        binary,    // LOCAT < 0, or the format (BINARY): unformatted values
    };
    Source source = Source::constant;
    double cnstnt = 0.0;     // the constant, or the multiplier of the values (0: none)
    bool cnstntRead = true;  // false: a free-form record whose constant cannot be read
    std::string format;      // FMTIN, trimmed; empty or "(FREE)" (any case) means free-form
    std::string fileName;    // of OPEN/CLOSE, as written
    std::int32_t unit = 0;   // of EXTERNAL, or the LOCAT of a binary array
};

// The control record that `record` is, or nullopt when it is none: a blank line is none, and
// a line in the fixed form is one when its LOCAT and CNSTNT fields read as numbers.
std::optional<ArrayControl> parseArrayControl(std::string_view record);

// BCF.DAT read by its control records, into delr (ncol values) and delc (nrow values), both
// zero on entry. `recognised` is false when a record in the place of a control record (or of
// the first record or the layer-type record) is blank, missing or none: such a file is read
// the plain way, and what this reading stored must be dropped. Otherwise `failure`, when not
// empty, is the line that ends the run: a control record that cannot be honoured, a value
// that cannot be read, or a file that ends too soon, named with BCF.DAT and the array.
struct BcfArraysOutcome {
    bool recognised = false;
    std::string failure;
};
BcfArraysOutcome readBcfArrays(std::string_view text, std::filesystem::path const& dir,
                               std::int32_t nlay, std::span<double> delr, std::span<double> delc);

}  // namespace velmor
