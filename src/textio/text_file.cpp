#include "textio/text_file.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace velmor {

std::optional<std::string> readWholeFile(std::filesystem::path const& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                          &std::fclose);
    if (!file) return std::nullopt;
    std::string text;
    // A large velocity file is read in one piece, without growing the text as it comes.
    struct stat info {};
    if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        text.resize(std::size_t(info.st_size));
        text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    }
    char buffer[1 << 16];
    for (;;) {  // whatever the size did not tell: a file that grew, a pipe
        std::size_t const n = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, n);
        if (n < sizeof buffer) break;
    }
    if (std::ferror(file.get())) return std::nullopt;  // a directory, an unreadable device
    // A UTF-8 byte-order mark, as some editors put before the first line, is no part of it.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

}  // namespace velmor
