#include "cli/output_files.hpp"

#include <string>
#include <system_error>

#include "base/failure.hpp"

namespace velmor {
namespace {

bool sameFile(std::filesystem::path const& a, std::filesystem::path const& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    std::filesystem::path const fullA = std::filesystem::weakly_canonical(a, error);
    if (error) return false;
    std::filesystem::path const fullB = std::filesystem::weakly_canonical(b, error);
    return !error && fullA == fullB;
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
