#pragma once
// The control record that stands before every array of a model input file and says where its
// values are and how they are written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

    bool freeFormat() const;  // FMTIN blank or "(FREE)": the values are read free-form
};

// The control record that `record` is, or nullopt when it is none: a blank line is none, and
// a line in the fixed form is one when its LOCAT and CNSTNT fields read as numbers.
std::optional<ArrayControl> parseArrayControl(std::string_view record);

}  // namespace velmor
