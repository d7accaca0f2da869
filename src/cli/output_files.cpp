#include "cli/output_files.hpp"

#include <string>

#include "base/failure.hpp"
#include "files/file_identity.hpp"

namespace velmor {
namespace {

// By the file system, whatever the spelling or the links on the way.
bool sameFile(std::filesystem::path const& a, std::filesystem::path const& b) {
    return locate(a).sameAs(locate(b));
}

}  // namespace

void refuseToOverwriteInput(std::filesystem::path const& out, std::string_view option,
                            std::vector<std::filesystem::path> const& inputs) {
    for (std::filesystem::path const& input : inputs)
        if (sameFile(out, input))
            failCommand(out.string() + ": is also read by this run (" + input.string() + "); " +
                        (option.empty() ? std::string("rename the input")
                                        : "give --" + std::string(option) + " another name"));
}

}  // namespace velmor
