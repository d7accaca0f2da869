#include "model/companion_file.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "files/file_identity.hpp"
#include "files/folders.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;

bool liesWithin(fs::path const& p, fs::path const& folder) {
    auto const [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), p.begin(), p.end());
    return inFolder == folder.end() && inPath != p.end();
}

}  // namespace

CompanionFile companionFile(fs::path const& dir, std::string name) {
    using Verdict = CompanionFile::Verdict;
    std::replace(name.begin(), name.end(), '\\', '/');  // names written on DOS
    fs::path const p(name);
    bool const driveLetter =
        name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
    if (p.empty() || p.has_root_name() || p.has_root_directory() || driveLetter)
        return {Verdict::outside, {}};
    fs::path const normal = p.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") return {Verdict::outside, {}};
    // The name as the system follows it: links resolved, and a ".." in it taken after the
    // link before it, so "sub/../w.txt" is w.txt of the folder unless sub links elsewhere.
    std::string reason;
    std::optional<fs::path> const folder = canonicalPath(dir, reason);
    if (!folder) return {Verdict::missing, {}};
    std::optional<fs::path> const found = weaklyCanonicalPath(*folder / p, reason);
    if (!found) return {Verdict::missing, {}};
    fs::path const& resolved = *found;
    if (!liesWithin(resolved, *folder)) return {Verdict::outside, {}};
    std::optional<struct stat> const status = fileStatus(resolved);
    if (!status) return {Verdict::missing, {}};
    if (!S_ISREG(status->st_mode)) return {Verdict::notRegular, {}};
    return {Verdict::regular, resolved};
}

}  // namespace velmor
