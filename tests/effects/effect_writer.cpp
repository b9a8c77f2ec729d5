#include "effects/effect_writer.h"

#include <cstring>

#include "resource/byte_writer.h"

namespace effect_writer {

using namespace byte_writer;

std::vector<uint8_t> Write(const Record& r)
{
    Bytes out(kRecordSize, 0);
    PutText(out, 0x00, "EFF V2.0", 8);
    const uint32_t words[] = {r.opcode, r.target, r.power, r.param1, r.param2, r.timing, r.duration};
    for (size_t i = 0; i < std::size(words); i++)
        Put32(out, 0x08 + 4 * i, words[i]);
    Put16(out, 0x24, r.probUpper);
    Put16(out, 0x26, r.probLower);
    PutText(out, 0x28, r.resource, 8);
    const uint32_t block[] = {r.diceCount, r.diceSize, r.saveType, uint32_t(r.saveBonus), r.special, r.school,
                              r.reserved48, r.minLevel, r.maxLevel, r.flags, r.param3, r.param4, r.param5, r.param6};
    for (size_t i = 0; i < std::size(block); i++)
        Put32(out, 0x30 + 4 * i, block[i]);
    PutText(out, 0x68, r.resource2, 8);
    PutText(out, 0x70, r.resource3, 8);
    const int32_t points[] = {r.sourceX, r.sourceY, r.targetX, r.targetY};
    for (size_t i = 0; i < std::size(points); i++)
        Put32(out, 0x78 + 4 * i, uint32_t(points[i]));
    Put32(out, 0x88, r.parentType);
    PutText(out, 0x8C, r.parentResource, 8);
    Put32(out, 0x94, r.parentFlags);
    Put32(out, 0x98, r.projectile);
    Put32(out, 0x9C, uint32_t(r.slot));
    PutText(out, 0xA0, r.text, 32);
    Put32(out, 0xC0, r.castingLevel);
    Put32(out, 0xC4, r.firstApply);
    Put32(out, 0xC8, r.secondaryType);
    memset(out.data() + 0xCC, r.reservedFill, kRecordSize - 0xCC);
    return out;
}

std::vector<uint8_t> WriteFile(const Record& r)
{
    Bytes out(8, 0);
    PutText(out, 0, "EFF V2.0", 8);
    Bytes record = Write(r);
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

}  // namespace effect_writer
