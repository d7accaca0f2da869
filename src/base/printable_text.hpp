#pragma once
// Text from a file or a person, made fit to stand inside a one-line message.
#include <cstddef>
#include <string>
#include <string_view>

namespace velmor {

// `text` with every byte that could break the line or drive a terminal written as an escape:
// \n, \r, \t and \xHH for the other control characters, DEL, the C1 controls and bytes that
// are no part of valid UTF-8; printable ASCII and valid UTF-8 stay as they are. A backslash
// stays single: the model files of DOS name their arrays' files with it. At most `limit` bytes
// of `text` are shown (never half a character), then "...". The message stays one line.
std::string printable(std::string_view text, std::size_t limit = std::string_view::npos);

// The two lower-case hexadecimal digits of a byte, as an escape shows it ("0a", "ff").
std::string hexByte(unsigned char byte);

// The length of the valid UTF-8 sequence that starts at text[k] (1 for ASCII), or 0 when none
// does: a shortest form of a character, no surrogate and no U+FFFE or U+FFFF.
std::size_t utf8Length(std::string_view text, std::size_t k);

}  // namespace velmor
