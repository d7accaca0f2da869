#pragma once
// One array of a model input file, read the way the flow model reads it: its control record,
// then, as the record says, a constant, the values that follow in the same file, or the values
// of an OPEN/CLOSE file that lies inside the model's folder. BCF.DAT, BAS.DAT's IBOUND and the
// flow model's discretisation and the tracker's basic-data files all give their arrays so.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/array_control.hpp"
#include "textio/free_form.hpp"

namespace velmor {

struct ModelArrayRead {
    enum class Result {
        read,              // the values are in place
        notControlRecord,  // the record in the control record's place is blank, missing or none
        failed,            // the record cannot be honoured, or its values cannot be read
    };
    Result result = Result::read;
    // For `failed`: why, without the file's or the array's name ("'x.50' is not a number",
    // "a value cannot be read with format '(10F10.2)'", "OPEN/CLOSE file 'w.txt' is not a
    // regular file"); a failure in an OPEN/CLOSE file names that file and its line.
    std::string reason;
    // For `failed`: false when the failure leaves the rest of `in` unplaced (the values of the
    // array stood in it and could not all be passed over).
    bool positionKnown = true;
    // For `failed`: the 1-based line of `in` where the failure stands: the value that cannot
    // be read, where the values that ran out began, or else the control record.
    std::size_t line = 0;
};

// Reads the next record of `in` as a control record and then the array's values into
// `values` (values.size() of them, multiplied by the record's constant unless it is 0).
// `dir` is the model's folder, where OPEN/CLOSE names lead. With `wanted` false the values are
// only passed over where they stand in `in`, and a record naming another place (OPEN/CLOSE,
// EXTERNAL, binary) is accepted without reading it; `values` then serves as scratch.
// A two-dimensional array (`rowLength` > 0 values to a row, values.size() a multiple of it) is
// read row by row, as the flow model reads it: each row starts a new record, whether it is read
// with a format or free-form, and what its last record holds beyond it is not read.
ModelArrayRead readModelArray(FreeFormReader& in, std::filesystem::path const& dir,
                              std::span<double> values, bool wanted = true,
                              std::size_t rowLength = 0);

// Whether `in` holds `count` more values in one free-form read, read and forgotten: nullopt
// when it does, else the failure that reading them would give ("the file ends before all N
// values are read", "'x' is not a number"). `in` itself is not moved.
std::optional<ModelArrayRead> missingValues(FreeFormReader in, std::size_t count);

// The same into `values`, made `count` long only once the control record is read and, for
// many values standing free-form in `in`, once the text has shown that it holds them: a count
// from a file's dimension line costs no memory before the file backs it. The memory is checked
// against the budget first (InsufficientMemory for `purpose`).
ModelArrayRead readModelArray(FreeFormReader& in, std::filesystem::path const& dir,
                              std::vector<double>& values, std::size_t count,
                              std::string_view purpose);

}  // namespace velmor
