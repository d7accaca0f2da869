// A whole run in this process on a small fixed model: the input is first the answers on
// standard input (with a PATHLINE of two particles), then PATHLINE itself (with every answer
// the default). Whatever the run does, it must end normally or by one of its stops; it must
// leave every input file as it was, no temporary file behind, and every result file it wrote
// complete: lines of 121 characters (the listing VELMOR.LST aside). Answers that hold a slash
// are not run: a name typed there could lead out of the folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_folder.hpp"
#include "fuzz_outcome.hpp"
#include "run/run_driver.hpp"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> const& modelFiles() {
    static std::map<std::string, std::string> const files{
        {"BAS.DAT", "fuzz\n\n         1         2         3         1         1\n"},
        {"BCF.DAT", "0 0\n0\n0 1.0\n1.0\n0 1.0\n10 10 10\n0 1.0\n5 5\n"},
        {"VELOCITY.DAT",
         "v\n0 0 0 0 0 0\na\nb\n1 2 1 2 1 2\na\nb\n0.5 -0.5 0.1 0 0 1\na\nb\n"
         "0 0 0 0 0 0\na\nb\n1.5 2.5 1 1 1 1\na\nb\n0.1 0.2 0.3 0.4 0.5 0.6\n"},
        {"DEFAULT_PARAMETER.DAT", "1.0\n2.0\n0.5\n2\n8\n1\n1\n3\n"}};
    return files;
}

std::string const twoParticles =
    "@ [ PMPATH ]\n  fuzz\n  header\n"
    "1 1.0 1.0 0 0 0.0 1 1 1 1\n1 12.0 2.0 0 0 1.0 2 1 1 1\n1 25.0 8.0 0 0 2.0 3 2 1 1\n"
    "2 2.0 9.0 0 0 0.0 1 2 1 1\n2 3.0 8.0 0 0 1.0 1 2 1 1\n";

void runOnce(std::string const& pathline, std::string const& answers) {
    using namespace velmor;
    fs::path const& dir = fuzz::fuzzFolder("run");
    // A fresh folder: the model, and nothing a run before left.
    for (auto const& entry : fs::directory_iterator(dir)) {
        std::string const name = entry.path().filename().string();
        if (!name.starts_with(".VINT.DAT.")) fs::remove_all(entry.path());  // VINT.DAT's spare
    }
    for (auto const& [name, text] : modelFiles())
        std::ofstream(dir / name, std::ios::binary) << text;
    std::ofstream(dir / "PATHLINE", std::ios::binary) << pathline;

    std::istringstream in(answers);
    std::ostream nowhere(nullptr);
    std::ostringstream said;
    {
        DiagnosticsTo const quiet(said);
        try {
            runVelmor(dir, in, nowhere, false);
        } catch (Failure const&) {
        } catch (std::bad_alloc const&) {
        }
    }
    for (auto const& [name, text] : modelFiles())
        if (fuzz::readBack(dir / name) != text) fuzz::finding(name + " was changed");
    if (fuzz::readBack(dir / "PATHLINE") != pathline) fuzz::finding("PATHLINE was changed");
    for (auto const& entry : fs::directory_iterator(dir)) {
        std::string const name = entry.path().filename().string();
        if (modelFiles().count(name) || name == "PATHLINE" || name == "VELMOR.LST" ||
            name.starts_with(".VINT.DAT."))
            continue;
        // A temporary file is named "." + its target + "." + this process and a count; a result
        // may be named with a dot first too.
        if (name.starts_with(".") &&
            name.find("." + std::to_string(getpid()) + "-") != std::string::npos)
            fuzz::finding("a temporary file was left: " + name);
        if (!entry.is_regular_file()) continue;
        std::size_t const lineLength = name == "VINT.DAT" ? 41 : 121;
        std::string const text = fuzz::readBack(entry.path());
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t const end = text.find('\n', at);
            if (end == std::string::npos || end - at + 1 != lineLength)
                fuzz::finding("an incomplete line in " + name + ":\n" + text);
            at = end + 1;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string const input(reinterpret_cast<char const*>(data), size);
    if (input.find('/') == std::string::npos) runOnce(twoParticles, input);
    runOnce(input, std::string(400, '\n'));
    return 0;
}
