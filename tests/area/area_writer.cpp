#include "area/area_writer.h"

namespace area_writer {

void Append(Bytes& out, const Bytes& b)
{
    out.insert(out.end(), b.begin(), b.end());
}

Bytes Write(Area a)
{
    uint32_t pos = 0x200;
    for (int n = 0; n < kSections; n++) {
        uint32_t count = uint32_t(a.records[n].size());
        a.header.U32(0x80 + 8 * n, pos).U32(0x84 + 8 * n, count);
        pos += count * kSize[n];
    }
    a.header.U32(0x78, pos).U32(0x7C, uint32_t(a.projectiles.size()));
    pos += 28 * uint32_t(a.projectiles.size());
    for (size_t i = 0; i < a.records[kActors].size(); i++) {
        uint32_t size = i < a.creatures.size() ? uint32_t(a.creatures[i].size()) : 0;
        Rec actor{0};
        actor.b = a.records[kActors][i];
        actor.U32(0x88, size != 0 ? pos : 0).U32(0x8C, size);
        a.records[kActors][i] = actor.b;
        pos += size;
    }
    for (size_t i = 0; i < a.projectiles.size(); i++) {
        uint32_t size = i < a.effects.size() ? uint32_t(a.effects[i].size()) : 0;
        Rec entry{0};
        entry.b = a.projectiles[i];
        entry.U32(0x08, pos).U16(0x0C, uint16_t(size));
        a.projectiles[i] = entry.b;
        pos += size;
    }
    Bytes out = a.header.b;
    for (auto& section : a.records)
        for (auto& record : section)
            Append(out, record);
    for (auto& p : a.projectiles)
        Append(out, p);
    for (auto& c : a.creatures)
        Append(out, c);
    for (auto& e : a.effects)
        Append(out, e);
    return out;
}

}  // namespace area_writer
