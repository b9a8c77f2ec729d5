#pragma once

// Area "OSTAR1": one object of each kind, every field set to a value of its
// own, laid out the way the game stores areas, so that a read and a write
// give the same bytes. The tests load it, and the generated installation
// ships it.

#include "area_writer.h"
#include "creature/cre_writer.h"

namespace area_fixture {

using area_writer::Rec;

constexpr uint32_t kTimeStored = 45000;

area_writer::Area MakeArea();
// The projectile resource "SNARE" that the area's trap entry names: an area
// projectile (kind 3) that is a trap (area flag 0x4).
area_writer::Bytes SnareProjectile();

}  // namespace area_fixture
