#pragma once

// Writes area files ("AREAV1.0") for tests. A test fills records field by
// field with Rec, lists them by section, and Write lays the file out in the
// order the game stores areas: the 0x200-byte header, the fifteen sections,
// the projectile entries, the embedded creature records, the effect records.
// Write fills every section's offset and count, each actor's record offset
// and size, and each projectile's effect offset and size; ranges inside
// records are the test's to set.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace area_writer {

using Bytes = std::vector<uint8_t>;

enum Section {
    kActors, kContainers, kItems, kPoints, kDoors, kCells, kRegions, kAmbients,
    kSpawnPoints, kEntrances, kAnimations, kTiledObjects, kVariables, kNotes, kExplored, kSections
};
constexpr uint32_t kSize[kSections] = {272, 192, 20, 4, 256, 4, 192, 160, 192, 48, 96, 64, 84, 52, 1};

// One fixed-size record, little-endian fields set by offset.
struct Rec {
    Bytes b;
    explicit Rec(size_t n) : b(n, 0) {}
    Rec& U8(size_t at, uint8_t v) { b.at(at) = v; return *this; }
    Rec& U16(size_t at, uint16_t v) { return U8(at, uint8_t(v)).U8(at + 1, uint8_t(v >> 8)); }
    Rec& U32(size_t at, uint32_t v) { return U16(at, uint16_t(v)).U16(at + 2, uint16_t(v >> 16)); }
    // Text cut to n bytes, zero padded.
    Rec& Text(size_t at, const std::string& s, size_t n)
    {
        for (size_t i = 0; i < n; i++)
            b.at(at + i) = i < s.size() ? uint8_t(s[i]) : 0;
        return *this;
    }
    Rec& Name(size_t at, const std::string& s) { return Text(at, s, 32); }
    Rec& Ref(size_t at, const std::string& s) { return Text(at, s, 8); }
    Rec& Range(size_t at, uint32_t first, uint16_t count) { return U32(at, first).U16(at + 4, count); }
    Rec& Pt(size_t at, uint16_t x, uint16_t y) { return U16(at, x).U16(at + 2, y); }
};

struct Area {
    Rec header{0x200};                    // every header field but the tables
    std::vector<Bytes> records[kSections]; // records by section (explored: single bytes)
    std::vector<Bytes> creatures;         // embedded record of actor i; empty: none
    std::vector<Bytes> projectiles;       // 28-byte entries
    std::vector<Bytes> effects;           // effect bytes of projectile i

    Area() { header.Text(0, "AREAV1.0", 8); }
    // The day and night light map bitmaps; empty for none.
    Area& LightMaps(const std::string& day, const std::string& night)
    {
        header.Ref(0x198, day).Ref(0x1A0, night);
        return *this;
    }
};

void Append(Bytes& out, const Bytes& b);

Bytes Write(Area a);

}  // namespace area_writer
