/*
 * Reads one array through its control record, taking the values from the record's constant, from
 * the lines after it or from a companion file. A record or value that cannot be read comes back as
 * a result, which also says whether the reader's place in the main file is still known. readValues
 * serves both places where values stand as text. The overload that fills a vector looks ahead on a
 * copy of the reader before it takes memory, then leaves the real reading to the overload that
 * fills a span.
 */
#include "model/model_array.hpp"

#include <algorithm>
#include <optional>

#include "base/memory_budget.hpp"
#include "base/printable_text.hpp"
#include "model/companion_file.hpp"
#include "textio/char_class.hpp"
#include "textio/format_read.hpp"
#include "textio/text_file.hpp"

namespace velmor {
namespace {

using Source = ArrayControl::Source;
using Result = ModelArrayRead::Result;

// The position counts as known by default, which fits a failure where no values of the array stand
// in the main file.
ModelArrayRead failed(std::string reason, std::size_t line, bool positionKnown = true) {
    return {Result::failed, std::move(reason), positionKnown, line};
}

// The values of one array from `in`, where they stand after their control record (`inHere`)
// or in a file of their own. A failure names the line of `in` it stands on.
ModelArrayRead readValues(FreeFormReader& in, bool inHere, ArrayControl const& control,
                          std::span<double> target, std::size_t rowLength) {
    std::size_t const firstLine = in.lineNumber();
    std::optional<InputFormat> format;
    if (!control.freeFormat()) {
        format = InputFormat::parse(control.format);
        // where the values end in this file is unknown
        if (!format)
            return failed("format '" + printable(control.format) + "' cannot be read", firstLine,
                          !inHere);
    }
    // Each pass of the loop is a read of its own and so starts a new record. 200 values with a row
    // length of 100 take two reads, from 0 and from 100; with a row length of 0 they take one.
    std::size_t const row = rowLength > 0 ? rowLength : std::max<std::size_t>(target.size(), 1);
    ReadStatus status = ReadStatus::ok;
    std::size_t start = 0;
    do {  // an array of no values still reads one record
        std::span<double> const values =
            target.subspan(start, std::min(row, target.size() - start));
        status = format ? readFormatted(in, *format, values) : in.read({FreeTarget(values)});
        start += row;
    } while (status == ReadStatus::ok && start < target.size());
    if (status == ReadStatus::error && !format)
        return failed("'" + printable(in.refusedItem(), 40) + "' is not a number",
                      in.lastItemLine(), !inHere);
    // The offset is already past that record, so one byte back lies on its line. At offset 0 the
    // unsigned subtraction would wrap.
    if (status == ReadStatus::error)  // the record read last is the one that failed
        return failed("a value cannot be read with format '" + printable(control.format) + "'",
                      in.lineAt(in.offset() == 0 ? 0 : in.offset() - 1), !inHere);
    if (status == ReadStatus::endOfFile && target.empty())  // a read of none takes a line
        return failed("the file ends where its values should begin", firstLine, !inHere);
    if (status == ReadStatus::endOfFile)
        return failed(
            "the file ends before all " + std::to_string(target.size()) + " values are read",
            firstLine, !inHere);
    // A constant of 0 leaves the values as they were read: 2.5 becomes 25 with a constant of 10,
    // but stays 2.5 with 0.
    if (control.cnstnt != 0.0)
        for (double& v : target) v *= control.cnstnt;
    return {};
}

// Free-form values past this many are first read and forgotten, to see that they are there.
constexpr std::size_t valuesTakenOnTrust = std::size_t(1) << 20;

}  // namespace

// The targets all point at one scratch buffer and overwrite each other, so the memory stays the
// same however large `count` is. 150000 values make three targets, of 65536, 65536 and 18928.
std::optional<ModelArrayRead> missingValues(FreeFormReader in, std::size_t count) {
    static thread_local std::vector<double> scratch(std::size_t(1) << 16);
    std::size_t const firstLine = in.lineNumber();
    std::vector<FreeTarget> targets;
    for (std::size_t left = count; left > 0;) {
        std::size_t const n = std::min(left, scratch.size());
        targets.emplace_back(std::span<double>(scratch.data(), n));
        left -= n;
    }
    // All targets go into a single read, since a read for each would start a new record and lose
    // what is left of the line before.
    ReadStatus const status = in.read(targets);
    if (status == ReadStatus::error)
        return failed("'" + printable(in.refusedItem(), 40) + "' is not a number",
                      in.lastItemLine(), false);
    if (status == ReadStatus::endOfFile)
        return failed("the file ends before all " + std::to_string(count) + " values are read",
                      firstLine, false);
    return std::nullopt;
}

ModelArrayRead readModelArray(FreeFormReader& in, std::filesystem::path const& dir,
                              std::vector<double>& values, std::size_t count,
                              std::string_view purpose) {
    // The copy looks at the control record while `in` stays in front of it, because the span
    // overload has to read that record again. A line that is no control record therefore leaves
    // `in` unmoved here, whereas the span overload has taken the line by then.
    FreeFormReader peek = in;
    std::string_view line;
    if (peek.takeLine(line) != ReadStatus::ok || isBlankLine(line))
        return {Result::notControlRecord, {}, true, in.lineNumber()};
    std::optional<ArrayControl> const control = parseArrayControl(line);
    if (!control) return {Result::notControlRecord, {}, true, in.lineNumber()};
    if (control->cnstntRead && control->source == Source::here && control->freeFormat() &&
        count > valuesTakenOnTrust)
        if (std::optional<ModelArrayRead> missing = missingValues(peek, count)) {
            in = peek;  // past the control record, the values' place unknown
            return *missing;
        }
    // `wanted` has to be true here, as a unit or binary record would otherwise be accepted as
    // read.
    if (control->source == Source::unit || control->source == Source::binary ||
        !control->cnstntRead)
        return readModelArray(in, dir, std::span<double>(), true);  // fails without values
    // For an OPEN/CLOSE array the memory is taken before that file is opened; its values are not
    // counted beforehand.
    sizeArray(values, count, purpose);
    return readModelArray(in, dir, std::span<double>(values), true);
}

ModelArrayRead readModelArray(FreeFormReader& in, std::filesystem::path const& dir,
                              std::span<double> values, bool wanted, std::size_t rowLength) {
    // Noted before the line is taken, so that failures name the control record and not the line
    // after it.
    std::size_t const recordLine = in.lineNumber();
    std::string_view line;
    if (in.takeLine(line) != ReadStatus::ok || isBlankLine(line))
        return {Result::notControlRecord, {}, true, recordLine};
    std::optional<ArrayControl> const control = parseArrayControl(line);
    if (!control) return {Result::notControlRecord, {}, true, recordLine};
    auto failedHere = [&](std::string reason) { return failed(std::move(reason), recordLine); };
    // This holds for unwanted arrays too. The position is lost only when the values stand in `in`,
    // where they have not been passed over.
    if (!control->cnstntRead)  // values that follow cannot be placed
        return failed("its constant cannot be read", recordLine, control->source != Source::here);
    switch (control->source) {
        case Source::constant:
            std::fill(values.begin(), values.end(), control->cnstnt);
            return {};
        case Source::here:
            // Read even when not wanted, because reading the values is what moves `in` past them
            // to the next control record.
            return readValues(in, true, *control, values, rowLength);
        case Source::file: {
            if (!wanted) return {};
            std::string const shown = "'" + printable(control->fileName) + "'";
            using Verdict = CompanionFile::Verdict;
            CompanionFile const file = companionFile(dir, control->fileName);
            if (file.verdict == Verdict::outside)
                return failedHere("OPEN/CLOSE file " + shown +
                                  " is not inside the model directory");
            if (file.verdict == Verdict::notRegular)
                return failedHere("OPEN/CLOSE file " + shown + " is not a regular file");
            // Any verdict but `regular` that is left gives the same message as a file that fails
            // to open.
            std::optional<std::string> const other =
                file.verdict == Verdict::regular ? readWholeFile(file.path) : std::nullopt;
            if (!other) return failedHere("cannot open OPEN/CLOSE file " + shown);
            FreeFormReader companion(*other);
            ModelArrayRead read = readValues(companion, false, *control, values, rowLength);
            if (read.result != Result::failed) return read;
            // The inner line number counts within the companion file, so it goes into the text,
            // while the result carries the control record's line. The position stays known, as
            // only that record was taken from `in`.
            return failedHere("OPEN/CLOSE file " + shown + " line " + std::to_string(read.line) +
                              ": " + read.reason);
        }
        case Source::unit:
            if (!wanted) return {};
            return failedHere("EXTERNAL unit " + std::to_string(control->unit) +
                              " is named only in the model's name file; give the array as "
                              "INTERNAL or OPEN/CLOSE");
        case Source::binary:
            if (!wanted) return {};
            return failedHere("binary arrays cannot be read; give the values as text");
    }
    return {};
}

}  // namespace velmor
