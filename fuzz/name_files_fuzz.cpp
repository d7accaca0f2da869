// The readers of the name files: a MODFLOW 6 simulation with its model's name file and output
// control, a MODFLOW-2005 name file with its flow package and output control, and the tracker's
// simulation file with its own name file. The first byte chooses the reader; the rest is the
// text of the files it starts from, in the order below, parted by form feeds, written into a
// folder of this process. A read either lists files each with its role and what lists it, or
// ends the command with a message that says something. Inputs that name the system's device or
// process folders are passed over: the readers rightly read whatever file a model names.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.hpp"
#include "fuzz_folder.hpp"
#include "fuzz_outcome.hpp"
#include "model/name_files.hpp"

namespace {

using namespace velmor;
namespace fs = std::filesystem;

bool namesTheSystem(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view const word : {"dev", "proc", "sys", "fd", "run"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

void checkListed(std::vector<ListedFile> const& listed) {
    for (ListedFile const& file : listed) {
        if (file.role.empty() || file.where.empty())
            fuzz::finding("a file listed without its role or what lists it: " + foundLine(file));
        std::error_code ec;
        if (file.exists && !fs::exists(file.path, ec))
            fuzz::finding("a file said to exist that does not: " + foundLine(file));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size == 0 || size > 4096) return 0;
    std::string_view const text(reinterpret_cast<char const*>(data) + 1, size - 1);
    if (namesTheSystem(text)) return 0;
    static constexpr std::array<std::array<char const*, 5>, 3> names = {{
        {"mfsim.nam", "gwf.nam", "gwf.oc", "gwf.dis", "gwf.tdis"},
        {"m.nam", "m.lpf", "m.oc", "m.dis", "m.bud"},
        {"m.mpsim", "m.mpnam", "m.dis", "m.pathline", "m.hed"},
    }};
    int const reader = data[0] % 4;  // 0 and 1: MODFLOW 6, without and with --model
    auto const& files = names[std::size_t(std::max(reader, 1) - 1)];
    fs::path const& dir = fuzz::fuzzFolder("name_files");
    std::error_code ec;
    for (auto const& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    std::size_t start = 0;
    for (char const* name : files) {
        if (start > text.size()) break;
        std::size_t const end = std::min(text.find('\f', start), text.size());
        std::ofstream(dir / name, std::ios::binary) << text.substr(start, end - start);
        start = end + 1;
    }
    try {
        if (reader <= 1) {
            ModelFiles const found = simulationFiles(
                dir / files[0], reader == 1 ? std::optional<std::string>("gwf") : std::nullopt);
            if (!found.dis) fuzz::finding("a simulation read without its discretisation file");
            checkListed(found.listed);
            checkListed(found.boundaries);
        } else if (reader == 2) {
            ModelFiles const found = modflow2005Files(dir / files[0]);
            if (!found.dis) fuzz::finding("a name file read without its discretisation file");
            checkListed(found.listed);
            checkListed(found.boundaries);
        } else {
            TrackerFiles const found = trackerFiles(dir / files[0]);
            if (!found.nameFile || !found.pathline)
                fuzz::finding("a tracker's simulation read without its name or pathline file");
            checkListed(found.listed);
        }
    } catch (Failure const& failed) {
        if (summary(failed).empty()) fuzz::finding("a stop that says nothing");
    } catch (std::bad_alloc const&) {
    }
    return 0;
}
