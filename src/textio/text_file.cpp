#include "textio/text_file.hpp"

#include <cstdio>
#include <memory>

namespace velmor {

std::optional<std::string> readWholeFile(std::filesystem::path const& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                          &std::fclose);
    if (!file) return std::nullopt;
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        std::size_t const n = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, n);
        if (n < sizeof buffer) break;
    }
    if (std::ferror(file.get())) return std::nullopt;  // a directory, an unreadable device
    return text;
}

}  // namespace velmor
