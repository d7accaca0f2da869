// PATHLINE: the input is the file's text. The particle loop over the one parse must give, for
// particles 1 to 8, exactly the console lines, counts, points and stops of two plain passes
// over the text per particle.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "fuzz_outcome.hpp"
#include "input/pathline.hpp"
#include "input/pathline_literal.hpp"
#include "textio/layout.hpp"

// Runs the same particle loop twice over one text, first with callbacks backed by a single parsed
// record set, then with callbacks that go through the raw text again for each count and each load.
// Each loop returns its outcome as one string, and the two strings must match byte for byte.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    using namespace velmor;
    std::string const text(reinterpret_cast<char const*>(data), size);
    constexpr std::int32_t particles = 8;
    // Declared outside the lambda so that the comparison after it can read them; a parse that
    // throws leaves both empty, and so equal.
    std::string parsedOnce, plain;
    fuzz::expectReaderOutcome(
        [&] {
            PathlineRecords const records(text);
            parsedOnce = literal::particleLoop(
                [&](std::int32_t id, std::ostream& out) {
                    // The record set is given no stream, so these callbacks write the console
                    // lines themselves; countPoints and load below are handed the stream instead.
                    out << " \n  Read file PATHLINE\n";
                    return records.count(id);
                },
                [&](std::int32_t id, PathlineCount count, std::ostream& out) {
                    std::string line = "  Number of points in trajectory";
                    putI(line, id, 3);
                    line += ':';
                    putI(line, count.npoints, 5);
                    out << " \n" << line << "\n\n";
                    // The count fixes the path's size before load fills it.
                    Pathline path = sizedPathline(id, count.npoints);
                    records.load(path, id, count);
                    return path;
                },
                particles);
            plain = literal::particleLoop(
                [&](std::int32_t id, std::ostream& out) {
                    return literal::countPoints(text, id, out);
                },
                [&](std::int32_t id, PathlineCount count, std::ostream& out) {
                    return literal::load(text, id, count, out);
                },
                particles);
        },
        {"PATHLINE"});
    if (parsedOnce != plain)
        fuzz::finding("the one parse differs from the two passes:\n" + parsedOnce + "--- plain:\n" +
                      plain);
    return 0;
}
