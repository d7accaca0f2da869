#pragma once
// Reading records with a Fortran format, as the flow model's array reader takes the values of
// an array: "(10F8.3)", "(8E10.4)", "(16F5.0)", "(1X,10(1X,G11.4))", "(20I4)". Each data field
// is the next w columns of the record, read with the fixed-field readers (blanks ignored, an
// all-blank field reads 0, a field past the end of the record reads as blanks), so values glued
// together in their fields ("1.0000e-022.0000e-02" under E10.4) read correctly. When the
// format's list is used up before the values, reading goes on in the next record from the last
// top-level group (or from the start when there is none), as Fortran reverts a format.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "textio/free_form.hpp"

namespace velmor {

class InputFormat {
public:
    // The format in its parentheses, any letter case, blanks anywhere; text after the closing
    // parenthesis is ignored. Descriptors: [r]Fw.d, [r]Ew.d[Ee], [r]ESw.d, [r]ENw.d, [r]Dw.d,
    // [r]Gw.d, [r]Iw[.m], nX, Tn, TLn, TRn, [r]/, kP, BN, S, SP, SS, ':' and nested groups
    // r(...), nested up to 16 deep. nullopt for anything else, and for a format or a group
    // without any data field.
    static std::optional<InputFormat> parse(std::string_view text);

private:
    struct Tree;  // the parsed descriptors, known only to the reader
    explicit InputFormat(std::shared_ptr<Tree const> tree) : tree_(std::move(tree)) {}
    std::shared_ptr<Tree const> tree_;
    friend ReadStatus readFormatted(FreeFormReader& in, InputFormat const& format,
                                    std::span<double> values);
};

// One formatted read statement of values.size() reals: takes whole lines from `in` as records
// (takeLine), the first at the reader's position, and leaves the reader after the last record
// used. error: a field that cannot be read as its descriptor's type (the values before it are
// set); endOfFile: the text ended before every value was read.
ReadStatus readFormatted(FreeFormReader& in, InputFormat const& format, std::span<double> values);

}  // namespace velmor
