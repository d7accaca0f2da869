/*
 * Reads one layer of IBOUND by stepping through BAS.DAT from its start: the leading records, the
 * arrays of the layers above, then the wanted array. The values arrive as doubles and are checked
 * before they become integers. An early return sets `unread` and leaves `values` empty, so a
 * caller never sees a half-converted array.
 */
#include "model/ibound.hpp"

#include <cmath>
#include <optional>
#include <span>
#include <string_view>

#include "model/model_array.hpp"
#include "textio/free_form.hpp"
#include "textio/text_file.hpp"

namespace velmor {

IboundLayer readIbound(std::filesystem::path const& dir, std::int32_t nrow, std::int32_t ncol,
                       std::int32_t layer) {
    IboundLayer result;
    std::optional<std::string> const text = readWholeFile(dir / "BAS.DAT");
    if (!text) {
        result.unread = "BAS.DAT cannot be read";
        return result;
    }
    FreeFormReader in(*text);
    // The headings, the dimension line, IUNIT and IAPART ISTRT: one record each.
    for (int k = 0; k < 5; ++k) {
        if (in.skipLine() != ReadStatus::ok) {
            result.unread = "BAS.DAT holds no IBOUND arrays";
            return result;
        }
    }
    GridArray<double> scratch(nrow, ncol);
    std::string const which = "IBOUND of layer " + std::to_string(layer);
    // The layers are taken in order because the place of an array is known only once the one
    // before it has been passed over. For layer 3, arrays 1 and 2 are read with `wanted` false
    // into the same scratch.
    for (std::int32_t k = 1; k <= layer; ++k) {
        ModelArrayRead const read =
            readModelArray(in, dir, scratch.values(), k == layer, std::size_t(ncol));
        if (read.result == ModelArrayRead::Result::notControlRecord) {
            result.unread = k == 1 ? "BAS.DAT holds no IBOUND arrays"
                                   : "BAS.DAT holds no IBOUND array for layer " + std::to_string(k);
            return result;
        }
        if (read.result == ModelArrayRead::Result::failed) {
            result.unread = "BAS.DAT: IBOUND of layer " + std::to_string(k) + ": " + read.reason;
            return result;
        }
    }
    GridArray<std::int32_t> values(nrow, ncol);
    std::span<double const> const from = scratch.values();
    std::span<std::int32_t> const to = values.values();
    for (std::size_t n = 0; n < from.size(); ++n) {
        double const v = from[n];
        // IBOUND is an integer array; a value such as 1.5 or 1e12 is no code of it
        if (!(std::trunc(v) == v && v >= -2147483648.0 && v <= 2147483647.0)) {
            result.unread = "BAS.DAT: " + which + " holds a value that is not an integer";
            return result;
        }
        // The test above makes this cast well defined: NaN fails its first comparison, and an
        // infinity fails at the bounds.
        to[n] = std::int32_t(v);
    }
    result.values = std::move(values);
    return result;
}

}  // namespace velmor
