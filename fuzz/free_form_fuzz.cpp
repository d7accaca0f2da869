// The free-form reader: the first byte gives the number of read statements (1 to 16), the next
// bytes what each one reads, the rest is the text. The statements are repeated in turn until
// the text is used up. Every read must end in ok, error or end of file, move forward through
// the text, leave the next read at the start of a line, and never report end of file while text
// is left.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_outcome.hpp"
#include "textio/free_form.hpp"

namespace {

using namespace velmor;

struct Statement {
    std::uint8_t kind, size;
};

bool atLineStart(std::string_view text, std::size_t offset) {
    return offset == 0 || offset >= text.size() || text[offset - 1] == '\n';
}

ReadStatus run(FreeFormReader& reader, Statement s) {
    double d = 0.0;
    float f = 0.0F;
    std::int32_t i4 = 0;
    std::int16_t i2 = 0;
    std::string text;
    std::vector<double> run(s.size % 24);
    switch (s.kind % 8) {
        case 0:
            return reader.read({d});
        case 1:
            return reader.read({f});
        case 2:
            return reader.read({i4});
        case 3:
            return reader.read({i2});
        case 4:
            return reader.read({FreeTarget(text, 1 + s.size % 120)});
        case 5:  // a run of no values still takes its line, as an empty read list does
            return reader.read({FreeTarget(std::span<double>(run))});
        case 6:
            switch (s.size % 3) {
                case 0:
                    return reader.skipLine();
                case 1:
                    return reader.skipText(1 + s.size % 100);
                default: {
                    std::string_view line;
                    ReadStatus const status = reader.takeLine(line);
                    if (status == ReadStatus::ok && line.find('\n') != std::string_view::npos)
                        fuzz::finding("a line taken holds a line end");
                    return status;
                }
            }
        default:  // a point record of PATHLINE, the widest list any reader uses
            return reader.read({i4, d, d, d, d, d, i4, i4, i4, i2});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size < 1) return 0;
    std::size_t const statements = 1 + data[0] % 16;
    if (size < 1 + 2 * statements) return 0;
    std::vector<Statement> program;
    for (std::size_t k = 0; k < statements; ++k)
        program.push_back({data[1 + 2 * k], data[2 + 2 * k]});
    std::string_view const text(reinterpret_cast<char const*>(data + 1 + 2 * statements),
                                size - 1 - 2 * statements);

    FreeFormReader reader(text);
    // Every statement moves on by a line at least, so this bounds a sound run.
    std::size_t const limit = 2 * (text.size() + 2) * statements;
    for (std::size_t n = 0; n < limit; ++n) {
        std::size_t const before = reader.offset();
        ReadStatus const status = run(reader, program[n % statements]);
        std::size_t const after = reader.offset();
        if (after < before || after > text.size())
            fuzz::finding("the reader moved backward or beyond the text");
        if (status == ReadStatus::endOfFile) {
            if (!reader.atEnd()) fuzz::finding("end of file with text left");
            return 0;
        }
        if (status == ReadStatus::ok) {
            if (!atLineStart(text, after)) fuzz::finding("the next read does not start a line");
            if (after == before && !reader.atEnd()) fuzz::finding("a read took nothing");
        }
        if (status == ReadStatus::error) return 0;  // the readers end the run here
    }
    fuzz::finding("the reads never came to the end of the text");
    return 0;
}
