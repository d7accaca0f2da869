#pragma once
// velmor's console report of its input files, in the order the run has always shown it: each
// line written between the steps of the readers, which return records and show nothing.
#include <cstdint>
#include <filesystem>
#include <iosfwd>

#include "input/pathline.hpp"
#include "input/velocity_field.hpp"
#include "model/grid_geometry.hpp"

namespace velmor {

// BAS.DAT read, its report ("  Read file BAS.DAT" and the three counts), the counts checked,
// then BCF.DAT opened and read, its notice shown between the two.
GridGeometry readGridReported(std::filesystem::path const& dir, std::ostream& console);

// VELOCITY.DAT opened, its notice, then read.
VelocityField readVelocityReported(std::filesystem::path const& dir, GridGeometry const& grid,
                                   std::ostream& console);

// PATHLINE opened and parsed (at the first call), its notice, then the particle counted.
PathlineCount countPointsReported(PathlineFile& pathlines, std::int32_t particleId,
                                  std::ostream& console);

// The particle's point count shown, then its path loaded.
Pathline loadPathReported(PathlineFile& pathlines, std::int32_t particleId, PathlineCount count,
                          std::ostream& console);

}  // namespace velmor
