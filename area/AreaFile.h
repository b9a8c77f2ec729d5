#pragma once

// The area file ("AREAV1.0"): an area's objects and state, as the game ships
// it and as saved games keep every visited area. Little-endian; offsets
// count from the file start; names of 8 bytes (resource names) are zero
// padded; names of 32 bytes are zero padded and not terminated when they
// fill all 32 bytes; a point is u16 x, u16 y; an outline or a cell list is a
// range (u32 first, u16 count) into the shared point or cell section. Every
// record has a fixed size and most end in reserved bytes: containers, doors,
// regions, ambients, spawn points, entrances, animations, tiled objects and
// notes go back into the file with theirs as read, the header and the actor
// entries with zeros. A writer should put zero in every reserved byte and in
// every field it has no value for, unless the field says otherwise.
//
// Checks. The loader checks the whole file before it builds anything, and
// refuses the whole area (one log line naming the area and the section)
// when any of these fails:
//   - the file starts with "AREAV1.0" and holds at least the 0x200 bytes of
//     the header;
//   - every section's offset + count x record size (64-bit sums) lies
//     within the file, so even an empty section's offset must not pass
//     the end; sections may stand anywhere, in any order;
//   - every range of a record lies within the section it points into:
//     first + count <= that section's count (the ranges are listed below:
//     container items and points, door outlines and cells, region points,
//     tiled-object cells);
//   - every actor's embedded creature record (offset 0x088, size 0x08C)
//     lies within the file (with size 0, the offset must still not pass the
//     end: write 0); a size of 0 means no embedded record: the
//     creature resource named at 0x080 is read instead; any other size must
//     be at least 0x2D4 bytes and the record must begin "CRE V1.0";
//   - the projectile entries (offset and count at 0x078) lie within the
//     file, and each projectile's effect bytes (offset 0x08, u16 size 0x0C)
//     are a whole number of 264-byte records within the file (an offset
//     that passes the end is refused even for size 0).
// Nothing else is checked: names, points, flags and counts are taken as
// they stand. After the checks an actor is left out, with a log line, when
// its size is 0 and no creature resource of the name at 0x080 exists, or
// when its creature record does not build; and it is left out silently when
// it has expired (0x038 below). The layout resource named at 0x008 and the
// search map (the area's name followed by "SR") are read apart; without a
// layout the area loads and draws nothing.
//
// Header (0x200 bytes):
//   0x000    8 signature "AREAV1.0"
//   0x008    8 layout (tile layout resource)
//   0x010    2 width, pixels             0x012 2 height, pixels
//   0x014    2 area type                 0x016 2 reserved
//   0x018    4 header flags (bit 0: no saving)
//   0x01C    2 rain   0x01E 2 snow   0x020 2 fog   0x022 2 lightning
//   0x024    2 rest interruption chance by day    0x026 2 by night
//   0x028    8 rest movie by day                  0x030 8 by night
//   0x038    4 game time when the area was stored (ticks); the time since
//              then passes for the area's projectiles when it loads
//   0x03C    8 day ambient                        0x044 8 night ambient
//   0x04C    2 day ambient volume                 0x04E 2 night ambient volume
//   0x050   40 ten song slots, u32 each: the mixer's song numbers (-1
//              none), indexed by song type: 0 day, 1 night, 3 battle, 5 the
//              song of a game-wide halt; the others as scripts use them
//   0x078    4 projectile offset                  0x07C 4 projectile count
//   0x080  120 fifteen (u32 offset, u32 count) pairs, one per section below
//   0x0F8    8 reserved
//   0x100   56 the area script object's script names by level 0..6
//   0x138    8 reserved
//   0x140   80 rest interruption: ten creature names
//   0x190    2 rest interruption: creatures per interruption
//   0x192    2 reserved
//   0x194    4 rest interruption: lifetime of those creatures, seconds
//   0x198    8 day light map                      0x1A0 8 night light map
//              bitmaps of 4 or 8 bits, one pixel a search-map cell of
//              16 x 12 pixels, rows from the top; the palette colour of a
//              pixel lights the cell, its index v makes the height offset
//              8 - v (kept within -7..7), read from the day map only.
//              Zeros: no light map, the area is lit white and has no
//              offsets. The night map lights only an extended-night area
//              (type 0x40), mixed with the day map through dawn and dusk;
//              such an area without a night map keeps its day map.
//   0x1A8   88 reserved
//
// Sections (n: the pair at 0x080 + 8 n):
//   n  section         record  counted in
//   0  actors             272  records
//   1  containers         192  records
//   2  items               20  records
//   3  points               4  records
//   4  doors              256  records
//   5  cells                4  records
//   6  regions            192  records
//   7  ambients           160  records
//   8  spawn points       192  records
//   9  entrances           48  records
//  10  animations          96  records
//  11  tiled objects       64  records
//  12  variables           84  records
//  13  notes               52  records
//  14  explored bits        1  bytes: one bit per 32 x 32-pixel cell, row by
//                              row, (width + 31) / 32 cells a row and
//                              (height + 31) / 32 rows, the low bit of each
//                              byte first; file cell (column, row) is the
//                              visibility map's cell (column, row), whose
//                              extra column or row (width or height a
//                              multiple of 32) is not saved. A save writes
//                              at least the bytes read, at least one bit per
//                              cell; bits past the cells are kept as read
//  projectiles             28  records (offset and count at 0x078)
// The 32-byte names of containers, doors, ambients and creatures (with flag
// 0x8) are the names by which scripts find them.
//
// Actor (272): the creature's entry (creature/AreaActor.h has the creature's
// side of it):
//   0x000 32 name; with flag 0x8 at 0x028 the creature's script name,
//            otherwise not read (a save writes the creature's name there)
//   0x020  2 x, signed               0x022 2 y, signed
//   0x024  2 destination x           0x026 2 destination y (give the position)
//   0x028  4 flags: 0x8 the name at 0x000 is the script name; kept as read
//   0x02C  2 spawned: 1 when a spawn point made it, else 0
//   0x02E  1 the first character of the creature resource's name, when
//            0x080 begins with "*"
//   0x030  4 animation; kept as read, otherwise unused
//   0x034  2 facing 0..15 (higher bits are dropped)
//   0x038  4 expiry in seconds of game time: 0xFFFFFFFF never; any other
//            value n leaves the actor out once 15 n ticks <= the game time
//            when the area loads, so 0 is expired at once: write 0xFFFFFFFF
//   0x03C  2 move restriction        0x03E 2 move-to-object restriction
//   0x040  4 schedule: a bit per hour of the day (0..23) in which it is
//            about; 0x00FFFFFF for every hour
//   0x044  4 times talked to
//   0x048  8 dialog; empty keeps the creature record's dialog
//   0x050  8 override script          0x058 8 general script
//   0x060  8 class script             0x068 8 race script
//   0x070  8 default script           0x078 8 specific script
//            leading blanks are dropped; an empty name sets no script
//   0x080  8 creature resource name; "*" and its last seven characters when
//            the record is embedded
//   0x088  4 offset of the embedded creature record, or 0
//   0x08C  4 its size, or 0 for the creature resource named at 0x080
//   0x090 128 reserved
//
// Container (192):
//   0x00 32 name     0x20 2 x      0x22 2 y       0x24 2 container type (4 ground pile)
//   0x26  2 lock difficulty         0x28 4 flags (0x8 trap re-arms, 0x20 disabled)
//   0x2C  2 trap detection difficulty               0x2E 2 trap removal difficulty
//   0x30  2 trapped  0x32 2 trap detected  0x34 2 trap launch x  0x36 2 launch y
//   0x38  8 bounding box: u16 left, top, right, bottom
//   0x40  4 first item       0x44 2 item count      0x46 2 reserved
//   0x48  8 trap script
//   0x50  4 first point      0x54 2 point count     0x56 2 reserved
//   0x58  8 key item         0x60 4 locked text (strref)   0x64 2 armed
//   0x66 90 reserved
//
// Item (20): 0x00 8 item resource, 0x08 2 wear, 0x0A 2/0x0C 2/0x0E 2 usage
//   counts, 0x10 4 item flags.
//
// Door (256):
//   0x00 32 name     0x20 8 door id in the layout    0x28 4 flags (0x1 open)
//   0x2C  4 open outline first   0x30 2 count   0x32 2 reserved
//   0x34  4 closed outline first 0x38 2 count   0x3A 2 reserved
//   0x3C  4 open cells first     0x40 2 count   0x42 2 reserved
//   0x44  4 closed cells first   0x48 2 count   0x4A 2 reserved
//   0x4C  8 open bounding box    0x54 8 closed bounding box
//   0x5C  8 open sound           0x64 8 close sound
//   0x6C  2 lock difficulty      0x6E 2 trap detection difficulty
//   0x70  2 trap removal difficulty   0x72 2 trapped   0x74 2 trap detected
//   0x76  2 trap launch x        0x78 2 launch y
//   0x7A  2 secret-door detection difficulty
//   0x7C  8 key item   0x84 8 script   0x8C 32 travel-trigger name
//   0xAC  4 locked text (strref)
//   0xB0  2 first use point x, 0xB2 y, 0xB4 second use point x, 0xB6 y
//   0xB8  8 dialog     0xC0 64 reserved
//   A door stands at the first point of its closed outline.
//
// Cell (4): a search-map cell, u16 x, u16 y.
//
// Region (192):
//   0x00 32 name     0x20 2 kind (0 trap, 1 info, 2 travel)
//   0x22  8 bounding box         0x2A 2 reserved
//   0x2C  4 first point          0x30 2 point count   0x32 2 reserved
//   0x34  4 flags (0x100 deactivated or closed, 0x800 trap off, 0x4 party travels)
//   0x38  4 info text (strref)   0x3C 8 destination area
//   0x44 32 destination entrance
//   0x64  2 trap detection difficulty   0x66 2 trap removal difficulty
//   0x68  2 trapped (trap active)       0x6A 2 trap detected
//   0x6C  2 trap launch x        0x6E 2 launch y
//   0x70  8 key item             0x78 8 script
//   0x80  2 activation x         0x82 2 activation y    0x84 60 reserved
//
// Ambient (160):
//   0x00 32 name     0x20 2 x    0x22 2 y    0x24 2 radius   0x26 2 height
//   0x28  2 volume   0x2A 2 sound count       0x2C 80 ten sound names
//   0x7C  4 interval, seconds    0x80 4 interval variation
//   0x84  4 schedule: bit h for hour h + 1 (bit 23 for hour 0), as the
//            actors' schedules read; it sounds only in those hours
//   0x88  4 flags (0x1 active)
//   0x8C 20 reserved
//
// Spawn point (192):
//   0x00 32 name     0x20 2 x    0x22 2 y     0x24 80 ten creature names
//   0x74  2 creature count       0x76 2 base count    0x78 2 interval, seconds
//   0x7A  2 method   0x7C 4 lifetime, seconds
//   0x80  2 move restriction     0x82 2 move-to-object restriction
//   0x84  2 maximum  0x86 2 enabled
//   0x88  4 schedule 0x8C 2 day chance   0x8E 2 night chance   0x90 48 reserved
//
// Entrance (48): 0x00 32 name, 0x20 2 x, 0x22 2 y, 0x24 2 facing, 0x26 10 reserved.
//
// Animation (96):
//   0x00 32 name     0x20 2 x    0x22 2 y     0x24 4 schedule
//   0x28  8 animation resource   0x30 2 sequence   0x32 2 frame
//   0x34  4 flags    0x38 2 height    0x3A 2 transparency   0x3C 2 start frame
//   0x3E  1 loop chance          0x3F 1 skip cycles    0x40 8 palette
//   0x48 24 reserved
//
// Tiled object (64):
//   0x00 32 name     0x20 8 tile id in the layout   0x28 4 flags (0x1 state)
//   0x2C  4 open cells first     0x30 2 count   0x32 2 reserved
//   0x34  4 closed cells first   0x38 2 count   0x3A 6 reserved
//
// Variable (84): the game variable record (script/VariableTable.h):
//   0x00 32 name: read with blanks removed and upper-cased, at most 31
//           characters; an empty name is skipped; of two records whose
//           names read alike the later one is kept
//   0x20  2 first small field        0x22 2 second small field
//   0x24  4 first integer field      0x28 4 value (i32)
//   0x2C  8 floating-point field (IEEE double)
//   0x34 32 second name
//   Every field but the name is kept as it stands.
//
// Note (52): 0x00 2 x, 0x02 2 y, 0x04 4 text (strref), 0x08 2 style,
//   0x0A 42 reserved.
//
// Projectile (28): an armed trap (projectile/ProjectileArea.h):
//   0x00  8 projectile resource
//   0x08  4 offset of its effect records, 0x0C u16 their size: a multiple
//           of 264 (each an "EFF V2.0" effect record), 0 for none
//   0x0E  2 projectile number: index + 1, or 0 for index 0; kept as read
//   0x10  2 ticks to the next pulse  0x12 2 pulses left
//   0x14  2 x        0x16 2 y        0x18 2 height
//   0x1A  1 enemy-ally byte of whom it affects
//   0x1B  1 party slot of its source, 255 none
//
// What a save writes. A stored area is written anew, not patched:
//   - the header from the area's state, its reserved bytes zero; the time at
//     0x038 becomes the game time of the save;
//   - the sections in the order of the table above, one after the other
//     from 0x200, then the projectile entries (the armed traps), then the
//     creature records in actor order, then the effect records in
//     projectile order; every offset is set anew;
//   - the records of every section in the order they were read, objects
//     made in play after them; expired actors (never loaded) and removed
//     objects are gone, and emptied container slots are not written;
//   - every creature record embedded, also one first named by resource;
//   - point, cell and item ranges laid out in object order: container
//     points, door outlines (open, closed), region points; door cells
//     (open, closed), tiled-object cells (open, closed); container items;
//   - variables in the order of the area's variable table (by the hash of
//     their names), not the file's, their names as read (normalised);
//   - entrances, notes and explored bits as read, in their order.
// An area loaded and saved without change gives the same bytes when the
// file was itself laid out this way with normalised variable names in
// table order.

#include <cstdint>

#include "foundation/ByteOrder.h"

namespace AreaFile {

constexpr char kSignature[] = "AREAV1.0";
constexpr uint32_t kHeaderSize = 0x200;

enum ESection : int {
    kActors = 0,
    kContainers,
    kItems,
    kPoints,
    kDoors,
    kCells,
    kRegions,
    kAmbients,
    kSpawnPoints,
    kEntrances,
    kAnimations,
    kTiledObjects,
    kVariables,
    kNotes,
    kExplored,
    kSectionCount
};

constexpr uint32_t kRecordSize[kSectionCount] = {272, 192, 20, 4, 256, 4, 192, 160, 192, 48, 96, 64, 84, 52, 1};
constexpr const char* kSectionName[kSectionCount] = {
    "actors",  "containers", "items",     "points",     "doors",         "cells",     "regions",  "ambients",
    "spawn points", "entrances", "animations", "tiled objects", "variables", "notes", "explored bits"};

constexpr uint32_t kProjectileSize = 28;
constexpr uint32_t kEffectSize = 264;

// Header fields.
constexpr uint32_t kOffLayout = 0x008;
constexpr uint32_t kOffWidth = 0x010;
constexpr uint32_t kOffHeight = 0x012;
constexpr uint32_t kOffType = 0x014;
constexpr uint32_t kOffFlags = 0x018;
constexpr uint32_t kOffWeather = 0x01C;         // four u16
constexpr uint32_t kOffRestChance = 0x024;      // two u16
constexpr uint32_t kOffRestMovie = 0x028;       // two names
constexpr uint32_t kOffTimeStored = 0x038;
constexpr uint32_t kOffAmbient = 0x03C;         // two names
constexpr uint32_t kOffAmbientVolume = 0x04C;   // two u16
constexpr uint32_t kOffSongs = 0x050;           // ten u32
constexpr uint32_t kOffProjectiles = 0x078;
constexpr uint32_t kOffSections = 0x080;
constexpr uint32_t kOffScripts = 0x100;         // seven names
constexpr uint32_t kOffRestCreatures = 0x140;   // ten names
constexpr uint32_t kOffRestNumber = 0x190;
constexpr uint32_t kOffRestLifetime = 0x194;
constexpr uint32_t kOffLightMaps = 0x198;       // two names: day, night

constexpr int kSongSlots = 10;
constexpr int kScriptLevels = 7;
constexpr int kRestCreatures = 10;

}  // namespace AreaFile

// Checks a whole area file before anything is built from it: the signature,
// the header, every section's offset + count x size (64-bit sums) within the
// file, every range of a record within its section, every embedded creature
// record within the file and every projectile's effect bytes within the file
// and a whole number of effect records. False, with one log line naming the
// area and the section, when anything is out of place.
bool CheckAreaFile(const uint8_t* pData, uint32_t nSize, const char* pszArea);
