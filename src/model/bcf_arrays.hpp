#pragma once
// The records of BCF.DAT ahead of the grid widths, read the way the flow model reads them: the
// package's first record, the layer-type record (nlay two-column codes, 40 to a line), then
// the arrays TRPY (nlay values), DELR (ncol) and DELC (nrow), each given by a control record
// and, where the record says so, followed by its values.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace velmor {

// BCF.DAT read by its control records, into delr (ncol values) and delc (nrow values), both
// zero on entry. False when a record in the place of a control record (or of the first record
// or the layer-type record) is blank, missing or none: such a file is read the plain way, and
// what this reading stored must be dropped. Otherwise a control record that cannot be
// honoured, a value that cannot be read or a file that ends too soon ends the run with
// "Error reading file BCF.DAT" and a reason naming the line and the array; so does a first
// record of the later block-centred-flow file, which holds no widths, whatever follows it.
bool readBcfArrays(std::string_view text, std::filesystem::path const& dir, std::int32_t nlay,
                   std::span<double> delr, std::span<double> delc);

}  // namespace velmor
