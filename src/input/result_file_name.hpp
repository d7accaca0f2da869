#pragma once
// The names of velmor's result files, as the run offers them at its prompt and as the map looks
// for them beside the model.
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmor {

inline constexpr std::size_t resultNameLength = 20;  // what the prompt's answer keeps of a name

// The default result file's name of a particle, blank-padded to 20 characters: "RESULT", the
// character of code 48 + particleId and ".DAT" for particles 1 to 78 (RESULT1.DAT ..
// RESULT9.DAT, RESULT:.DAT for 10, up to RESULT~.DAT), and from 79 on, where that character
// would be no printable one or repeat an earlier name, "RESULT", the particle number in
// decimal and ".DAT" (RESULT79.DAT, RESULT1000.DAT).
std::string defaultResultFileName(std::int32_t particleId);

// The file that the offer for particle `particleId` names when it is taken at the prompt:
// defaultResultFileName without the blanks that pad the prompt's text (RESULT1.DAT).
std::string offeredResultFile(std::int32_t particleId);

}  // namespace velmor
